/*
 * Checks the grid widget's mouse and keyboard behaviour against a real CellGrid. Clicks and drags
 * set the current cell and selection. Arrows, paging, Home, End and Tab move the current cell
 * within the body and keep it wholly in view. In the sheet, typing, F2, Enter or a double-click
 * open an in-place editor whose text reaches the model only when the edit ends. The area table has
 * no editing, so typing and pasting there change nothing. Results are read from grid_ and from the
 * currentCellChanged, cellEdited and cellDoubleClicked signals.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <vector>

#include "grid_fixture.h"

namespace grid::ui::testing {
namespace {

TEST_F(GridTest, ClickMakesABodyCellCurrentAndIgnoresHeaders) {
  MakeAreaTable();
  // The spy is attached before the click. Each emission carries the column, then the row.
  QSignalSpy changed(widget_.get(), &GridWidget::currentCellChanged);
  Click(4, 5);
  EXPECT_EQ(grid_->current(), (CellPos{4, 5}));
  EXPECT_EQ(grid_->selection(), (CellRange{4, 5, 4, 5}));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 4);
  EXPECT_EQ(changed.at(0).at(1).toInt(), 5);
  // 0:7 lies in the fixed column and 6:1 in a fixed row; neither becomes current or emits.
  Click(0, 7);
  Click(6, 1);
  EXPECT_EQ(grid_->current(), (CellPos{4, 5})) << "a header click changes nothing";
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(GridTest, MouseSelectsRanges) {
  MakeAreaTable();
  Click(2, 3);
  DragTo(4, 6);
  EXPECT_EQ(grid_->selection(), (CellRange{2, 3, 4, 6}));
  // Dragging to 1:2, above and left of the anchor 2:3, gives a normalised range: the anchor
  // becomes the bottom right, {1, 2, 2, 3}.
  DragTo(1, 2);
  EXPECT_EQ(grid_->selection(), (CellRange{1, 2, 2, 3})) << "dragging back past the anchor";
  DragTo(0, 9);  // over the fixed column: clamps to the first body column
  EXPECT_EQ(grid_->selection(), (CellRange{1, 3, 2, 9}));

  Click(5, 5);
  // Shift+click extends from the current cell 5:5 instead of moving it.
  Click(7, 8, Qt::ShiftModifier);
  EXPECT_EQ(grid_->selection(), (CellRange{5, 5, 7, 8})) << "Shift+click extends";
}

TEST_F(GridTest, ShiftArrowsExtendTheSelectionAndPlainArrowsCollapseIt) {
  MakeAreaTable();
  ASSERT_TRUE(grid_->gotoCell(3, 4));
  // From 3:4, two Shift+Right and one Shift+Down move the free end to 5:5. The next two Shift+Up
  // take it to row 3, across the anchor row 4.
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(grid_->selection(), (CellRange{3, 4, 5, 5}));
  Key(Qt::Key_Up, Qt::ShiftModifier);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(grid_->selection(), (CellRange{3, 3, 5, 4}));
  // The second Up would go to row 1, a fixed row, so the end stays on row 2.
  Key(Qt::Key_Up, Qt::ShiftModifier);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(grid_->selection(), (CellRange{3, 2, 5, 4})) << "stops at the fixed rows";
  Key(Qt::Key_Left);
  EXPECT_EQ(grid_->selection().left, grid_->selection().right);
  EXPECT_EQ(grid_->selection().top, grid_->selection().bottom);
}

TEST_F(GridTest, KeysMoveTheCurrentCell) {
  MakeAreaTable(300, 200);  // about six body rows show
  struct Case {
    const char* what;
    CellPos from;
    int key;
    Qt::KeyboardModifiers modifiers;
    CellPos expected;
  };
  // The area table's body is columns 1-13 and rows 2-13. Home and End go to the row's first and
  // last body column; with Ctrl, they go to the body's corners.
  const std::vector<Case> cases = {
      {"right", {3, 4}, Qt::Key_Right, Qt::NoModifier, {4, 4}},
      {"left", {3, 4}, Qt::Key_Left, Qt::NoModifier, {2, 4}},
      {"left stops at the fixed column", {1, 4}, Qt::Key_Left, Qt::NoModifier, {1, 4}},
      {"up stops at the fixed rows", {3, 2}, Qt::Key_Up, Qt::NoModifier, {3, 2}},
      {"down stops at the last row", {3, 13}, Qt::Key_Down, Qt::NoModifier, {3, 13}},
      {"right stops at the last column", {13, 4}, Qt::Key_Right, Qt::NoModifier, {13, 4}},
      {"Home", {7, 5}, Qt::Key_Home, Qt::NoModifier, {1, 5}},
      {"End", {7, 5}, Qt::Key_End, Qt::NoModifier, {13, 5}},
      {"Ctrl+Home", {7, 5}, Qt::Key_Home, Qt::ControlModifier, {1, 2}},
      {"Ctrl+End", {7, 5}, Qt::Key_End, Qt::ControlModifier, {13, 13}},
      {"PgDn stops at the last row", {2, 10}, Qt::Key_PageDown, Qt::NoModifier, {2, 13}},
      {"PgUp stops at the first body row", {2, 4}, Qt::Key_PageUp, Qt::NoModifier, {2, 2}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(grid_->gotoCell(c.from.col, c.from.row));
    Key(c.key, c.modifiers);
    EXPECT_EQ(grid_->current(), c.expected) << c.what;
    EXPECT_FALSE(widget_->cellRect(c.expected.col, c.expected.row).isEmpty())
        << c.what << ": scrolled into view";
  }
  // With about six body rows visible, one page down from row 2 lands between rows 5 and 12, and
  // Page Up returns exactly to row 2.
  ASSERT_TRUE(grid_->gotoCell(2, 2));
  Key(Qt::Key_PageDown);
  const int pageRow = grid_->current().row;
  EXPECT_GT(pageRow, 4) << "a page is more than a row or two";
  EXPECT_LT(pageRow, 13);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(grid_->current().row, 2);
}

TEST_F(GridTest, KeyboardMovesKeepTheCurrentCellWhollyInView) {
  struct Step {
    const char* what;
    std::function<void()> keys;
  };
  // Builds a step that captures the key and modifiers by value, so the lambda outlives this call.
  const auto press = [this](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [=, this] { Key(key, modifiers); };
  };
  // Steps run in order on one grid, each from where the last left the current cell. The typing
  // steps open an editor only in the sheet; in the area table only their keys move.
  const Step steps[] = {
      {"Down past the bottom",
       [this] {
         for (int i = 0; i < 30; ++i)
           Key(Qt::Key_Down);
       }},
      {"Page Down", press(Qt::Key_PageDown)},
      {"End", press(Qt::Key_End)},
      {"Ctrl+End", press(Qt::Key_End, Qt::ControlModifier)},
      {"Page Up", press(Qt::Key_PageUp)},
      {"Ctrl+Home", press(Qt::Key_Home, Qt::ControlModifier)},
      {"Shift+Down past the bottom",
       [this] {
         for (int i = 0; i < 25; ++i)
           Key(Qt::Key_Down, Qt::ShiftModifier);
       }},
      {"Right", press(Qt::Key_Right)},
      {"Tab through a row and on",
       [this] {
         for (int i = 0; i < 9; ++i)
           Key(Qt::Key_Tab);
       }},
      {"typing, then Down in the editor",
       [this] {
         Type("7");
         for (int i = 0; i < 20; ++i)
           Key(Qt::Key_Down);
       }},
      {"typing, then Tab in the editor",
       [this] {
         Type("8");
         for (int i = 0; i < 8; ++i)
           Key(Qt::Key_Tab);
       }},
      {"Shift+Tab back",
       [this] {
         for (int i = 0; i < 9; ++i)
           Key(Qt::Key_Backtab, Qt::ShiftModifier);
       }},
      {"Up past the top",
       [this] {
         for (int i = 0; i < 40; ++i)
           Key(Qt::Key_Up);
       }},
  };
  // The sheet, narrower than its columns and shorter than its rows; the area table, small.
  for (const bool sheet : {true, false}) {
    if (sheet) {
      // Each run builds a fresh grid and widget, so the area table does not inherit the sheet's
      // position.
      MakeSheet(60, 400, 300);
    } else {
      MakeAreaTable(200, 150);
    }
    for (const Step& step : steps) {
      step.keys();
      // Lets scrolling triggered by the keys settle before the cell's rectangle is measured.
      QApplication::processEvents();
      const CellPos current = grid_->current();
      const QRect cell = widget_->cellRect(current.col, current.row);
      EXPECT_FALSE(cell.isEmpty()) << (sheet ? "sheet: " : "table: ") << step.what;
      // The whole cell rectangle must lie in the viewport; a partly visible cell fails.
      EXPECT_TRUE(widget_->viewport()->rect().contains(cell))
          << (sheet ? "sheet: " : "table: ") << step.what << ": cell " << current.col << ":"
          << current.row;
    }
  }
}

TEST_F(GridTest, DoubleClickReportsTheCellAfterMakingItCurrent) {
  MakeAreaTable();
  std::vector<CellPos> reported;
  CellPos currentWhenReported{-1, -1};
  // The slot records the current cell at emission time, so the double-clicked cell must already be
  // current when the signal fires.
  QObject::connect(widget_.get(), &GridWidget::cellDoubleClicked, [&](int col, int row) {
    reported.push_back({col, row});
    currentWhenReported = grid_->current();
  });
  DoubleClick(5, 6);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], (CellPos{5, 6}));
  EXPECT_EQ(currentWhenReported, (CellPos{5, 6}));
  // 5:0 is in a fixed row, so no report is made and no editor opens.
  DoubleClick(5, 0);
  EXPECT_EQ(reported.size(), 1u) << "a header is not a cell to report";
  EXPECT_EQ(Editor(), nullptr) << "the area table has no editor";
}

TEST_F(GridTest, TypingIntoAGridWithoutEditingChangesNothing) {
  MakeAreaTable();
  ASSERT_TRUE(grid_->gotoCell(3, 4));
  // None of these keys opens an editor in the area table, Return and F2 included.
  for (int key : {Qt::Key_5, Qt::Key_A, Qt::Key_F2, Qt::Key_Return, Qt::Key_Space}) {
    Key(key);
    EXPECT_EQ(Editor(), nullptr);
  }
  Type("12");
  EXPECT_EQ(grid_->cell(3, 4), "3:4");
  QApplication::clipboard()->setText("x");
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(grid_->cell(3, 4), "3:4") << "no paste either";
}

TEST_F(GridTest, TypingReplacesTheTextAndEnterCommits) {
  MakeSheet(4);
  ASSERT_TRUE(grid_->gotoCell(2, 1));
  QSignalSpy edited(widget_.get(), &GridWidget::cellEdited);
  // The first character opens the editor with just "4", replacing the old text; the model keeps
  // "2:1" until the edit ends.
  Type("4");
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->text(), "4");
  EXPECT_EQ(grid_->cell(2, 1), "2:1") << "not written before the edit ends";
  Type(",5");
  Key(Qt::Key_Return);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(grid_->cell(2, 1), "4,5");
  // One commit emits one cellEdited, carrying column 2, then row 1.
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited.at(0).at(0).toInt(), 2);
  EXPECT_EQ(edited.at(0).at(1).toInt(), 1);
  EXPECT_EQ(grid_->current(), (CellPos{2, 1}));
  EXPECT_TRUE(widget_->hasFocus()) << "the grid takes the focus back";
}

TEST_F(GridTest, F2EnterAndDoubleClickEditTheExistingText) {
  MakeSheet(4);
  struct Case {
    const char* what;
    std::function<void()> open;
  };
  const std::vector<Case> cases = {
      {"F2", [&] { Key(Qt::Key_F2); }},
      {"Enter", [&] { Key(Qt::Key_Return); }},
      {"double-click", [&] { DoubleClick(3, 2); }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(grid_->gotoCell(3, 2));
    // The text is reset each round, since the previous round left "125".
    grid_->setCell(3, 2, "12");
    c.open();
    ASSERT_NE(Editor(), nullptr) << c.what;
    EXPECT_EQ(Editor()->text(), "12") << c.what;
    Type("5");
    Key(Qt::Key_Return);
    // The editor opens with its cursor after "12", so "5" is appended.
    EXPECT_EQ(grid_->cell(3, 2), "125") << c.what << ": typing goes to the end";
  }
}

TEST_F(GridTest, EscapeCancelsTheEdit) {
  MakeSheet(4);
  ASSERT_TRUE(grid_->gotoCell(1, 2));
  QSignalSpy edited(widget_.get(), &GridWidget::cellEdited);
  Type("99");
  Key(Qt::Key_Escape);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(grid_->cell(1, 2), "1:2");
  // Escape discards "99": nothing is written and cellEdited is not emitted.
  EXPECT_EQ(edited.count(), 0);
}

TEST_F(GridTest, TabCommitsAndMovesThroughTheCellsRowByRow) {
  MakeSheet(4);
  // The sheet's body is columns 0-6 and rows 1-3. Tab from 6:1 wraps to 0:2, and Shift+Tab from
  // 0:2 wraps back to 6:1.
  ASSERT_TRUE(grid_->gotoCell(5, 1));
  Type("a");
  Key(Qt::Key_Tab);
  EXPECT_EQ(grid_->cell(5, 1), "a");
  EXPECT_EQ(grid_->current(), (CellPos{6, 1}));
  Type("b");
  Key(Qt::Key_Tab);
  EXPECT_EQ(grid_->cell(6, 1), "b");
  EXPECT_EQ(grid_->current(), (CellPos{0, 2})) << "wraps to the next row";
  Key(Qt::Key_Tab);  // without an open editor
  EXPECT_EQ(grid_->current(), (CellPos{1, 2}));
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(grid_->current(), (CellPos{6, 1})) << "Shift+Tab wraps back";
  Type("c");
  // Shift+Tab with an open editor commits "c" to 6:1, then moves to 5:1.
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(grid_->cell(6, 1), "c");
  EXPECT_EQ(grid_->current(), (CellPos{5, 1}));
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  // After one more Shift+Tab to 4:1, Up from row 1 stays put, since row 0 is the header.
  Key(Qt::Key_Up);
  EXPECT_EQ(grid_->current(), (CellPos{4, 1})) << "never onto the header row";
}

TEST_F(GridTest, ClickingAnotherCellCommitsTheEdit) {
  MakeSheet(4);
  ASSERT_TRUE(grid_->gotoCell(1, 1));
  Type("7");
  // The click commits "7" to 1:1 before 4:3 becomes current.
  Click(4, 3);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(grid_->cell(1, 1), "7");
  EXPECT_EQ(grid_->current(), (CellPos{4, 3}));
  Type("8");
  // Down commits "8"; row 3 is the last row, so the current cell stays.
  Key(Qt::Key_Down);
  EXPECT_EQ(grid_->cell(4, 3), "8") << "an arrow commits and moves";
  EXPECT_EQ(grid_->current(), (CellPos{4, 3})) << "the last row is 3";
}

TEST_F(GridTest, FocusGoingToAnotherControlCommitsTheEdit) {
  MakeSheet(4);
  // The line edit is a child of widget_, so it is destroyed with the widget at the end of the
  // test.
  auto* other = new QLineEdit(widget_.get());
  other->setGeometry(0, 0, 30, 10);
  other->show();
  ASSERT_TRUE(grid_->gotoCell(3, 2));
  Type("42");
  // Focus leaving for another control commits the edit, and, unlike with Return, focus is not
  // pulled back to the grid.
  other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(grid_->cell(3, 2), "42");
  EXPECT_TRUE(other->hasFocus()) << "the grid does not take the focus back";
}

TEST_F(GridTest, DestroyedWidgetNeitherWritesNorListens) {
  MakeSheet(4);
  ASSERT_TRUE(grid_->gotoCell(3, 2));
  Type("5");
  ASSERT_NE(Editor(), nullptr);
  // Destroying the widget with an editor open discards the typed "5"; the model keeps "3:2".
  widget_.reset();
  EXPECT_EQ(grid_->cell(3, 2), "3:2");
  // These model changes come after the widget is gone; the test expects them to complete and
  // "after" to be read back.
  grid_->setCell(1, 1, "after");  // no observer left behind
  grid_->addRow();
  EXPECT_EQ(grid_->cell(1, 1), "after");
}

TEST_F(GridTest, FixedCellsAreNeverEdited) {
  MakeSheet(4);
  ASSERT_TRUE(grid_->gotoCell(2, 1));
  // A double-click on header 2:0 neither opens an editor nor moves the current cell, so the typed
  // "x" edits 2:1.
  DoubleClick(2, 0);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(grid_->current(), (CellPos{2, 1}));
  Type("x");
  Key(Qt::Key_Return);
  EXPECT_EQ(grid_->cell(2, 0), "2:0");
  EXPECT_EQ(grid_->cell(2, 1), "x");
}

}  // namespace
}  // namespace grid::ui::testing
