// Small helpers for building specification sheets in tests.
#pragma once

#include <string>
#include <vector>

#include "grid/cell_grid.h"

namespace sumarm::testing_support {

inline constexpr grid::NumberLocale kPoint{U'.', U','};
inline constexpr grid::NumberLocale kComma{U',', U'.'};

// Resizes the sheet to the header row, the given data rows and an empty totals row, and
// writes each data row's texts from column 0 on.
inline void SetDataRows(grid::CellGrid& sheet, const std::vector<std::vector<std::string>>& rows) {
  sheet.setRowCount(static_cast<int>(rows.size()) + 2);
  int row = 1;
  for (const std::vector<std::string>& texts : rows) {
    for (int col = 0; col < static_cast<int>(texts.size()); ++col) {
      sheet.setCell(col, row, texts[col]);
    }
    ++row;
  }
}

inline std::vector<std::string> RowTexts(const grid::CellGrid& sheet, int row) {
  std::vector<std::string> texts;
  for (int col = 0; col < sheet.colCount(); ++col) {
    texts.push_back(sheet.cell(col, row));
  }
  return texts;
}

// Everything of a sheet an undo must give back: texts, current cell and selection.
struct SheetState {
  std::vector<std::vector<std::string>> rows;
  grid::CellPos current;
  grid::CellRange selection;
  friend bool operator==(const SheetState&, const SheetState&) = default;
};

inline SheetState Capture(const grid::CellGrid& sheet) {
  SheetState state{{}, sheet.current(), sheet.selection()};
  for (int row = 0; row < sheet.rowCount(); ++row) {
    state.rows.push_back(RowTexts(sheet, row));
  }
  return state;
}

}  // namespace sumarm::testing_support
