#include "xls/rk_number.h"

#include <cmath>
#include <cstring>

namespace xls {
namespace {

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::uint32_t TruncatedDouble(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return static_cast<std::uint32_t>(bits >> 32) & 0xFFFFFFFCu;
}

std::optional<std::uint32_t> IntegerForm(double value) {
  if (!(value >= -536870912.0 && value <= 536870911.0) || value != std::floor(value)) {
    return std::nullopt;
  }
  const auto integer = static_cast<std::int32_t>(value);
  return static_cast<std::uint32_t>(integer) << 2 | 0x02u;
}

}  // namespace

double DecodeRk(std::uint32_t rk) {
  double value;
  if (rk & 0x02u) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 0x01u) ? value / 100.0 : value;
}

std::optional<std::uint32_t> EncodeRk(double value) {
  if (!std::isfinite(value))
    return std::nullopt;
  if (!SameBits(value, -0.0)) {
    if (auto rk = IntegerForm(value); rk && SameBits(DecodeRk(*rk), value))
      return rk;
    if (auto rk = IntegerForm(std::round(value * 100.0)); rk) {
      const std::uint32_t scaled = *rk | 0x01u;
      if (SameBits(DecodeRk(scaled), value))
        return scaled;
    }
  }
  if (const std::uint32_t rk = TruncatedDouble(value); SameBits(DecodeRk(rk), value))
    return rk;
  if (const std::uint32_t rk = TruncatedDouble(value * 100.0) | 0x01u;
      SameBits(DecodeRk(rk), value)) {
    return rk;
  }
  return std::nullopt;
}

}  // namespace xls
