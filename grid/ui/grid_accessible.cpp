/*
 * Exposes the grid widget to Qt accessibility as a table whose children are per-cell GridCell
 * objects. A factory makes a GridTable for each GridWidget, and AccessibleCells makes GridCell
 * objects on demand, registers them with QAccessible and keeps their ids keyed by packed column
 * and row. Child indices follow Layout, which includes the last fixed row and column as headers,
 * while the table interface counts only the body. announceChange drops every cached cell when rows
 * are inserted or removed or the grid's shape changes and sends one table event; otherwise it
 * sends a DataChanged event plus name and description events for cached cells whose texts differ
 * from what they last reported.
 */
#include "grid/ui/grid_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "grid/ui/grid_widget.h"

namespace grid::ui {
namespace {

// A change that touches more cells a screen reader has met is told as a table change only.
constexpr int kMostCellsAnnouncedOneByOne = 64;

long long Key(int col, int row) {
  // Row in the high 32 bits, column in the low 32 as unsigned so it cannot spread into the row
  // bits: column 3, row 2 gives 0x200000003, and the loop over the cache splits keys back the same
  // way.
  return (static_cast<long long>(row) << 32) | static_cast<unsigned int>(col);
}

// Where the table's layout starts in the model: the last fixed row and column when there
// are any (they become the header row and column), else the first body row and column.
struct Layout {
  int firstCol = 0;  // model column of layout column 0
  int firstRow = 0;
  int width = 0;  // layout columns, header column included
  int height = 0;
  bool columnHeaders = false;
  bool rowHeaders = false;

  // With 2 fixed columns, 1 fixed row, 10 columns and 20 rows: firstCol 1, firstRow 0, width 9,
  // height 20, so column 0, a fixed column before the last one, has no child index.
  explicit Layout(const CellGrid& model)
      : firstCol(std::max(0, model.fixedCols() - 1)),
        firstRow(std::max(0, model.fixedRows() - 1)),
        width(model.colCount() - firstCol),
        height(model.rowCount() - firstRow),
        columnHeaders(model.fixedRows() > 0),
        rowHeaders(model.fixedCols() > 0) {}

  int childCount() const { return width * height; }
  int indexOf(int col, int row) const {
    if (col < firstCol || row < firstRow || col - firstCol >= width || row - firstRow >= height) {
      return -1;
    }
    // Row by row: with firstCol 1, firstRow 0 and width 9, cell (2, 1) is index 1 * 9 + 1 = 10,
    // and cellOf(10) gives back (2, 1).
    return (row - firstRow) * width + (col - firstCol);
  }
  CellPos cellOf(int index) const { return {firstCol + index % width, firstRow + index / width}; }
};

class GridCell;

class GridTable : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit GridTable(GridWidget* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

  GridWidget* grid() const { return static_cast<GridWidget*>(widget()); }
  const CellGrid& model() const { return grid()->model(); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) {
      return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  // Only the cells: the viewport, the scroll bars and the in-place editor are the grid's
  // own business.
  int childCount() const override { return Layout(model()).childCount(); }
  QAccessibleInterface* child(int index) const override {
    const Layout layout(model());
    if (index < 0 || index >= layout.childCount()) {
      return nullptr;
    }
    const CellPos cell = layout.cellOf(index);
    // Cells come from the widget's AccessibleCells cache, so asking twice for the same index
    // returns the same interface while the cache keeps it.
    return grid()->accessibleCells().cell(cell.col, cell.row);
  }
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override {
    // Qt passes screen coordinates; cellAt works in viewport coordinates and answers a negative
    // column where no cell lies.
    const QPoint point = grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const CellPos cell = grid()->cellAt(point);
    return cell.col < 0 ? nullptr : grid()->accessibleCells().cell(cell.col, cell.row);
  }
  QAccessibleInterface* focusChild() const override {
    if (!grid()->hasFocus()) {
      return nullptr;
    }
    const CellPos current = model().current();
    return grid()->accessibleCells().cell(current.col, current.row);
  }

  // --- QAccessibleTableInterface: rows and columns count the body only -------------------
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) {
      return nullptr;
    }
    // Table-interface rows and columns are body positions, so the fixed counts are added back: row
    // 0, column 0 is model cell (fixedCols, fixedRows).
    return grid()->accessibleCells().cell(column + model().fixedCols(),
                                          row + model().fixedRows());
  }
  int selectedCellCount() const override {
    const CellRange range = model().selection();
    // Bounds are inclusive, so a selection of one cell counts 1.
    return (range.right - range.left + 1) * (range.bottom - range.top + 1);
  }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    const CellRange range = model().selection();
    for (int row = range.top; row <= range.bottom; ++row) {
      for (int col = range.left; col <= range.right; ++col) {
        cells.append(grid()->accessibleCells().cell(col, row));
      }
    }
    return cells;
  }
  QString columnDescription(int column) const override {
    return model().fixedRows() > 0 ? headerText(column + model().fixedCols(),
                                                model().fixedRows() - 1)
                                   : QString();
  }
  QString rowDescription(int row) const override {
    return model().fixedCols() > 0 ? headerText(model().fixedCols() - 1,
                                                row + model().fixedRows())
                                   : QString();
  }
  // Whole rows or columns are selected only when the selection spans the body's width or
  // height.
  int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  int columnCount() const override { return model().colCount() - model().fixedCols(); }
  int rowCount() const override { return model().rowCount() - model().fixedRows(); }
  QList<int> selectedColumns() const override {
    QList<int> columns;
    const CellRange range = model().selection();
    // Reported as body column numbers, and only when the selection runs from the first body row to
    // the last row.
    if (range.top == model().fixedRows() && range.bottom == model().rowCount() - 1) {
      for (int col = range.left; col <= range.right; ++col) {
        columns.append(col - model().fixedCols());
      }
    }
    return columns;
  }
  QList<int> selectedRows() const override {
    QList<int> rows;
    const CellRange range = model().selection();
    if (range.left == model().fixedCols() && range.right == model().colCount() - 1) {
      for (int row = range.top; row <= range.bottom; ++row) {
        rows.append(row - model().fixedRows());
      }
    }
    return rows;
  }
  bool isColumnSelected(int column) const override {
    return selectedColumns().contains(column);
  }
  bool isRowSelected(int row) const override { return selectedRows().contains(row); }
  // Selecting from a screen reader goes through the keyboard like anyone else's.
  bool selectRow(int /*row*/) override { return false; }
  bool selectColumn(int /*column*/) override { return false; }
  bool unselectRow(int /*row*/) override { return false; }
  bool unselectColumn(int /*column*/) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* /*event*/) override {
    // The widget's model observer has already dropped the cells that moved.
  }

 private:
  QString headerText(int col, int row) const {
    // The model's text of the last fixed row or column, used as the body column or row
    // description.
    return QString::fromStdString(model().cell(col, row));
  }
};

class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  GridCell(GridWidget* grid, int col, int row) : grid_(grid), col_(col), row_(row) {
    // Takes the texts at creation, so a later change compares against what the cell showed when a
    // reader first met it.
    remembered_ = texts();
  }

  int col() const { return col_; }
  int row() const { return row_; }
  GridWidget* grid() const { return grid_; }

  // What a screen reader was last told; true when it has changed since.
  struct Texts {
    QString name;
    QString description;
  };
  Texts texts() const {
    if (!isValid()) {
      return {};
    }
    return {QString::fromStdString(grid_->model().cell(col_, row_)),
            grid_->cellDescription(col_, row_)};
  }
  Texts& remembered() { return remembered_; }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) {
      return static_cast<QAccessibleTableCellInterface*>(this);
    }
    // Only the table-cell interface is offered; a cell has no widget or object of its own.
    return nullptr;
  }

  bool isValid() const override {
    // Only the upper bounds are tested: a cell stays valid until rows or columns shrink past it,
    // and grid_ is a QPointer, so a destroyed grid makes every cell invalid.
    return grid_ != nullptr && col_ < grid_->model().colCount() &&
           row_ < grid_->model().rowCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return grid_ != nullptr ? grid_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return grid_ != nullptr ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
  }
  QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
  QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

  QString text(QAccessible::Text type) const override {
    switch (type) {
      case QAccessible::Name:
      case QAccessible::Value:
        // Name and Value both read the live cell text, not the remembered one.
        return texts().name;
      case QAccessible::Description:
        return texts().description;
      default:
        return {};
    }
  }
  void setText(QAccessible::Text /*type*/, const QString& /*text*/) override {}
  QRect rect() const override {
    if (!isValid()) {
      return {};
    }
    const QRect local = grid_->cellRect(col_, row_);
    // An empty cell rectangle stays empty rather than being mapped to the screen; state() reports
    // such a cell as invisible and offscreen.
    return local.isEmpty() ? QRect()
                           : QRect(grid_->viewport()->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override {
    const CellGrid& model = grid_->model();
    // Fixed rows are tested first, so a corner cell that is both fixed row and fixed column is a
    // column header.
    if (row_ < model.fixedRows()) {
      return QAccessible::ColumnHeader;
    }
    if (col_ < model.fixedCols()) {
      return QAccessible::RowHeader;
    }
    return QAccessible::Cell;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    const CellGrid& model = grid_->model();
    // Only body cells can take the focus, be selected or be edited; readOnly is set as the
    // opposite of editable, so header cells are always read-only.
    const bool body = row_ >= model.fixedRows() && col_ >= model.fixedCols();
    if (rect().isEmpty()) {
      state.invisible = true;
      state.offscreen = true;
    }
    if (body) {
      state.focusable = true;
      state.selectable = true;
      state.selected = isSelected();
      // Focused only while the grid itself has the focus and this is the model's current cell.
      state.focused = grid_->hasFocus() && model.current() == CellPos{col_, row_};
      state.active = state.focused;
      state.editable = grid_->editing() == Editing::InPlace;
    }
    state.readOnly = !state.editable;
    return state;
  }

  // --- QAccessibleTableCellInterface: body positions, headers from the fixed cells ------
  bool isSelected() const override {
    return isValid() && grid_->model().selection().contains({col_, row_});
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    const CellGrid& model = grid_->model();
    // The header is the last fixed row, the same row Layout uses as its header row; header cells
    // have no header of their own.
    if (model.fixedRows() == 0 || row_ < model.fixedRows()) {
      return {};
    }
    return {grid_->accessibleCells().cell(col_, model.fixedRows() - 1)};
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override {
    const CellGrid& model = grid_->model();
    if (model.fixedCols() == 0 || col_ < model.fixedCols()) {
      return {};
    }
    return {grid_->accessibleCells().cell(model.fixedCols() - 1, row_)};
  }
  int columnIndex() const override { return col_ - grid_->model().fixedCols(); }
  int rowIndex() const override { return row_ - grid_->model().fixedRows(); }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  QPointer<GridWidget> grid_;
  int col_;
  int row_;
  Texts remembered_;
};

int GridTable::indexOfChild(const QAccessibleInterface* child) const {
  const auto* cell = dynamic_cast<const GridCell*>(child);
  // A foreign interface fails the cast, and a cell of another grid is rejected by the grid
  // comparison.
  if (cell == nullptr || cell->grid() != grid()) {
    return -1;
  }
  return Layout(model()).indexOf(cell->col(), cell->row());
}

QAccessibleInterface* MakeGridTable(const QString& /*className*/, QObject* object) {
  if (auto* grid = qobject_cast<GridWidget*>(object); grid != nullptr) {
    return new GridTable(grid);
  }
  // Returning nullptr lets Qt fall back to its other factories for every object that is not a
  // GridWidget.
  return nullptr;
}

void SendChildEvent(GridWidget* grid, QAccessible::Event type, int col, int row) {
  const int index = Layout(grid->model()).indexOf(col, row);
  // Cells without a child index, such as fixed columns before the last, get no event.
  if (index < 0) {
    return;
  }
  QAccessibleEvent event(grid, type);
  event.setChild(index);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

void InstallGridAccessibility() {
  // The function-local static runs the lambda once, so the factory is installed once however often
  // this is called.
  static const bool installed = [] {
    QAccessible::installFactory(&MakeGridTable);
    return true;
  }();
  (void)installed;
}

AccessibleCells::~AccessibleCells() {
  // Deletes every registered cell interface so none outlives the cache that made it.
  invalidate();
}

QAccessibleInterface* AccessibleCells::cell(int col, int row) {
  const CellGrid& model = grid_->model();
  if (col < 0 || row < 0 || col >= model.colCount() || row >= model.rowCount()) {
    return nullptr;
  }
  const long long key = Key(col, row);
  if (const auto found = ids_.find(key); found != ids_.end()) {
    // Qt may have deleted a registered interface; then its id is forgotten and a new cell is made.
    if (QAccessibleInterface* known = QAccessible::accessibleInterface(found->second)) {
      return known;
    }
    ids_.erase(found);
  }
  if (ids_.empty()) {
    // The shape is taken when the first cell of a fresh cache is made, so announceChange can tell
    // whether a layout change moved the cells met since.
    shape_ = shapeNow();
  }
  auto* made = new GridCell(grid_, col, row);
  // The id from registration is what is kept; the cell is later found and deleted through that id.
  ids_.emplace(key, QAccessible::registerAccessibleInterface(made));
  return made;
}

void AccessibleCells::invalidate() {
  for (const auto& [key, id] : ids_) {
    // deleteAccessibleInterface frees each GridCell, so every pointer handed out before this call
    // becomes invalid.
    QAccessible::deleteAccessibleInterface(id);
  }
  ids_.clear();
}

AccessibleCells::Shape AccessibleCells::shapeNow() const {
  const CellGrid& model = grid_->model();
  return {model.colCount(), model.rowCount(), model.fixedCols(), model.fixedRows()};
}

void AccessibleCells::announceChange(const GridChange& change) {
  using ModelChange = QAccessibleTableModelChangeEvent;
  const CellGrid& model = grid_->model();
  // A layout change that keeps the counts (banding, sizes, a batch of writes) leaves every
  // cell where it was: the cells met stay, and are told if their texts changed.
  const bool reshaped = change.kind == GridChange::Kind::RowsInserted ||
                        change.kind == GridChange::Kind::RowsRemoved ||
                        (change.kind == GridChange::Kind::Layout && shapeNow() != shape_);
  if (reshaped) {
    // Done even when no reader is active, so the cache never holds cells whose positions have
    // changed.
    invalidate();
  }
  // A move of the current cell announces nothing here, and nothing is sent while no accessibility
  // client is active.
  if (change.kind == GridChange::Kind::Current || !QAccessible::isActive()) {
    return;
  }
  if (reshaped) {
    ModelChange event(grid_, change.kind == GridChange::Kind::RowsInserted ? ModelChange::RowsInserted
                             : change.kind == GridChange::Kind::RowsRemoved
                                 ? ModelChange::RowsRemoved
                                 : ModelChange::ModelReset);
    // A layout reset carries no range; row changes are given as body rows across every body
    // column: with 1 fixed row, first 5 and count 2 give body rows 4 to 5.
    if (change.kind != GridChange::Kind::Layout) {
      event.setFirstRow(change.first - model.fixedRows());
      event.setLastRow(change.first + change.count - 1 - model.fixedRows());
      event.setFirstColumn(0);
      event.setLastColumn(model.colCount() - model.fixedCols() - 1);
    }
    QAccessible::updateAccessibility(&event);
    return;
  }
  // Any change other than Cells is treated as touching the whole grid.
  const CellRange range = change.kind == GridChange::Kind::Cells
                              ? change.range
                              : CellRange{0, 0, model.colCount() - 1, model.rowCount() - 1};
  ModelChange data(grid_, ModelChange::DataChanged);
  // Clamped at 0 so that fixed rows and columns inside the range do not give negative body
  // positions.
  data.setFirstRow(std::max(0, range.top - model.fixedRows()));
  data.setLastRow(range.bottom - model.fixedRows());
  data.setFirstColumn(std::max(0, range.left - model.fixedCols()));
  data.setLastColumn(range.right - model.fixedCols());
  QAccessible::updateAccessibility(&data);

  // The cells a screen reader has met, and the current cell of an editing grid, which an
  // edit has just written. A small range is looked up cell by cell: a reader may have met a
  // great many cells.
  std::vector<CellPos> cells;
  const long long rangeCells =
      static_cast<long long>(range.right - range.left + 1) * (range.bottom - range.top + 1);
  // A range of at most 64 cells is probed position by position; a larger one, say a whole 1000 by
  // 1000 grid, walks the cache instead of a million positions.
  if (rangeCells <= kMostCellsAnnouncedOneByOne) {
    for (int row = range.top; row <= range.bottom; ++row) {
      for (int col = range.left; col <= range.right; ++col) {
        if (ids_.count(Key(col, row)) > 0) {
          cells.push_back({col, row});
        }
      }
    }
  } else {
    for (const auto& [key, id] : ids_) {
      const CellPos cell{static_cast<int>(key & 0xffffffff), static_cast<int>(key >> 32)};
      if (range.contains(cell)) {
        cells.push_back(cell);
      }
    }
  }
  const CellPos current = model.current();
  const bool edited = grid_->editing() == Editing::InPlace && range.contains(current) &&
                      ids_.count(Key(current.col, current.row)) == 0;
  if (edited) {
    cells.push_back(current);
  }
  if (cells.size() > static_cast<std::size_t>(kMostCellsAnnouncedOneByOne)) {
    // More than 64 affected cells are left to the DataChanged event already sent.
    return;
  }
  for (const CellPos& at : cells) {
    // cell() makes the current cell if it is new, and only ever makes GridCell objects, which the
    // cast relies on.
    auto* seen = static_cast<GridCell*>(cell(at.col, at.row));
    if (seen == nullptr) {
      continue;
    }
    GridCell::Texts now = seen->texts();
    // A cell made just now remembers today's texts; the edit that wrote it still needs
    // telling.
    const bool fresh = edited && at == current;
    // A cell made just now already remembers the new texts, so its name event is forced and its
    // description event skipped.
    if (fresh || now.name != seen->remembered().name) {
      SendChildEvent(grid_, QAccessible::NameChanged, at.col, at.row);
    }
    if (!fresh && now.description != seen->remembered().description) {
      SendChildEvent(grid_, QAccessible::DescriptionChanged, at.col, at.row);
    }
    // Stores what was just reported, so the next change compares against it.
    seen->remembered() = std::move(now);
  }
}

void AccessibleCells::announceFocus() {
  if (!grid_->hasFocus() || !QAccessible::isActive()) {
    return;
  }
  const CellPos current = grid_->model().current();
  // SendChildEvent drops the event when the current cell has no child index.
  SendChildEvent(grid_, QAccessible::Focus, current.col, current.row);
}

}  // namespace grid::ui
