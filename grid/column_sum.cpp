// CellGrid::columnSum: totals that never fail, over cells read leniently.
#include <algorithm>
#include <optional>
#include <string>

#include "arith/arith.h"
#include "grid/cell_grid.h"
#include "grid/lenient_number.h"
#include "grid/short_decimal.h"

namespace grid {

double CellGrid::columnSum(int col, int first, int last, NumberLocale locale) const {
  double sum = 0;
  if (col < 0 || col >= colCount_) {
    return sum;
  }
  first = std::max(first, 0);
  last = std::min(last, rowCount() - 1);
  std::string number;
  for (int row = first; row <= last; ++row) {
    const Cell* found = findCell(col, row);
    if (found == nullptr || found->text.empty()) {
      continue;
    }
    const std::string& text = found->text;
    try {
      arith::Extended value;
      // Most cells are plain numbers such as "15.575": read in one pass, without building
      // the number text.
      if (const auto plain = ReadPlainCell(text, locale)) {
        value = ToExtended(*plain);
      } else {
        LenientNumberText(text, locale, number);
        if (number.empty() || (number.size() == 1 && number[0] == '-')) {
          continue;  // counts as zero
        }
        const auto shortNumber = ReadShortDecimal(number);
        value = shortNumber ? ToExtended(*shortNumber) : arith::ParseNumber(number, U'.');
      }
      sum = arith::StoreDouble(arith::Extended(sum) + value);
    } catch (const arith::Exception&) {
      // Not a number after all ("1.2.3"), or a sum beyond the double range: the cell is
      // left out and the total goes on.
    }
  }
  return sum;
}

}  // namespace grid
