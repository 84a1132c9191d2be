#pragma once

// Small text helpers for error messages.

#include <cstdint>
#include <cstdio>
#include <string>

namespace xls {

inline std::string Hex(std::uint32_t value, int digits = 4) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, static_cast<unsigned>(value));
  return buffer;
}

}  // namespace xls
