/*
 * Builds the sheet grid with a fixed header row and undo enabled, and appends each table group as
 * one undo step at the row the transfer counter names.
 */
#include "sumarm/specification_sheet.h"

#include "sumarm/sheet_layout.h"

namespace sumarm {

SpecificationSheet::SpecificationSheet()
    : grid_(kSheetCols, kSheetStartRows, /*fixedCols=*/0, kSheetFixedRows) {
  grid_.setDefaultColWidth(kSheetColWidth);
  grid_.setDefaultRowHeight(kSheetRowHeight);
  grid_.setUndoEnabled(true);
  markUnchanged();
}

void SpecificationSheet::addFromTable(const BarGroup& group) {
  const grid::CellGrid::EditStep step(grid_);
  grid_.addRow();
  WriteBarGroup(grid_, transferCounter_, group);
  ++transferCounter_;
}

}  // namespace sumarm
