// A small grid whose every cell holds "c:r", so a shifted or lost row shows at a glance.
#pragma once

#include <string>
#include <vector>

#include "grid/cell_grid.h"

namespace grid::testing {

inline CellGrid LabelledGrid(int cols, int rows, int fixedRows = 1, int fixedCols = 0) {
  CellGrid grid(cols, rows, fixedCols, fixedRows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      grid.setCell(c, r, std::to_string(c) + ":" + std::to_string(r));
    }
  }
  return grid;
}

// The rows of a labelled grid by the row number they started as: "0 2 3" when row 1 was
// removed, "_" for an empty row, "?" for a row that mixes cells of different origins.
inline std::string RowOrigins(const CellGrid& grid) {
  std::string result;
  for (int r = 0; r < grid.rowCount(); ++r) {
    std::string origin;
    bool empty = true;
    bool mixed = false;
    for (int c = 0; c < grid.colCount(); ++c) {
      const std::string& text = grid.cell(c, r);
      const std::string prefix = std::to_string(c) + ":";
      std::string cellOrigin = "?";
      if (text.empty()) {
        cellOrigin = "_";
      } else if (text.compare(0, prefix.size(), prefix) == 0) {
        cellOrigin = text.substr(prefix.size());
        empty = false;
      } else {
        empty = false;
      }
      if (c == 0) {
        origin = cellOrigin;
      } else if (cellOrigin != origin) {
        mixed = true;
      }
    }
    if (!result.empty()) {
      result += ' ';
    }
    result += mixed ? "?" : (empty ? "_" : origin);
  }
  return result;
}

// Collects what the grid reports.
struct ChangeLog {
  explicit ChangeLog(CellGrid& grid) {
    grid.addObserver([this](const GridChange& change) { changes.push_back(change); });
  }
  std::vector<GridChange> changes;
};

}  // namespace grid::testing
