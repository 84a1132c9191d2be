// The computed schedule the print benchmarks share: as many rows as a workbook holds (the
// export is measured against a save of the same sheet), every data row 5 bars of 12 mm, 1 m.
#pragma once

#include "sumarm/specification_sheet.h"

namespace bench {

inline const grid::NumberLocale kPoint{U'.', U','};

inline const grid::CellGrid& ComputedSchedule() {
  static const grid::CellGrid sheet = [] {
    constexpr int kRows = 65535;
    static const char* const kRow[] = {"5", "12", "1", "5.65", "0.89"};
    sumarm::SpecificationSheet specification;
    specification.writeHeader();
    grid::CellGrid grid = specification.grid();
    grid.setRowCount(kRows);
    for (int row = 1; row < kRows - 1; ++row) {
      for (int col = 0; col < 5; ++col) {
        grid.setCell(col, row, kRow[col]);
      }
    }
    sumarm::ComputeTableMode(grid, kPoint);
    return grid;
  }();
  return sheet;
}

}  // namespace bench
