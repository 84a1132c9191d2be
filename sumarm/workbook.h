// Saving the specification sheet as an Excel 97-2003 workbook and loading it back.
//
// The sheet goes to one worksheet "Sheet1", cell (column c, row r) to worksheet row r + 1 and
// column c + 1, every cell by the value rules of cell_values.h, with the sheet's sizes, the
// header row in bold and the cells' own fill colours. Loading takes the first worksheet's
// cell texts and sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grid/cell_grid.h"
#include "sumarm/workbook_error.h"
#include "xls/number_format.h"
#include "xls/workbook.h"

namespace sumarm {

// What a save has to tell beyond success: the cells whose formula could not be written as a
// formula and were saved as the text typed ("C2"), in sheet order.
struct SaveReport {
  std::vector<std::string> formulasKeptAsText;
};

// Writes the whole sheet to the file at `utf8Path`, replacing any file there. The workbook is
// built completely first, so a sheet the format cannot hold (more than 65,536 rows or 256
// columns, a text of more than 32,767 characters) fails before anything is written. A
// formula that does not compile is saved as the text typed and named in the report. The
// bytes reach the disk through ReplaceFile (workbook_file.h): links followed, read-only and
// special files refused, the old file untouched by any failure.
SaveReport SaveWorkbook(const grid::CellGrid& sheet, const std::string& utf8Path,
                        const xls::FormatLocale& locale);

// The one notice after a save that kept formulas as text, naming the cells (the first 20,
// then how many more); empty when there were none.
std::string KeptAsTextNotice(const SaveReport& report);

// Replaces the sheet's content by the first worksheet of the workbook at `utf8Path`. A name
// ending in ".csv" or ".txt" is refused without reading; the file is read by ReadWorkbookFile
// (workbook_file.h), and every failure is a WorkbookError naming the file that says first,
// in plain words, what the file is and what to do. The file is read and parsed
// completely before the sheet is touched. Then every cell is emptied, the row count becomes
// the worksheet's last used row if that is beyond the fixed rows (else it stays), the column
// count likewise, sizes come from the worksheet, and each used cell shows its text under the
// locale.
void LoadWorkbook(grid::CellGrid& sheet, const std::string& utf8Path,
                  const xls::FormatLocale& locale);

// The two halves without the file, for tests and tools. WorksheetFromSheet throws
// WorkbookError naming the offending cell ("B3") where the format's limits are exceeded, and
// adds the cells of formulas kept as text to `report` when given.
xls::Worksheet WorksheetFromSheet(const grid::CellGrid& sheet, const xls::FormatLocale& locale,
                                  SaveReport* report = nullptr);
void SheetFromWorksheet(grid::CellGrid& sheet, const xls::Worksheet& worksheet,
                        const xls::FormatLocale& locale);

// Size conversions at 96 dots per inch for the default font (Arial 10, whose digits are 7
// pixels wide). A column of n characters is n * 7 + 5 pixels wide (the 5 pixels are the cell
// margins), and a column narrower than one character scales to 12 pixels per character, as
// spreadsheet programs draw them. A pixel is 15 twips (3/4 point).
std::uint16_t ColumnWidthFromPixels(int pixels);  // in 1/256 of a character
int PixelsFromColumnWidth(std::uint16_t width);
std::uint16_t RowHeightFromPixels(int pixels);  // in twips
int PixelsFromRowHeight(std::uint16_t twips);

// "A1" style name of a sheet cell (column and row zero-based).
std::string CellName(int col, int row);

}  // namespace sumarm
