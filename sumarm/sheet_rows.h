// Filling the specification sheet with bar groups from the area table, and the commands
// that edit its rows. Nothing here computes: cells are moved as text.
#pragma once

#include "grid/cell_grid.h"
#include "main_arm/bar_group.h"

namespace sumarm {

using main_arm::BarGroup;

// Writes the five texts into `row` in the order column 3, 0, 1, 4, 2 (area, count,
// diameter, unit weight, length). A row at or beyond the row count keeps nothing.
void WriteBarGroup(grid::CellGrid& sheet, int row, const BarGroup& group);

// The double-click transfer: the group overwrites the current row, an empty row is appended
// as the new totals row, and the current cell moves to column 1 of the row below.
void TransferCurrentCell(grid::CellGrid& sheet, const BarGroup& group);

// An empty row at the current row; the current cell keeps its numbers, so it lands on it.
void InsertRowAbove(grid::CellGrid& sheet);
// An empty row below the current row, which becomes current (same column).
void InsertRowBelow(grid::CellGrid& sheet);

// Exchange the current row with its neighbour, fixed header row included, and follow it
// to column 1. With no neighbour on that side (row 0 up, the last row down) nothing
// happens and false is returned: exchanging with a row outside the sheet would lose the
// row's texts.
bool MoveCurrentRowUp(grid::CellGrid& sheet);
bool MoveCurrentRowDown(grid::CellGrid& sheet);

// Empties every cell, header included, keeping the counts and the current cell; then
// writes the header again.
void ClearSheet(grid::CellGrid& sheet);

}  // namespace sumarm
