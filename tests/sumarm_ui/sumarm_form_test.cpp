/*
 * Tests the bar specification window with gtest. The SumarmForm fixture builds one hidden form per
 * test. It routes the form's message boxes and file dialogs into hooks that record every request
 * and return answers the test sets beforehand. Tests act either by calling click() and the form's
 * methods directly or, after ShowActive, by real mouse and key events and screen grabs, and they
 * check the sheet through its cell texts. SumarmFormFiles adds a temporary directory for save and
 * load, and which file tests are built depends on whether the workbook header can be included.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "grid/ui/grid_widget.h"
#include "main_arm/area_table.h"
#include "platform/application.h"
#include "platform/glyph_button.h"
#include "platform/locale.h"
#include "platform/look.h"
#include "platform/message_dialog.h"
#include "sumarm/ui/sumarm.h"
#include "tests/qt_main/shown_errors.h"

namespace {

using Texts = std::vector<std::string>;

using platform::testing_support::ShownErrors;

// Collects one row's cell texts, left to right, across all current columns, so a narrowed sheet
// yields a shorter vector.
Texts RowTexts(const grid::CellGrid& sheet, int row) {
  Texts texts;
  for (int col = 0; col < sheet.colCount(); ++col) {
    texts.push_back(sheet.cell(col, row));
  }
  return texts;
}

// Writes texts from column 0 onward and leaves any columns past the end of the vector untouched,
// so {"5", "12", "350"} fills only count, diameter and length.
void SetRow(grid::CellGrid& sheet, int row, const Texts& texts) {
  for (int col = 0; col < static_cast<int>(texts.size()); ++col) {
    sheet.setCell(col, row, texts[col]);
  }
}

// The default locale alone is not enough: ReloadFormatSettings must follow, so that the separator
// the form reads (see DecimalSeparator) matches the new locale.
void UseLocale(const QLocale& locale) {
  QLocale::setDefault(locale);
  platform::ReloadFormatSettings();
}

// Header texts of row 0, one per column, in the order the tests index them: 0 count, 1 diameter, 2
// length, 3 As, 4 kg/1m, 5 total metres, 6 total kilograms.
const Texts kHeader{"бр", "диаметър", "дължина", "As", "kg/1m", "общо[m]", "общо[kg]"};
// Seven empty strings, matching the seven columns of a fresh sheet.
const Texts kEmptyRow(7);

// Mean length of the dark horizontal runs in `rect`: the stroke width of the text there.
double StrokeWidth(const QImage& image, const QRect& rect) {
  // Pixels with gray below 128 count as dark, so antialiased edges lighter than mid-gray are left
  // out of the width.
  int dark = 0;
  int runs = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    bool inRun = false;
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const bool isDark = qGray(image.pixel(x, y)) < 128;
      dark += isDark ? 1 : 0;
      // A run starts at each dark pixel whose left neighbour in the scan was light. For example,
      // the row "..##...###" gives 5 dark pixels in 2 runs, so the width is 2.5.
      runs += isDark && !inRun ? 1 : 0;
      inRun = isDark;
    }
  }
  // A cell with no dark pixels gives 0 rather than dividing by zero.
  return runs == 0 ? 0.0 : static_cast<double>(dark) / runs;
}

class SumarmForm : public testing::Test {
 protected:
  // Each test starts in the C locale, so '.' is the decimal separator regardless of the machine's
  // settings.
  SumarmForm() {
    UseLocale(QLocale::c());
    // Every message box the form would show is recorded in messages_ and answered with answer_, so
    // tests control the answer to overwrite questions.
    platform::SetMessageHook([this](const platform::MessageRequest& request) {
      messages_.push_back(request);
      return answer_;
    });
    // The hook receives the configured dialog instead of it being shown. It records what the form
    // set up and returns chosenPath_, and an empty path acts as Cancel.
    TSumarm_Form::SetFileDialogHook([this](QFileDialog& dialog) {
      // The name box of Qt's own dialog shows the offered name.
      const auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      // DontConfirmOverwrite is recorded because the form asks about overwriting through the
      // message hook itself, which the save tests check.
      dialogs_.push_back({dialog.acceptMode(), dialog.nameFilters(), dialog.defaultSuffix(),
                          nameBox != nullptr ? nameBox->text() : QString(),
                          dialog.directory().path(),
                          dialog.testOption(QFileDialog::DontConfirmOverwrite)});
      return chosenPath_;
    });
  }
  ~SumarmForm() override {
    // Both hooks capture this fixture, so they are cleared before it is destroyed, and later tests
    // would otherwise call into freed members.
    TSumarm_Form::SetFileDialogHook({});
    platform::SetMessageHook({});
  }

  grid::CellGrid& sheet() { return form_.sheet(); }

  // Mouse and keyboard tests need an active window; the assertion stops only this helper, so
  // callers see the failure recorded but continue.
  void ShowActive() {
    form_.show();
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  }

  void ClickCell(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // cellRect is empty for a cell scrolled out of the viewport, and clicking its centre would
    // then hit the wrong cell.
    const QRect cell = form_.StringGrid1->cellRect(col, row);
    ASSERT_FALSE(cell.isEmpty()) << col << ":" << row << " is not in view";
    QTest::mouseClick(form_.StringGrid1->viewport(), Qt::LeftButton, modifiers, cell.center());
  }

  // What the screen shows of the sheet (the window's backing store once the pending paints
  // ran) against a full repaint of it.
  bool ScreenShowsTheSheetAsDrawnAnew() {
    // Pending paint events run first, so the grab below reflects what the last change actually
    // painted.
    QApplication::processEvents();
    QWidget* viewport = form_.StringGrid1->viewport();
    // The viewport's rectangle in window coordinates, because grabWindow takes coordinates
    // relative to the top-level window.
    const QRect onWindow(viewport->mapTo(&form_, QPoint(0, 0)), viewport->size());
    const QImage shown = form_.screen()
                             ->grabWindow(form_.winId(), onWindow.x(), onWindow.y(),
                                          onWindow.width(), onWindow.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // viewport->grab() renders the widget again from scratch; any stale pixels left in the backing
    // store after a change make the two images differ.
    const QImage drawn = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown == drawn;
  }

  // One file dialog as the form configured it, captured by the hook before the dialog would have
  // been shown.
  struct DialogSeen {
    QFileDialog::AcceptMode mode;
    QStringList filters;
    QString defaultSuffix;
    // Text of Qt's file name box, empty when that child is not found.
    QString offered;
    QString directory;
    bool ownOverwritePromptOff;
  };

  // Declared before form_, so it exists for the form's whole lifetime, and errors from the form's
  // methods are collected for ShownErrors.
  platform::testing_support::RecordShownErrors recordErrors_;
  std::vector<platform::MessageRequest> messages_;
  platform::MessageResult answer_ = platform::MessageResult::Ok;
  std::vector<DialogSeen> dialogs_;
  QString chosenPath_;
  QWidget mainWindow_;  // outlives the window it may own
  // Constructed last and destroyed first, after the hooks are cleared in the destructor body.
  TSumarm_Form form_;
};

TEST_F(SumarmForm, WindowFrameAndLook) {
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("Спецификация"));
  EXPECT_TRUE(form_.isWindow());
  EXPECT_EQ(form_.size(), QSize(784, 475));
  // Equal minimum and maximum sizes pin the window at 784 by 475.
  EXPECT_EQ(form_.minimumSize(), form_.maximumSize()) << "not resizable";
  const Qt::WindowFlags flags = form_.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form_.font(), platform::TahomaFont(11));
  EXPECT_EQ(form_.palette().color(QPalette::Window), platform::clBtnFace());
  EXPECT_FALSE(form_.isVisible()) << "created hidden";
  // The form registers itself in the global Sumarm_Form pointer when it is constructed.
  EXPECT_EQ(Sumarm_Form, &form_);
}

TEST_F(SumarmForm, ControlsHaveTheirPlaceCaptionAndName) {
  struct Control {
    QWidget* widget;
    const char* name;
    const char* caption;
    QRect geometry;
    bool hidden;
    bool wraps;
  };
  // BitBtn1 and BitBtn3 start hidden because CheckBox1 starts ticked (manual mode); the mode test
  // shows them when it is unticked.
  const Control controls[] = {
      {form_.StringGrid1, "StringGrid1", "", {8, 8, 569, 465}, false, false},
      {form_.BitBtn1, "BitBtn1", "Добави от таблицата", {583, 8, 198, 38}, true, true},
      {form_.BitBtn4, "BitBtn4", "Изтрий избрания ред", {583, 52, 198, 38}, false, true},
      {form_.BitBtn9, "BitBtn9", "Insert Above", {583, 96, 198, 38}, false, false},
      {form_.BitBtn8, "BitBtn8", "Insert Below", {583, 140, 198, 38}, false, false},
      {form_.BitBtn12, "BitBtn12", "Move Row Up", {583, 184, 198, 38}, false, true},
      {form_.BitBtn13, "BitBtn13", "Move Row Down", {583, 228, 198, 38}, false, true},
      {form_.BitBtn3, "BitBtn3", "Изчисли", {583, 272, 198, 38}, true, false},
      {form_.CheckBox1,
       "CheckBox1",
       "Ръчно въвеждане на диаметри",
       {590, 324, 186, 17},
       false,
       false},
      {form_.BitBtn6,
       "BitBtn6",
       "Изчисли (ръчно въвеждане диаметър, дължина в см)",
       {583, 347, 198, 38},
       false,
       true},
      {form_.BitBtn5, "BitBtn5", "Четене", {583, 391, 96, 38}, false, false},
      {form_.Save_BitBtn, "Save_BitBtn", "Запис", {685, 391, 96, 38}, false, false},
      {form_.BitBtn7, "BitBtn7", "Clear", {583, 435, 42, 38}, false, false},
      {form_.BitBtn10, "BitBtn10", "Arrange", {631, 435, 48, 38}, false, false},
      {form_.BitBtn2, "BitBtn2", "Изход", {685, 435, 96, 38}, false, false},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.widget, nullptr);
    EXPECT_EQ(c.widget->objectName(), QString::fromLatin1(c.name));
    EXPECT_EQ(c.widget->geometry(), c.geometry);
    EXPECT_EQ(c.widget->isHidden(), c.hidden);
    // Only buttons have a caption to compare, so the grid's empty caption is never checked.
    if (auto* button = qobject_cast<QAbstractButton*>(c.widget)) {
      EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
    }
    if (auto* glyphButton = qobject_cast<platform::GlyphButton*>(c.widget)) {
      EXPECT_EQ(glyphButton->wordWrap(), c.wraps);
      EXPECT_FALSE(glyphButton->glyph().isNull()) << "every glyph button has its picture";
    }
  }
  EXPECT_TRUE(form_.CheckBox1->isChecked()) << "manual mode at start";
}

TEST_F(SumarmForm, TabRunsFromTheSheetThroughTheCommands) {
  // The expected Tab order, which is not the on-screen top-to-bottom order of the buttons.
  const std::vector<QWidget*> expected = {
      form_.StringGrid1, form_.BitBtn1, form_.BitBtn2,   form_.BitBtn3, form_.BitBtn4,
      form_.Save_BitBtn, form_.BitBtn5, form_.CheckBox1, form_.BitBtn6, form_.BitBtn12,
      form_.BitBtn13,    form_.BitBtn9, form_.BitBtn8,   form_.BitBtn7, form_.BitBtn10};
  std::vector<QWidget*> chain;
  QWidget* widget = form_.StringGrid1;
  // Other widgets in the focus chain, such as the grid's scroll bars, are skipped; the walk ends
  // on returning to the grid, or once 100 matches are collected.
  do {
    if (std::find(expected.begin(), expected.end(), widget) != expected.end()) {
      chain.push_back(widget);
    }
    widget = widget->nextInFocusChain();
  } while (widget != form_.StringGrid1 && chain.size() < 100);
  ASSERT_EQ(chain.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(chain[i], expected[i])
        << "position " << i << ": " << chain[i]->objectName().toStdString();
  }
}

TEST_F(SumarmForm, SheetStartsWithHeaderEmptyDataRowAndTotalsRow) {
  EXPECT_EQ(sheet().colCount(), 7);
  EXPECT_EQ(sheet().rowCount(), 3);
  EXPECT_EQ(sheet().fixedRows(), 1);
  EXPECT_EQ(RowTexts(sheet(), 0), kHeader);
  EXPECT_EQ(RowTexts(sheet(), 1), kEmptyRow);
  EXPECT_EQ(RowTexts(sheet(), 2), kEmptyRow);
  for (int col = 0; col < 7; ++col) {
    EXPECT_EQ(sheet().colWidth(col), 80);
  }
  // Inserting a row first means the 22-pixel height check also covers a row added after
  // construction.
  form_.BitBtn8->click();  // inserted rows have the same height
  for (int row = 0; row < sheet().rowCount(); ++row) {
    EXPECT_EQ(sheet().rowHeight(row), 22);
  }
  // The header's first cell and the totals row's last cell both use center-bottom alignment.
  for (const grid::CellPos at : {grid::CellPos{0, 0}, grid::CellPos{6, 2}}) {
    const grid::ui::CellAlignment alignment = form_.StringGrid1GetAlignment(at.col, at.row);
    EXPECT_EQ(alignment.horizontal, grid::ui::HorizontalAlignment::Center);
    EXPECT_EQ(alignment.vertical, grid::ui::VerticalAlignment::Bottom);
  }
}

TEST_F(SumarmForm, ModeCheckBoxShowsTheTableModeCommandsWhenUnticked) {
  // setChecked(false) emits the change the same way a click does, so table mode's commands appear.
  form_.CheckBox1->setChecked(false);
  EXPECT_FALSE(form_.BitBtn3->isHidden());
  EXPECT_FALSE(form_.BitBtn1->isHidden());
  EXPECT_FALSE(form_.BitBtn6->isHidden());
  form_.CheckBox1->click();
  EXPECT_TRUE(form_.CheckBox1->isChecked());
  EXPECT_TRUE(form_.BitBtn3->isHidden());
  EXPECT_TRUE(form_.BitBtn1->isHidden());
  // BitBtn6 stays visible in both modes.
  EXPECT_FALSE(form_.BitBtn6->isHidden());
}

TEST_F(SumarmForm, ComputeButtonsWriteResults) {
  // Manual mode (the default): count 5, diameter 12, length 350 in centimetres.
  SetRow(sheet(), 1, {"5", "12", "350"});
  form_.BitBtn6->click();
  // 5 bars of 3.5 m give 17.5 m; at 0.89 kg per metre that is 15.575 kg. Row 2 is the totals row
  // and sums column 6 only.
  EXPECT_EQ(RowTexts(sheet(), 1), (Texts{"5", "12", "350", "", "0.89", "17.5", "15.575"}));
  EXPECT_EQ(RowTexts(sheet(), 2), (Texts{"", "", "", "", "", "", "15.575"}));

  form_.CheckBox1->setChecked(false);
  // Table mode reads the length in metres and the As and kg/1m values already in the row: 5 × 1 m
  // = 5 m, and 5 × 0.89 = 4.45 kg. The totals row now also sums As.
  SetRow(sheet(), 1, {"5", "12", "1", "5.65", "0.89", "", ""});
  form_.BitBtn3->click();
  EXPECT_EQ(RowTexts(sheet(), 1), (Texts{"5", "12", "1", "5.65", "0.89", "5", "4.45"}));
  EXPECT_EQ(RowTexts(sheet(), 2), (Texts{"", "", "", "5.65", "", "", "4.45"}));
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(SumarmForm, ManualComputeReadsTheLocaleSeparator) {
  UseLocale(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
  ASSERT_EQ(platform::DecimalSeparator(), U',');
  // With the Bulgarian locale, "6,5" parses as 6.5 mm. Then 2 bars of 100 cm give 2 m, and 2 ×
  // 0.26 = 0.52 kg, written back with a comma.
  SetRow(sheet(), 1, {"2", "6,5", "100"});
  form_.BitBtn6->click();
  EXPECT_EQ(RowTexts(sheet(), 1), (Texts{"2", "6,5", "100", "", "0,26", "2", "0,52"}));
  // Restores the C locale explicitly, since QLocale::setDefault is process-wide and outlives the
  // fixture.
  UseLocale(QLocale::c());
}

TEST_F(SumarmForm, ManualComputeDoesNothingInTableMode) {
  SetRow(sheet(), 1, {"5", "12", "350"});
  form_.CheckBox1->setChecked(false);
  form_.BitBtn6->click();
  // In table mode the manual compute button leaves both the data row and the totals row untouched,
  // and it raises neither a message nor an error.
  EXPECT_EQ(RowTexts(sheet(), 1), (Texts{"5", "12", "350", "", "", "", ""}));
  EXPECT_EQ(RowTexts(sheet(), 2), kEmptyRow);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(SumarmForm, EmptyDiameterShowsTheMessageBox) {
  // The empty count makes the form show a message box rather than an error, and the totals row
  // stays empty.
  form_.BitBtn6->click();  // the new sheet's empty data row
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].caption, QStringLiteral("Грешка"));
  EXPECT_EQ(messages_[0].text, QStringLiteral("Невалидна стойност за брой. "));
  EXPECT_EQ(messages_[0].icon, platform::MessageIcon::Exclamation);
  EXPECT_EQ(messages_[0].buttons, platform::MessageButtons::Ok);
  EXPECT_EQ(RowTexts(sheet(), 2), kEmptyRow);

  // Table mode after two transfers: both rows computed, then the empty row stops it.
  form_.CheckBox1->setChecked(false);
  // The expected results read the transfer vector as As, count, diameter, kg/1m and length: 5 × 1
  // × 0.89 gives 4.45 below, and 3 × 1 × 1.58 gives 4.74.
  form_.TransferFromAreaTable({"5.65", "5", "12", "0.89", "1"});
  form_.TransferFromAreaTable({"6.03", "3", "16", "1.58", "1"});
  form_.BitBtn3->click();
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1].text, QStringLiteral("Невалидна стойност за брой. "));
  EXPECT_EQ(sheet().cell(6, 1), "4.45");
  EXPECT_EQ(sheet().cell(6, 2), "4.74");
  // Two transfers leave five rows: rows 1 and 2 are filled, row 3 is empty, and row 4 is the
  // totals row, which stays blank because the empty row stopped the run.
  EXPECT_EQ(RowTexts(sheet(), 4), kEmptyRow) << "no totals";
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(SumarmForm, ConversionErrorsReachTheErrorDisplay) {
  SetRow(sheet(), 1, {"5", "12 mm", "350"});
  form_.BitBtn6->click();
  // An unparsable number goes to the error display with its text quoted, and no message box is
  // shown.
  EXPECT_EQ(ShownErrors(), std::vector<QString>{"'12 mm' is not a valid floating point value."});
  EXPECT_TRUE(messages_.empty());

  form_.CheckBox1->setChecked(false);
  // An empty count in a row that is otherwise filled gives a conversion error, not the message box
  // that a wholly empty row gives.
  SetRow(sheet(), 1, {"", "12", "1", "5.65", "0.89"});
  form_.BitBtn3->click();
  ASSERT_EQ(ShownErrors().size(), 2u);
  EXPECT_EQ(ShownErrors()[1], QStringLiteral("'' is not a valid floating point value."));
}

TEST_F(SumarmForm, NarrowSheetIsRefusedWithAMessageAndNothingWritten) {
  // As a workbook with five used columns leaves the sheet.
  sheet().setColCount(5);
  SetRow(sheet(), 1, {"5", "12", "350"});
  form_.BitBtn6->click();
  EXPECT_EQ(ShownErrors(),
            std::vector<QString>{QStringLiteral("The sheet has 5 columns; computing needs 7.")});
  EXPECT_EQ(RowTexts(sheet(), 1), (Texts{"5", "12", "350", "", ""}));
}

TEST_F(SumarmForm, RowButtonsRunTheRowCommands) {
  // Rows labelled "0:r" in column 0; current cell (2, 2) of a 5-row sheet.
  struct Case {
    const char* name;
    QAbstractButton* button;
    Texts labels;
    grid::CellPos current;
  };
  // The expected labels list column 0 after the command. The current cell shows where each command
  // leaves the selection: Insert Below and Move Row Down follow the row to row 3, Move Row Up
  // follows it to row 1 in column 1, and Clear keeps row count and header only.
  const Case cases[] = {
      {"Изтрий избрания ред", form_.BitBtn4, {"0:0", "0:1", "0:3", "0:4"}, {2, 2}},
      {"Insert Above", form_.BitBtn9, {"0:0", "0:1", "", "0:2", "0:3", "0:4"}, {2, 2}},
      {"Insert Below", form_.BitBtn8, {"0:0", "0:1", "0:2", "", "0:3", "0:4"}, {2, 3}},
      {"Move Row Up", form_.BitBtn12, {"0:0", "0:2", "0:1", "0:3", "0:4"}, {1, 1}},
      {"Move Row Down", form_.BitBtn13, {"0:0", "0:1", "0:3", "0:2", "0:4"}, {1, 3}},
      {"Clear", form_.BitBtn7, {"бр", "", "", "", ""}, {2, 2}},
  };
  ShowActive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rebuilds a five-row sheet, so the commands do not affect each other.
    sheet().setRowCount(5);
    for (int row = 0; row < 5; ++row) {
      sheet().setCell(0, row, "0:" + std::to_string(row));
    }
    ClickCell(2, 2);
    QTest::mouseClick(c.button, Qt::LeftButton);
    Texts labels;
    for (int row = 0; row < sheet().rowCount(); ++row) {
      labels.push_back(sheet().cell(0, row));
    }
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(sheet().current(), c.current);
  }
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(SumarmForm, MoveRowDownOnTheLastRowKeepsTheSheet) {
  SetRow(sheet(), 2, {"last"});
  ASSERT_TRUE(sheet().gotoCell(0, 2));
  form_.BitBtn13->click();
  EXPECT_EQ(sheet().rowCount(), 3);
  EXPECT_EQ(sheet().cell(0, 2), "last");
  EXPECT_EQ(sheet().current(), (grid::CellPos{0, 2}));
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(SumarmForm, TransfersWorkWhileHiddenAndAddFromTableReadsTheAreaTable) {
  grid::CellGrid areaTable(1, 1);
  // Three colour triples configure the area table's look; FillAreaTable fills it using '.' as the
  // decimal separator.
  main_arm::ConfigureAreaTable(areaTable, {{227, 227, 227}, {255, 255, 255}, {255, 255, 255}});
  main_arm::FillAreaTable(areaTable, U'.');
  ASSERT_TRUE(areaTable.gotoCell(5, 5));  // 5 bars of 12 mm
  form_.setMainWindow(&mainWindow_, &areaTable);

  ASSERT_FALSE(form_.isVisible());
  // The transfer fills row 1 while the form is hidden, adds a row (3 to 4), and moves the current
  // cell down to row 2.
  form_.TransferFromAreaTable(main_arm::ReadBarGroup(areaTable));
  EXPECT_EQ(RowTexts(sheet(), 1), (Texts{"5", "12", "1", "5.65", "0.89", "", ""}));
  EXPECT_EQ(sheet().rowCount(), 4);
  EXPECT_EQ(sheet().current(), (grid::CellPos{1, 2}));

  form_.CheckBox1->setChecked(false);
  ASSERT_TRUE(areaTable.gotoCell(3, 7));  // 3 bars of 16 mm
  form_.BitBtn1->click();                 // the counter's row 1, overwritten
  EXPECT_EQ(RowTexts(sheet(), 1), (Texts{"3", "16", "1", "6.03", "1.58", "", ""}));
  EXPECT_EQ(sheet().rowCount(), 5);
  EXPECT_EQ(sheet().current(), (grid::CellPos{1, 2})) << "the current cell does not move";
  // Both the direct transfer and the button count toward the transfer counter.
  EXPECT_EQ(form_.specification().transferCounter(), 2);
}

TEST_F(SumarmForm, RowsTransferredWhileHiddenShowFromTheFirstColumn) {
  // Three transfers while hidden leave the current cell at (1, 4).
  for (int i = 0; i < 3; ++i) {
    form_.TransferFromAreaTable({"5.65", "5", "12", "0.89", "1"});
  }
  form_.show();
  // When shown, the grid scrolls neither right nor down past the first column and the current
  // cell.
  EXPECT_EQ(form_.StringGrid1->horizontalScrollBar()->value(), 0);
  EXPECT_FALSE(form_.StringGrid1->cellRect(0, 1).isEmpty()) << "the count column is in view";
  EXPECT_FALSE(form_.StringGrid1->cellRect(1, 4).isEmpty()) << "and so is the current cell";
}

TEST_F(SumarmForm, FirstShowIsCentredInTheWorkArea) {
  form_.show();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect frame = form_.frameGeometry();
  // Centres are compared within one pixel to allow for integer rounding when the odd or even sizes
  // are halved.
  EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);
  EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1);
}

TEST_F(SumarmForm, ExitHidesTheWindowAndKeepsSheetAndPosition) {
  form_.show();
  form_.move(120, 130);
  form_.TransferFromAreaTable({"5.65", "5", "12", "0.89", "1"});
  // Exit only hides the window; the transferred row and the row count survive.
  form_.BitBtn2->click();
  EXPECT_FALSE(form_.isVisible());
  EXPECT_EQ(sheet().rowCount(), 4);
  EXPECT_EQ(sheet().cell(0, 1), "5");

  form_.show();
  EXPECT_EQ(form_.pos(), QPoint(120, 130));
  // The close box also only hides, so the sheet is kept for the next show.
  form_.close();  // the close box
  EXPECT_FALSE(form_.isVisible());
  EXPECT_EQ(sheet().cell(0, 1), "5");
}

TEST_F(SumarmForm, ArrangePlacesBothWindows) {
  QWidget& mainWindow = mainWindow_;
  mainWindow.resize(560, 380);
  // A null area table is accepted; arranging does not read it.
  form_.setMainWindow(&mainWindow, nullptr);
  // The form becomes a child of the main window but stays a separate top-level window.
  EXPECT_EQ(form_.parentWidget(), &mainWindow) << "owned by the main window";
  EXPECT_TRUE(form_.isWindow());
  mainWindow.show();
  form_.show();
  form_.BitBtn10->click();
  // Arrange moves both windows to fixed positions and keeps the form's size.
  EXPECT_EQ(mainWindow.pos(), QPoint(550, 10));
  EXPECT_EQ(form_.pos(), QPoint(550, 400));
  EXPECT_EQ(form_.size(), QSize(784, 475));
  // A hide and show after arranging keeps the arranged position, rather than centring it again as
  // on first show.
  form_.hide();
  form_.show();
  EXPECT_EQ(form_.pos(), QPoint(550, 400));
}

TEST_F(SumarmForm, ArrangeBeforeTheFirstShowIsKept) {
  // Arranging while still hidden sets the position that the first show then uses, instead of
  // centring.
  form_.BitBtn10->click();
  form_.show();
  EXPECT_EQ(form_.pos(), QPoint(550, 400));
}

TEST_F(SumarmForm, RowsRemovedAtTheEndLeaveTheScreen) {
  struct Case {
    const char* name;
    int top;
    int bottom;
    Texts left;  // column 0 after the removal
  };
  // Rows 1 to 5 hold A, B, C, D and the totals row T. Each case removes the rows from top to
  // bottom inclusive; deleting rows 3 to 5 drops C, D and T.
  const Case cases[] = {
      {"the last three rows", 3, 5, {"бр", "A", "B"}},
      {"only the totals row", 5, 5, {"бр", "A", "B", "C", "D"}},
      {"rows in the middle", 2, 3, {"бр", "A", "D", "T"}},
  };
  ShowActive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet().setRowCount(6);
    const char* const labels[] = {"A", "B", "C", "D", "T"};
    for (int row = 1; row <= 5; ++row) {
      sheet().setCell(0, row, labels[row - 1]);
    }
    // A click and then a shift-click select the whole row range that BitBtn4 removes.
    ClickCell(0, c.top);
    ClickCell(0, c.bottom, Qt::ShiftModifier);
    // The screen must match a fresh paint before the removal, so a mismatch afterwards can only
    // come from the removal itself.
    ASSERT_TRUE(ScreenShowsTheSheetAsDrawnAnew());
    QTest::mouseClick(form_.BitBtn4, Qt::LeftButton);
    Texts column;
    for (int row = 0; row < sheet().rowCount(); ++row) {
      column.push_back(sheet().cell(0, row));
    }
    EXPECT_EQ(column, c.left);
    // After the sheet shrinks, rows that were painted below the new end must not stay visible on
    // screen.
    EXPECT_TRUE(ScreenShowsTheSheetAsDrawnAnew());
  }
}

TEST_F(SumarmForm, HeaderRowIsVisiblyBold) {
  ShowActive();
  const Texts body{"бр", "диаметър", "дължина", "As", "kg/1m", "общо[m]", "общо[kg]"};
  // Row 2 repeats the header texts in the body font, so both rows draw the same glyphs and only
  // the weight differs.
  SetRow(sheet(), 2, body);  // the header texts again, in the body font
  // The current cell moves to row 1, away from both compared rows, so neither is drawn
  // highlighted.
  ASSERT_TRUE(sheet().gotoCell(0, 1));
  QApplication::processEvents();
  QWidget* viewport = form_.StringGrid1->viewport();
  const QImage shown =
      form_.screen()->grabWindow(form_.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const auto onWindow = [&](int col, int row) {
    const QRect cell = form_.StringGrid1->cellRect(col, row);
    return QRect(viewport->mapTo(&form_, cell.topLeft()), cell.size());
  };
  double header = 0;
  double plain = 0;
  for (int col = 1; col < 7; ++col) {  // column 0's header is highlighted above the current cell
    header += StrokeWidth(shown, onWindow(col, 0));
    plain += StrokeWidth(shown, onWindow(col, 2));
  }
  // The stroke widths are summed over six columns, so the printed averages divide by 6. The header
  // must be at least 30% thicker than the body.
  EXPECT_GE(header, plain * 1.3) << "header " << header / 6 << " px, body " << plain / 6 << " px";
}

TEST_F(SumarmForm, KeyboardMovesKeepTheCurrentCellInView) {
  sheet().setRowCount(80);
  ShowActive();
  ClickCell(0, 1);
  // Keys go to whatever widget has focus, which is the grid or its cell editor.
  const auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
    for (int i = 0; i < times; ++i) {
      QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
  };
  struct Step {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    int times;
  };
  // Steps run in order on one sheet of 80 rows, so each starts where the previous one left the
  // current cell; Tab moves between cells.
  const Step steps[] = {
      {"Down", Qt::Key_Down, Qt::NoModifier, 30},
      {"End", Qt::Key_End, Qt::NoModifier, 1},
      {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 2},
      {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 1},
      {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1},
      {"Tab", Qt::Key_Tab, Qt::NoModifier, 40},
      {"Up", Qt::Key_Up, Qt::NoModifier, 3},
  };
  QWidget* viewport = form_.StringGrid1->viewport();
  for (const Step& step : steps) {
    press(step.key, step.modifiers, step.times);
    QApplication::processEvents();
    const grid::CellPos current = sheet().current();
    const QRect cell = form_.StringGrid1->cellRect(current.col, current.row);
    EXPECT_FALSE(cell.isEmpty()) << step.what;
    // The whole cell rectangle, not only part of it, must lie inside the viewport.
    EXPECT_TRUE(viewport->rect().contains(cell))
        << step.what << ": " << current.col << ":" << current.row;
  }
  // Forty Tabs must keep focus inside the grid instead of moving it on to the buttons.
  EXPECT_EQ(QApplication::focusWidget(), form_.StringGrid1);
}

TEST_F(SumarmForm, RowsTypedAndComputedByKeyboardAndMouse) {
  ShowActive();
  const auto type = [](const QString& text) {
    for (const QChar character : text) {
      // Characters are sent one at a time, so each keystroke reaches whichever widget has focus
      // after the previous one, such as an editor opened by the first key.
      QTest::keyClicks(QApplication::focusWidget(), QString(character));
    }
  };
  const auto press = [](int key) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
  };
  ClickCell(0, 1);
  type(QStringLiteral("5"));
  press(Qt::Key_Tab);
  type(QStringLiteral("12"));
  press(Qt::Key_Tab);
  type(QStringLiteral("350"));
  // Return commits the edit, so the compute button reads the typed length.
  press(Qt::Key_Return);
  QTest::mouseClick(form_.BitBtn6, Qt::LeftButton);  // manual mode: lengths in cm
  EXPECT_EQ(RowTexts(sheet(), 1), (Texts{"5", "12", "350", "", "0.89", "17.5", "15.575"}));

  QTest::mouseClick(form_.CheckBox1, Qt::LeftButton);  // table mode
  ASSERT_FALSE(form_.CheckBox1->isChecked());
  ASSERT_TRUE(form_.BitBtn3->isVisible());
  ClickCell(2, 1);
  type(QStringLiteral("2"));
  press(Qt::Key_Return);
  QTest::mouseClick(form_.BitBtn3, Qt::LeftButton);
  // The length 2 replaced 350, and table mode reads it in metres: 5 × 2 = 10 m, and 10 × 0.89 =
  // 8.9 kg.
  EXPECT_EQ(RowTexts(sheet(), 1), (Texts{"5", "12", "2", "", "0.89", "10", "8.9"}));
  // The As cell is empty, so the As total is written as 0.
  EXPECT_EQ(RowTexts(sheet(), 2), (Texts{"", "", "", "0", "", "", "8.9"}));
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(ShownErrors().empty());
}

class SumarmFormFiles : public SumarmForm {
 protected:
  // Every test gets a fresh temporary directory, which is removed when the fixture ends.
  QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  static QByteArray contents(const QString& file) {
    QFile f(file);
    // A file that cannot be opened reads as empty bytes, so a missing file compares unequal to any
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void write(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QTemporaryDir dir_;
};

TEST_F(SumarmFormFiles, DialogsOfferTheirOwnLastChoice) {
  // With an empty chosen path both dialogs act as cancelled; the form offers "spec" and shows
  // nothing else.
  chosenPath_.clear();  // Cancel: nothing happens
  form_.Save_BitBtn->click();
  form_.BitBtn5->click();
  ASSERT_EQ(dialogs_.size(), 2u);
  for (const DialogSeen& seen : dialogs_) {
    EXPECT_EQ(seen.filters, QStringList{QStringLiteral("Excel file (*.xls)")});
    EXPECT_EQ(seen.defaultSuffix, QStringLiteral("xls"));
    EXPECT_EQ(seen.offered, QStringLiteral("spec"));
  }
  EXPECT_EQ(dialogs_[0].mode, QFileDialog::AcceptSave);
  EXPECT_TRUE(dialogs_[0].ownOverwritePromptOff);
  EXPECT_EQ(dialogs_[1].mode, QFileDialog::AcceptOpen);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(ShownErrors().empty());

  // A name without extension gets ".xls"; the save dialog offers it next time, the open
  // dialog still its own.
  write(path("schedule.xls"), "old");
  // The name has no extension, so the form saves to schedule.xls, finds that it exists, and asks;
  // the answer No stops the write.
  chosenPath_ = path("schedule");
  answer_ = platform::MessageResult::No;
  form_.Save_BitBtn->click();
  ASSERT_EQ(messages_.size(), 1u) << "the .xls name exists";
  chosenPath_.clear();
  form_.Save_BitBtn->click();
  form_.BitBtn5->click();
  ASSERT_EQ(dialogs_.size(), 5u);
  // dialogs_[2] was the declined save. The next save dialog still offers its name with ".xls"
  // added, in its directory, while the open dialog keeps "spec".
  EXPECT_EQ(dialogs_[3].offered, QStringLiteral("schedule.xls"));
  EXPECT_EQ(dialogs_[3].directory, dir_.path());
  EXPECT_EQ(dialogs_[4].offered, QStringLiteral("spec"));
}

TEST_F(SumarmFormFiles, OverwriteQuestionAnsweredNoWritesNothing) {
  write(path("old.xls"), "old content");
  chosenPath_ = path("old.xls");
  answer_ = platform::MessageResult::No;
  form_.Save_BitBtn->click();
  ASSERT_EQ(messages_.size(), 1u);
  // The question holds the full path and a CRLF line break, and it has Yes and No buttons.
  EXPECT_EQ(messages_[0].text, QStringLiteral("File ") + path("old.xls") +
                                   QStringLiteral(" already exists\r\nOk to overwrite ?"));
  EXPECT_EQ(messages_[0].buttons, platform::MessageButtons::YesNo);
  EXPECT_EQ(contents(path("old.xls")), QByteArray("old content"));
  EXPECT_TRUE(ShownErrors().empty());
}

#if __has_include("sumarm/workbook.h")

// These tests are built only when the workbook header can be included; otherwise the test after
// #else checks the errors reported instead.
TEST_F(SumarmFormFiles, SavedSheetLoadsBackIntoAnotherWindow) {
  form_.TransferFromAreaTable({"5.65", "5", "12", "0.89", "1"});
  // The chosen name has no extension; the save writes round.xls, which the second window then
  // opens.
  chosenPath_ = path("round");
  form_.Save_BitBtn->click();
  // The streamed front() is evaluated only when the assertion fails, that is, when the list is not
  // empty.
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().toStdString();
  EXPECT_TRUE(messages_.empty()) << "a new file needs no question";

  // The dialog hook is static, so it serves this second form as well, and it opens the same file.
  TSumarm_Form other;
  chosenPath_ = path("round.xls");
  other.BitBtn5->click();
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().toStdString();
  ASSERT_EQ(other.sheet().rowCount(), 4);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(RowTexts(other.sheet(), row), RowTexts(sheet(), row)) << "row " << row;
  }

  answer_ = platform::MessageResult::Yes;  // replacing the file after the question
  sheet().setCell(0, 1, "7");
  chosenPath_ = path("round.xls");
  form_.Save_BitBtn->click();
  // Only the overwrite question is expected: saving the new file in the first step asked nothing.
  EXPECT_EQ(messages_.size(), 1u);
  other.BitBtn5->click();
  EXPECT_EQ(other.sheet().cell(0, 1), "7");
}

TEST_F(SumarmFormFiles, SaveTellsOnceWhichFormulasWereKeptAsTextAndMarksTheSheetSaved) {
  // In A1 terms, column 2 row 1 is C2 and column 3 is D2. These two formulas are kept as text and
  // listed; "=1+1" in E2 is valid and is not listed.
  sheet().setCell(2, 1, "=SUM(");
  sheet().setCell(3, 1, "=FOO(1)");
  sheet().setCell(4, 1, "=1+1");
  EXPECT_TRUE(form_.hasUnsavedChanges());
  chosenPath_ = path("typo.xls");
  form_.Save_BitBtn->click();
  EXPECT_TRUE(ShownErrors().empty());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].icon, platform::MessageIcon::Information);
  EXPECT_EQ(messages_[0].text,
            QStringLiteral("The workbook was saved. The formulas in C2, D2 are not valid in an "
                           "Excel 97-2003 workbook, so they were saved as the text typed."));
  // A successful save clears the unsaved flag even though some formulas were saved as text.
  EXPECT_FALSE(form_.hasUnsavedChanges());

  // A load counts as unchanged too, a failed one changes nothing.
  sheet().setCell(0, 1, "7");
  chosenPath_ = path("typo.xls");
  // Loading replaces the edit with the file's content, the formula text included, and clears the
  // flag.
  form_.BitBtn5->click();
  EXPECT_FALSE(form_.hasUnsavedChanges());
  EXPECT_EQ(sheet().cell(2, 1), "=SUM(");
  sheet().setCell(0, 1, "7");
  chosenPath_ = path("missing.xls");
  // A failed load reports one error and keeps both the sheet and the unsaved flag.
  form_.BitBtn5->click();
  EXPECT_EQ(ShownErrors().size(), 1u);
  EXPECT_TRUE(form_.hasUnsavedChanges());
}

#else

// Without the workbook code, save and load each report one error in call order, and neither writes
// nor reads anything.
TEST_F(SumarmFormFiles, WithoutTheWorkbookCodecSaveAndLoadReportIt) {
  chosenPath_ = path("new.xls");
  form_.Save_BitBtn->click();
  form_.BitBtn5->click();
  EXPECT_EQ(
      ShownErrors(),
      (std::vector<QString>{QStringLiteral("Saving workbooks is not available in this build."),
                            QStringLiteral("Loading workbooks is not available in this build.")}));
}

#endif

}  // namespace
