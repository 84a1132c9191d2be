// Draws the visible cells of a cell grid: header shading and highlights, body backgrounds,
// the selection and the grid lines. Reads the model only.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <functional>
#include <vector>

#include "grid/cell_grid.h"
#include "grid/ui/grid_axis.h"
#include "grid/ui/grid_widget.h"

class QPainter;

namespace grid::ui {

struct GridLook {
  QFont bodyFont;
  QFont headerFont;
  QFont activeCellFont;
  QColor gradientFrom;
  QColor gradientTo;
  QColor activeCellColor;  // header highlight and current row
  QColor text;
  QColor selection;
  QColor selectionText;
  QColor selectionFrame;
  ActiveCellStyle activeCellStyle = ActiveCellStyle::None;
  const std::function<CellAlignment(int col, int row)>* alignment = nullptr;
};

// Whether a fixed cell shows the current cell's header highlight.
bool IsHighlightedHeader(const CellGrid& grid, ActiveCellStyle style, int col, int row);

// Paints the cells of `rows` x `cols` that meet `dirty`, then the frame around the selection.
// `area` is the viewport rectangle; what lies beyond the last row or column gets the grid's
// colour.
void PaintGrid(QPainter& painter, const CellGrid& grid, const std::vector<Span>& rows,
               const std::vector<Span>& cols, const QRect& area, const QRect& dirty,
               const GridLook& look);

}  // namespace grid::ui
