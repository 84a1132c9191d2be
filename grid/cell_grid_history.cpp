// The cell grid's undo history: recording what each step changes, and undoing and redoing it.
#include <algorithm>
#include <type_traits>
#include <utility>

#include "grid/cell_grid.h"

namespace grid {

void CellGrid::setUndoEnabled(bool enabled) {
  if (!enabled) {
    clearUndoHistory();
    releaseStep(open_.step);
    open_.step = Step{};
  }
  // Switching the history on while a step is already open starts recording at this point, so the
  // rest of that step can be undone but its earlier changes cannot.
  if (enabled && !history_.enabled && open_.depth > 0) {
    startStep();  // the rest of the open step is recorded
  }
  history_.enabled = enabled;
}

// A step limit below 1 becomes 1. The new limits take effect at once on the history already held.
void CellGrid::setUndoLimits(std::size_t maxBytes, int maxSteps) {
  history_.maxBytes = maxBytes;
  history_.maxSteps = static_cast<std::size_t>(std::max(1, maxSteps));
  trimHistory();
}

void CellGrid::beginStep() {
  // Without a history only the depth counts: a grid that does not record pays nothing more.
  if (open_.depth++ > 0 || !history_.enabled) {
    return;
  }
  startStep();
}

void CellGrid::startStep() {
  open_.step = Step{};
  // The step takes a number never handed out before, so an edit made after an undo cannot reuse
  // the version of the step that was undone.
  open_.step.version = ++lastVersion_;
  open_.step.versionBefore = contentVersion_;
  open_.step.currentBefore = current_;
  open_.step.selectionBefore = selection_;
}

void CellGrid::endStep() noexcept {
  // Nothing is stored here for an unmatched end, for an inner end, or for a step that recorded
  // nothing; a step opened while the history is off never records anything.
  if (open_.depth == 0 || --open_.depth > 0 || open_.step.changes.empty()) {
    return;
  }
  Step step = std::move(open_.step);
  open_.step = Step{};
  step.currentAfter = current_;
  step.selectionAfter = selection_;
  step.bytes = stepBytes(step);
  // A new step replaces every step that could still be redone, so it directly follows the steps
  // that can be undone.
  dropSteps(history_.done);
  try {
    history_.steps.push_back(std::move(step));
  } catch (...) {
    // No room to keep the step: the steps before it no longer lead to the present grid.
    releaseStep(step);
    clearUndoHistory();
    return;
  }
  history_.bytes += history_.steps.back().bytes;
  // The new step is the newest undoable one, and nothing is left to redo.
  history_.done = history_.steps.size();
  trimHistory();
}

bool CellGrid::canUndo() const {
  // While a step is open, undo and redo are both refused; canRedo checks the same condition.
  return history_.done > 0 && open_.depth == 0;
}

bool CellGrid::canRedo() const {
  return history_.done < history_.steps.size() && open_.depth == 0;
}

int CellGrid::undoSteps() const {
  return static_cast<int>(history_.done);
}

int CellGrid::redoSteps() const {
  return static_cast<int>(history_.steps.size() - history_.done);
}

bool CellGrid::undo() {
  if (!canUndo()) {
    return false;
  }
  // Lowering `done` first makes steps[done] the newest undoable step, which then counts as
  // redoable. For example, with done at 3, steps[2] is undone and done becomes 2.
  --history_.done;
  applyStep(history_.steps[history_.done], true);
  return true;
}

bool CellGrid::redo() {
  if (!canRedo()) {
    return false;
  }
  // With done at 2 and three steps held, steps[2] is redone and done becomes 3.
  ++history_.done;
  applyStep(history_.steps[history_.done - 1], false);
  return true;
}

void CellGrid::clearUndoHistory() {
  dropSteps(0);
}

// --- recording ------------------------------------------------------------------------

void CellGrid::record(Change change) {
  // This may throw while growing the vector, which happens before the grid is touched.
  open_.step.changes.push_back(std::move(change));
}

void CellGrid::recordCell(int col, int row, const Cell& cell) {
  if (recording()) {
    record(CellChange{col, row, cell});
  }
}

void CellGrid::recordShape() {
  if (!recording()) {
    return;
  }
  // Applying the first of a run of shape records already restores the shape before the
  // run, and its swap then keeps the shape after it.
  const std::vector<Change>& changes = open_.step.changes;
  if (!changes.empty() && std::holds_alternative<Shape>(changes.back())) {
    return;
  }
  record(Shape{colCount_, fixedCols_, fixedRows_, bandingActive_, bandPrimary_, bandSecondary_,
               gridColor_, defaultRowHeight_, defaultColWidth_, colWidths_});
}

// --- applying -------------------------------------------------------------------------

void CellGrid::exchange(Change& change) {
  // Each change swaps its record with the grid, so applying the same record a second time reverses
  // the first application.
  std::visit(
      [this](auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, CellChange>) {
          // This gives a row that has no slot one, so the recorded content has somewhere to go.
          Cell& target = materialise(c.col, c.row);
          std::swap(target.text, c.cell.text);
          std::swap(target.color, c.cell.color);
        } else if constexpr (std::is_same_v<T, RowSplice>) {
          // A record of {5, 2, no rows} moves grid rows 5 and 6 into the record and becomes {5, 0,
          // those two rows}. Applying it again puts them back.
          const auto first = rows_.begin() + c.position;
          std::vector<Row> taken(first, first + c.count);
          c.count = static_cast<int>(c.rows.size());
          // When the counts match, the rows are overwritten in place, so the rows below do not
          // shift.
          if (taken.size() == c.rows.size()) {
            std::copy(c.rows.begin(), c.rows.end(), first);
          } else {
            rows_.erase(first, first + static_cast<std::ptrdiff_t>(taken.size()));
            rows_.insert(rows_.begin() + c.position, c.rows.begin(), c.rows.end());
          }
          c.rows = std::move(taken);
        } else if constexpr (std::is_same_v<T, RowMove>) {
          // Moving from 2 to 5 turns rows 2,3,4,5 into 3,4,5,2, and moving from 5 to 2 turns them
          // back. Swapping from and to makes the next application reverse the move.
          const auto low = rows_.begin() + std::min(c.from, c.to);
          const auto high = rows_.begin() + std::max(c.from, c.to) + 1;
          if (c.from < c.to) {
            std::rotate(low, low + 1, high);
          } else {
            std::rotate(low, high - 1, high);
          }
          std::swap(c.from, c.to);
        } else if constexpr (std::is_same_v<T, RowHeightChange>) {
          std::swap(rows_[static_cast<std::size_t>(c.row)].height, c.height);
        } else if constexpr (std::is_same_v<T, AllRowHeights>) {
          // Only as many rows as both the grid and the record hold are swapped.
          for (std::size_t r = 0; r < rows_.size() && r < c.heights.size(); ++r) {
            std::swap(rows_[r].height, c.heights[r]);
          }
        } else {
          static_assert(std::is_same_v<T, Shape>);
          std::swap(colCount_, c.colCount);
          std::swap(fixedCols_, c.fixedCols);
          std::swap(fixedRows_, c.fixedRows);
          std::swap(bandingActive_, c.bandingActive);
          std::swap(bandPrimary_, c.bandPrimary);
          std::swap(bandSecondary_, c.bandSecondary);
          std::swap(gridColor_, c.gridColor);
          std::swap(defaultRowHeight_, c.defaultRowHeight);
          std::swap(defaultColWidth_, c.defaultColWidth);
          std::swap(colWidths_, c.colWidths);
          // The store is never narrowed here, so it stays at least as wide as either column count
          // the swap can produce.
          cells_.setWidth(std::max(cells_.width(), colCount_));
        }
      },
      change);
}

void CellGrid::applyStep(Step& step, bool undoing) {
  const CellPos oldCurrent = current_;
  const CellRange oldSelection = selection_;
  // While applying is set, recording() is false, so the changes an exchange makes are not
  // recorded.
  history_.applying = true;
  // The step's size is taken out now and counted again after the exchanges, because the step then
  // holds the other side of each change.
  history_.bytes -= step.bytes;
  if (undoing) {
    // Changes are undone newest first. For example, if a step wrote a cell from "a" to "b" and
    // then to "c", the second record restores "b" and the first restores "a".
    for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change) {
      exchange(*change);
    }
    current_ = step.currentBefore;
    selection_ = step.selectionBefore;
    contentVersion_ = step.versionBefore;
  } else {
    for (Change& change : step.changes) {
      exchange(change);
    }
    current_ = step.currentAfter;
    selection_ = step.selectionAfter;
    contentVersion_ = step.version;
  }
  // The step now keeps the other side of each change.
  step.bytes = stepBytes(step);
  history_.bytes += step.bytes;
  notify({GridChange::Kind::Layout});
  history_.applying = false;
  notifyCurrentMoved(oldCurrent, oldSelection);
}

// --- memory ---------------------------------------------------------------------------

std::size_t CellGrid::stepBytes(const Step& step) const {
  const auto textBytes = [](const std::string& text) {
    // Short texts live inside the string object.
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
  };
  // Each held slot counts as a full row of cells at the store's width.
  const std::size_t slotBytes = sizeof(Cell) * static_cast<std::size_t>(cells_.width());
  std::size_t bytes = sizeof(Step) + step.changes.capacity() * sizeof(Change);
  for (const Change& change : step.changes) {
    if (const auto* cell = std::get_if<CellChange>(&change)) {
      bytes += textBytes(cell->cell.text);
    } else if (const auto* splice = std::get_if<RowSplice>(&change)) {
      // A spliced row without a slot only counts as its Row entry.
      bytes += splice->rows.capacity() * sizeof(Row);
      for (const Row& row : splice->rows) {
        if (row.slot == NoSlot) {
          continue;
        }
        bytes += slotBytes;
        for (int c = 0; c < cells_.width(); ++c) {
          bytes += textBytes(cells_.at(row.slot, c).text);
        }
      }
    } else if (const auto* heights = std::get_if<AllRowHeights>(&change)) {
      bytes += heights->heights.capacity() * sizeof(int);
    } else if (const auto* shape = std::get_if<Shape>(&change)) {
      bytes += shape->colWidths.capacity() * sizeof(int);
    }
  }
  return bytes;
}

void CellGrid::releaseStep(Step& step) {
  for (Change& change : step.changes) {
    // Only row splices hold slots. A released slot is marked NoSlot, so releasing the same step a
    // second time does nothing.
    if (auto* splice = std::get_if<RowSplice>(&change)) {
      for (Row& row : splice->rows) {
        if (row.slot != NoSlot) {
          cells_.release(row.slot);
          row.slot = NoSlot;
        }
      }
    }
  }
}

void CellGrid::dropSteps(std::size_t from) {
  for (std::size_t i = from; i < history_.steps.size(); ++i) {
    releaseStep(history_.steps[i]);
    // The step's bytes come off the total before the step itself is erased.
    history_.bytes -= history_.steps[i].bytes;
  }
  history_.steps.erase(history_.steps.begin() + static_cast<std::ptrdiff_t>(from),
                       history_.steps.end());
  // Dropping the redo steps (from equal to done) leaves done unchanged, and clearing everything
  // sets it to 0.
  history_.done = std::min(history_.done, history_.steps.size());
}

void CellGrid::trimHistory() {
  std::size_t drop = 0;
  std::size_t bytes = history_.bytes;
  const std::size_t count = history_.steps.size();
  // Only steps that can be undone go, the newest of them never: a step to redo needs every
  // step before it.
  while (drop + 1 < history_.done &&
         (count - drop > history_.maxSteps || bytes > history_.maxBytes)) {
    bytes -= history_.steps[drop].bytes;
    ++drop;
  }
  if (drop == 0) {
    return;
  }
  for (std::size_t i = 0; i < drop; ++i) {
    releaseStep(history_.steps[i]);
  }
  history_.steps.erase(history_.steps.begin(),
                       history_.steps.begin() + static_cast<std::ptrdiff_t>(drop));
  // The total is committed only after the dropped steps have been released and erased.
  history_.bytes = bytes;
  history_.done -= drop;
}

}  // namespace grid
