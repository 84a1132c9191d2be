// The area formulas, the rounding to decimals and the bar catalogue.
#include <stdexcept>

#include "arith/arith.h"
#include "arith/powers.h"
#include "arith/unpacked.h"

namespace arith {

namespace {

constexpr double kTablePi = 3.141592653;
constexpr double kQuickPi = 3.14159;  // the double just below, which decides the 5s
constexpr double kAreaDivisor = 400;  // d² π / 4 mm², in cm²
constexpr double kDecimalsThreshold = 1;

}  // namespace

Extended RoundToDecimals(Extended x, int places) {
  if (places < 0 || places > 31) {
    throw std::out_of_range("RoundToDecimals: places must be 0 to 31");
  }
  const detail::PowersOfTen& powers = detail::Powers();
  auto index = static_cast<std::size_t>(places);
  Extended scaled = x * powers.small[index];
  // Multiplying by the rounded reciprocal, not dividing, is what the result is defined by.
  return detail::RoundToInteger(scaled) * powers.reciprocal[index];
}

double TableArea(double d, int n) {
  Extended a = Extended(d) * Extended(d);
  a = a * Extended(static_cast<double>(n));
  a = a * Extended(kTablePi);
  a = a / Extended(kAreaDivisor);
  double area = StoreDouble(a);
  return StoreDouble(RoundToDecimals(area, area > kDecimalsThreshold ? 2 : 3));
}

double QuickArea(double d, double n) {
  Extended a = Extended(d) * Extended(d);
  a = a * Extended(kQuickPi);
  a = a / Extended(kAreaDivisor);
  a = a * Extended(n);
  return StoreDouble(RoundToDecimals(a, 2));
}

const std::array<BarSize, 12>& Catalogue() {
  static const std::array<BarSize, 12> catalogue = {{
      {6.5, "6.5", "6,5", 0.26062},
      {8, "8", "8", 0.394855},
      {10, "10", "10", 0.616225},
      {12, "12", "12", 0.88705},
      {14, "14", "14", 1.2089},
      {16, "16", "16", 1.57785},
      {18, "18", "18", 1.9939},
      {20, "20", "20", 2.46647},
      {22, "22", "22", 2.983785},
      {25, "25", "25", 3.853565},
      {28, "28", "28", 4.855225},
      {32, "32", "32", 6.31297},
  }};
  return catalogue;
}

}  // namespace arith
