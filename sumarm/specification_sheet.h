// The specification window's model: the sheet and the transfer counter of "Добави от
// таблицата". Both live for the whole run; the window only binds its controls to these
// operations.
#pragma once

#include <cstdint>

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

  // Writes the header texts of a new sheet; the sheet then counts as unchanged.
  void writeHeader() {
    WriteSheetHeader(grid_);
    markUnchanged();
  }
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
  // Keeps the transfer counter. A cleared sheet holds nothing to lose: it counts as unchanged.
  void clear() {
    ClearSheet(grid_);
    markUnchanged();
  }

  // Whether the sheet changed since it was last saved, loaded or cleared (or since its header
  // was written): typed, transferred, computed, pasted, rows added, moved, removed or
  // inserted, resized. Any change of the grid counts, whoever made it.
  bool hasUnsavedChanges() const { return grid_.changeCount() != unchangedAt_; }
  // After a save or a load of the whole sheet.
  void markUnchanged() { unchangedAt_ = grid_.changeCount(); }

 private:
  grid::CellGrid grid_;
  int transferCounter_ = 1;
  std::uint64_t unchangedAt_ = 0;
};

}  // namespace sumarm
