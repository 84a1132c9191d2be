/*
 * Checks the grid widget's clipboard behaviour through the real application clipboard and key
 * events. Copy writes the selection as tab-separated lines. Paste splits clipboard text back into
 * cells from the current cell, adding rows but dropping columns past the last. Inside an open
 * editor, a single-cell clip goes into the edit at the cursor, while several cells close the
 * editor and go to the grid, as outside it. Each test builds a fresh grid through GridTest, and a
 * paste is recorded as one undo step.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <optional>
#include <string>
#include <vector>

#include "grid_fixture.h"

namespace grid::ui::testing {
namespace {

TEST_F(GridTest, CopyPutsTheSelectionAsTabSeparatedLines) {
  MakeAreaTable();
  // The range covers columns 2-4 and rows 3-4. Each row becomes one line with cells joined by
  // tabs, and the last line has no trailing newline.
  ASSERT_TRUE(grid_->selectRange({2, 3}, {4, 4}));
  widget_->copySelection();
  EXPECT_EQ(QApplication::clipboard()->text(), "2:3\t3:3\t4:3\n2:4\t3:4\t4:4");
  // With no range selected, Ctrl+C copies just the current cell.
  ASSERT_TRUE(grid_->gotoCell(13, 13));
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "13:13") << "Ctrl+C in a read-only grid";
}

TEST_F(GridTest, PasteWritesFromTheCurrentCellAndGrowsRows) {
  MakeSheet(3);
  ASSERT_TRUE(grid_->gotoCell(5, 2));
  QApplication::clipboard()->setText("a\tb\tdropped\r\nc\n\nd\te\n");
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(grid_->rowCount(), 6);
  EXPECT_EQ(grid_->colCount(), 7) << "columns beyond the count are dropped";
  const std::vector<std::vector<std::string>> expected = {
      {"5:0", "6:0"}, {"5:1", "6:1"}, {"a", "b"}, {"c", ""}, {"", ""}, {"d", "e"}};
  for (int row = 0; row < 6; ++row) {
    EXPECT_EQ(grid_->cell(5, row), expected[row][0]) << "row " << row;
    EXPECT_EQ(grid_->cell(6, row), expected[row][1]) << "row " << row;
  }
  EXPECT_EQ(grid_->cell(4, 2), "4:2") << "nothing left of the current cell";
}

TEST_F(GridTest, APasteIsOneUndoStep) {
  MakeSheet(3);
  grid_->setUndoEnabled(true);
  ASSERT_TRUE(grid_->gotoCell(5, 2));
  // Three lines from row 2 need rows 2-4, so two rows are added. Undo must remove them and restore
  // the texts in a single step; redo restores 6:4 as "f".
  QApplication::clipboard()->setText("a\tb\nc\td\ne\tf\n");
  Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(grid_->rowCount(), 5);
  EXPECT_EQ(grid_->undoSteps(), 1);
  ASSERT_TRUE(widget_->undo());
  EXPECT_EQ(grid_->rowCount(), 3);
  EXPECT_EQ(grid_->cell(5, 2), "5:2");
  EXPECT_EQ(grid_->cell(6, 2), "6:2");
  ASSERT_TRUE(widget_->redo());
  EXPECT_EQ(grid_->cell(6, 4), "f");
}

TEST_F(GridTest, PasteInsideTheEditor) {
  struct Case {
    const char* name;
    QString clipboard;
    // Cells (5, 2), (6, 2) and (5, 3) afterwards, and the open editor's text if it stays open.
    std::vector<std::string> cells;
    std::optional<QString> editorText;
  };
  const Case cases[] = {
      {"several cells go into the grid as outside the editor",
       "a\tb\nc\n",
       {"a", "b", "c"},
       std::nullopt},
      {"one cell goes into the edit at the cursor", "12.5", {"5:2", "6:2", "5:3"}, "x12.5"},
      {"a spreadsheet's single cell with its line break",
       "12.5\r\n",
       {"5:2", "6:2", "5:3"},
       "x12.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds a new sheet, so earlier cases leave no text, rows or editor behind.
    MakeSheet(5);
    ASSERT_TRUE(grid_->gotoCell(5, 2));
    QApplication::clipboard()->setText(c.clipboard);
    // The first typed character opens the editor holding "x". With several cells the "x" is
    // discarded; with one cell "12.5" is inserted after it.
    Type("x");
    ASSERT_NE(Editor(), nullptr);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid_->cell(5, 2), c.cells[0]);
    EXPECT_EQ(grid_->cell(6, 2), c.cells[1]);
    EXPECT_EQ(grid_->cell(5, 3), c.cells[2]);
    EXPECT_EQ(grid_->rowCount(), 5);
    if (c.editorText) {
      ASSERT_NE(Editor(), nullptr);
      EXPECT_EQ(Editor()->text(), *c.editorText);
    } else {
      EXPECT_EQ(Editor(), nullptr);
      EXPECT_EQ(QApplication::focusWidget(), widget_.get());
    }
  }
}

TEST_F(GridTest, TheEditorsMenuPastesAsCtrlVDoes) {
  MakeSheet(5);
  ASSERT_TRUE(grid_->gotoCell(5, 2));
  QApplication::clipboard()->setText("a\tb\nc\n");
  Type("x");
  QLineEdit* editor = Editor();
  ASSERT_NE(editor, nullptr);
  // The menu runs its own loop: choose Paste by its mnemonic once it is up.
  QTimer::singleShot(0, [] {
    if (QWidget* menu = QApplication::activePopupWidget(); menu != nullptr) {
      QTest::keyClick(menu, Qt::Key_P);
    }
  });
  // Through the window, as the window system delivers it: a right press opens the menu.
  QTest::mouseClick(editor->window()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                    editor->mapTo(editor->window(), editor->rect().center()));
  EXPECT_EQ(grid_->cell(5, 2), "a");
  EXPECT_EQ(grid_->cell(6, 2), "b");
  EXPECT_EQ(grid_->cell(5, 3), "c");
  // The menu's Paste closes the editor, as Ctrl+V does with several cells.
  EXPECT_EQ(Editor(), nullptr);
}

TEST_F(GridTest, CopyThenPasteRoundTrips) {
  MakeSheet(5);
  // Columns 0-2 of rows 1-2 are copied. Pasting them at 3:3 fills columns 3-5 of rows 3-4. Row 4
  // is the sheet's last of five rows, so nothing grows.
  ASSERT_TRUE(grid_->selectRange({0, 1}, {2, 2}));
  widget_->copySelection();
  ASSERT_TRUE(grid_->gotoCell(3, 3));
  widget_->paste();
  EXPECT_EQ(grid_->cell(3, 3), "0:1");
  EXPECT_EQ(grid_->cell(5, 4), "2:2");
  EXPECT_EQ(grid_->rowCount(), 5);
}

}  // namespace
}  // namespace grid::ui::testing
