// The window's side of saving and loading the sheet as an .xls workbook.
#pragma once

#include <QString>

#include "grid/cell_grid.h"

namespace sumarm::ui {

// "File <path> already exists" and "Ok to overwrite ?" on two lines. The first line ends in
// a carriage return; a line feed follows it because Qt's labels break only on line feeds.
QString OverwriteQuestion(const QString& path);

// The user's decimal and thousand separators, which the sheet's numbers are computed,
// printed and exported with.
grid::NumberLocale SheetNumberLocale();

// Write the whole sheet to `path`, replacing any file there / replace the sheet's content by
// the workbook's first worksheet. Both throw on failure; a failed load leaves the sheet as
// it was. A save returns the one notice to show afterwards (formulas kept as text), or an
// empty text.
QString SaveSheetWorkbook(const grid::CellGrid& sheet, const QString& path);
void LoadSheetWorkbook(grid::CellGrid& sheet, const QString& path);

}  // namespace sumarm::ui
