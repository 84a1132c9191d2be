// Real grid widgets on real models, shown on the offscreen platform, and the pixel and
// event helpers the widget tests share.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <memory>

#include "grid/cell_grid.h"
#include "grid/ui/grid_widget.h"

namespace grid::ui::testing {

// Colours chosen to be told apart from each other and from the platform's colours.
inline const QColor kBandPrimary(250, 220, 180);
inline const QColor kBandSecondary(180, 220, 250);
inline const QColor kGridColor(240, 240, 200);
inline const QColor kOwnColor(255, 0, 0);

// Every cell holds "c:r"; the widget is shown and exposed.
class GridTest : public ::testing::Test {
 protected:
  // The area table's shape: 14 x 14, fixed column 0 and rows 0-1, banding on.
  void MakeAreaTable(int width = 572, int height = 315);
  // The specification sheet's shape: 7 columns of 80, fixed row 0, in-place editing.
  void MakeSheet(int rows, int width = 569, int height = 465);

  QImage Grab() const;
  // A pixel near the top right corner of the cell, clear of its text and grid lines.
  QColor Background(int col, int row) const;
  QColor Background(const QImage& image, int col, int row) const;
  QPoint Center(int col, int row) const;

  void Click(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void DragTo(int col, int row);
  void DoubleClick(int col, int row);
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void Type(const QString& text);
  // The open in-place editor, or nullptr.
  QLineEdit* Editor() const;

  std::unique_ptr<CellGrid> grid_;
  std::unique_ptr<GridWidget> widget_;

 private:
  void Show(int width, int height);
};

// Pixels that are clearly darker than the background: text.
int DarkPixels(const QImage& image, const QRect& rect);

}  // namespace grid::ui::testing
