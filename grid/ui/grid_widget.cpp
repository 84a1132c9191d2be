/*
 * Shows a CellGrid in a QAbstractScrollArea, where each scroll bar's value counts the body items
 * scrolled past the fixed ones. Private keeps the look options, the ends of a range selection,
 * what the last paint showed and the in-place editor's state. It observes the model, and each
 * change is routed to repaints, scroll-range updates, editor closing and accessibility notices.
 * Keys and the mouse go through moveTo to the model's gotoCell or selectRange, and updateCurrent
 * then repaints the old and new current cell and selection and emits currentCellChanged. A
 * CellEditor child of the viewport edits the current body cell. Typing, F2, Enter or a
 * double-click opens it, and committing it writes its text to the model with setCell.
 */
#include "grid/ui/grid_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QShowEvent>
#include <algorithm>
#include <optional>
#include <utility>

#include "grid/ui/cell_editor.h"
#include "grid/ui/grid_accessible.h"
#include "grid/ui/grid_axis.h"
#include "grid/ui/grid_painter.h"
#include "grid/ui/tab_separated.h"
#include "platform/application.h"
#include "platform/look.h"

namespace grid::ui {
namespace {

// The font is taken by value, so a bold copy is returned and the caller's font stays as it was.
QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

// The body span that lies at `position`, or the nearest one when `position` lies before or
// after the body items: a drag that leaves the grid keeps selecting up to its edge.
const Span* NearestBodySpan(const std::vector<Span>& spans, int fixedItems, int position) {
  // Fixed spans are skipped. Nearest moves on while the position is at or past a span's start, and
  // the loop stops at the span that holds it. With body spans 20-40 and 40-60, position 5 gives
  // the first and position 100 the last. The result is null when no body span is shown.
  const Span* nearest = nullptr;
  for (const Span& span : spans) {
    if (span.index < fixedItems) {
      continue;
    }
    if (nearest == nullptr || position >= span.start) {
      nearest = &span;
    }
    if (position < span.end()) {
      break;
    }
  }
  return nearest;
}

// Orders two corners into a range as left, top, right, bottom, whichever way the drag went.
CellRange SpanningRange(CellPos a, CellPos b) {
  return {std::min(a.col, b.col), std::min(a.row, b.row), std::max(a.col, b.col),
          std::max(a.row, b.row)};
}

}  // namespace

QColor ToQColor(grid::Color color) {
  return QColor(color.red, color.green, color.blue);
}

grid::Color ToGridColor(const QColor& color) {
  // QColor components lie in 0 to 255, so each one fits the byte.
  return {static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
          static_cast<std::uint8_t>(color.blue())};
}

struct GridWidget::Private {
  Private(CellGrid& grid, GridWidget* widget) : model(grid), q(widget), accessibleCells(widget) {}

  CellGrid& model;
  GridWidget* q;
  // Stays -1 until the constructor registers the observer.
  int observerId = -1;

  // An unset font is resolved at each paint: the body falls back to the widget's font, the header
  // to a bold body font and the active cell to a bold header font. A later change of the widget's
  // font therefore carries through.
  std::optional<QFont> bodyFont;
  std::optional<QFont> headerFont;
  std::optional<QFont> activeCellFont;
  QColor gradientFrom;
  QColor gradientTo;
  ActiveCellStyle activeCellStyle = ActiveCellStyle::None;
  Editing editing = Editing::Off;
  std::function<CellAlignment(int col, int row)> alignment;
  std::function<QString(int col, int row)> describer;
  AccessibleCells accessibleCells;

  CellEditor* editor = nullptr;
  // Set only while the editor is open, holding the cell it edits.
  std::optional<CellPos> editedCell;

  // The ends of a range selection: the anchor stays, the moving end follows Shift+arrows and
  // the mouse.
  CellPos anchor;
  CellPos movingEnd;
  // What the last paint showed, to repaint the old current cell and selection.
  CellPos shownCurrent;
  CellRange shownSelection;
  // Model-driven moves of the current cell scroll it into view; the widget's own moves scroll
  // to the moving end instead.
  bool followCurrent = true;
  // A hidden scroll area lays out its viewport only when first shown, so a scroll asked for
  // while hidden waits for the show.
  std::optional<CellPos> pendingScroll;
  bool dragging = false;

  Axis rows() const { return Axis(model, Direction::Rows); }
  Axis cols() const { return Axis(model, Direction::Columns); }
  // A scroll value of 0 puts the first body item right after the fixed ones: with 1 fixed row and
  // value 3, row 4 comes first.
  int firstBodyRow() const { return rows().fixed() + q->verticalScrollBar()->value(); }
  int firstBodyCol() const { return cols().fixed() + q->horizontalScrollBar()->value(); }
  std::vector<Span> visibleRows() const {
    return rows().visible(firstBodyRow(), q->viewport()->height());
  }
  std::vector<Span> visibleCols() const {
    return cols().visible(firstBodyCol(), q->viewport()->width());
  }

  bool isFixed(CellPos cell) const {
    return cell.col < model.fixedCols() || cell.row < model.fixedRows();
  }
  bool isBodyCell(CellPos cell) const {
    return cell.col >= 0 && cell.row >= 0 && cell.col < model.colCount() &&
           cell.row < model.rowCount() && !isFixed(cell);
  }

  QFont body() const { return bodyFont.value_or(q->font()); }
  QFont header() const { return headerFont.value_or(Bold(body())); }
  QFont activeCell() const { return activeCellFont.value_or(Bold(header())); }

  // Viewport rectangle of the visible part of `range`; empty when none of it shows.
  QRect rangeRect(CellRange range) const {
    QRect rect;
    const std::vector<Span> rowSpans = visibleRows();
    const std::vector<Span> colSpans = visibleCols();
    for (const Span& row : rowSpans) {
      if (row.index < range.top || row.index > range.bottom) {
        continue;
      }
      for (const Span& col : colSpans) {
        if (col.index >= range.left && col.index <= range.right) {
          rect |= QRect(col.start, row.start, col.size, row.size);
        }
      }
    }
    return rect;
  }

  // The whole row, fixed columns included.
  QRect rowRect(int row) const { return rangeRect({0, row, model.colCount() - 1, row}); }

  void updateScrollRanges() {
    const Axis rowAxis = rows();
    const Axis colAxis = cols();
    // Measured against the viewport without scroll bars first: otherwise bars chosen at a
    // small size would shrink the viewport and keep themselves up for content that fits.
    const QSize full = q->maximumViewportSize();
    // When the content fits the bar-free viewport on both axes, both ranges are computed at that
    // size and come out as 0. The as-needed bars then go away.
    const bool fitsWhole = rowAxis.lastFirstBody(full.height()) == rowAxis.fixed() &&
                           colAxis.lastFirstBody(full.width()) == colAxis.fixed();
    const int height = fitsWhole ? full.height() : q->viewport()->height();
    const int width = fitsWhole ? full.width() : q->viewport()->width();
    // The maximum is lastFirstBody less the fixed count, matching firstBodyRow = fixed + value.
    q->verticalScrollBar()->setRange(0, rowAxis.lastFirstBody(height) - rowAxis.fixed());
    q->horizontalScrollBar()->setRange(0, colAxis.lastFirstBody(width) - colAxis.fixed());
    // The page step is the number of whole body items shown from the current scroll position.
    q->verticalScrollBar()->setPageStep(rowAxis.fullyVisibleBodyCount(firstBodyRow(), height));
    q->horizontalScrollBar()->setPageStep(colAxis.fullyVisibleBodyCount(firstBodyCol(), width));
  }

  // --- model changes --------------------------------------------------------------------
  void onModelChange(const GridChange& change) {
    accessibleCells.announceChange(change);
    switch (change.kind) {
      case GridChange::Kind::Cells:
        q->viewport()->update(rangeRect(change.range));
        break;
      case GridChange::Kind::RowsInserted:
      case GridChange::Kind::RowsRemoved:
        // Inserting or removing rows moves rows under the edited position, so the open edit is
        // dropped rather than written to another row.
        closeEditor(EditEnd::Discard);
        updateScrollRanges();
        updateRowsFrom(change.first);
        break;
      case GridChange::Kind::Current:
        updateCurrent(change.range);
        break;
      case GridChange::Kind::Layout:
        updateScrollRanges();
        q->viewport()->update();
        // A layout change may shrink the grid past the edited cell. Otherwise the editor only
        // moves to the cell's new place.
        if (editedCell && !isBodyCell(*editedCell)) {
          closeEditor(EditEnd::Discard);
        }
        placeEditor();
        break;
    }
    // Other kinds can move the current cell or the selection as a side effect.
    // updateCurrent(nullopt) repaints only if they differ from what was last shown.
    if (change.kind != GridChange::Kind::Current) {
      updateCurrent(std::nullopt);
    }
  }

  // Rows from `first` down moved or changed: repaint from there to the bottom. After a
  // removal at the end no row at or below `first` is left, and the space they took starts
  // below the last row shown.
  void updateRowsFrom(int first) {
    // A change above the first scrolled row shifts every body row shown, so the whole viewport is
    // repainted.
    if (first < firstBodyRow()) {
      q->viewport()->update();
      return;
    }
    int top = 0;
    // top becomes the start of the first shown row at or after first, or the end of the last shown
    // row if every shown row comes before it.
    for (const Span& row : visibleRows()) {
      if (row.index >= first) {
        top = row.start;
        break;
      }
      top = row.end();
    }
    q->viewport()->update(0, top, q->viewport()->width(), q->viewport()->height() - top);
  }

  // Repaints the old and the new current cell and selection with the headers and rows they
  // highlight. `changed` is the range the model reported, if it reported one.
  void updateCurrent(std::optional<CellRange> changed) {
    const CellPos current = model.current();
    const CellRange selection = model.selection();
    // If the model reported no range and nothing differs from the last paint, there is nothing to
    // repaint.
    if (!changed && current == shownCurrent && selection == shownSelection) {
      return;
    }
    QRegion dirty;
    if (changed) {
      dirty += rangeRect(*changed);
    }
    dirty += rangeRect(shownSelection);
    dirty += rangeRect(selection);
    // For the old and the new current cell: the header cell in the last fixed row, plus either the
    // whole row under CurrentRowAndHeader or the column-0 cell that IsHighlightedHeader can light.
    for (CellPos cell : {shownCurrent, current}) {
      if (model.fixedRows() > 0) {
        dirty += rangeRect({cell.col, model.fixedRows() - 1, cell.col, model.fixedRows() - 1});
      }
      if (activeCellStyle == ActiveCellStyle::CurrentRowAndHeader) {
        dirty += rowRect(cell.row);
      } else if (model.fixedCols() > 0) {
        dirty += rangeRect({0, cell.row, 0, cell.row});
      }
    }
    q->viewport()->update(dirty);

    const bool moved = current != shownCurrent;
    shownCurrent = current;
    shownSelection = selection;
    if (!moved) {
      return;
    }
    // A move from the model resets both selection ends and scrolls. The widget's own moves clear
    // followCurrent and do both themselves in moveTo.
    if (followCurrent) {
      anchor = movingEnd = current;
      q->scrollTo(current.col, current.row);
    }
    // Emitted, and focus announced, only when the current cell actually moved, not for a change of
    // selection alone.
    emit q->currentCellChanged(current.col, current.row);
    accessibleCells.announceFocus();
  }

  // --- moving and selecting -------------------------------------------------------------
  // The moving end of the selection, unless the model's selection changed behind our back.
  CellPos selectionEnd() {
    // The ends are reset to the current cell when the model's selection no longer spans them or
    // when either end has left the body, for instance after rows were removed.
    if (SpanningRange(anchor, movingEnd) != model.selection() || !isBodyCell(anchor) ||
        !isBodyCell(movingEnd)) {
      anchor = movingEnd = model.current();
    }
    return movingEnd;
  }

  void moveTo(CellPos target, bool extend) {
    if (!isBodyCell(target)) {
      return;
    }
    if (extend) {
      // Called only for its side effect, so that the anchor matches the model before it is used.
      selectionEnd();  // settles the anchor
    }
    const CellPos anchorBefore = extend ? anchor : target;
    // While the model call runs, a Current change it reports leaves the ends alone and does not
    // scroll.
    followCurrent = false;
    platform::Guard([&] {
      if (extend) {
        // The ends are updated only when the model accepts the move.
        if (model.selectRange(anchorBefore, target)) {
          anchor = anchorBefore;
          movingEnd = target;
        }
      } else if (model.gotoCell(target.col, target.row)) {
        anchor = movingEnd = target;
      }
    });
    followCurrent = true;
    // Scrolls to the moving end, which may lie far from the anchor.
    q->scrollTo(target.col, target.row);
  }

  CellPos keyTarget(QKeyEvent* event, CellPos from) const {
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int firstCol = model.fixedCols();
    const int firstRow = model.fixedRows();
    const int lastCol = model.colCount() - 1;
    const int lastRow = model.rowCount() - 1;
    const int page = rows().fullyVisibleBodyCount(firstBodyRow(), q->viewport()->height());
    CellPos to = from;
    switch (event->key()) {
      case Qt::Key_Left:
        // Each move is clamped to the body: Left from the first body column stays where it is.
        to.col = std::max(firstCol, from.col - 1);
        break;
      case Qt::Key_Right:
        to.col = std::min(lastCol, from.col + 1);
        break;
      case Qt::Key_Up:
        to.row = std::max(firstRow, from.row - 1);
        break;
      case Qt::Key_Down:
        to.row = std::min(lastRow, from.row + 1);
        break;
      case Qt::Key_PageUp:
        to.row = std::max(firstRow, from.row - page);
        break;
      case Qt::Key_PageDown:
        to.row = std::min(lastRow, from.row + page);
        break;
      case Qt::Key_Home:
        to = control ? CellPos{firstCol, firstRow} : CellPos{firstCol, from.row};
        break;
      case Qt::Key_End:
        to = control ? CellPos{lastCol, lastRow} : CellPos{lastCol, from.row};
        break;
      default:
        // {-1, -1} marks a key that is not a navigation key. The caller tests col >= 0.
        return {-1, -1};
    }
    return to;
  }

  // Tab order through the body cells, row by row. Returns false at either end.
  bool tabMove(bool next) {
    const CellPos current = model.current();
    CellPos target = current;
    if (next) {
      // Moving past the last column wraps to the first body column of the next row, and moving
      // back past the first body column wraps to the last column of the row above. With 5 columns,
      // 1 fixed, (4, 3) goes on to (1, 4).
      if (++target.col >= model.colCount()) {
        target = {model.fixedCols(), target.row + 1};
      }
    } else if (--target.col < model.fixedCols()) {
      target = {model.colCount() - 1, target.row - 1};
    }
    // Wrapping below the last row or into the fixed rows leaves the body, which ends the tab
    // order.
    if (!isBodyCell(target)) {
      return false;
    }
    moveTo(target, false);
    return true;
  }

  // --- in-place editing -----------------------------------------------------------------
  void openEditor(const std::optional<QString>& typed) {
    const CellPos cell = model.current();
    // Only in-place editing of a body cell opens the editor.
    if (editing != Editing::InPlace || !isBodyCell(cell)) {
      return;
    }
    editedCell = cell;
    q->scrollTo(cell.col, cell.row);
    editor->setFont(body());
    const CellAlignment cellAlignment = alignment ? alignment(cell.col, cell.row) : CellAlignment{};
    editor->setAlignment(cellAlignment.horizontal == HorizontalAlignment::Center  ? Qt::AlignHCenter
                         : cellAlignment.horizontal == HorizontalAlignment::Right ? Qt::AlignRight
                                                                                  : Qt::AlignLeft);
    // A typed character replaces the cell's text. Otherwise the edit starts from the model's text.
    editor->setText(typed ? *typed : QString::fromStdString(model.cell(cell.col, cell.row)));
    // The edit has the focus now: a screen reader names it by the cell it edits.
    editor->setAccessibleName(q->cellDescription(cell.col, cell.row));
    editor->end(false);
    placeEditor();
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
  }

  enum class EditEnd { Commit, Discard };

  void closeEditor(EditEnd end) {
    if (!editedCell) {
      return;
    }
    const CellPos cell = *editedCell;
    editedCell.reset();  // before the focus moves: the editor's focus-out comes back here
    const std::string text = editor->text().toStdString();
    // Focus returns to the grid only if the editor held it, so a close caused by focus moving
    // elsewhere does not pull focus back.
    if (editor->hasFocus()) {
      q->setFocus(Qt::OtherFocusReason);
    }
    editor->hide();
    // A discarded edit, or one whose cell has left the grid meanwhile, is dropped.
    if (end == EditEnd::Discard || !isBodyCell(cell)) {
      return;
    }
    platform::Guard([&] { model.setCell(cell.col, cell.row, text); });
    emit q->cellEdited(cell.col, cell.row);
  }

  enum class History { Undo, Redo };

  bool undoOrRedo(History direction) {
    const bool undoing = direction == History::Undo;
    // While the editor is open, undo and redo act on its text only and return false when it has no
    // step.
    if (editedCell) {
      if (!(undoing ? editor->isUndoAvailable() : editor->isRedoAvailable())) {
        return false;
      }
      undoing ? editor->undo() : editor->redo();
      return true;
    }
    bool done = false;
    // Without an open editor, the model's own history is used.
    platform::Guard([&] { done = undoing ? model.undo() : model.redo(); });
    if (done) {
      // The step may have changed nothing near the current cell, which still has to show.
      q->scrollTo(model.current().col, model.current().row);
    }
    return done;
  }

  void placeEditor() {
    if (!editedCell) {
      return;
    }
    const QRect cell = q->cellRect(editedCell->col, editedCell->row);
    if (cell.isEmpty()) {
      // Scrolled away: keep the edit and its focus, out of sight.
      editor->setGeometry(-cell.width() - 1000, 0, 10, 10);
      return;
    }
    // One pixel less each way leaves the cell's grid lines showing, as PaintCell does.
    editor->setGeometry(cell.x(), cell.y(), cell.width() - 1, cell.height() - 1);
  }

  void onEditorExit(EditorExit exit) {
    switch (exit) {
      case EditorExit::Commit:
      // Losing focus commits, as Enter does.
      case EditorExit::FocusLost:
        closeEditor(EditEnd::Commit);
        break;
      case EditorExit::Cancel:
        closeEditor(EditEnd::Discard);
        break;
      case EditorExit::CommitAndNext:
      case EditorExit::CommitAndPrevious:
        closeEditor(EditEnd::Commit);
        // At the first or last body cell, Tab passes the focus out of the grid.
        if (!tabMove(exit == EditorExit::CommitAndNext)) {
          q->focusNextPrevChild(exit == EditorExit::CommitAndNext);
        }
        break;
    }
  }
};

GridWidget::GridWidget(grid::CellGrid& model, QWidget* parent)
    : QAbstractScrollArea(parent), d_(std::make_unique<Private>(model, this)) {
  InstallGridAccessibility();
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  // Every pixel of the viewport is painted by paintEvent.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  d_->gradientFrom = platform::clWhite();
  d_->gradientTo = platform::clBtnFace();

  // As a child of the viewport the editor shares viewport coordinates with cellRect.
  d_->editor = new CellEditor(viewport());
  d_->editor->onExit = [this](EditorExit exit) { d_->onEditorExit(exit); };
  d_->editor->onPasteCells = [this] { paste(); };
  // A navigation key commits the edit and is then handled as a grid key, so an arrow moves the
  // current cell.
  d_->editor->onNavigationKey = [this](QKeyEvent* event) {
    d_->closeEditor(Private::EditEnd::Commit);
    keyPressEvent(event);
  };

  // The shown state starts equal to the model's, so the first updateCurrent repaints only what
  // changes.
  d_->shownCurrent = d_->anchor = d_->movingEnd = model.current();
  d_->shownSelection = model.selection();
  d_->observerId =
      model.addObserver([this](const GridChange& change) { d_->onModelChange(change); });
  d_->updateScrollRanges();
}

GridWidget::~GridWidget() {
  // Unregistered here so that the model no longer calls into this widget.
  d_->model.removeObserver(d_->observerId);
}

grid::CellGrid& GridWidget::model() const {
  return d_->model;
}

void GridWidget::setBodyFont(const QFont& font) {
  d_->bodyFont = font;
  viewport()->update();
}

void GridWidget::setHeaderFont(const QFont& font) {
  d_->headerFont = font;
  viewport()->update();
}

void GridWidget::setActiveCellFont(const QFont& font) {
  d_->activeCellFont = font;
  viewport()->update();
}

void GridWidget::setHeaderGradient(const QColor& from, const QColor& to) {
  d_->gradientFrom = from;
  d_->gradientTo = to;
  viewport()->update();
}

void GridWidget::setActiveCellStyle(ActiveCellStyle style) {
  d_->activeCellStyle = style;
  viewport()->update();
}

void GridWidget::setEditing(Editing editing) {
  // Turning editing off commits any open edit first.
  if (editing == Editing::Off) {
    d_->closeEditor(Private::EditEnd::Commit);
  }
  d_->editing = editing;
}

Editing GridWidget::editing() const {
  return d_->editing;
}

void GridWidget::setCellDescriber(std::function<QString(int col, int row)> describer) {
  d_->describer = std::move(describer);
}

QString GridWidget::cellDescription(int col, int row) const {
  return d_->describer ? d_->describer(col, row) : defaultCellDescription(col, row);
}

QString GridWidget::defaultCellDescription(int col, int row) const {
  const CellGrid& model = d_->model;
  // Fixed cells and positions outside the grid have no description.
  if (!d_->isBodyCell({col, row})) {
    return {};
  }
  QStringList headers;
  if (model.fixedCols() > 0) {
    headers << QString::fromStdString(model.cell(model.fixedCols() - 1, row));
  }
  if (model.fixedRows() > 0) {
    headers << QString::fromStdString(model.cell(col, model.fixedRows() - 1));
  }
  // Empty headers are dropped: a row header "Total" with an empty column header gives just
  // "Total".
  headers.removeAll(QString());
  return headers.join(QStringLiteral(", "));
}

AccessibleCells& GridWidget::accessibleCells() const {
  return d_->accessibleCells;
}

void GridWidget::setAlignmentProvider(std::function<CellAlignment(int col, int row)> provider) {
  d_->alignment = std::move(provider);
  viewport()->update();
}

// A point counts only if it falls inside both a visible row span and a visible column span, fixed
// spans included. Points past the last span give {-1, -1}.
grid::CellPos GridWidget::cellAt(const QPoint& viewportPoint) const {
  CellPos cell{-1, -1};
  for (const Span& row : d_->visibleRows()) {
    if (viewportPoint.y() >= row.start && viewportPoint.y() < row.end()) {
      cell.row = row.index;
    }
  }
  for (const Span& col : d_->visibleCols()) {
    if (viewportPoint.x() >= col.start && viewportPoint.x() < col.end()) {
      cell.col = col.index;
    }
  }
  if (cell.row < 0 || cell.col < 0) {
    return {-1, -1};
  }
  return cell;
}

QRect GridWidget::cellRect(int col, int row) const {
  return d_->rangeRect({col, row, col, row});
}

void GridWidget::scrollTo(int col, int row) {
  // A hidden area has no laid-out viewport yet, so the target waits for showEvent.
  if (!isVisible()) {
    d_->pendingScroll = CellPos{col, row};
    return;
  }
  const Axis rows = d_->rows();
  const Axis cols = d_->cols();
  // For a fixed index firstBodyShowing returns the current first body item, so that axis does not
  // scroll.
  verticalScrollBar()->setValue(
      rows.firstBodyShowing(row, d_->firstBodyRow(), viewport()->height()) - rows.fixed());
  horizontalScrollBar()->setValue(
      cols.firstBodyShowing(col, d_->firstBodyCol(), viewport()->width()) - cols.fixed());
}

void GridWidget::copySelection() {
  QGuiApplication::clipboard()->setText(
      QString::fromStdString(RangeToTabSeparated(d_->model, d_->model.selection())));
}

void GridWidget::paste() {
  if (d_->editing != Editing::InPlace) {
    return;
  }
  // The open edit is committed first so the model holds its text before the paste.
  d_->closeEditor(Private::EditEnd::Commit);
  const std::string text = QGuiApplication::clipboard()->text().toStdString();
  platform::Guard([&] {
    const CellGrid::EditStep step(d_->model);
    PasteTabSeparated(d_->model, d_->model.current(), text);
  });
}

bool GridWidget::undo() {
  return d_->undoOrRedo(Private::History::Undo);
}

bool GridWidget::redo() {
  return d_->undoOrRedo(Private::History::Redo);
}

bool GridWidget::isEditing() const {
  return d_->editedCell.has_value();
}

void GridWidget::commitEdit() {
  d_->closeEditor(Private::EditEnd::Commit);
}

void GridWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  GridLook look;
  look.bodyFont = d_->body();
  look.headerFont = d_->header();
  look.activeCellFont = d_->activeCell();
  look.gradientFrom = d_->gradientFrom;
  look.gradientTo = d_->gradientTo;
  // The look is rebuilt on each paint, so palette and font changes show at the next paint.
  look.activeCellColor = platform::clMoneyGreen();
  look.text = platform::clWindowText();
  look.selection = palette().color(QPalette::Highlight);
  look.selectionText = palette().color(QPalette::HighlightedText);
  look.selectionFrame = palette().color(QPalette::WindowText);
  look.activeCellStyle = d_->activeCellStyle;
  look.alignment = &d_->alignment;
  PaintGrid(painter, d_->model, d_->visibleRows(), d_->visibleCols(), viewport()->rect(),
            event->rect(), look);
}

void GridWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A new viewport size changes the scroll ranges, the page steps and where the editor lies.
  d_->updateScrollRanges();
  d_->placeEditor();
}

void GridWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  // Any left click commits an open edit, even one outside the body.
  d_->closeEditor(Private::EditEnd::Commit);
  const CellPos cell = cellAt(event->position().toPoint());
  if (!d_->isBodyCell(cell)) {
    return;
  }
  d_->moveTo(cell, event->modifiers() & Qt::ShiftModifier);
  // A drag starts only from a press on a body cell.
  d_->dragging = true;
}

void GridWidget::mouseMoveEvent(QMouseEvent* event) {
  // A move with the left button no longer held ends the drag, since no release handler is shown.
  if (!d_->dragging || !(event->buttons() & Qt::LeftButton)) {
    d_->dragging = false;
    return;
  }
  const QPoint point = event->position().toPoint();
  // Beyond an edge the grid scrolls one row or column per move.
  if (point.y() >= viewport()->height()) {
    verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
  } else if (point.y() < d_->rows().fixedExtent()) {
    verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
  }
  if (point.x() >= viewport()->width()) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 1);
  } else if (point.x() < d_->cols().fixedExtent()) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 1);
  }
  const std::vector<Span> rows = d_->visibleRows();
  const std::vector<Span> cols = d_->visibleCols();
  const Span* row = NearestBodySpan(rows, d_->model.fixedRows(), point.y());
  const Span* col = NearestBodySpan(cols, d_->model.fixedCols(), point.x());
  if (row == nullptr || col == nullptr) {
    return;
  }
  const CellPos target{col->index, row->index};
  // Skipped when the target is unchanged, so moves within one cell make no model calls.
  if (target != d_->selectionEnd()) {
    d_->moveTo(target, true);
  }
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  const CellPos cell = cellAt(event->position().toPoint());
  // A double-click on a header or on empty space emits only doubleClicked.
  if (!d_->isBodyCell(cell)) {
    emit doubleClicked();
    return;
  }
  d_->moveTo(cell, false);
  // Ends the drag begun by the press so that the next move does not extend the selection.
  d_->dragging = false;
  emit cellDoubleClicked(cell.col, cell.row);
  emit doubleClicked();
  // openEditor does nothing unless editing is in place.
  d_->openEditor(std::nullopt);
}

void GridWidget::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    copySelection();
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    paste();
    return;
  }
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  // Shift-moves continue from the moving end, not from the current cell.
  const CellPos from = extend ? d_->selectionEnd() : d_->model.current();
  const CellPos target = d_->keyTarget(event, from);
  if (target.col >= 0) {
    d_->moveTo(target, extend);
    return;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // With editing off, Enter is reported as returnPressed. With in-place editing it opens the
  // editor below.
  if (enter && d_->editing == Editing::Off) {
    emit returnPressed();
    return;
  }
  if (d_->editing == Editing::InPlace) {
    switch (event->key()) {
      case Qt::Key_F2:
      case Qt::Key_Return:
      case Qt::Key_Enter:
        d_->openEditor(std::nullopt);
        return;
      default:
        break;
    }
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // A printable character typed without Ctrl or Alt starts an edit that begins with that
    // character.
    if (!command && !text.isEmpty() && text.at(0).isPrint()) {
      d_->openEditor(text);
      return;
    }
  }
  QAbstractScrollArea::keyPressEvent(event);
}

bool GridWidget::focusNextPrevChild(bool next) {
  // Applies only while the grid itself has focus. With the editor focused, Tab arrives through
  // onEditorExit.
  if (d_->editing == Editing::InPlace && hasFocus()) {
    d_->closeEditor(Private::EditEnd::Commit);
    if (d_->tabMove(next)) {
      return true;
    }
  }
  return QAbstractScrollArea::focusNextPrevChild(next);
}

void GridWidget::scrollContentsBy(int /*dx*/, int /*dy*/) {
  // Cell positions derive from the scroll values, so the whole viewport is repainted and the dx
  // and dy offsets go unused.
  viewport()->update();
  d_->placeEditor();
}

void GridWidget::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  // The viewport is laid out now, so ranges are recomputed before the pending scroll, which
  // std::exchange clears.
  d_->updateScrollRanges();
  if (const std::optional<CellPos> target = std::exchange(d_->pendingScroll, std::nullopt)) {
    scrollTo(target->col, target->row);
  }
}

void GridWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // Qt tells the grid's own focus after this handler; the current cell's follows it, so a
  // screen reader ends on the cell.
  QTimer::singleShot(0, this, [this] { d_->accessibleCells.announceFocus(); });
}

}  // namespace grid::ui
