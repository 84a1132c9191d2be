#pragma once

// RK numbers: a 32-bit compressed form of a double, used by the RK and MULRK records.
// Bit 0 (fX100) divides the value by 100; bit 1 (fInt) says the upper 30 bits are a signed
// integer, otherwise they are the upper 30 bits of an IEEE double whose other bits are zero.

#include <cstdint>
#include <optional>

namespace xls {

double DecodeRk(std::uint32_t rk);
// The RK form of `value` when it decodes to exactly the same double, else nothing.
std::optional<std::uint32_t> EncodeRk(double value);

}  // namespace xls
