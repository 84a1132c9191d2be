// Draws a grid::CellGrid and forwards the user's edits to it. The widget keeps no data of
// its own beyond view state (scroll position, an open editor); it repaints just what the
// model reports as changed, so a 65,536-row sheet paints as fast as a 3-row one.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "grid/cell_grid.h"

namespace grid::ui {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Center, Bottom };
struct CellAlignment {
  HorizontalAlignment horizontal = HorizontalAlignment::Left;
  VerticalAlignment vertical = VerticalAlignment::Center;
};

// How the current cell shows in the headers.
enum class ActiveCellStyle {
  None,
  // The fixed cell in column 0 of the current row and the fixed cell in the last fixed row
  // of the current column: clMoneyGreen background, bold text (the area table).
  HeaderCells,
  // The whole current row in clMoneyGreen, and the fixed cell above the current cell in
  // clMoneyGreen with bold text (the specification sheet).
  CurrentRowAndHeader,
};

enum class Editing { Off, InPlace };

class AccessibleCells;

QColor ToQColor(grid::Color color);
grid::Color ToGridColor(const QColor& color);

class GridWidget : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit GridWidget(grid::CellGrid& model, QWidget* parent = nullptr);
  ~GridWidget() override;

  grid::CellGrid& model() const;

  void setBodyFont(const QFont& font);    // the window's font by default
  void setHeaderFont(const QFont& font);  // fixed cells; bold by default
  void setActiveCellFont(const QFont& font);
  // Header shading: a vertical gradient from `from` (top) to `to` (bottom).
  void setHeaderGradient(const QColor& from, const QColor& to);
  void setActiveCellStyle(ActiveCellStyle style);
  void setEditing(Editing editing);
  Editing editing() const;
  // Asked for every cell, fixed ones included, before its text is drawn.
  void setAlignmentProvider(std::function<CellAlignment(int col, int row)> provider);

  // What a screen reader says of a cell besides its text. By default a body cell tells its
  // row header and column header texts ("12, 5"), a header cell nothing; a window gives
  // units and states (a marked cell) through its own describer.
  void setCellDescriber(std::function<QString(int col, int row)> describer);
  QString cellDescription(int col, int row) const;
  QString defaultCellDescription(int col, int row) const;
  // The accessible cells handed out for this grid (grid_accessible.h).
  AccessibleCells& accessibleCells() const;

  // Model cell under a point of the viewport, or {-1, -1}.
  grid::CellPos cellAt(const QPoint& viewportPoint) const;
  // Viewport rectangle of a cell (empty when scrolled out of view).
  QRect cellRect(int col, int row) const;
  // Scrolls so that the cell is visible.
  void scrollTo(int col, int row);

  // Copies the selected cells as tab-separated text, rows by line breaks.
  void copySelection();
  // Pastes tab-separated text from the clipboard at the current cell (editing grids only):
  // the grid grows rows as needed; fixed rows are never written. One undo step.
  void paste();

  // Whether an in-place edit is open.
  bool isEditing() const;
  // Ends an open in-place edit keeping its text, as a click on another control does.
  void commitEdit();

  // While an in-place edit is open, undo or redo its text; otherwise the model's last step,
  // then the current cell is scrolled into view. Return whether anything was undone or redone.
  // The widget binds no keys for them: the window that owns the commands does.
  bool undo();
  bool redo();

 signals:
  void cellDoubleClicked(int col, int row);  // after the click made the cell current
  // Any double-click on the cells, fixed ones and the empty space included; a body cell under
  // the pointer is made current first.
  void doubleClicked();
  // Enter or Return on a grid without in-place editing.
  void returnPressed();
  void currentCellChanged(int col, int row);
  void cellEdited(int col, int row);  // an in-place edit was committed into the model

  // QAbstractScrollArea overrides, event handling and painting are in grid_widget.cpp.
 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;  // Tab moves between cells while editing
  void scrollContentsBy(int dx, int dy) override;
  void showEvent(QShowEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  struct Private;
  std::unique_ptr<Private> d_;
};

}  // namespace grid::ui
