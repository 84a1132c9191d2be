// The specification window's model: the sheet and the transfer counter of "Добави от
// таблицата". Both live for the whole run; the window only binds its controls to these
// operations.
#pragma once

#include "grid/cell_grid.h"
#include "sumarm/sheet_compute.h"
#include "sumarm/sheet_rows.h"

namespace sumarm {

class SpecificationSheet {
 public:
  // Seven 80-pixel columns, rows 22 pixels high, a fixed header row, one empty data row and
  // the empty totals row. The header texts are written by WriteSheetHeader.
  SpecificationSheet();

  grid::CellGrid& grid() { return grid_; }
  const grid::CellGrid& grid() const { return grid_; }

  void writeHeader() { WriteSheetHeader(grid_); }
  ComputeResult computeTableMode(grid::NumberLocale locale) {
    return ComputeTableMode(grid_, locale);
  }
  ComputeResult computeManualMode(grid::NumberLocale locale) {
    return ComputeManualMode(grid_, locale);
  }

  void transferCurrentCell(const BarGroup& group) { TransferCurrentCell(grid_, group); }
  // Appends a row, then writes the group at the counter's row and advances the counter.
  // The counter follows no other change of the sheet: after rows were removed it can point
  // at the totals row or beyond the sheet, where the texts are not kept.
  void addFromTable(const BarGroup& group);
  int transferCounter() const { return transferCounter_; }

  void removeSelectedRows() { grid_.removeSelectedRows(); }
  void insertRowAbove() { InsertRowAbove(grid_); }
  void insertRowBelow() { InsertRowBelow(grid_); }
  bool moveRowUp() { return MoveCurrentRowUp(grid_); }
  bool moveRowDown() { return MoveCurrentRowDown(grid_); }
  // Keeps the transfer counter.
  void clear() { ClearSheet(grid_); }

 private:
  grid::CellGrid grid_;
  int transferCounter_ = 1;
};

}  // namespace sumarm
