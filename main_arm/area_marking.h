// Marking the area table's cells that exceed a required area, and restoring the stripes.
#pragma once

#include <string_view>

#include "grid/cell_grid.h"

namespace main_arm {

// Switches banding off, then gives every area cell (columns 1-12, rows 2-13) whose value is
// strictly greater than `requiredArea` the colour `marking`; other cells keep whatever own
// colour they have. Banding goes off before anything is read, so it stays off when the
// required area (or, after a change of the regional separator, a cell) does not convert;
// cells coloured before a failing cell keep their colour. Throws arith::EConvertError or
// arith::EOverflow.
void MarkLargerCells(grid::CellGrid& table, std::string_view requiredArea, char32_t separator,
                     grid::Color marking);

// Gives every area cell its band colour as its own colour (`primary` on even rows,
// `secondary` on odd rows), overwriting the marks, and switches banding back on.
void RestoreBandColors(grid::CellGrid& table, grid::Color primary, grid::Color secondary);

// Whether (col, row) is an area cell shown in the marking colour.
bool IsMarkedCell(const grid::CellGrid& table, int col, int row, grid::Color marking);

}  // namespace main_arm
