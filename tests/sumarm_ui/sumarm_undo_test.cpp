// Undo and redo in the specification window, driven by keys sent to the focus widget and
// clicks on the buttons, as a person works.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "grid/ui/grid_widget.h"
#include "platform/application.h"
#include "platform/glyph_button.h"
#include "platform/message_dialog.h"
#include "sumarm/ui/sheet_actions.h"
#include "sumarm/ui/sumarm.h"
#include "sumarm/ui/workbook_commands.h"
#include "tests/qt_main/shown_errors.h"
#include "tests/sumarm/sheet_test_support.h"

namespace {

using platform::testing_support::ShownErrors;
using sumarm::testing_support::Capture;
using sumarm::testing_support::SheetState;

class SumarmUndo : public testing::Test {
 protected:
  SumarmUndo() {
    platform::SetMessageHook(
        [](const platform::MessageRequest&) { return platform::MessageResult::Ok; });
    form_.show();
    form_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form_));
  }
  ~SumarmUndo() override { platform::SetMessageHook({}); }

  grid::CellGrid& sheet() { return form_.sheet(); }

  // A cell scrolled out of view has an empty rectangle and a click at its centre would hit another
  // cell, so the helper stops before clicking.
  void clickCell(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QRect cell = form_.StringGrid1->cellRect(col, row);
    ASSERT_FALSE(cell.isEmpty()) << col << ":" << row << " is not in view";
    QTest::mouseClick(form_.StringGrid1->viewport(), Qt::LeftButton, modifiers, cell.center());
  }
  // Each character is a separate key click sent to whatever has focus at that moment; the first
  // character can open the cell's editor, which then takes focus and receives the rest.
  static void type(const QString& text) {
    for (const QChar character : text) {
      QTest::keyClicks(QApplication::focusWidget(), QString(character));
    }
  }
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
  static void undoKey() { press(Qt::Key_Z, Qt::ControlModifier); }

  // Five data rows of r bars of 12 mm, r * 100 cm long, and the totals row; nothing to undo.
  void fillRows() {
    // Row 0 keeps its header, rows 1 to 5 get data and row 6 is left for the totals; row 3, for
    // example, gets "3", "12" and "300".
    sheet().setRowCount(7);
    for (int row = 1; row < 6; ++row) {
      sheet().setCell(0, row, std::to_string(row));
      sheet().setCell(1, row, "12");
      sheet().setCell(2, row, std::to_string(row * 100));
    }
    // Without this the setCell calls above would be undo steps, and an undo in a test could go
    // back past the filled rows.
    sheet().clearUndoHistory();
  }

  // Members are built in declaration order and destroyed in reverse, so this recorder exists
  // before the form is built and still exists while it is destroyed.
  platform::testing_support::RecordShownErrors recordErrors_;
  QWidget mainWindow_;
  TSumarm_Form form_;
};

// Each committed cell is one undo step, and an undo or redo also moves the current cell to the
// cell it changes.
TEST_F(SumarmUndo, TypedCellsAreUndoneAndRedoneByKeys) {
  clickCell(1, 1);
  type(QStringLiteral("12"));
  // Tab commits "12" and moves to the next column of the same row, which the assertions below
  // confirm.
  press(Qt::Key_Tab);
  type(QStringLiteral("350"));
  press(Qt::Key_Return);
  ASSERT_EQ(sheet().cell(1, 1), "12");
  ASSERT_EQ(sheet().cell(2, 1), "350");
  EXPECT_TRUE(form_.hasUnsavedChanges());

  undoKey();
  EXPECT_EQ(sheet().cell(2, 1), "");
  EXPECT_EQ(sheet().cell(1, 1), "12");
  EXPECT_EQ(sheet().current(), (grid::CellPos{2, 1}));
  undoKey();
  EXPECT_EQ(sheet().cell(1, 1), "");
  EXPECT_EQ(sheet().current(), (grid::CellPos{1, 1}));
  // Undoing every step brings the sheet back to its starting state, so it no longer counts as
  // changed.
  EXPECT_FALSE(form_.hasUnsavedChanges()) << "back to the sheet as it started";
  undoKey();  // nothing left: nothing happens
  // The header cell is unchanged, which shows the extra undo touched nothing.
  EXPECT_EQ(sheet().cell(0, 0), "бр");

  // Ctrl+Y and Ctrl+Shift+Z both redo, one step each.
  press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(sheet().cell(1, 1), "12");
  press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(sheet().cell(2, 1), "350");
  EXPECT_TRUE(form_.hasUnsavedChanges());

  // A new change after an undo: the undone step cannot come back.
  undoKey();
  clickCell(0, 1);
  type(QStringLiteral("5"));
  press(Qt::Key_Return);
  // The new "5" cleared the redo history, so this redo finds nothing and (2,1) stays empty.
  press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(sheet().cell(2, 1), "");
  EXPECT_EQ(sheet().cell(0, 1), "5");
  EXPECT_TRUE(ShownErrors().empty());
}

// While a cell's QLineEdit has focus, Ctrl+Z and Ctrl+Y reach the edit's own undo, not the
// sheet's.
TEST_F(SumarmUndo, WhileEditingTheKeysBelongToTheEdit) {
  clickCell(0, 1);
  type(QStringLiteral("5"));
  press(Qt::Key_Return);
  clickCell(1, 1);
  type(QStringLiteral("12"));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr) << "typing opens the cell's edit";

  undoKey();
  EXPECT_NE(editor->text(), QStringLiteral("12")) << "the edit's own undo";
  EXPECT_EQ(QApplication::focusWidget(), editor) << "the edit stays open";
  EXPECT_EQ(sheet().cell(0, 1), "5") << "the sheet's last step stays";
  press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), QStringLiteral("12"));
  EXPECT_EQ(sheet().cell(0, 1), "5");

  // Return commits the edit as a single sheet step, which the next undo removes without touching
  // the earlier "5".
  press(Qt::Key_Return);
  EXPECT_EQ(sheet().cell(1, 1), "12");
  undoKey();
  EXPECT_EQ(sheet().cell(1, 1), "");
  EXPECT_EQ(sheet().cell(0, 1), "5");
}

TEST_F(SumarmUndo, RemovedRowsComeBackWithTheirSelection) {
  fillRows();
  clickCell(1, 2);
  // The shift-click extends the selection from (1,2) to (0,4), so it covers rows 2 to 4.
  clickCell(0, 4, Qt::ShiftModifier);
  const SheetState before = Capture(sheet());
  ASSERT_EQ(before.selection, (grid::CellRange{0, 2, 1, 4}));

  QTest::mouseClick(form_.BitBtn4, Qt::LeftButton);  // "Изтрий избрания ред"
  const SheetState after = Capture(sheet());
  // Three selected rows are removed, so seven rows become four.
  ASSERT_EQ(sheet().rowCount(), 4);

  undoKey();  // the focus is on the button now: the keys work anywhere in the window
  // Capture holds more than the cell texts: the undo must restore the removed rows and also the
  // selection.
  EXPECT_EQ(Capture(sheet()), before);
  press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Capture(sheet()), after);
  EXPECT_TRUE(ShownErrors().empty());
}

// Each of the seven buttons must make exactly one undo step: one undo gives back the exact state
// before the click, and one redo gives back the state after it.
TEST_F(SumarmUndo, EveryButtonCommandIsOneStep) {
  const QAbstractButton* const buttons[] = {form_.BitBtn4,  form_.BitBtn9,  form_.BitBtn8,
                                            form_.BitBtn12, form_.BitBtn13, form_.BitBtn6,
                                            form_.BitBtn7};
  for (const QAbstractButton* button : buttons) {
    SCOPED_TRACE(button->text().toStdString());
    // Refilling on each pass also clears the undo history, so steps from the previous button
    // cannot pile up.
    fillRows();
    clickCell(1, 3);
    const SheetState before = Capture(sheet());
    // QTest::mouseClick takes a non-const widget.
    QTest::mouseClick(const_cast<QAbstractButton*>(button), Qt::LeftButton);
    const SheetState after = Capture(sheet());
    ASSERT_NE(after, before);
    undoKey();
    EXPECT_EQ(Capture(sheet()), before);
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Capture(sheet()), after);
  }
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(SumarmUndo, TheCurrentCellComesBackIntoView) {
  sheet().setRowCount(400);
  clickCell(1, 1);
  // Ctrl+End moves to the last cell of the 400-row sheet, (6,399).
  press(Qt::Key_End, Qt::ControlModifier);
  type(QStringLiteral("far"));
  press(Qt::Key_Return);
  ASSERT_EQ(sheet().cell(6, 399), "far");
  press(Qt::Key_Home, Qt::ControlModifier);
  // This checks that Ctrl+Home really scrolled the edited cell out of view before the undo is
  // tried.
  ASSERT_TRUE(form_.StringGrid1->cellRect(6, 399).isEmpty());

  undoKey();
  EXPECT_EQ(sheet().cell(6, 399), "");
  EXPECT_EQ(sheet().current(), (grid::CellPos{6, 399}));
  EXPECT_FALSE(form_.StringGrid1->cellRect(6, 399).isEmpty());
}

// A load replaces the whole sheet. Undoing it restores the previous sheet, including its seven
// columns, and redoing it brings back the loaded file in its saved state.
TEST_F(SumarmUndo, ALoadIsUndoneAsOneStep) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("other.xls"));
  grid::CellGrid other(3, 40, 0, 1);
  other.setCell(0, 0, "loaded");
  other.setCell(2, 39, "last");
  sumarm::ui::SaveSheetWorkbook(other, path);

  fillRows();
  clickCell(1, 3);
  // The focus is moved away from the grid so that the undo key goes to the window's action and not
  // to a cell edit.
  form_.Save_BitBtn->setFocus();
  const SheetState before = Capture(sheet());
  form_.loadWorkbook(path);
  ASSERT_EQ(sheet().cell(0, 0), "loaded");
  ASSERT_EQ(sheet().colCount(), 3);
  EXPECT_FALSE(form_.hasUnsavedChanges());

  undoKey();
  EXPECT_EQ(Capture(sheet()), before);
  EXPECT_EQ(sheet().colCount(), 7);
  EXPECT_TRUE(form_.hasUnsavedChanges()) << "the sheet is no longer the file loaded";
  press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(sheet().cell(2, 39), "last");
  EXPECT_FALSE(form_.hasUnsavedChanges());
  EXPECT_TRUE(ShownErrors().empty());
}

// The undo key still works after the focus moves to a button because these actions use
// Qt::WindowShortcut.
TEST_F(SumarmUndo, ActionsAreTheWindowsOwnWithTheirKeys) {
  ASSERT_NE(form_.UndoAction, nullptr);
  ASSERT_NE(form_.RedoAction, nullptr);
  EXPECT_TRUE(form_.actions().contains(form_.UndoAction));
  // First in the sheet's context menu.
  const QList<QAction*> menu = form_.sheetActions->menu()->actions();
  ASSERT_GE(menu.size(), 3);
  EXPECT_EQ(menu[0], form_.UndoAction);
  EXPECT_EQ(menu[1], form_.RedoAction);
  EXPECT_TRUE(menu[2]->isSeparator());
  EXPECT_EQ(form_.UndoAction->shortcutContext(), Qt::WindowShortcut);
  EXPECT_EQ(form_.UndoAction->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)});
  EXPECT_EQ(form_.RedoAction->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
}

}  // namespace
