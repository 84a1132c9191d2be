/*
 * Checks how the grid widget paints, pixel by pixel. Covered are cell backgrounds in priority
 * order (selection, own colour, band, grid colour), the green highlight on headers and on the
 * current row, header fonts and gradient, the selection frame, text alignment, repainted regions
 * and scroll ranges. Each test builds a grid, grabs the viewport into an image, and reads one
 * pixel per cell with Background or counts text pixels with DarkPixels. PaintRecorder gathers the
 * viewport's paint regions to show that a change repaints only the cells it touches. The
 * scroll-range checks reckon in the fixture's 22-pixel rows.
 */
#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QSignalSpy>
#include <vector>

#include "grid_fixture.h"
#include "platform/look.h"

namespace grid::ui::testing {
namespace {

// The palette's highlight colour, which selected cells and the current cell are expected to show.
QColor Highlight(const GridWidget& widget) {
  return widget.palette().color(QPalette::Highlight);
}

// Records the regions the viewport is asked to repaint.
class PaintRecorder : public QObject {
 public:
  // The filter returns false, so paint events still reach the viewport. painted accumulates the
  // union of regions until a test resets it to an empty QRegion.
  explicit PaintRecorder(QWidget* target) { target->installEventFilter(this); }
  QRegion painted;
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
};

TEST_F(GridTest, AreaTableBodyShowsOwnColourThenBandThenGridColour) {
  MakeAreaTable();
  // With the current cell at 12:13, no other sampled cell carries the selection colour.
  ASSERT_TRUE(grid_->gotoCell(12, 13));  // the current cell shows the selection colour
  grid_->setCellColor(5, 4, ToGridColor(kOwnColor));
  grid_->setCellColor(6, 5, ToGridColor(kOwnColor));
  const QImage image = Grab();
  struct Case {
    const char* what;
    int col, row;
    QColor expected;
  };
  // Banding counts from body row 2: even grid rows take the primary band, odd rows the secondary,
  // in every body column.
  const std::vector<Case> cases = {
      {"first body row takes the primary band", 1, 2, kBandPrimary},
      {"second body row takes the secondary band", 1, 3, kBandSecondary},
      {"even rows primary", 7, 10, kBandPrimary},
      {"odd rows secondary", 7, 11, kBandSecondary},
      {"the weight column is banded too", 13, 12, kBandPrimary},
      {"own colour wins over the primary band", 5, 4, kOwnColor},
      {"own colour wins over the secondary band", 6, 5, kOwnColor},
      {"the current cell shows the selection", 12, 13, Highlight(*widget_)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Background(image, c.col, c.row), c.expected) << c.what;
  }

  // Turning banding off makes the grid colour the default background.
  grid_->setBandingActive(false);
  const QImage plain = Grab();
  EXPECT_EQ(Background(plain, 1, 2), kGridColor) << "without banding: the grid colour";
  EXPECT_EQ(Background(plain, 1, 3), kGridColor);
  EXPECT_EQ(Background(plain, 5, 4), kOwnColor) << "an own colour shows without banding";
}

TEST_F(GridTest, HeaderCellsHighlightTheCurrentRowAndColumnHeaders) {
  MakeAreaTable();
  const QColor green = platform::clMoneyGreen();
  struct Case {
    int currentCol, currentRow;
    std::vector<std::pair<int, int>> green, notGreen;
  };
  // For each current cell, its row header (0, row) and its column header in the last fixed row
  // (col, 1) turn green. Row 0 headers, neighbouring headers and the corner cells 0:0 and 0:1 stay
  // ungreen.
  const std::vector<Case> cases = {
      {5, 6, {{0, 6}, {5, 1}}, {{5, 0}, {0, 5}, {0, 7}, {4, 1}, {6, 1}, {0, 0}, {0, 1}}},
      {13, 2, {{0, 2}, {13, 1}}, {{13, 0}, {12, 1}, {0, 3}}},
      {1, 13, {{0, 13}, {1, 1}}, {{1, 0}, {0, 12}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(grid_->gotoCell(c.currentCol, c.currentRow));
    const QImage image = Grab();
    for (auto [col, row] : c.green) {
      EXPECT_EQ(Background(image, col, row), green)
          << "current " << c.currentCol << ":" << c.currentRow << ", header " << col << ":" << row;
    }
    for (auto [col, row] : c.notGreen) {
      EXPECT_NE(Background(image, col, row), green)
          << "current " << c.currentCol << ":" << c.currentRow << ", header " << col << ":" << row;
    }
    // The current row's body cells keep their own look in this style.
    const int otherCol = c.currentCol == 1 ? 2 : 1;
    EXPECT_NE(Background(image, otherCol, c.currentRow), green);
  }
}

TEST_F(GridTest, HighlightedHeaderUsesTheActiveCellFont) {
  MakeAreaTable();
  // Header and active-cell fonts differ only in weight. Both headers hold "888", so the bold
  // header of the current row 6 inks more pixels than row 7's.
  QFont regular = widget_->font();
  regular.setBold(false);
  QFont bold = regular;
  bold.setBold(true);
  widget_->setHeaderFont(regular);
  widget_->setActiveCellFont(bold);
  grid_->setCell(0, 6, "888");
  grid_->setCell(0, 7, "888");
  ASSERT_TRUE(grid_->gotoCell(3, 6));
  const QImage image = Grab();
  EXPECT_GT(DarkPixels(image, widget_->cellRect(0, 6)), DarkPixels(image, widget_->cellRect(0, 7)));
}

TEST_F(GridTest, HeaderIsShadedTopToBottom) {
  MakeAreaTable();
  widget_->setHeaderGradient(QColor(255, 0, 0), QColor(0, 0, 255));
  const QImage image = Grab();
  const QRect header = widget_->cellRect(3, 0);
  // Sampled at the top row and one row above the bottom, since the bottom row carries the grid
  // line.
  const QColor top = image.pixelColor(header.right() - 4, header.top());
  const QColor bottom = image.pixelColor(header.right() - 4, header.bottom() - 1);
  EXPECT_GT(top.red(), 230);
  EXPECT_LT(top.blue(), 25);
  EXPECT_LT(bottom.red(), 25);
  EXPECT_GT(bottom.blue(), 230);
  // The grid line below the header row is drawn.
  EXPECT_LT(image.pixelColor(header.center().x(), header.bottom()).lightness(), 160);
}

// In the sheet's CurrentRowAndHeader style, the whole current body row and the header above the
// current column turn green, while the current cell shows the selection colour.
TEST_F(GridTest, SheetPaintsTheCurrentRowAndTheHeaderAbove) {
  MakeSheet(5);
  const QColor green = platform::clMoneyGreen();
  ASSERT_TRUE(grid_->gotoCell(2, 3));
  QImage image = Grab();
  EXPECT_EQ(Background(image, 0, 3), green);
  EXPECT_EQ(Background(image, 6, 3), green);
  EXPECT_EQ(Background(image, 2, 3), Highlight(*widget_)) << "the current cell is selected";
  EXPECT_EQ(Background(image, 2, 0), green) << "the header above the current cell";
  EXPECT_NE(Background(image, 3, 0), green);
  EXPECT_EQ(Background(image, 2, 2), kGridColor);
  EXPECT_EQ(Background(image, 2, 4), kGridColor);

  ASSERT_TRUE(grid_->gotoCell(5, 1));
  image = Grab();
  EXPECT_EQ(Background(image, 0, 3), kGridColor) << "the old row loses the highlight";
  // The old header is compared with its neighbour, since the plain header colour is not a fixed
  // constant here.
  EXPECT_EQ(Background(image, 2, 0), Background(image, 3, 0)) << "the old header too";
  EXPECT_EQ(Background(image, 0, 1), green);
  EXPECT_EQ(Background(image, 5, 0), green);
}

TEST_F(GridTest, SelectedRangeShowsTheSelectionColourInAFrame) {
  MakeAreaTable();
  ASSERT_TRUE(grid_->selectRange({2, 3}, {4, 5}));
  const QImage image = Grab();
  for (int row = 3; row <= 5; ++row) {
    for (int col = 2; col <= 4; ++col) {
      EXPECT_EQ(Background(image, col, row), Highlight(*widget_)) << col << ":" << row;
    }
  }
  // Just outside the range the bands show: 1:3 is on odd row 3, so secondary, and 5:4 is on even
  // row 4, so primary.
  EXPECT_EQ(Background(image, 1, 3), kBandSecondary);
  EXPECT_EQ(Background(image, 5, 4), kBandPrimary);

  // The frame runs along the outer edges of the range only, in the palette's WindowText colour,
  // and is sampled on each side.
  const QColor frame = widget_->palette().color(QPalette::WindowText);
  const QRect topLeft = widget_->cellRect(2, 3);
  const QRect bottomRight = widget_->cellRect(4, 5);
  const QRect middle = widget_->cellRect(3, 4);
  EXPECT_EQ(image.pixelColor(topLeft.left(), topLeft.center().y()), frame);
  EXPECT_EQ(image.pixelColor(topLeft.center().x(), topLeft.top() + 1), frame);
  EXPECT_EQ(image.pixelColor(bottomRight.right(), bottomRight.center().y()), frame);
  EXPECT_EQ(image.pixelColor(bottomRight.center().x(), bottomRight.bottom() - 1), frame);
  EXPECT_NE(image.pixelColor(middle.left(), middle.top() + 3), frame) << "no frame inside";
}

TEST_F(GridTest, TextFollowsTheAlignmentProvider) {
  // Rows of 44 pixels and a taller window give each cell clearly separate top and bottom halves.
  MakeAreaTable(572, 700);
  for (int row = 0; row < 14; ++row) {
    grid_->setRowHeight(row, 44);
  }
  // The current cell is moved away so the sampled cells do not draw the selection.
  ASSERT_TRUE(grid_->gotoCell(13, 13));
  grid_->setCell(3, 2, "88");
  grid_->setCell(3, 1, "88");
  struct Case {
    const char* what;
    CellAlignment alignment;
    bool bottomHalf;
    int horizontalThird;  // 0 left, 1 middle, 2 right
  };
  const std::vector<Case> cases = {
      {"centred at the bottom", {HorizontalAlignment::Center, VerticalAlignment::Bottom}, true, 1},
      {"left at the top", {HorizontalAlignment::Left, VerticalAlignment::Top}, false, 0},
      {"right at the bottom", {HorizontalAlignment::Right, VerticalAlignment::Bottom}, true, 2},
  };
  for (const Case& c : cases) {
    // Every cell, headers included, gets the case's alignment. c is captured by reference and
    // stays alive through this iteration's Grab.
    widget_->setAlignmentProvider([&c](int, int) { return c.alignment; });
    const QImage image = Grab();
    for (auto [col, row] : {std::pair{3, 2}, std::pair{3, 1}}) {  // body and header
      const QRect cell = widget_->cellRect(col, row);
      // With a cell 44 high, half is 22. top covers rows 0-21 and bottom rows 22-42; the last row
      // and last column are left out as grid lines.
      const int half = cell.height() / 2;
      const QRect top(cell.left(), cell.top(), cell.width() - 1, half);
      const QRect bottom(cell.left(), cell.top() + half, cell.width() - 1,
                         cell.height() - 1 - half);
      EXPECT_GT(DarkPixels(image, c.bottomHalf ? bottom : top), 10) << c.what;
      EXPECT_EQ(DarkPixels(image, c.bottomHalf ? top : bottom), 0) << c.what;
      // For a 40-wide cell, third is 13, so the strips start at offsets 0, 13 and 26.
      const int third = (cell.width() - 1) / 3;
      for (int part = 0; part < 3; ++part) {
        const QRect strip(cell.left() + part * third, cell.top(), third, cell.height() - 1);
        if (part == c.horizontalThird) {
          EXPECT_GT(DarkPixels(image, strip), 0) << c.what << ", third " << part;
        }
      }
      if (c.horizontalThird == 1) {  // centred: as much ink left and right of the middle
        const int left =
            DarkPixels(image, QRect(cell.left(), cell.top(), cell.width() / 2, cell.height() - 1));
        const int right = DarkPixels(image, QRect(cell.left() + cell.width() / 2, cell.top(),
                                                  cell.width() / 2, cell.height() - 1));
        // The tolerance is a quarter of all ink; e.g. 40 left and 48 right allows a difference of
        // 22.
        EXPECT_NEAR(left, right, (left + right) / 4) << c.what;
      }
    }
  }
}

TEST_F(GridTest, ModelChangeRepaintsOnlyWhatChanged) {
  MakeAreaTable();
  // The first paints happen before the recorder is installed, so only paints caused by the later
  // changes are recorded.
  ASSERT_TRUE(grid_->gotoCell(1, 2));
  QApplication::processEvents();
  PaintRecorder recorder(widget_->viewport());
  const QRect full = widget_->viewport()->rect();

  grid_->setCell(5, 7, "new");
  QApplication::processEvents();
  // A text change repaints exactly its own cell. 5:7 is on an odd row, so its background stays the
  // secondary band.
  EXPECT_EQ(recorder.painted, QRegion(widget_->cellRect(5, 7)));
  EXPECT_EQ(Background(5, 7), kBandSecondary);

  recorder.painted = QRegion();
  grid_->setCellColor(6, 8, ToGridColor(kOwnColor));
  QApplication::processEvents();
  EXPECT_EQ(recorder.painted, QRegion(widget_->cellRect(6, 8)));
  EXPECT_EQ(Background(6, 8), kOwnColor);

  recorder.painted = QRegion();
  // Moving the current cell from 1:2 to 3:4 must repaint both cells and, in the HeaderCells style,
  // their row headers (0:2, 0:4) and column headers (1:1, 3:1). The unrelated 8:10 and the
  // viewport as a whole must stay unpainted.
  ASSERT_TRUE(grid_->gotoCell(3, 4));
  QApplication::processEvents();
  const QRegion painted = recorder.painted;
  for (auto [col, row] : {std::pair{1, 2}, {3, 4}, {0, 2}, {0, 4}, {1, 1}, {3, 1}}) {
    EXPECT_TRUE(painted.contains(widget_->cellRect(col, row))) << col << ":" << row;
  }
  EXPECT_FALSE(painted.intersects(widget_->cellRect(8, 10)));
  EXPECT_NE(painted, QRegion(full));

  recorder.painted = QRegion();
  grid_->setBandingActive(false);
  QApplication::processEvents();
  EXPECT_EQ(recorder.painted, QRegion(full)) << "a layout change repaints everything";
}

TEST_F(GridTest, RowChangesRepaintFromTheRowDownAndResizeTheScrollRange) {
  MakeSheet(3);
  PaintRecorder recorder(widget_->viewport());
  // Three rows of 22 fit in the default height, so no scroll bar yet.
  EXPECT_FALSE(widget_->verticalScrollBar()->isVisible());
  grid_->addRow();
  QApplication::processEvents();
  const QRect newRow = widget_->cellRect(0, 3);
  ASSERT_FALSE(newRow.isEmpty());
  EXPECT_TRUE(recorder.painted.contains(newRow));
  // The new row 3 is painted, while row 1 above it is not.
  EXPECT_FALSE(recorder.painted.intersects(widget_->cellRect(0, 1)));

  for (int i = 0; i < 40; ++i) {
    grid_->addRow();
  }
  QApplication::processEvents();
  EXPECT_TRUE(widget_->verticalScrollBar()->isVisible()) << "rows no longer fit";
  // 44 rows no longer fit, and scrolling to the last one must show it whole below the fixed header
  // row.
  widget_->scrollTo(0, grid_->rowCount() - 1);
  QApplication::processEvents();
  const QRect last = widget_->cellRect(0, grid_->rowCount() - 1);
  ASSERT_FALSE(last.isEmpty());
  EXPECT_LE(last.bottom(), widget_->viewport()->height());
  EXPECT_FALSE(widget_->cellRect(0, 0).isEmpty()) << "the header row does not scroll";
  EXPECT_EQ(widget_->cellRect(0, 0).top(), 0);
  EXPECT_TRUE(widget_->cellRect(0, 1).isEmpty()) << "scrolled out of view";
}

TEST_F(GridTest, LongSheetScrollsToItsLastRow) {
  MakeSheet(3);
  // 65536 rows, so the last row index is 65535.
  grid_->setRowCount(65536);
  QApplication::processEvents();
  widget_->scrollTo(0, 65535);
  ASSERT_TRUE(grid_->gotoCell(2, 65535));
  const QImage image = Grab();
  EXPECT_EQ(Background(image, 2, 65535), Highlight(*widget_));
  EXPECT_EQ(Background(image, 0, 65535), platform::clMoneyGreen());
  EXPECT_EQ(Background(image, 0, 65534), kGridColor);
  EXPECT_EQ(widget_->cellAt(widget_->cellRect(4, 65535).center()), (CellPos{4, 65535}));
  // Point 5,5 lies in header row 0 and fixed column 0, which do not scroll.
  EXPECT_EQ(widget_->cellAt(QPoint(5, 5)), (CellPos{0, 0}));
  // Whole body rows below the 22-pixel header; e.g. a 440-pixel viewport gives (440 - 22) / 22 =
  // 19, so the maximum is 65535 - 19 = 65516.
  const int visibleBodyRows = (widget_->viewport()->height() - 22) / 22;
  EXPECT_EQ(widget_->verticalScrollBar()->maximum(), 65535 - visibleBodyRows);

  // Shrinking to 3 rows resets the scroll range and clamps the current cell from row 65535 to the
  // last row 2.
  grid_->setRowCount(3);
  QApplication::processEvents();
  EXPECT_EQ(widget_->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(widget_->cellRect(0, 1).top(), 22) << "shrinking scrolls back to the top";
  EXPECT_EQ(Background(2, 2), Highlight(*widget_)) << "the current cell moved into the grid";
}

TEST_F(GridTest, BatchedLoadRepaintsOnceWithTheNewTextsRowsAndCurrentCell) {
  MakeSheet(3);
  QApplication::processEvents();
  PaintRecorder recorder(widget_->viewport());
  QSignalSpy moved(widget_.get(), &GridWidget::currentCellChanged);
  {
    // While batch lives, the model's changes must not show: there are no paints, the scroll range
    // stays unchanged and currentCellChanged is not emitted, even across processEvents. Its end of
    // scope releases one full repaint.
    const CellGrid::UpdateBatch batch(*grid_);
    grid_->clear();
    grid_->setRowCount(65535);
    // Rows 1-65534 get text in columns 0-4. Row 0 is left as clear() leaves it, so the old header
    // texts must disappear.
    for (int row = 1; row < 65535; ++row) {
      for (int col = 0; col < 5; ++col) {  // columns 5 and 6 stay empty
        grid_->setCell(col, row, "888");
      }
    }
    ASSERT_TRUE(grid_->gotoCell(3, 40));
    QApplication::processEvents();
    EXPECT_TRUE(recorder.painted.isEmpty()) << "nothing shows before the batch ends";
    EXPECT_EQ(widget_->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(moved.count(), 0);
  }
  QApplication::processEvents();
  EXPECT_EQ(recorder.painted, QRegion(widget_->viewport()->rect()));
  const int visibleBodyRows = (widget_->viewport()->height() - 22) / 22;
  // 65535 rows put the last index at 65534.
  EXPECT_EQ(widget_->verticalScrollBar()->maximum(), 65534 - visibleBodyRows);
  // The current cell moved inside the batch: the widget still follows it.
  ASSERT_EQ(moved.count(), 1);
  // Exactly one emission, carrying the cell reached inside the batch, 3:40.
  EXPECT_EQ(moved.at(0), (QList<QVariant>{3, 40}));
  const QImage image = Grab();
  EXPECT_EQ(Background(image, 3, 40), Highlight(*widget_));
  const QRect filled = widget_->cellRect(1, 39);
  const QRect emptied = widget_->cellRect(5, 39);
  ASSERT_FALSE(filled.isEmpty());
  EXPECT_GT(DarkPixels(image, filled), 0);
  EXPECT_EQ(DarkPixels(image, emptied), 0);
  // The header row was not refilled after clear(), so 5:0 draws no text.
  EXPECT_EQ(DarkPixels(image, widget_->cellRect(5, 0)), 0) << "the old header text is gone";
}

TEST_F(GridTest, AreaTableFitsWithoutScrollBarsAndScrollsWhenSmaller) {
  MakeAreaTable(572, 315);
  EXPECT_FALSE(widget_->verticalScrollBar()->isVisible());
  EXPECT_FALSE(widget_->horizontalScrollBar()->isVisible());
  // At 300 x 200, the 564 x 308 of cells no longer fits, so both scroll bars appear.
  widget_->resize(300, 200);
  QApplication::processEvents();
  EXPECT_TRUE(widget_->verticalScrollBar()->isVisible());
  EXPECT_TRUE(widget_->horizontalScrollBar()->isVisible());
  widget_->scrollTo(13, 13);
  QApplication::processEvents();
  EXPECT_FALSE(widget_->cellRect(13, 13).isEmpty());
  // The fixed column stays at x 0. Row 1 stays at y 22, just below row 0.
  EXPECT_EQ(widget_->cellRect(0, 13).left(), 0) << "the fixed column does not scroll";
  EXPECT_EQ(widget_->cellRect(13, 1).top(), 22) << "the fixed rows do not scroll";
  // The first body cell 1:2 has scrolled out of view.
  EXPECT_TRUE(widget_->cellRect(1, 2).isEmpty());
}

}  // namespace
}  // namespace grid::ui::testing
