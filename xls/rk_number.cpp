#include "xls/rk_number.h"

#include <cmath>
#include <cstring>

namespace xls {
namespace {

constexpr std::uint64_t kLow34Bits = (std::uint64_t{1} << 34) - 1;
constexpr double kIntegerLimit = 536870912.0;  // 2^29: the signed 30-bit range

std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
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
  // Integers; -0.0 is left to the double form, which keeps its sign.
  if (value > -kIntegerLimit - 1 && value < kIntegerLimit) {
    const auto integer = static_cast<std::int32_t>(value);
    if (integer == value && !(integer == 0 && std::signbit(value))) {
      return static_cast<std::uint32_t>(integer) << 2 | 0x02u;
    }
    // Hundredths: an integer after multiplying by 100 that divides back exactly.
    const double scaled = std::nearbyint(value * 100.0);
    if (scaled != 0 && scaled > -kIntegerLimit - 1 && scaled < kIntegerLimit &&
        scaled / 100.0 == value) {
      return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) << 2 | 0x03u;
    }
  }
  // A double whose low 34 bits are zero, as it is or multiplied by 100.
  if ((Bits(value) & kLow34Bits) == 0)
    return static_cast<std::uint32_t>(Bits(value) >> 32);
  const double times100 = value * 100.0;
  if ((Bits(times100) & kLow34Bits) == 0) {
    const std::uint32_t rk = static_cast<std::uint32_t>(Bits(times100) >> 32) | 0x01u;
    if (Bits(DecodeRk(rk)) == Bits(value))
      return rk;
  }
  return std::nullopt;
}

}  // namespace xls
