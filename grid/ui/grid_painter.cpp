/*
 * Paints a grid viewport from the spans that Axis lays out. For each visible cell it chooses a
 * background, draws the grid line on the cell's last pixel row and column, and then draws the text
 * in the look's font and alignment. PaintGrid clips the cell loop to the dirty rectangle, fills
 * the space beyond the last row or column with the grid's colour, and paints the selection frame
 * last so that it lies on top of the cells. Colours, fonts and the alignment provider all come
 * from a GridLook that the caller builds.
 */
#include "grid/ui/grid_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace grid::ui {
namespace {

// Classic grid lines: silver between body cells, a darker grey around the header cells.
const QColor kBodyLineColor(192, 192, 192);
const QColor kHeaderLineColor(128, 128, 128);
constexpr int kTextMargin = 2;
constexpr int kSelectionFrameWidth = 2;

// Combines one horizontal flag with one vertical flag.
Qt::Alignment ToQtAlignment(CellAlignment alignment) {
  Qt::Alignment result;
  switch (alignment.horizontal) {
    case HorizontalAlignment::Left:
      result |= Qt::AlignLeft;
      break;
    case HorizontalAlignment::Center:
      result |= Qt::AlignHCenter;
      break;
    case HorizontalAlignment::Right:
      result |= Qt::AlignRight;
      break;
  }
  switch (alignment.vertical) {
    case VerticalAlignment::Top:
      result |= Qt::AlignTop;
      break;
    case VerticalAlignment::Center:
      result |= Qt::AlignVCenter;
      break;
    case VerticalAlignment::Bottom:
      result |= Qt::AlignBottom;
      break;
  }
  return result;
}

void PaintCell(QPainter& painter, const CellGrid& grid, int col, int row, const QRect& cellRect,
               const GridLook& look) {
  // The last pixel column and row of every cell carry the grid line.
  const QRect content(cellRect.x(), cellRect.y(), cellRect.width() - 1, cellRect.height() - 1);
  // A cell counts as fixed when it lies in a fixed column or in a fixed row, so the corner cells
  // use the header look.
  const bool fixed = col < grid.fixedCols() || row < grid.fixedRows();
  const QFont* font = &look.bodyFont;
  QColor textColor = look.text;
  // The branches set the precedence: a header's look, then the selection, then the current row
  // under CurrentRowAndHeader, then the model's own background.
  if (fixed) {
    if (IsHighlightedHeader(grid, look.activeCellStyle, col, row)) {
      painter.fillRect(content, look.activeCellColor);
      font = &look.activeCellFont;
    } else {
      // The gradient runs from the top to the bottom of the cell's content.
      QLinearGradient shade(content.topLeft(), content.bottomLeft());
      shade.setColorAt(0, look.gradientFrom);
      shade.setColorAt(1, look.gradientTo);
      painter.fillRect(content, shade);
      font = &look.headerFont;
    }
  } else if (grid.selection().contains({col, row})) {
    painter.fillRect(content, look.selection);
    textColor = look.selectionText;
  } else if (look.activeCellStyle == ActiveCellStyle::CurrentRowAndHeader &&
             row == grid.current().row) {
    painter.fillRect(content, look.activeCellColor);
  } else {
    const Color background = grid.background(col, row);
    painter.fillRect(content, QColor(background.red, background.green, background.blue));
  }

  // Filled, not stroked: a pen's line is centred on its coordinate, so at 150 % or 200 % it
  // would straddle the cell's edge (half over the cell, half a pixel off); a filled pixel
  // column covers exactly the device pixels of the line's logical pixel, as the cell's fill
  // does, and stays sharp at any scale.
  const QColor line = fixed ? kHeaderLineColor : kBodyLineColor;
  painter.fillRect(QRect(cellRect.right(), cellRect.top(), 1, cellRect.height()), line);
  painter.fillRect(QRect(cellRect.left(), cellRect.bottom(), cellRect.width(), 1), line);

  const std::string& text = grid.cell(col, row);
  if (text.empty()) {
    return;
  }
  // Both the pointer and the function it points to may be empty. Either one gives the default
  // alignment.
  const CellAlignment alignment =
      look.alignment != nullptr && *look.alignment ? (*look.alignment)(col, row) : CellAlignment{};
  painter.setFont(*font);
  painter.setPen(textColor);
  // The text keeps 2 pixels clear on every side and stays on one line.
  painter.drawText(content.adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin),
                   static_cast<int>(ToQtAlignment(alignment) | Qt::TextSingleLine),
                   QString::fromStdString(text));
}

// The frame lies on the outer pixels of the selected cells, so it scrolls with them and never
// covers a header. An edge scrolled out of view is not drawn.
void PaintSelectionFrame(QPainter& painter, const CellGrid& grid, const std::vector<Span>& rows,
                         const std::vector<Span>& cols, const GridLook& look) {
  const CellRange selection = grid.selection();
  // Index 0 of these arrays holds rows and index 1 holds columns, for the two passes below.
  const Span* first[2] = {nullptr, nullptr};
  const Span* last[2] = {nullptr, nullptr};
  const std::vector<Span>* axes[2] = {&rows, &cols};
  const int low[2] = {selection.top, selection.left};
  const int high[2] = {selection.bottom, selection.right};
  for (int axis = 0; axis < 2; ++axis) {
    for (const Span& span : *axes[axis]) {
      if (span.index >= low[axis] && span.index <= high[axis]) {
        // The first match is kept and the last one moves on, giving the visible part of the
        // selection on this axis.
        first[axis] = first[axis] != nullptr ? first[axis] : &span;
        last[axis] = &span;
      }
    }
    // If no span of an axis meets the selection, no part of it is in view and nothing is drawn.
    if (first[axis] == nullptr) {
      return;
    }
  }
  const int top = first[0]->start;
  // end() - 1 is the last pixel of the span, the one that carries the grid line.
  const int bottom = last[0]->end() - 1;
  const int left = first[1]->start;
  const int right = last[1]->end() - 1;
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  constexpr int w = kSelectionFrameWidth;
  // An edge is drawn only when the selection's own edge is in view. For a selection over rows 5 to
  // 20 scrolled so that row 8 is the first shown, first[0] is 8 and the top edge is skipped.
  if (first[0]->index == selection.top) {
    painter.fillRect(QRect(left, top, width, w), look.selectionFrame);
  }
  if (last[0]->index == selection.bottom) {
    painter.fillRect(QRect(left, bottom - w + 1, width, w), look.selectionFrame);
  }
  if (first[1]->index == selection.left) {
    painter.fillRect(QRect(left, top, w, height), look.selectionFrame);
  }
  if (last[1]->index == selection.right) {
    painter.fillRect(QRect(right - w + 1, top, w, height), look.selectionFrame);
  }
}

}  // namespace

bool IsHighlightedHeader(const CellGrid& grid, ActiveCellStyle style, int col, int row) {
  const CellPos current = grid.current();
  // The header cell that is highlighted sits in the last fixed row, in the current column.
  const bool inHeaderRow = row == grid.fixedRows() - 1 && col == current.col;
  switch (style) {
    case ActiveCellStyle::None:
      return false;
    case ActiveCellStyle::HeaderCells:
      // HeaderCells also lights the cell in column 0 of the current row, when the grid has fixed
      // columns.
      return inHeaderRow || (col == 0 && grid.fixedCols() > 0 && row == current.row);
    case ActiveCellStyle::CurrentRowAndHeader:
      // In this style PaintCell colours the body row itself, so only the header cell counts here.
      return inHeaderRow;
  }
  // This is reached only for a value outside the enum.
  return false;
}

void PaintGrid(QPainter& painter, const CellGrid& grid, const std::vector<Span>& rows,
               const std::vector<Span>& cols, const QRect& area, const QRect& dirty,
               const GridLook& look) {
  // Spans are in viewport coordinates starting at 0, so the last span's end is the width or height
  // in use.
  const int usedWidth = cols.empty() ? 0 : cols.back().end();
  const int usedHeight = rows.empty() ? 0 : rows.back().end();
  const Color gridColor = grid.gridColor();
  const QColor empty(gridColor.red, gridColor.green, gridColor.blue);
  // The strip right of the used columns spans the full height. The strip below the rows is only as
  // wide as the used columns, so the corner is not filled twice.
  painter.fillRect(
      QRect(usedWidth, area.top(), area.width() - usedWidth, area.height()).intersected(dirty),
      empty);
  painter.fillRect(
      QRect(area.left(), usedHeight, usedWidth, area.height() - usedHeight).intersected(dirty),
      empty);

  for (const Span& row : rows) {
    // QRect's bottom and right are inclusive, so a span that starts one pixel past them is
    // outside.
    if (row.end() <= dirty.top() || row.start > dirty.bottom()) {
      continue;
    }
    for (const Span& col : cols) {
      if (col.end() <= dirty.left() || col.start > dirty.right()) {
        continue;
      }
      PaintCell(painter, grid, col.index, row.index,
                QRect(col.start, row.start, col.size, row.size), look);
    }
  }
  // Painted after every cell, so no cell's fill covers the frame.
  PaintSelectionFrame(painter, grid, rows, cols, look);
}

}  // namespace grid::ui
