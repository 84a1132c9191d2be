/*
 * Builds the two grid shapes the widget tests use, shows each focused in an active window, and
 * supplies input and pixel helpers for the widget. MakeAreaTable and MakeSheet both replace grid_
 * and widget_, write each cell's "col:row" position into it, and end in Show. Every other helper
 * reads widget_, so one of them must run first. Mouse events go straight to the viewport. Keys and
 * typed text go to the focus widget, so they reach an in-place editor once it has opened.
 */
#include "grid_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <string>

namespace grid::ui::testing {
namespace {

// Each cell text names its position, e.g. column 5, row 3 holds "5:3", so expectations can name a
// cell by its text.
void FillWithPositions(CellGrid& grid) {
  for (int row = 0; row < grid.rowCount(); ++row) {
    for (int col = 0; col < grid.colCount(); ++col) {
      grid.setCell(col, row, std::to_string(col) + ":" + std::to_string(row));
    }
  }
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint point, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
  // The event's button is always Qt::LeftButton, while buttons gives the held state: LeftButton
  // for press and move, Qt::NoButton for release.
  QMouseEvent event(type, point, target->mapToGlobal(point), Qt::LeftButton, buttons, modifiers);
  QApplication::sendEvent(target, &event);
}

}  // namespace

void GridTest::MakeAreaTable(int width, int height) {
  // Per the header's description: 14 columns, 14 rows, one fixed column and two fixed rows.
  grid_ = std::make_unique<CellGrid>(14, 14, 1, 2);
  grid_->setDefaultColWidth(40);
  grid_->setDefaultRowHeight(22);
  for (int col = 0; col < 14; ++col) {
    // Column 13 is 44 wide, the rest 40: 13 x 40 + 44 = 564 pixels of columns, and 14 x 22 = 308
    // of rows. This is within the default 572 x 315, which a test relies on to show no scroll
    // bars.
    grid_->setColWidth(col, col == 13 ? 44 : 40);
  }
  for (int row = 0; row < 14; ++row) {
    grid_->setRowHeight(row, 22);
  }
  grid_->setBandColors(ToGridColor(kBandPrimary), ToGridColor(kBandSecondary));
  grid_->setGridColor(ToGridColor(kGridColor));
  grid_->setBandingActive(true);
  FillWithPositions(*grid_);
  widget_ = std::make_unique<GridWidget>(*grid_);
  widget_->setActiveCellStyle(ActiveCellStyle::HeaderCells);
  Show(width, height);
}

void GridTest::MakeSheet(int rows, int width, int height) {
  // 7 columns, the given number of rows, no fixed column and one fixed row; 7 x 80 = 560 wide.
  grid_ = std::make_unique<CellGrid>(7, rows, 0, 1);
  grid_->setDefaultColWidth(80);
  grid_->setDefaultRowHeight(22);
  for (int col = 0; col < 7; ++col) {
    grid_->setColWidth(col, 80);
  }
  for (int row = 0; row < rows; ++row) {
    grid_->setRowHeight(row, 22);
  }
  grid_->setGridColor(ToGridColor(kGridColor));
  FillWithPositions(*grid_);
  widget_ = std::make_unique<GridWidget>(*grid_);
  widget_->setActiveCellStyle(ActiveCellStyle::CurrentRowAndHeader);
  // Only the sheet gets in-place editing; the area table leaves editing unset, and its tests
  // expect no editor.
  widget_->setEditing(Editing::InPlace);
  Show(width, height);
}

void GridTest::Show(int width, int height) {
  widget_->resize(width, height);
  widget_->show();
  // A fatal assertion here returns only from Show, not from the calling test. The test is still
  // marked failed, but it goes on running against a window that may not be ready.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(widget_.get()));
  widget_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(widget_.get()));
  widget_->setFocus();
  // Lets the focus change and the first paints settle before the test acts.
  QApplication::processEvents();
}

QImage GridTest::Grab() const {
  return widget_->viewport()->grab().toImage();
}

QColor GridTest::Background(const QImage& image, int col, int row) const {
  const QRect cell = widget_->cellRect(col, row);
  // EXPECT rather than ASSERT: a cell out of view is reported, and a pixel is still read for the
  // comparison that follows.
  EXPECT_FALSE(cell.isEmpty()) << "cell " << col << ":" << row << " not in view";
  return image.pixelColor(cell.right() - 4, cell.top() + 3);
}

QColor GridTest::Background(int col, int row) const {
  return Background(Grab(), col, row);
}

QPoint GridTest::Center(int col, int row) const {
  return widget_->cellRect(col, row).center();
}

void GridTest::Click(int col, int row, Qt::KeyboardModifiers modifiers) {
  QWidget* viewport = widget_->viewport();
  // A press and a release at the same centre with no move between them form a click, not a drag.
  SendMouse(viewport, QEvent::MouseButtonPress, Center(col, row), Qt::LeftButton, modifiers);
  SendMouse(viewport, QEvent::MouseButtonRelease, Center(col, row), Qt::NoButton, modifiers);
}

void GridTest::DragTo(int col, int row) {
  // A move that reports the left button held; after a Click this drags the selection from the
  // clicked cell.
  SendMouse(widget_->viewport(), QEvent::MouseMove, Center(col, row), Qt::LeftButton,
            Qt::NoModifier);
}

void GridTest::DoubleClick(int col, int row) {
  QWidget* viewport = widget_->viewport();
  // The event order is press, release, double-click, release; Click supplies the first pair.
  Click(col, row);
  SendMouse(viewport, QEvent::MouseButtonDblClick, Center(col, row), Qt::LeftButton,
            Qt::NoModifier);
  SendMouse(viewport, QEvent::MouseButtonRelease, Center(col, row), Qt::NoButton, Qt::NoModifier);
}

void GridTest::Key(int key, Qt::KeyboardModifiers modifiers) {
  // Keys go to whichever widget has focus, so once an editor has opened they reach it. They fall
  // back to the grid when nothing has focus.
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) {
    target = widget_.get();
  }
  QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

void GridTest::Type(const QString& text) {
  // Focus is looked up per character: the first character may open the editor and move focus into
  // it, and the rest must follow it there.
  for (QChar character : text) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClicks(target != nullptr ? target : widget_.get(), QString(character));
  }
}

QLineEdit* GridTest::Editor() const {
  // Only a visible line edit counts, so a hidden editor left under the viewport reads as no
  // editor.
  for (QLineEdit* edit : widget_->viewport()->findChildren<QLineEdit*>()) {
    if (edit->isVisible()) {
      return edit;
    }
  }
  return nullptr;
}

int DarkPixels(const QImage& image, const QRect& rect) {
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      // Lightness runs 0-255; below 100 counts as text ink against the light backgrounds used
      // here.
      if (image.pixelColor(x, y).lightness() < 100) {
        ++count;
      }
    }
  }
  return count;
}

}  // namespace grid::ui::testing
