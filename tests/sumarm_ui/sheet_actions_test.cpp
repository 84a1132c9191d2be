// The specification window by keyboard: every command's shortcut, the sheet's context menu
// and the tooltips, driven as a person drives them (keys to the focus widget, clicks and
// right clicks at a cell's place, Down and Enter in the menu).
#include "sumarm/ui/sheet_actions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/ui/cell_editor.h"
#include "grid/ui/grid_widget.h"
#include "main_arm/area_table.h"
#include "platform/application.h"
#include "platform/glyph_button.h"
#include "platform/locale.h"
#include "platform/message_dialog.h"
#include "sumarm/ui/sumarm.h"
#include "sumarm/ui/workbook_commands.h"
#include "tests/qt_main/shown_errors.h"

namespace {

using platform::testing_support::ShownErrors;
using sumarm::ui::SheetActions;

void Press(QKeyCombination key) {
  // Sends the key to whichever widget has the focus at that moment, as a real keyboard would. So
  // the same call reaches the sheet, an open cell edit or the check box.
  QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
}

void Type(const QString& text) {
  // Sends one character at a time and looks up the focus each time. The first key typed in the
  // sheet opens a cell edit, and the rest must go to that edit.
  for (const QChar character : text) {
    QTest::keyClicks(QApplication::focusWidget(), QString(character));
  }
}

QMenu* OpenMenu() {
  // The open popup as a menu, or null when no menu is open.
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Down in the open menu until `item` is highlighted, then Enter.
void ChooseByKeys(QMenu* menu, const QAction* item) {
  // Stops after 30 presses, so an item the menu lacks fails the assertion instead of looping
  // forever.
  for (int presses = 0; menu->activeAction() != item && presses < 30; ++presses) {
    QTest::keyClick(menu, Qt::Key_Down);
  }
  ASSERT_EQ(menu->activeAction(), item) << item->text().toStdString();
  QTest::keyClick(menu, Qt::Key_Return);
}

// Everything a command can change.
struct Snapshot {
  // The snapshot is compared whole, so two ways of running a command agree only if every field
  // does. Cells are stored row by row, each row closed by "|" so row boundaries count in the
  // comparison.
  std::vector<std::string> cells;
  grid::CellPos current;
  grid::CellRange selection;
  bool manualMode = true;
  QPoint windowPos;
  QPoint mainWindowPos;
  // The bytes at the current save path; empty when no file is there yet.
  QByteArray savedFile;
  // Counts of error boxes and message boxes shown so far.
  std::size_t errors = 0;
  std::size_t messages = 0;
  bool operator==(const Snapshot&) const = default;
};

// The four ways a command is run: its button, its shortcut with the focus in the sheet, its
// shortcut with the focus on the check box, and its context menu item.
enum class Path { Button, KeysInSheet, KeysOnOtherControl, Menu };

class SheetActionsTest : public testing::Test {
 protected:
  SheetActionsTest() {
    // The C locale and reloaded format settings fix the number format that the commands read and
    // write.
    QLocale::setDefault(QLocale::c());
    platform::ReloadFormatSettings();
    // Counts each message box and answers Ok at once, so no dialog blocks a test.
    platform::SetMessageHook([this](const platform::MessageRequest&) {
      ++messages_;
      return platform::MessageResult::Ok;
    });
    // A save dialog returns savePath_ and any other dialog returns loadPath_, without showing
    // anything.
    TSumarm_Form::SetFileDialogHook([this](QFileDialog& dialog) {
      return dialog.acceptMode() == QFileDialog::AcceptSave ? savePath_ : loadPath_;
    });
    main_arm::ConfigureAreaTable(areaTable_, {{227, 227, 227}, {255, 255, 255}, {255, 255, 255}});
    main_arm::FillAreaTable(areaTable_, U'.');
    areaTable_.gotoCell(5, 5);  // 5 bars of 12 mm
    mainWindow_.resize(560, 380);
  }
  ~SheetActionsTest() override {
    // The form goes first, while the hooks still point at this fixture. The hooks are cleared
    // afterwards so nothing later calls into a destroyed fixture.
    form_.reset();
    TSumarm_Form::SetFileDialogHook({});
    platform::SetMessageHook({});
  }

  // A new, shown and active window over a filled 5-row sheet.
  TSumarm_Form& NewWindow(bool manualMode = true) {
    // The previous window is destroyed before the new one is made, so only one window exists at a
    // time.
    form_.reset();
    form_ = std::make_unique<TSumarm_Form>();
    form_->setMainWindow(&mainWindow_, &areaTable_);
    mainWindow_.move(0, 0);
    grid::CellGrid& sheet = form_->sheet();
    // Five rows: the header, three data rows and an empty last row.
    sheet.setRowCount(5);
    const std::vector<std::vector<std::string>> rows = {
        {"5", "12", "350", "5.65", "0.89"},
        {"3", "16", "200", "6.03", "1.58"},
        {"2", "10", "100", "1.57", "0.62"},
    };
    // Fills data rows 1 to 3, columns 0 to 4.
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 5; ++col) {
        sheet.setCell(col, row + 1, rows[row][col]);
      }
    }
    // Checked means manual mode; Take reads the mode from this box.
    form_->CheckBox1->setChecked(manualMode);
    form_->show();
    form_->activateWindow();
    // Keys go to the focus widget, so the window must be active before any key is sent.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    return *form_;
  }

  void ClickCell(int col, int row) {
    const QRect cell = form_->StringGrid1->cellRect(col, row);
    // cellRect is empty for a cell out of view, and a click there would miss the cell.
    ASSERT_FALSE(cell.isEmpty()) << col << ":" << row << " is not in view";
    QTest::mouseClick(form_->StringGrid1->viewport(), Qt::LeftButton, {}, cell.center());
  }

  // A right click as the windowing system delivers it, which is what raises the context
  // menu event.
  void RightClickCell(int col, int row) {
    QWidget* viewport = form_->StringGrid1->viewport();
    const QRect cell = form_->StringGrid1->cellRect(col, row);
    ASSERT_FALSE(cell.isEmpty()) << col << ":" << row << " is not in view";
    // The window handle takes positions in the form's coordinates, so the cell centre is mapped
    // there from the viewport.
    QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {},
                      viewport->mapTo(form_.get(), cell.center()));
  }

  Snapshot Take() const {
    Snapshot shot;
    const grid::CellGrid& sheet = form_->sheet();
    for (int row = 0; row < sheet.rowCount(); ++row) {
      for (int col = 0; col < sheet.colCount(); ++col) {
        shot.cells.push_back(sheet.cell(col, row));
      }
      shot.cells.emplace_back("|");
    }
    shot.current = sheet.current();
    shot.selection = sheet.selection();
    shot.manualMode = form_->CheckBox1->isChecked();
    shot.windowPos = form_->pos();
    shot.mainWindowPos = mainWindow_.pos();
    // Reading the file's bytes makes the results of a save comparable between paths.
    QFile saved(savePath_);
    if (saved.open(QIODevice::ReadOnly)) {
      shot.savedFile = saved.readAll();
    }
    shot.errors = ShownErrors().size();
    shot.messages = messages_;
    return shot;
  }

  // Temporary folder for the saved and loaded workbooks, removed with the fixture.
  QTemporaryDir dir_;
  QString savePath_;
  QString loadPath_;
  int messages_ = 0;
  // Records the error boxes shown while the fixture lives.
  platform::testing_support::RecordShownErrors recordErrors_;
  // The area table handed to each new window, filled in the constructor.
  grid::CellGrid areaTable_{1, 1};
  QWidget mainWindow_;  // outlives the windows it owns
  std::unique_ptr<TSumarm_Form> form_;
};

// Each command run by its button, by its shortcut with the focus in the sheet or on another
// control, and from the context menu by keys: the same result every way, and not nothing.
TEST_F(SheetActionsTest, EveryWayRunsTheButtonsCommand) {
  struct Case {
    const char* name;
    const char* button;
    // The SheetActions member from which the menu path reads the case's item.
    QAction* SheetActions::*action;
    QKeyCombination key;
    bool manualMode;
  };
  // F9 runs whichever compute the mode selects: BitBtn6 in manual mode, BitBtn3 in table mode.
  // Adding from the table is tried in table mode, where its menu item is enabled.
  const Case cases[] = {
      {"remove row", "BitBtn4", &SheetActions::removeRows, Qt::CTRL | Qt::Key_Minus, true},
      {"remove row by Ctrl+Delete", "BitBtn4", &SheetActions::removeRows, Qt::CTRL | Qt::Key_Delete,
       true},
      {"insert above", "BitBtn9", &SheetActions::insertAbove, Qt::ALT | Qt::SHIFT | Qt::Key_Up,
       true},
      {"insert below", "BitBtn8", &SheetActions::insertBelow, Qt::ALT | Qt::SHIFT | Qt::Key_Down,
       true},
      {"move up", "BitBtn12", &SheetActions::moveUp, Qt::ALT | Qt::Key_Up, true},
      {"move down", "BitBtn13", &SheetActions::moveDown, Qt::ALT | Qt::Key_Down, true},
      {"manual compute", "BitBtn6", &SheetActions::compute, QKeyCombination(Qt::Key_F9), true},
      {"table compute", "BitBtn3", &SheetActions::compute, QKeyCombination(Qt::Key_F9), false},
      {"add from table", "BitBtn1", &SheetActions::addFromTable, Qt::CTRL | Qt::Key_T, false},
      {"clear", "BitBtn7", &SheetActions::clear, Qt::CTRL | Qt::SHIFT | Qt::Key_Delete, true},
      {"arrange", "BitBtn10", &SheetActions::arrange, Qt::CTRL | Qt::Key_R, true},
      {"save", "Save_BitBtn", &SheetActions::save, Qt::CTRL | Qt::Key_S, true},
      {"load", "BitBtn5", &SheetActions::load, Qt::CTRL | Qt::Key_O, true},
  };
  ASSERT_TRUE(dir_.isValid());
  loadPath_ = dir_.filePath(QStringLiteral("load.xls"));
  {
    // A small workbook written to loadPath_ so the load command has a file to read.
    grid::CellGrid workbook(3, 2);
    workbook.setCell(0, 0, "loaded");
    workbook.setCell(2, 1, "7");
    sumarm::ui::SaveSheetWorkbook(workbook, loadPath_);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Snapshot> results;
    Snapshot before;
    for (const Path path :
         {Path::Button, Path::KeysInSheet, Path::KeysOnOtherControl, Path::Menu}) {
      // Each path saves to a file of its own, so a file saved by an earlier path cannot make this
      // path's snapshot look right.
      savePath_ = dir_.filePath(QStringLiteral("saved%1.xls").arg(static_cast<int>(path)));
      // A new window per path, so every path starts from the same sheet.
      TSumarm_Form& form = NewWindow(c.manualMode);
      // Makes cell (2, 2) current and gives the sheet the focus.
      ClickCell(2, 2);
      ASSERT_EQ(QApplication::focusWidget(), form.StringGrid1);
      if (path == Path::Button) {
        // The state before the command is taken once, since every path starts from the same window
        // state.
        before = Take();
      }
      QAction* action = form.sheetActions->*(c.action);
      switch (path) {
        case Path::Button:
          QTest::mouseClick(form.findChild<QAbstractButton*>(QString::fromLatin1(c.button)),
                            Qt::LeftButton);
          break;
        case Path::KeysInSheet:
          Press(c.key);
          break;
        case Path::KeysOnOtherControl:
          // Two clicks give the check box the focus and leave the mode as it was.
          QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
          QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
          ASSERT_EQ(QApplication::focusWidget(), form.CheckBox1);
          Press(c.key);
          break;
        case Path::Menu:
          // The right click lands on the cell that is already current, so opening the menu does
          // not move the current cell.
          RightClickCell(2, 2);
          ASSERT_NE(OpenMenu(), nullptr);
          ChooseByKeys(OpenMenu(), action);
          // Choosing an item must close the menu.
          EXPECT_EQ(OpenMenu(), nullptr);
          break;
      }
      // Lets any queued work of the command finish before the snapshot.
      QApplication::processEvents();
      results.push_back(Take());
    }
    // Indices follow the order of Path: 0 is the button, 1 keys in the sheet, 2 keys on the check
    // box, 3 the menu.
    EXPECT_FALSE(results[0] == before) << "the button changed nothing";
    EXPECT_TRUE(results[1] == results[0]) << "shortcut in the sheet";
    EXPECT_TRUE(results[2] == results[0]) << "shortcut on the check box";
    EXPECT_TRUE(results[3] == results[0]) << "menu";
  }
  // No path of any case may show a message box or an error.
  EXPECT_EQ(messages_, 0);
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(SheetActionsTest, ContextMenuListsEveryCommandWithItsKeys) {
  // One string per item: its text, a tab and its shortcut as the platform shows it, plus " (off)"
  // for a disabled item. A separator becomes "--".
  const auto menuItems = [] {
    std::vector<std::string> items;
    for (const QAction* item : OpenMenu()->actions()) {
      items.push_back(item->isSeparator() ? "--"
                                          : (item->text() + QLatin1Char('\t') +
                                             item->shortcut().toString(QKeySequence::NativeText) +
                                             (item->isEnabled() ? "" : " (off)"))
                                                .toStdString());
    }
    return items;
  };
  const std::vector<std::string> manualMode = {
      "Отмени\tCtrl+Z",
      "Повтори\tCtrl+Y",
      "--",
      "Копирай\tCtrl+C",
      "Постави\tCtrl+V",
      "--",
      "Insert Above\tAlt+Shift+Up",
      "Insert Below\tAlt+Shift+Down",
      "Изтрий избрания ред\tCtrl+-",
      "--",
      "Move Row Up\tAlt+Up",
      "Move Row Down\tAlt+Down",
      "--",
      "Изчисли (ръчно въвеждане диаметър, дължина в см)\tF9",
      "Добави от таблицата\tCtrl+T (off)",
      "--",
      "Clear\tCtrl+Shift+Del",
      "Arrange\tCtrl+R",
      "--",
      "Четене…\tCtrl+O",
      "Запис…\tCtrl+S",
      "--",
      "Печат…\tCtrl+P",
      "Експорт в PDF…\tCtrl+Shift+P",
  };
  // Table mode differs only in items 13 and 14: the compute item's text, and an add-from-table
  // item that is enabled.
  std::vector<std::string> tableMode = manualMode;
  tableMode[13] = "Изчисли\tF9";
  tableMode[14] = "Добави от таблицата\tCtrl+T";

  // Manual mode first.
  NewWindow(true);
  RightClickCell(3, 3);
  ASSERT_NE(OpenMenu(), nullptr);
  EXPECT_EQ(menuItems(), manualMode);
  EXPECT_EQ(form_->sheet().current(), (grid::CellPos{3, 3})) << "the cell clicked is current";
  QTest::keyClick(OpenMenu(), Qt::Key_Escape);
  EXPECT_EQ(OpenMenu(), nullptr);

  // A click on the check box turns manual mode off.
  QTest::mouseClick(form_->CheckBox1, Qt::LeftButton);
  RightClickCell(1, 2);
  ASSERT_NE(OpenMenu(), nullptr);
  EXPECT_EQ(menuItems(), tableMode);
  QTest::keyClick(OpenMenu(), Qt::Key_Escape);
}

TEST_F(SheetActionsTest, RightClickInsideTheSelectionKeepsIt) {
  NewWindow();
  // A click and a shift-click select columns 0 to 1 of rows 1 to 3.
  ClickCell(0, 1);
  QTest::mouseClick(form_->StringGrid1->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    form_->StringGrid1->cellRect(1, 3).center());
  const grid::CellRange selected = form_->sheet().selection();
  ASSERT_EQ(selected, (grid::CellRange{0, 1, 1, 3}));
  // Cell (1, 2) lies inside the selection, so the right click keeps it.
  RightClickCell(1, 2);
  ASSERT_NE(OpenMenu(), nullptr);
  EXPECT_EQ(form_->sheet().selection(), selected);
  ChooseByKeys(OpenMenu(), form_->sheetActions->removeRows);
  // Five rows less the three selected leaves two.
  EXPECT_EQ(form_->sheet().rowCount(), 2) << "the three selected rows are removed";
}

TEST_F(SheetActionsTest, RightClickBesideAnEditEndsItKeepingTheText) {
  NewWindow();
  ClickCell(0, 1);
  // Typing on the current cell opens an edit there.
  Type(QStringLiteral("9"));
  ASSERT_TRUE(form_->StringGrid1->isEditing());
  // A right click on another cell commits "9" into (0, 1) and moves the current cell before the
  // menu opens.
  RightClickCell(2, 3);
  ASSERT_NE(OpenMenu(), nullptr);
  EXPECT_FALSE(form_->StringGrid1->isEditing());
  EXPECT_EQ(form_->sheet().cell(0, 1), "9");
  EXPECT_EQ(form_->sheet().current(), (grid::CellPos{2, 3}));
  QTest::keyClick(OpenMenu(), Qt::Key_Escape);
}

TEST_F(SheetActionsTest, MenuKeysOpenTheMenuAtTheCurrentCell) {
  // The two keys that open a context menu from the keyboard.
  for (const QKeyCombination key : {QKeyCombination(Qt::Key_Menu), Qt::SHIFT | Qt::Key_F10}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    NewWindow();
    ClickCell(1, 3);
    Press(key);
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // Below the cell, or above it where the screen ends.
    const QRect cell = form_->StringGrid1->cellRect(1, 3);
    EXPECT_EQ(menu->pos().x(), form_->StringGrid1->viewport()->mapToGlobal(cell.topLeft()).x());
    // Row 3's count "2" moves up to row 2, and the current cell follows it to column 1.
    ChooseByKeys(menu, form_->sheetActions->moveUp);
    EXPECT_EQ(form_->sheet().cell(0, 2), "2") << "row 3 moved up";
    EXPECT_EQ(form_->sheet().current(), (grid::CellPos{1, 2}));
  }
}

TEST_F(SheetActionsTest, MenuCopiesAndPastesAsTheClipboardKeysDo) {
  NewWindow();
  ClickCell(0, 1);
  QTest::mouseClick(form_->StringGrid1->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    form_->StringGrid1->cellRect(1, 2).center());
  // Emptied so the check cannot pass on an earlier copy.
  QGuiApplication::clipboard()->clear();
  RightClickCell(0, 1);
  ChooseByKeys(OpenMenu(), form_->sheetActions->copy);
  // Columns are joined by tabs and rows by newlines: the counts and diameters of rows 1 and 2.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("5\t12\n3\t16"));

  RightClickCell(3, 3);
  // The two-by-two block pastes from the current cell (3, 3) on, so "5" lands there and "16" at
  // (4, 4).
  ChooseByKeys(OpenMenu(), form_->sheetActions->paste);
  EXPECT_EQ(form_->sheet().cell(3, 3), "5");
  EXPECT_EQ(form_->sheet().cell(4, 4), "16");
}

// In an open cell edit a key the edit needs stays with it; a key it does not need ends the
// edit, keeping the text, and runs the command, as a click on the command's button does.
TEST_F(SheetActionsTest, CellEditKeepsItsKeysAndCommandsCommitItFirst) {
  struct Case {
    const char* name;
    QKeyCombination key;
    bool editStaysOpen;
    grid::CellPos cell;
    std::string text;  // the edit's text while it is open, else the cell's afterwards
    // Row count expected afterwards, from five at the start.
    int rows;
  };
  // After typing "12 mm" and Home the caret is at the start. Ctrl+Delete then takes the word "12 "
  // and leaves "mm". Ctrl+- commits and removes row 1, whose place row 2's "3" takes. Alt+Up
  // commits and trades row 1 with the header, so (0, 0) holds the text. Alt+Shift+Down commits and
  // adds a row below.
  const Case cases[] = {
      {"Ctrl+Delete deletes a word", Qt::CTRL | Qt::Key_Delete, true, {}, "mm", 5},
      {"Ctrl+- removes the edited row", Qt::CTRL | Qt::Key_Minus, false, {0, 1}, "3", 4},
      {"Alt+Up moves it above", Qt::ALT | Qt::Key_Up, false, {0, 0}, "12 mm", 5},
      {"Alt+Shift+Down inserts below",
       Qt::ALT | Qt::SHIFT | Qt::Key_Down,
       false,
       {0, 1},
       "12 mm",
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewWindow();
    ClickCell(0, 1);
    Type(QStringLiteral("12 mm"));
    ASSERT_TRUE(form_->StringGrid1->isEditing());
    // Home puts the caret before "12", so a word-wise delete has a word to take.
    Press(QKeyCombination(Qt::Key_Home));
    Press(c.key);
    EXPECT_EQ(form_->StringGrid1->isEditing(), c.editStaysOpen);
    if (c.editStaysOpen) {
      auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->text().toStdString(), c.text);
    } else {
      // A command that ends the edit hands the focus back to the sheet.
      EXPECT_EQ(QApplication::focusWidget(), form_->StringGrid1);
      EXPECT_EQ(form_->sheet().cell(c.cell.col, c.cell.row), c.text);
    }
    EXPECT_EQ(form_->sheet().rowCount(), c.rows);
  }
}

TEST_F(SheetActionsTest, TooltipsShowTheShortcuts) {
  NewWindow();
  // Each tooltip ends with the button's shortcuts in parentheses; the remove button lists both of
  // its keys.
  const std::pair<QAbstractButton*, const char*> tips[] = {
      {form_->BitBtn1, "Добави от таблицата (Ctrl+T)"},
      {form_->BitBtn4, "Изтрий избрания ред (Ctrl+-, Ctrl+Del)"},
      {form_->BitBtn9, "Insert Above (Alt+Shift+Up)"},
      {form_->BitBtn8, "Insert Below (Alt+Shift+Down)"},
      {form_->BitBtn12, "Move Row Up (Alt+Up)"},
      {form_->BitBtn13, "Move Row Down (Alt+Down)"},
      {form_->BitBtn3, "Изчисли (F9)"},
      {form_->BitBtn6, "Изчисли (ръчно въвеждане диаметър, дължина в см) (F9)"},
      {form_->BitBtn5, "Четене (Ctrl+O)"},
      {form_->Save_BitBtn, "Запис (Ctrl+S)"},
      {form_->BitBtn7, "Clear (Ctrl+Shift+Del)"},
      {form_->BitBtn10, "Arrange (Ctrl+R)"},
  };
  for (const auto& [button, tip] : tips) {
    EXPECT_EQ(button->toolTip().toStdString(), tip) << button->objectName().toStdString();
  }
}

// No shortcut of the window takes a key the sheet moves or selects with; one on a key a cell
// edit edits with (Ctrl+Delete, the undo keys) stays with an open edit and runs nothing there.
TEST_F(SheetActionsTest, ShortcutsLeaveTheSheetAndItsEditTheirKeys) {
  NewWindow();
  QList<QKeySequence> editingKeys;
  // The cell edit's standard keys, turned into this platform's key sequences.
  for (const QKeySequence::StandardKey key : grid::ui::CellEditor::editingKeys()) {
    editingKeys += QKeySequence::keyBindings(key);
  }
  QList<QKeySequence> sheetKeys;
  // Keys the sheet moves, edits and selects with, each one plain and with Shift, Ctrl and
  // Ctrl+Shift.
  for (const Qt::Key key :
       {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
        Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return,
        Qt::Key_Enter, Qt::Key_F2, Qt::Key_Escape, Qt::Key_Space}) {
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
      sheetKeys.append(QKeySequence(QKeyCombination(modifiers, key)));
    }
  }

  const SheetActions& actions = *form_->sheetActions;
  std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> runs;
  QList<QKeySequence> sharedWithTheEdit;
  for (QAction* action : form_->actions()) {
    if (action == actions.copy || action == actions.paste) {
      continue;  // the sheet's and the edit's own keys, shown in the menu
    }
    // A spy per window action counts its runs from here to the end of the test, clicks and typing
    // included.
    runs.emplace_back(action->text(), std::make_unique<QSignalSpy>(action, &QAction::triggered));
    for (const QKeySequence& key : action->shortcuts()) {
      // No shortcut may take a sheet key.
      EXPECT_FALSE(sheetKeys.contains(key)) << key.toString().toStdString();
      if (editingKeys.contains(key)) {
        sharedWithTheEdit.append(key);
      }
    }
  }
  // The window's shortcuts on keys that edit text: removing a row, undo and redo.
  for (const QKeySequence& key :
       {QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Z),
        QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
    // Each of these must be both a window shortcut and a key of the cell edit.
    EXPECT_TRUE(sharedWithTheEdit.contains(key)) << key.toString().toStdString();
  }

  ClickCell(0, 1);
  // An open edit with two words and the caret at the start, so each shared key has text to act on.
  Type(QStringLiteral("ab cd"));
  Press(QKeyCombination(Qt::Key_Home));
  for (const QKeySequence& key : sharedWithTheEdit) {
    SCOPED_TRACE(key.toString().toStdString());
    // key[0] is the only combination in the sequence.
    Press(key[0]);
    EXPECT_TRUE(form_->StringGrid1->isEditing());
  }
  for (const auto& [text, spy] : runs) {
    // Not one action ran: every shared key went to the edit.
    EXPECT_EQ(spy->count(), 0) << text.toStdString();
  }
}

TEST_F(SheetActionsTest, RowCommandsByKeysKeepTheCurrentCellInView) {
  NewWindow();
  // 80 rows, so 40 moves carry the current cell far from row 1.
  form_->sheet().setRowCount(80);
  ClickCell(0, 1);
  QWidget* viewport = form_->StringGrid1->viewport();
  const auto inView = [&] {
    const grid::CellPos current = form_->sheet().current();
    return viewport->rect().contains(form_->StringGrid1->cellRect(current.col, current.row));
  };
  for (int i = 0; i < 40; ++i) {
    // Each Alt+Down moves the row one down and the current cell with it: 1 + 40 = 41.
    Press(Qt::ALT | Qt::Key_Down);
  }
  // Scrolling may follow in later events, so they are processed before the view is checked.
  QApplication::processEvents();
  EXPECT_EQ(form_->sheet().current().row, 41);
  EXPECT_TRUE(inView()) << "after moving a row down 40 times";
  // Ctrl+End goes to row 79, the last row. Each insert below puts the current cell on the new row,
  // so 79 + 3 = 82.
  Press(Qt::CTRL | Qt::Key_End);
  for (int i = 0; i < 3; ++i) {
    Press(Qt::ALT | Qt::SHIFT | Qt::Key_Down);
  }
  QApplication::processEvents();
  EXPECT_EQ(form_->sheet().current().row, 82);
  EXPECT_TRUE(inView()) << "after inserting below the last row";
}

// Other commands join the menu as a group, at its top or bottom, and their shortcuts work
// in the window.
TEST_F(SheetActionsTest, GroupsAddedToTheMenuAndTheWindow) {
  NewWindow();
  SheetActions& actions = *form_->sheetActions;
  std::vector<std::string> seen;  // cell (0, 1) whenever the first command runs
  // A command made from a name, its shortcuts and the function it runs; this one records cell (0,
  // 1) each time it runs.
  QAction* first =
      actions.makeCommand(QStringLiteral("Първа"), {QKeySequence(Qt::CTRL | Qt::Key_J)},
                          [&] { seen.push_back(form_->sheet().cell(0, 1)); });
  QAction* last = actions.makeCommand(QStringLiteral("Последна…"),
                                      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J)}, [] {});
  // Top puts the group above the menu's own items with a separator between. Without a place the
  // group goes to the bottom, after a separator.
  actions.addGroup({first}, sumarm::ui::MenuPlace::Top);
  actions.addGroup({last});
  const QList<QAction*> items = actions.menu()->actions();
  EXPECT_EQ(items.constFirst(), first);
  EXPECT_TRUE(items.at(1)->isSeparator());
  // The menu's own items begin with Undo.
  EXPECT_EQ(items.at(2), form_->UndoAction);
  EXPECT_TRUE(items.at(items.size() - 2)->isSeparator());
  EXPECT_EQ(items.constLast(), last);

  ClickCell(0, 1);
  // The first run, with no edit open, reads "5".
  Press(Qt::CTRL | Qt::Key_J);
  Type(QStringLiteral("12"));
  // Typing opened an edit; the shortcut commits "12" before running, so the command reads the new
  // text.
  Press(Qt::CTRL | Qt::Key_J);
  EXPECT_EQ(seen, (std::vector<std::string>{"5", "12"})) << "a cell edit ends before it runs";
  EXPECT_FALSE(form_->StringGrid1->isEditing());
}

}  // namespace
