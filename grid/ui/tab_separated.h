// Cell texts as tab-separated lines, the form spreadsheets put on the clipboard.
#pragma once

#include <string>
#include <string_view>

#include "grid/cell_grid.h"

namespace grid::ui {

// The cells of `range`, a tab between columns and a line break between rows.
std::string RangeToTabSeparated(const CellGrid& grid, CellRange range);

// Writes tab-separated lines into the grid from `at` on, appending rows as needed. Fixed
// cells are never written and columns beyond the column count are dropped. A line break
// may be "\n" or "\r\n"; one at the very end closes the last line and adds no row.
void PasteTabSeparated(CellGrid& grid, CellPos at, std::string_view text);

}  // namespace grid::ui
