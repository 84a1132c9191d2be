// CellGrid::columnSum: totals that never fail, over cells read leniently.
#include <algorithm>

#include "arith/arith.h"
#include "grid/cell_grid.h"
#include "grid/lenient_number.h"

namespace grid {

double CellGrid::columnSum(int col, int first, int last, NumberLocale locale) const {
  double sum = 0;
  if (col < 0 || col >= colCount_) {
    return sum;
  }
  first = std::max(first, 0);
  last = std::min(last, rowCount() - 1);
  for (int row = first; row <= last; ++row) {
    const std::string& text = cell(col, row);
    if (text.empty()) {
      continue;
    }
    const std::string number = LenientNumberText(text, locale);
    if (number.empty() || number == "-") {
      continue;  // counts as zero
    }
    try {
      sum = arith::StoreDouble(arith::Extended(sum) + arith::ParseNumber(number, U'.'));
    } catch (const arith::Exception&) {
      // Not a number after all ("1.2.3"), or a sum beyond the double range: the cell is
      // left out and the total goes on.
    }
  }
  return sum;
}

}  // namespace grid
