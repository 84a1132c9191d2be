#include "sumarm/specification_sheet.h"

#include "sumarm/sheet_layout.h"

namespace sumarm {

SpecificationSheet::SpecificationSheet()
    : grid_(kSheetCols, kSheetStartRows, /*fixedCols=*/0, kSheetFixedRows) {
  grid_.setDefaultColWidth(kSheetColWidth);
  grid_.setDefaultRowHeight(kSheetRowHeight);
  markUnchanged();
}

void SpecificationSheet::addFromTable(const BarGroup& group) {
  grid_.addRow();
  WriteBarGroup(grid_, transferCounter_, group);
  ++transferCounter_;
}

}  // namespace sumarm
