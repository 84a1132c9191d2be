/*
 * Converts both input texts to numbers, computes the quick area and formats it back with the same
 * separator.
 */
#include "main_arm/quick_area.h"

#include "arith/arith.h"

namespace main_arm {

std::string QuickAreaText(std::string_view count, std::string_view diameter, char32_t separator) {
  const double bars = arith::StoreDouble(arith::ParseNumber(count, separator));
  const double mm = arith::StoreDouble(arith::ParseNumber(diameter, separator));
  // QuickArea takes the diameter first and the count second, the reverse of this function's
  // parameters.
  return arith::FormatNumber(arith::QuickArea(mm, bars), separator);
}

}  // namespace main_arm
