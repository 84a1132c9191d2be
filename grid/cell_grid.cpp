/*
 * Keeps a grid of cells, each holding text and an optional colour, together with row heights,
 * column widths, fixed header rows and columns, band colours, and a current cell with a selection.
 * A row stores only a slot number into the shared cell store cells_, or NoSlot while it has no
 * cells; a slot is acquired on the first write to that row and released when the row is dropped.
 * Every edit holds an EditStep while it runs. When recording() holds, an edit first passes the old
 * state to the history through recordCell, recordShape or record, then makes the change, then
 * calls notify with a GridChange. notify raises the change count and content version, and either
 * holds the change for a beginUpdate/endUpdate batch or calls the observers. The current cell and
 * the selection are kept on body cells, the ones outside the fixed rows and columns.
 */
#include "grid/cell_grid.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace grid {
namespace {

// A single static empty string, so cell() can return a reference even for a cell that has no
// storage.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

CellRange SingleCell(CellPos p) {
  return {p.col, p.row, p.col, p.row};
}

// Returns the smallest range that covers both. For example, {2,3,2,3} and {5,1,5,1} give
// {2,1,5,3}.
CellRange Spanning(CellRange a, CellRange b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

// Every count has a floor of 1, and the fixed counts are clamped so that at least one body row and
// one body column remain. For example, CellGrid(3, 10, 5, 2) gets 2 fixed columns.
CellGrid::CellGrid(int colCount, int rowCount, int fixedCols, int fixedRows)
    : colCount_(std::max(1, colCount)),
      cells_(colCount_),
      fixedCols_(std::clamp(fixedCols, 0, colCount_ - 1)),
      colWidths_(static_cast<std::size_t>(colCount_), defaultColWidth_) {
  // New rows have no slot, so a fresh grid holds no cell storage at all.
  rows_.resize(static_cast<std::size_t>(std::max(1, rowCount)), Row{NoSlot, defaultRowHeight_});
  // This runs after rows_ is sized, because rowCount() is rows_.size().
  fixedRows_ = std::clamp(fixedRows, 0, this->rowCount() - 1);
  current_ = {fixedCols_, fixedRows_};
  selection_ = SingleCell(current_);
}

// --- dimensions -----------------------------------------------------------------------

int CellGrid::colCount() const {
  return colCount_;
}

int CellGrid::rowCount() const {
  return static_cast<int>(rows_.size());
}

void CellGrid::setColCount(int count) {
  count = std::max(1, count);
  if (count == colCount_) {
    return;
  }
  const EditStep step(*this);
  const CellPos oldCurrent = current_;
  const CellRange oldSelection = selection_;
  if (history_.enabled) {
    // Rows kept by the history still hold their cells in every column, so the store never
    // narrows while it records; the cells of the columns that go are emptied as a change.
    for (int r = 0; r < rowCount() && count < colCount_; ++r) {
      // A row with no slot has nothing to record. Within a row that has one, only cells with text
      // or a colour are recorded and reset.
      const int slot = rows_[static_cast<std::size_t>(r)].slot;
      for (int c = count; slot != NoSlot && c < colCount_; ++c) {
        Cell& cell = cells_.at(slot, c);
        if (!cell.text.empty() || cell.color.has_value()) {
          recordCell(c, r, cell);
          cell = Cell{};
        }
      }
    }
    recordShape();
    // For example, cutting 7 columns to 5 while recording leaves the store 7 wide, and a later
    // growth to 9 widens it to 9.
    cells_.setWidth(std::max(cells_.width(), count));
  } else {
    // Without history, the store narrows and the cells of the dropped columns are gone.
    cells_.setWidth(count);
  }
  colCount_ = count;
  colWidths_.resize(static_cast<std::size_t>(count), defaultColWidth_);
  fixedCols_ = std::min(fixedCols_, colCount_ - 1);
  clampCurrentAndSelection();
  notify({GridChange::Kind::Layout});
  notifyCurrentMoved(oldCurrent, oldSelection);
}

void CellGrid::setRowCount(int count) {
  count = std::max(1, count);
  const int oldCount = rowCount();
  if (count == oldCount) {
    return;
  }
  const EditStep step(*this);
  const CellPos oldCurrent = current_;
  const CellRange oldSelection = selection_;
  const int oldFixedRows = fixedRows_;
  // The shape is recorded only when the new count forces the fixed rows down. For example,
  // fixedRows 3 with count 2 becomes 1.
  if (std::min(fixedRows_, count - 1) != fixedRows_) {
    recordShape();
  }
  if (count < oldCount) {
    // Dropped tail rows go through spliceRows, so they are either handed to the history or have
    // their slots released.
    spliceRows(count, oldCount - count, {});
  } else {
    // Appended rows have no slot and take the current default height.
    spliceRows(oldCount, 0,
               std::vector<Row>(static_cast<std::size_t>(count - oldCount),
                                Row{NoSlot, defaultRowHeight_}));
  }
  fixedRows_ = std::min(fixedRows_, count - 1);
  clampCurrentAndSelection();
  if (count > oldCount) {
    notify({GridChange::Kind::RowsInserted, {}, oldCount, count - oldCount});
  } else {
    notify({GridChange::Kind::RowsRemoved, {}, count, oldCount - count});
  }
  if (fixedRows_ != oldFixedRows) {
    notify({GridChange::Kind::Layout});
  }
  notifyCurrentMoved(oldCurrent, oldSelection);
}

int CellGrid::fixedCols() const {
  return fixedCols_;
}

int CellGrid::fixedRows() const {
  return fixedRows_;
}

void CellGrid::setFixedCols(int count) {
  // The clamp leaves at least one body column, and clampCurrentAndSelection then moves the current
  // cell out of any column that became fixed.
  count = std::clamp(count, 0, colCount_ - 1);
  if (count == fixedCols_) {
    return;
  }
  const EditStep step(*this);
  recordShape();
  const CellPos oldCurrent = current_;
  const CellRange oldSelection = selection_;
  fixedCols_ = count;
  clampCurrentAndSelection();
  notify({GridChange::Kind::Layout});
  notifyCurrentMoved(oldCurrent, oldSelection);
}

void CellGrid::setFixedRows(int count) {
  // The same as for columns: at least one body row always remains.
  count = std::clamp(count, 0, rowCount() - 1);
  if (count == fixedRows_) {
    return;
  }
  const EditStep step(*this);
  recordShape();
  const CellPos oldCurrent = current_;
  const CellRange oldSelection = selection_;
  fixedRows_ = count;
  clampCurrentAndSelection();
  notify({GridChange::Kind::Layout});
  notifyCurrentMoved(oldCurrent, oldSelection);
}

// --- texts ----------------------------------------------------------------------------

CellGrid::Cell& CellGrid::materialise(int col, int row) {
  // The slot is acquired only on the first write to the row. The reference points into the store
  // and is only valid until the store next changes.
  int& slot = rows_[static_cast<std::size_t>(row)].slot;
  if (slot == NoSlot) {
    slot = cells_.acquire();
  }
  return cells_.at(slot, col);
}

// Both ends are inclusive. Rows without a slot are skipped.
void CellGrid::releaseRows(int first, int last) {
  for (int r = first; r <= last; ++r) {
    int& slot = rows_[static_cast<std::size_t>(r)].slot;
    if (slot != NoSlot) {
      cells_.release(slot);
      slot = NoSlot;
    }
  }
}

// Replaces count rows starting at position with replacement. Every row insertion and removal goes
// through here, so each one is recorded or released the same way.
void CellGrid::spliceRows(int position, int count, std::vector<Row> replacement) {
  const auto inserted = static_cast<std::ptrdiff_t>(replacement.size());
  // Room first, so that nothing fails once the rows taken out are recorded or released.
  // Growing geometrically, as an insert would, so that appending a row stays cheap.
  const std::size_t needed = rows_.size() - static_cast<std::size_t>(count) + replacement.size();
  if (needed > rows_.capacity()) {
    // For example, with capacity 1,000 and 1,001 rows needed, this reserves 2,000.
    rows_.reserve(std::max(needed, rows_.capacity() * 2));
  }
  // When recording, the rows taken out keep their slots inside the RowSplice, so an undo can put
  // them back. Otherwise their slots return to the store.
  if (recording()) {
    const auto first = rows_.begin() + position;
    record(RowSplice{position, static_cast<int>(inserted), std::vector<Row>(first, first + count)});
  } else {
    releaseRows(position, position + count - 1);
  }
  const auto first = rows_.begin() + position;
  // When the counts are equal, as in clearRecorded, rows are overwritten in place without shifting
  // the rows after them. Otherwise an erase and an insert each shift the tail.
  if (count == inserted) {
    std::copy(replacement.begin(), replacement.end(), first);
  } else {
    rows_.erase(first, first + count);
    rows_.insert(rows_.begin() + position, replacement.begin(), replacement.end());
  }
}

// Clearing while the history records: the rows that held text are replaced by empty ones in
// one change, and the old rows with their cells are kept by the step as they are. A row with
// own colours gets a fresh slot holding just the colours.
void CellGrid::clearRecorded() {
  // Finds the first and last rows with any text. The rows between them are replaced too, even the
  // empty ones. For example, text in rows 2 and 5 replaces rows 2 to 5, which is 4 rows.
  int firstChanged = -1;
  int lastChanged = -1;
  for (int r = 0; r < rowCount(); ++r) {
    const int slot = rows_[static_cast<std::size_t>(r)].slot;
    for (int c = 0; slot != NoSlot && c < colCount_; ++c) {
      if (!cells_.at(slot, c).text.empty()) {
        firstChanged = firstChanged < 0 ? r : firstChanged;
        lastChanged = r;
        break;
      }
    }
  }
  if (firstChanged < 0) {
    return;
  }
  // The copies keep their heights; only the slots change.
  std::vector<Row> cleared(rows_.begin() + firstChanged, rows_.begin() + lastChanged + 1);
  for (Row& row : cleared) {
    if (row.slot == NoSlot) {
      continue;
    }
    const int oldSlot = row.slot;
    row.slot = NoSlot;
    for (int c = 0; c < colCount_; ++c) {
      // The colour is copied into a fresh slot, so clearing keeps colours. The old slot, text
      // included, leaves the grid with the splice.
      if (const std::optional<Color> color = cells_.at(oldSlot, c).color) {
        if (row.slot == NoSlot) {
          row.slot = cells_.acquire();
        }
        cells_.at(row.slot, c).color = color;
      }
    }
  }
  // A single splice, so the whole clear is one change in the step.
  spliceRows(firstChanged, lastChanged - firstChanged + 1, std::move(cleared));
  notify({GridChange::Kind::Cells, {0, firstChanged, colCount_ - 1, lastChanged}});
}

const std::string& CellGrid::cell(int col, int row) const {
  const Cell* found = findCell(col, row);
  // A null result from findCell yields the shared empty string.
  return found == nullptr ? EmptyText() : found->text;
}

void CellGrid::setCell(int col, int row, std::string text) {
  // Writes outside the grid, or writes that change nothing, return before an EditStep opens, so
  // they leave no step and send no notification.
  if (!contains(col, row) || cell(col, row) == text) {
    return;
  }
  const EditStep step(*this);
  // The cell is materialised before recordCell so that the record sees the cell as it was.
  Cell& target = materialise(col, row);
  recordCell(col, row, target);
  target.text = std::move(text);
  notify({GridChange::Kind::Cells, {col, row, col, row}});
}

// --- current cell and selection -------------------------------------------------------

CellPos CellGrid::current() const {
  return current_;
}

CellRange CellGrid::selection() const {
  return selection_;
}

bool CellGrid::gotoCell(int col, int row) {
  return selectRange({col, row}, {col, row});
}

// Both ends must be body cells or nothing changes and false is returned. The second argument
// becomes the current cell, and the selection is their bounding box.
bool CellGrid::selectRange(CellPos anchor, CellPos current) {
  const auto isBodyCell = [this](CellPos p) {
    return contains(p.col, p.row) && p.col >= fixedCols_ && p.row >= fixedRows_;
  };
  if (!isBodyCell(anchor) || !isBodyCell(current)) {
    return false;
  }
  const CellPos oldCurrent = current_;
  const CellRange oldSelection = selection_;
  current_ = current;
  selection_ = Spanning(SingleCell(anchor), SingleCell(current));
  notifyCurrentMoved(oldCurrent, oldSelection);
  return true;
}

void CellGrid::clampCurrentAndSelection() {
  // Clamping is monotone, so a selection that contained the current cell still does.
  const auto clampCol = [this](int col) { return std::clamp(col, fixedCols_, colCount_ - 1); };
  const auto clampRow = [this](int row) { return std::clamp(row, fixedRows_, rowCount() - 1); };
  // Each coordinate is clamped into the body independently. The column stays between fixedCols_
  // and the last column, and the row between fixedRows_ and the last row.
  current_ = {clampCol(current_.col), clampRow(current_.row)};
  selection_ = {clampCol(selection_.left), clampRow(selection_.top), clampCol(selection_.right),
                clampRow(selection_.bottom)};
}

// --- colours --------------------------------------------------------------------------

std::optional<Color> CellGrid::cellColor(int col, int row) const {
  const Cell* found = findCell(col, row);
  return found == nullptr ? std::nullopt : found->color;
}

void CellGrid::setCellColor(int col, int row, std::optional<Color> color) {
  // Follows the same pattern as setCell. A nullopt removes the cell's own colour.
  if (!contains(col, row) || cellColor(col, row) == color) {
    return;
  }
  const EditStep step(*this);
  Cell& target = materialise(col, row);
  recordCell(col, row, target);
  target.color = color;
  notify({GridChange::Kind::Cells, {col, row, col, row}});
}

bool CellGrid::bandingActive() const {
  return bandingActive_;
}

void CellGrid::setBandingActive(bool active) {
  if (active == bandingActive_) {
    return;
  }
  const EditStep step(*this);
  // Banding, band colours and grid colour are recorded through recordShape, like the other layout
  // settings.
  recordShape();
  bandingActive_ = active;
  notify({GridChange::Kind::Layout});
}

Color CellGrid::bandPrimary() const {
  return bandPrimary_;
}

Color CellGrid::bandSecondary() const {
  return bandSecondary_;
}

void CellGrid::setBandColors(Color primary, Color secondary) {
  if (primary == bandPrimary_ && secondary == bandSecondary_) {
    return;
  }
  const EditStep step(*this);
  recordShape();
  bandPrimary_ = primary;
  bandSecondary_ = secondary;
  notify({GridChange::Kind::Layout});
}

Color CellGrid::gridColor() const {
  return gridColor_;
}

void CellGrid::setGridColor(Color color) {
  if (color == gridColor_) {
    return;
  }
  const EditStep step(*this);
  recordShape();
  gridColor_ = color;
  notify({GridChange::Kind::Layout});
}

Color CellGrid::background(int col, int row) const {
  if (const auto own = cellColor(col, row)) {
    return *own;
  }
  // Bands cover body cells only; fixed cells draw their own header look.
  if (bandingActive_ && contains(col, row) && col >= fixedCols_ && row >= fixedRows_) {
    // Own colour wins, then the band, then the grid colour. With 1 fixed row, row 1 gets the
    // primary colour and row 2 the secondary.
    return (row - fixedRows_) % 2 == 0 ? bandPrimary_ : bandSecondary_;
  }
  return gridColor_;
}

// --- sizes ----------------------------------------------------------------------------

int CellGrid::defaultRowHeight() const {
  return defaultRowHeight_;
}

int CellGrid::defaultColWidth() const {
  return defaultColWidth_;
}

void CellGrid::setDefaultRowHeight(int pixels) {
  pixels = std::max(0, pixels);
  // Individual row heights also count as a difference. The same default can therefore still reset
  // rows that differ from it.
  const bool changed = pixels != defaultRowHeight_ ||
                       std::any_of(rows_.begin(), rows_.end(),
                                   [pixels](const Row& row) { return row.height != pixels; });
  if (!changed) {
    return;
  }
  const EditStep step(*this);
  if (recording()) {
    // Every row's old height is recorded, because the loop below overwrites all of them.
    AllRowHeights heights;
    heights.heights.reserve(rows_.size());
    for (const Row& row : rows_) {
      heights.heights.push_back(row.height);
    }
    recordShape();
    record(std::move(heights));
  }
  defaultRowHeight_ = pixels;
  for (Row& row : rows_) {
    row.height = pixels;
  }
  notify({GridChange::Kind::Layout});
}

void CellGrid::setDefaultColWidth(int pixels) {
  pixels = std::max(0, pixels);
  const bool changed =
      pixels != defaultColWidth_ || std::any_of(colWidths_.begin(), colWidths_.end(),
                                                [pixels](int width) { return width != pixels; });
  if (!changed) {
    return;
  }
  const EditStep step(*this);
  // Column widths go into the shape record, unlike row heights, which are recorded separately.
  recordShape();
  defaultColWidth_ = pixels;
  std::fill(colWidths_.begin(), colWidths_.end(), pixels);
  notify({GridChange::Kind::Layout});
}

int CellGrid::rowHeight(int row) const {
  if (row < 0 || row >= rowCount()) {
    // Out-of-range rows report the default height instead of failing.
    return defaultRowHeight_;
  }
  return rows_[static_cast<std::size_t>(row)].height;
}

int CellGrid::colWidth(int col) const {
  if (col < 0 || col >= colCount_) {
    return defaultColWidth_;
  }
  return colWidths_[static_cast<std::size_t>(col)];
}

void CellGrid::setRowHeight(int row, int pixels) {
  pixels = std::max(0, pixels);
  if (row < 0 || row >= rowCount() || rows_[static_cast<std::size_t>(row)].height == pixels) {
    return;
  }
  const EditStep step(*this);
  if (recording()) {
    // Only this row's old height is recorded.
    record(RowHeightChange{row, rows_[static_cast<std::size_t>(row)].height});
  }
  rows_[static_cast<std::size_t>(row)].height = pixels;
  notify({GridChange::Kind::Layout});
}

void CellGrid::setColWidth(int col, int pixels) {
  pixels = std::max(0, pixels);
  if (col < 0 || col >= colCount_ || colWidths_[static_cast<std::size_t>(col)] == pixels) {
    return;
  }
  const EditStep step(*this);
  recordShape();
  colWidths_[static_cast<std::size_t>(col)] = pixels;
  notify({GridChange::Kind::Layout});
}

// --- row operations -------------------------------------------------------------------

void CellGrid::addRow() {
  insertRows(rowCount(), 1);
}

void CellGrid::insertRows(int position, int count) {
  // position may equal rowCount() to append. The last test rejects counts that would push
  // rowCount() past INT_MAX.
  if (position < 0 || position > rowCount() || count <= 0 || count > INT_MAX - rowCount()) {
    return;
  }
  // The fixed count stays: rows inserted among the fixed rows push the last fixed ones into
  // the body, and the current cell keeps its numbers, so it never lands on a fixed row.
  const EditStep step(*this);
  spliceRows(position, 0,
             std::vector<Row>(static_cast<std::size_t>(count), Row{NoSlot, defaultRowHeight_}));
  notify({GridChange::Kind::RowsInserted, {}, position, count});
}

void CellGrid::removeSelectedRows() {
  const EditStep step(*this);
  const int top = selection_.top;
  const int bottom = selection_.bottom;
  const CellPos oldCurrent = current_;
  const CellRange oldSelection = selection_;
  const int oldFixedRows = fixedRows_;

  // A grid never loses its last row: when every row is selected (only possible with no
  // fixed row left), the first one stays and is emptied instead.
  const bool keepFirst = top == 0 && bottom == rowCount() - 1;
  // For example, with no fixed rows and rows 0 to 9 of 10 selected, row 0 stays and rows 1 to 9
  // are removed, so removed is 9. With a single row, removed is 0.
  const int firstRemoved = keepFirst ? 1 : top;
  const int removed = bottom - firstRemoved + 1;
  bool firstEmptied = false;
  if (keepFirst) {
    for (int c = 0; c < colCount_; ++c) {
      firstEmptied = firstEmptied || !cell(c, 0).empty() || cellColor(c, 0).has_value();
    }
    if (firstEmptied) {
      // A row with content is swapped for an empty row of the same height through spliceRows, so
      // the history can restore it.
      spliceRows(0, 1, {Row{NoSlot, rows_.front().height}});
    } else {
      releaseRows(0, 0);  // nothing in it to keep
    }
  }
  if (removed > 0) {
    spliceRows(firstRemoved, removed, {});
  }
  // With the body gone, the last remaining row stops being fixed so that a row can still
  // be current and edited.
  if (fixedRows_ > rowCount() - 1) {
    recordShape();
  }
  fixedRows_ = std::min(fixedRows_, rowCount() - 1);
  // The column of the current cell is kept. The selection collapses onto the current cell.
  current_.row = std::min(current_.row, rowCount() - 1);
  selection_ = SingleCell(current_);

  if (removed > 0) {
    notify({GridChange::Kind::RowsRemoved, {}, firstRemoved, removed});
  }
  if (firstEmptied) {
    notify({GridChange::Kind::Cells, {0, 0, colCount_ - 1, 0}});
  }
  if (fixedRows_ != oldFixedRows) {
    notify({GridChange::Kind::Layout});
  }
  notifyCurrentMoved(oldCurrent, oldSelection);
}

bool CellGrid::moveRow(int from, int to) {
  if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount()) {
    return false;
  }
  if (from == to) {
    return true;
  }
  const EditStep step(*this);
  if (recording()) {
    // Undoing the move means moving the row from its new index back to its old one.
    record(RowMove{to, from});  // the move that puts it back
  }
  const int low = std::min(from, to);
  const int high = std::max(from, to);
  const auto first = rows_.begin() + low;
  const auto last = rows_.begin() + high + 1;
  // Only the heights decide whether the layout changes; equal heights (the usual case) need
  // just the moved rows repainted.
  const int height = first->height;
  const bool heightsMove =
      std::any_of(first, last, [height](const Row& row) { return row.height != height; });
  if (from < to) {
    // For example, from 2 to 5: the row at 2 lands at 5, and rows 3, 4 and 5 move up to 2, 3 and
    // 4.
    std::rotate(first, first + 1, last);
  } else {
    std::rotate(first, last - 1, last);
  }
  notify({GridChange::Kind::Cells, {0, low, colCount_ - 1, high}});
  if (heightsMove) {
    notify({GridChange::Kind::Layout});
  }
  return true;
}

void CellGrid::clear() {
  const EditStep step(*this);
  if (recording()) {
    clearRecorded();
    return;
  }
  int firstChanged = -1;
  int lastChanged = -1;
  for (int r = 0; r < rowCount(); ++r) {
    int& slot = rows_[static_cast<std::size_t>(r)].slot;
    if (slot == NoSlot) {
      continue;
    }
    bool hadText = false;
    bool keepsColour = false;
    for (int c = 0; c < colCount_; ++c) {
      const Cell& cell = cells_.at(slot, c);
      hadText = hadText || !cell.text.empty();
      keepsColour = keepsColour || cell.color.has_value();
    }
    if (keepsColour) {
      for (int c = 0; c < colCount_; ++c) {
        // Swapping with a new string frees the text's memory as well as emptying it. The row keeps
        // its slot because of its colours.
        std::string().swap(cells_.at(slot, c).text);
      }
    } else {
      cells_.release(slot);  // emptied when it is next used
      slot = NoSlot;
    }
    if (hadText) {
      if (firstChanged < 0) {
        firstChanged = r;
      }
      lastChanged = r;
    }
  }
  if (firstChanged >= 0) {
    // Only rows that held text are reported. A row with nothing but colours stays unchanged on
    // screen.
    notify({GridChange::Kind::Cells, {0, firstChanged, colCount_ - 1, lastChanged}});
  }
}

// --- observers ------------------------------------------------------------------------

int CellGrid::addObserver(Observer observer) {
  // Ids only ever increase and are never reused in this code. The callable lives in a shared_ptr
  // so that notify's snapshot keeps it alive.
  const int id = nextObserverId_++;
  observers_.push_back({id, std::make_shared<const Observer>(std::move(observer))});
  return id;
}

void CellGrid::removeObserver(int id) {
  std::erase_if(observers_, [id](const ObserverEntry& entry) { return entry.id == id; });
}

void CellGrid::beginUpdate() {
  ++batch_.depth;
}

void CellGrid::endUpdate() {
  // A call with no open batch is ignored. Nested batches report only when the outermost one ends,
  // with a single Layout change if anything changed inside.
  if (batch_.depth == 0 || --batch_.depth > 0) {
    return;
  }
  // The update is over before the observers run, so one that throws leaves none open.
  if (std::exchange(batch_.changed, false)) {
    notify({GridChange::Kind::Layout});
  }
}

bool CellGrid::updating() const {
  return batch_.depth > 0;
}

CellGrid::UpdateBatch::~UpdateBatch() noexcept(false) {
  // While another exception is unwinding, an exception from an observer is swallowed so that two
  // exceptions are never in flight. Otherwise it propagates, which is why the destructor is
  // noexcept(false).
  if (std::uncaught_exceptions() > uncaught_) {
    try {
      grid_.endUpdate();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the escaping exception is the one to report
    }
    return;
  }
  grid_.endUpdate();
}

void CellGrid::notify(const GridChange& change) {
  if (change.kind != GridChange::Kind::Current) {
    ++changeCount_;
    // Changes made inside a recorded step all carry that step's version; any other change gets a
    // new version. While the history is applying a step, the version is left alone.
    if (!history_.applying) {
      contentVersion_ = history_.enabled && open_.depth > 0 ? open_.step.version : ++lastVersion_;
    }
  }
  // Every kind of change is held back during a batch, Current included. At endUpdate they all
  // become one Layout change.
  if (batch_.depth > 0) {
    batch_.changed = true;
    return;
  }
  // An observer may add or remove observers while it runs: walk a snapshot, holding each
  // callable alive, and skip those removed meanwhile.
  if (observers_.empty()) {
    return;
  }
  const std::vector<ObserverEntry> snapshot = observers_;
  for (const ObserverEntry& entry : snapshot) {
    const bool stillRegistered =
        std::any_of(observers_.begin(), observers_.end(),
                    [&entry](const ObserverEntry& e) { return e.id == entry.id; });
    if (stillRegistered && *entry.observer) {
      (*entry.observer)(change);
    }
  }
}

void CellGrid::notifyCurrentMoved(CellPos oldCurrent, CellRange oldSelection) {
  if (oldCurrent == current_ && oldSelection == selection_) {
    return;
  }
  // The reported range covers both the old and the new selection, so a view repaints both.
  notify({GridChange::Kind::Current, Spanning(oldSelection, selection_)});
}

}  // namespace grid
