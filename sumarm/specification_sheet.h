// The specification window's model: the sheet and the transfer counter of "Добави от
// таблицата". Both live for the whole run; the window only binds its controls to these
// operations. Each command is one step of the sheet's undo history; the counter is not part
// of the sheet and is never undone.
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

  // Writes the header texts of a new sheet; the sheet then counts as unchanged, and there is
  // nothing to undo.
  void writeHeader() {
    WriteSheetHeader(grid_);
    grid_.clearUndoHistory();
    markUnchanged();
  }
  ComputeResult computeTableMode(grid::NumberLocale locale) {
    const grid::CellGrid::EditStep step(grid_);
    return ComputeTableMode(grid_, locale);
  }
  ComputeResult computeManualMode(grid::NumberLocale locale) {
    const grid::CellGrid::EditStep step(grid_);
    return ComputeManualMode(grid_, locale);
  }

  void transferCurrentCell(const BarGroup& group) {
    const grid::CellGrid::EditStep step(grid_);
    TransferCurrentCell(grid_, group);
  }
  // Appends a row, then writes the group at the counter's row and advances the counter.
  // The counter follows no other change of the sheet: after rows were removed it can point
  // at the totals row or beyond the sheet, where the texts are not kept.
  void addFromTable(const BarGroup& group);
  int transferCounter() const { return transferCounter_; }

  void removeSelectedRows() { grid_.removeSelectedRows(); }
  void insertRowAbove() {
    const grid::CellGrid::EditStep step(grid_);
    InsertRowAbove(grid_);
  }
  void insertRowBelow() {
    const grid::CellGrid::EditStep step(grid_);
    InsertRowBelow(grid_);
  }
  bool moveRowUp() {
    const grid::CellGrid::EditStep step(grid_);
    return MoveCurrentRowUp(grid_);
  }
  bool moveRowDown() {
    const grid::CellGrid::EditStep step(grid_);
    return MoveCurrentRowDown(grid_);
  }
  // Keeps the transfer counter. A cleared sheet holds nothing to lose: it counts as unchanged
  // (until the clear is undone).
  void clear() {
    {
      const grid::CellGrid::EditStep step(grid_);
      ClearSheet(grid_);
    }
    markUnchanged();
  }

  // Whether the sheet differs from what it was when last saved, loaded or cleared (or when its
  // header was written): typed, transferred, computed, pasted, rows added, moved, removed or
  // inserted, resized. Any change of the grid counts, whoever made it; undoing the changes
  // back to that state makes the sheet unchanged again, redoing them changed.
  bool hasUnsavedChanges() const { return grid_.contentVersion() != unchangedAt_; }
  // After a save or a load of the whole sheet.
  void markUnchanged() { unchangedAt_ = grid_.contentVersion(); }

 private:
  grid::CellGrid grid_;
  int transferCounter_ = 1;
  std::uint64_t unchangedAt_ = 0;
};

}  // namespace sumarm
