/*
 * Drives the real main window, TForm1, through simulated mouse and keyboard input and checks its
 * layout, start texts, area table marking, quick calculator, spinner, stay-on-top, translucency
 * and transfers into the specification window, TSumarm_Form. Each MainWindow test builds a fresh
 * window with the C locale loaded, and most show and activate it first so that key presses reach
 * the focused widget. Error messages the window shows are recorded and read back through
 * ShownErrors. The file also defines PrintTo for QString and the program's main, which picks the
 * offscreen platform when none is set.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "grid/ui/grid_widget.h"
#include "main_arm/ui/completing_combo_box.h"
#include "main_arm/ui/main_arm.h"
#include "main_arm/ui/up_down.h"
#include "platform/application.h"
#include "platform/glyph_button.h"
#include "platform/locale.h"
#include "platform/look.h"
#include "sumarm/ui/sumarm.h"
#include "tests/qt_main/shown_errors.h"

// Readable failure messages.
void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

using platform::testing_support::ShownErrors;

// Mean length of the dark horizontal runs in `rect`: the stroke width of the text there.
double StrokeWidth(const QImage& image, const QRect& rect) {
  // Example: a row with dark runs of 2 and 4 pixels gives 6 dark pixels over 2 runs, a mean of 3;
  // with no dark pixel the result is 0 instead of a division by zero.
  int dark = 0;
  int runs = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    bool inRun = false;
    for (int x = rect.left(); x <= rect.right(); ++x) {
      // A pixel counts as dark when its grey level is below 128 of 255.
      const bool isDark = qGray(image.pixel(x, y)) < 128;
      dark += isDark ? 1 : 0;
      // A run starts where a dark pixel follows a light one or the row start, since inRun resets
      // for every row.
      runs += isDark && !inRun ? 1 : 0;
      inRun = isDark;
    }
  }
  return runs == 0 ? 0.0 : static_cast<double>(dark) / runs;
}

class MainWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // ReloadFormatSettings must follow setDefault so every window of the suite sees the point as
    // decimal separator.
    QLocale::setDefault(QLocale::c());
    platform::ReloadFormatSettings();
  }

  // A new window for each test, so no ticked box or typed text carries over.
  void SetUp() override { form_ = std::make_unique<TForm1>(); }

  // Destroys the window at the end of each test, while the fixture's error recorder still exists.
  void TearDown() override { form_.reset(); }

  void ShowActive() {
    form_->show();
    form_->activateWindow();
    // An ASSERT here ends only ShowActive; the calling test goes on even when the window never
    // became active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }

  grid::CellGrid& table() { return form_->areaTable(); }

  int MarkedCount() {
    // Marking paints cells money green; only that colour counts, so cells given the plain window
    // colour on unmarking do not.
    const grid::Color green = grid::ui::ToGridColor(platform::clMoneyGreen());
    int marked = 0;
    // Scans body rows 2 to 13 and columns 1 to 13, the weight column included.
    for (int row = 2; row <= 13; ++row) {
      for (int col = 1; col <= 13; ++col) {
        marked += table().cellColor(col, row) == green ? 1 : 0;
      }
    }
    return marked;
  }

  // Keys go where a keyboard sends them: to the widget with the focus.
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
  }
  static void Type(const QString& text) {
    // The focus is looked up again before each character, so a key that moves the focus sends the
    // rest to the new widget.
    for (const QChar character : text) {
      QWidget* focused = QApplication::focusWidget();
      ASSERT_NE(focused, nullptr);
      QTest::keyClicks(focused, QString(character));
    }
  }

  // A left click in the middle of a control.
  static void Click(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
  }

  // Clicks into an edit, selects its whole text with Ctrl+A and types `text` over it.
  static void TypeInto(QLineEdit* edit, const QString& text) {
    Click(edit);
    // The click must put the focus in the edit, or Ctrl+A and the typing would go to another
    // widget.
    ASSERT_EQ(QApplication::focusWidget(), edit);
    Press(Qt::Key_A, Qt::ControlModifier);
    Type(text);
  }

  // Opens the diameter box's list with F4 and clicks the item.
  void ChooseDiameter(int index) {
    Click(form_->ComboBox2->lineEdit());
    // F4 opens the list; the view must be visible before its item rectangles can be clicked.
    Press(Qt::Key_F4);
    QAbstractItemView* list = form_->ComboBox2->view();
    ASSERT_TRUE(list->isVisible());
    // index counts from 0 in the item order 10, 12, 14, 16, 18, 20, 22, 25, 32, so 8 is 32 mm.
    const QRect item = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
  }

  // Clicks into the diameter box, selects its whole text with Ctrl+A and types `keys`.
  void TypeDiameter(const QString& keys) {
    QLineEdit* edit = form_->ComboBox2->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    // The line edit's focus proxy: the box itself receives the keys.
    ASSERT_EQ(QApplication::focusWidget(), form_->ComboBox2);
    // Ctrl+A makes the first key replace the whole text, so completion starts from that key alone.
    Press(Qt::Key_A, Qt::ControlModifier);
    Type(keys);
  }

  // Records each error message the window shows, for ShownErrors() to read.
  platform::testing_support::RecordShownErrors recordErrors_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(MainWindow, FrameAndControlGeometry) {
  EXPECT_TRUE(form_->windowTitle().startsWith(QStringLiteral("Tessaro Lite v.6.0 ")));
  // Size, minimum and maximum are all 577 by 372, a fixed size, and the flags offer no maximize
  // button.
  EXPECT_EQ(form_->size(), QSize(577, 372));
  EXPECT_EQ(form_->minimumSize(), QSize(577, 372));
  EXPECT_EQ(form_->maximumSize(), QSize(577, 372));
  const Qt::WindowFlags flags = form_->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(form_->windowIcon().isNull());
  EXPECT_EQ(form_->palette().color(QPalette::Window), platform::clBtnFace());
  EXPECT_EQ(form_->font().pixelSize(), 11);

  struct Control {
    QWidget* widget;
    QRect geometry;
    bool visible;
  };
  // ScrollBar1 is the only control hidden at start; it appears with translucency.
  const Control controls[] = {
      {form_->StringGrid1, {8, 4, 572, 315}, true}, {form_->Asfilter_Edit, {8, 325, 49, 21}, true},
      {form_->CheckBox7, {8, 349, 73, 17}, true},   {form_->br_Edit, {77, 325, 47, 21}, true},
      {form_->UpDown1, {124, 325, 16, 21}, true},   {form_->ComboBox2, {145, 325, 44, 21}, true},
      {form_->As_Edit, {195, 325, 42, 21}, true},   {form_->ScrollBar1, {90, 352, 98, 17}, false},
      {form_->CheckBox1, {243, 325, 97, 17}, true}, {form_->CheckBox6, {243, 348, 97, 17}, true},
      {form_->BitBtn12, {346, 325, 105, 44}, true}, {form_->BitBtn1, {457, 325, 48, 44}, true},
      {form_->BitBtn5, {518, 325, 48, 44}, true},
  };
  for (const Control& control : controls) {
    EXPECT_EQ(control.widget->geometry(), control.geometry)
        << control.widget->objectName().toStdString();
    // isVisibleTo judges visibility relative to the window, so it holds before the window is
    // shown.
    EXPECT_EQ(control.widget->isVisibleTo(form_.get()), control.visible)
        << control.widget->objectName().toStdString();
  }
}

TEST_F(MainWindow, WholeTableFitsWithoutScrollBars) {
  ShowActive();
  EXPECT_FALSE(form_->StringGrid1->verticalScrollBar()->isVisible());
  EXPECT_FALSE(form_->StringGrid1->horizontalScrollBar()->isVisible());
  // The last cell lies wholly inside the view; the view's own right edge is cut off.
  const QRect last = form_->StringGrid1->cellRect(13, 13);
  // The columns take 12 × 40 + 44 = 564 px and the rows 14 × 22 = 308, within the grid's 572 by
  // 315; the grid's right edge at 579 passes the window's at 576.
  EXPECT_EQ(last.size(), QSize(44, 22));
  EXPECT_TRUE(form_->StringGrid1->viewport()->rect().contains(last));
  EXPECT_GT(form_->StringGrid1->geometry().right(), form_->rect().right());
}

TEST_F(MainWindow, CaptionsAndStartTexts) {
  EXPECT_EQ(form_->CheckBox7->text(), QStringLiteral("маркирай"));
  EXPECT_EQ(form_->CheckBox1->text(), QStringLiteral("Винаги отгоре "));
  EXPECT_EQ(form_->CheckBox6->text(), QStringLiteral("Прозрачност"));
  EXPECT_EQ(form_->BitBtn12->text(), QStringLiteral("Калкулатор"));
  EXPECT_TRUE(form_->BitBtn1->text().isEmpty());
  EXPECT_TRUE(form_->BitBtn5->text().isEmpty());
  EXPECT_FALSE(form_->BitBtn12->glyph().isNull());
  EXPECT_FALSE(form_->BitBtn1->glyph().isNull());
  EXPECT_FALSE(form_->BitBtn5->glyph().isNull());
  EXPECT_EQ(form_->Asfilter_Edit->text(), QStringLiteral("10.57"));
  EXPECT_EQ(form_->br_Edit->text(), QStringLiteral("5"));
  // The box starts on 10, and its nine items leave out 6.5, 8 and 28, which the table does list.
  EXPECT_EQ(form_->ComboBox2->currentText(), QStringLiteral("10"));
  EXPECT_EQ(form_->As_Edit->text(), QStringLiteral("3.93"));
  QStringList items;
  for (int i = 0; i < form_->ComboBox2->count(); ++i) {
    items << form_->ComboBox2->itemText(i);
  }
  EXPECT_EQ(items.join(' '), QStringLiteral("10 12 14 16 18 20 22 25 32"));
  EXPECT_FALSE(form_->CheckBox1->isChecked());
  EXPECT_FALSE(form_->CheckBox6->isChecked());
  EXPECT_FALSE(form_->CheckBox7->isChecked());
  // Opacity range 50 to 255, starting at 70; the translucency test reads the opacity as value /
  // 255.
  EXPECT_EQ(form_->ScrollBar1->minimum(), 50);
  EXPECT_EQ(form_->ScrollBar1->maximum(), 255);
  EXPECT_EQ(form_->ScrollBar1->value(), 70);
  EXPECT_EQ(form_->UpDown1->minimum(), 1);
  EXPECT_EQ(form_->UpDown1->maximum(), 1000);
  EXPECT_EQ(form_->UpDown1->position(), 5);
  // The table is filled and striped by banding, with no own colours.
  EXPECT_EQ(table().cell(1, 2), "0.332");
  EXPECT_EQ(table().cell(12, 13), "96.51");
  EXPECT_TRUE(table().bandingActive());
  // Banding colours: row 2 in the 3D light colour, row 3 in the window colour.
  EXPECT_EQ(table().background(3, 2), grid::ui::ToGridColor(platform::cl3DLight()));
  EXPECT_EQ(table().background(3, 3), grid::ui::ToGridColor(platform::clWindow()));
}

TEST_F(MainWindow, HeaderTextIsVisiblyBold) {
  ShowActive();
  QWidget* viewport = form_->StringGrid1->viewport();
  // Lets pending paints finish before the screen is grabbed.
  QApplication::processEvents();
  // Grabs the native window as painted and converts it to 32-bit RGB so qGray reads every pixel
  // alike.
  const QImage shown =
      form_->screen()->grabWindow(form_->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const auto onWindow = [&](int col, int row) {
    const QRect cell = form_->StringGrid1->cellRect(col, row);
    // Maps a cell rectangle from viewport to window coordinates, which the grab uses.
    return QRect(viewport->mapTo(form_.get(), cell.topLeft()), cell.size());
  };
  // The spacing labels and "weight" (header font) against the areas below them (body font);
  // the current cell's highlighted headers are left out.
  double header = 0;
  double body = 0;
  for (int col = 2; col <= 13; ++col) {
    header += StrokeWidth(shown, onWindow(col, 0));
    body += StrokeWidth(shown, onWindow(col, 13));
  }
  // Both sums run over 12 cells, so dividing by 12 gives the per-cell mean for the message; header
  // strokes must be at least 30 percent wider.
  EXPECT_GE(header, body * 1.3) << "header " << header / 12 << " px, body " << body / 12 << " px";
}

TEST_F(MainWindow, TabCyclesOnlyThroughTheTabStops) {
  ShowActive();
  // Starts from Asfilter_Edit each time and records six focus holders, pressing Tab after each.
  const auto cycle = [this] {
    std::vector<QString> names;
    form_->Asfilter_Edit->setFocus();
    for (int i = 0; i < 6; ++i) {
      QWidget* focused = QApplication::focusWidget();
      // Records "none" instead of failing when nothing has the focus.
      names.push_back(focused != nullptr ? focused->objectName() : QStringLiteral("none"));
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    return QStringList(names.begin(), names.end()).join(' ');
  };
  // Four tab stops, so the cycle wraps after four presses; the count, diameter and quick area
  // edits, the spinner, the other check boxes and the other two buttons are never reached.
  EXPECT_EQ(cycle(), QStringLiteral("Asfilter_Edit CheckBox7 StringGrid1 BitBtn5 Asfilter_Edit "
                                    "CheckBox7"));
  Click(form_->CheckBox6);  // shows the opacity scroll bar
  // Once visible, ScrollBar1 joins the cycle between the table and the close button.
  EXPECT_EQ(cycle(), QStringLiteral("Asfilter_Edit CheckBox7 StringGrid1 ScrollBar1 BitBtn5 "
                                    "Asfilter_Edit"));
}

TEST_F(MainWindow, TypingIntoTheTableChangesNoCell) {
  ShowActive();
  // Clicking cell (5, 6) makes it current; it holds 7.7, the area of 5 bars of 14 mm.
  QTest::mouseClick(form_->StringGrid1->viewport(), Qt::LeftButton, Qt::NoModifier,
                    form_->StringGrid1->cellRect(5, 6).center());
  // Edit keys and digits all reach the table, yet the cell text and the current cell stay.
  for (const auto key :
       {Qt::Key_F2, Qt::Key_Return, Qt::Key_7, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Return}) {
    Press(key);
  }
  Type(QStringLiteral("12"));
  EXPECT_EQ(table().cell(5, 6), "7.7");
  EXPECT_EQ(table().current(), (grid::CellPos{5, 6}));
}

TEST_F(MainWindow, MarkingFollowsTheCheckBox) {
  ShowActive();
  Click(form_->CheckBox7);
  EXPECT_TRUE(form_->CheckBox7->isChecked());
  // Marking replaces banding.
  EXPECT_FALSE(table().bandingActive());
  EXPECT_EQ(MarkedCount(), 75);  // areas above 10.57
  // The required area is read only when ticking.
  TypeInto(form_->Asfilter_Edit, QStringLiteral("50"));
  EXPECT_EQ(MarkedCount(), 75);

  Click(form_->CheckBox7);
  EXPECT_TRUE(table().bandingActive());
  EXPECT_EQ(MarkedCount(), 0);
  // After unmarking, cells carry the window colour as their own colour rather than none, and
  // MarkedCount, counting green only, finds 0.
  EXPECT_EQ(table().cellColor(1, 3), grid::ui::ToGridColor(platform::clWindow()));

  Click(form_->CheckBox7);
  EXPECT_EQ(MarkedCount(), 12);  // areas above 50
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(MainWindow, FailedMarkingIsShownAndLeavesTheBoxTicked) {
  ShowActive();
  // Under the C locale a comma is no decimal separator, so the required area cannot be read when
  // ticking.
  TypeInto(form_->Asfilter_Edit, QStringLiteral("10,57"));
  Click(form_->CheckBox7);
  ASSERT_EQ(ShownErrors().size(), 1u);
  // The shown message is the conversion message with a closing point added.
  EXPECT_EQ(ShownErrors()[0], QStringLiteral("'10,57' is not a valid floating point value."));
  // The failure still leaves the box ticked and banding off, with nothing marked; unticking then
  // restores banding without a second error.
  EXPECT_TRUE(form_->CheckBox7->isChecked());
  EXPECT_FALSE(table().bandingActive());
  EXPECT_EQ(MarkedCount(), 0);

  Click(form_->CheckBox7);
  EXPECT_FALSE(form_->CheckBox7->isChecked());
  EXPECT_TRUE(table().bandingActive());
  EXPECT_EQ(MarkedCount(), 0);
  EXPECT_EQ(ShownErrors().size(), 1u);
}

TEST_F(MainWindow, QuickCalculatorThroughTheDiameterBox) {
  ShowActive();
  struct Step {
    const char* what;
    QString count;  // typed into br_Edit first; empty keeps it
    QString keys;   // typed over the whole text of the diameter box
    QString diameter;
    QString area;
  };
  // A count is typed only when given, then the diameter box is typed over, which recomputes; the
  // first three steps use the start count 5. "2" completes to the first item beginning with it,
  // 20, while "6" matches none and stays; in "25" the "5" replaces the completed, selected "0".
  const Step steps[] = {
      {"no item begins with 6", {}, "6", "6", "1.41"},
      {"2 completes to 20", {}, "2", "20", "15.71"},
      {"25 typed in full", {}, "25", "25", "24.54"},
      {"typed count applies at the next change", "960", "2", "20", "3015.93"},
      {"rounding boundary", "320", "25", "25", "1570.79"},
      {"fractional count", "2.5", "10", "10", "1.96"},
      {"zero count", "0", "12", "12", "0"},
      {"negative count", "-5", "10", "10", "-3.93"},
  };
  for (const Step& step : steps) {
    if (!step.count.isEmpty()) {
      TypeInto(form_->br_Edit, step.count);
    }
    TypeDiameter(step.keys);
    EXPECT_EQ(form_->ComboBox2->currentText(), step.diameter) << step.what;
    EXPECT_EQ(form_->As_Edit->text(), step.area) << step.what;
  }
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(MainWindow, EveryDiameterBoxChangeRecomputesOnce) {
  ShowActive();
  int changes = 0;
  // Counts emissions of the box's changed signal, one per recompute.
  QObject::connect(form_->ComboBox2, &main_arm::ui::CompletingComboBox::changed,
                   [&changes] { ++changes; });
  TypeDiameter(QStringLiteral("2"));  // one keystroke, completed: one change
  EXPECT_EQ(changes, 1);
  // Completion leaves the added "0" selected, so the next Backspace removes only it.
  EXPECT_EQ(form_->ComboBox2->lineEdit()->selectedText(), QStringLiteral("0"));
  Press(Qt::Key_Backspace);  // deletes the "0"
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(form_->ComboBox2->currentText(), QStringLiteral("2"));
  // 5 bars of 2 mm.
  EXPECT_EQ(form_->As_Edit->text(), QStringLiteral("0.16"));
  Press(Qt::Key_Backspace);  // empty: an error
  EXPECT_EQ(changes, 3);
  ASSERT_EQ(ShownErrors().size(), 1u);
  EXPECT_EQ(ShownErrors()[0], QStringLiteral("'' is not a valid floating point value."));
  // An empty diameter fails conversion, the error is shown once, and the last result stays.
  EXPECT_EQ(form_->As_Edit->text(), QStringLiteral("0.16"));
  // Choosing an item from the list.
  ChooseDiameter(8);
  // A choice from the list counts as one change as well.
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(form_->As_Edit->text(), QStringLiteral("40.21"));  // 5 bars of 32 mm
}

TEST_F(MainWindow, BadCountIsQuotedFirstAndKeepsTheResult) {
  ShowActive();
  TypeInto(form_->br_Edit, QStringLiteral("abc"));
  // Both texts are bad; only the count's error is shown and As_Edit keeps its start text 3.93.
  TypeDiameter(QStringLiteral("x"));
  ASSERT_EQ(ShownErrors().size(), 1u);
  EXPECT_EQ(ShownErrors()[0], QStringLiteral("'abc' is not a valid floating point value."));
  EXPECT_EQ(form_->As_Edit->text(), QStringLiteral("3.93"));
}

TEST_F(MainWindow, SpinnerStepsTheCountAndRecomputes) {
  ShowActive();
  // One step up from 5 gives 6 and recomputes: 6 bars of 10 mm, 4.71.
  Click(form_->UpDown1->upButton());
  EXPECT_EQ(form_->br_Edit->text(), QStringLiteral("6"));
  EXPECT_EQ(form_->As_Edit->text(), QStringLiteral("4.71"));

  // Typing a count recomputes nothing; the next step starts from it.
  TypeInto(form_->br_Edit, QStringLiteral("7"));
  EXPECT_EQ(form_->As_Edit->text(), QStringLiteral("4.71"));
  // With br_Edit focused, the up key steps from the typed 7 to 8 and recomputes, 6.28 for 8 bars
  // of 10 mm.
  Press(Qt::Key_Up);
  EXPECT_EQ(form_->br_Edit->text(), QStringLiteral("8"));
  EXPECT_EQ(form_->As_Edit->text(), QStringLiteral("6.28"));
  Press(Qt::Key_Down);
  EXPECT_EQ(form_->br_Edit->text(), QStringLiteral("7"));

  // The limits: nothing changes and nothing is recomputed beyond them.
  TypeInto(form_->br_Edit, QStringLiteral("999"));
  ChooseDiameter(8);  // 32 mm
  // 999 to 1000 is still a step and recomputes to 8042.47 for 1000 bars of 32 mm.
  Click(form_->UpDown1->upButton());
  EXPECT_EQ(form_->br_Edit->text(), QStringLiteral("1000"));
  EXPECT_EQ(form_->As_Edit->text(), QStringLiteral("8042.47"));
  // A hand-typed result shows whether a press at the limit recomputes.
  TypeInto(form_->As_Edit, QStringLiteral("typed"));
  // Already at 1000: the count and the typed result both stay.
  Click(form_->UpDown1->upButton());
  EXPECT_EQ(form_->br_Edit->text(), QStringLiteral("1000"));
  EXPECT_EQ(form_->As_Edit->text(), QStringLiteral("typed"));

  TypeInto(form_->br_Edit, QStringLiteral("1"));
  // At the minimum 1 a down step likewise changes nothing.
  Click(form_->UpDown1->downButton());
  EXPECT_EQ(form_->br_Edit->text(), QStringLiteral("1"));
  EXPECT_EQ(form_->As_Edit->text(), QStringLiteral("typed"));

  // A text that is no count in range steps from the last position.
  TypeInto(form_->br_Edit, QStringLiteral("2.5"));
  // 2.5 is not an integer count, so the step goes from the last position 1000 down to 999.
  Click(form_->UpDown1->downButton());
  EXPECT_EQ(form_->br_Edit->text(), QStringLiteral("999"));
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(MainWindow, StayOnTopFollowsTheCheckBoxOnTheSameNativeWindow) {
  ShowActive();
  const QPoint where = form_->pos();
  // The native window id is kept to show that the flag change does not recreate the native window.
  const WId nativeWindow = form_->winId();
  for (const bool ticked : {true, false}) {
    // Without a position the click lands in the check box's centre.
    QTest::mouseClick(form_->CheckBox1, Qt::LeftButton);
    EXPECT_EQ(form_->CheckBox1->isChecked(), ticked);
    EXPECT_EQ(form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint), ticked);
    EXPECT_EQ(form_->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), ticked);
    EXPECT_EQ(form_->winId(), nativeWindow) << "not rebuilt";
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(form_->pos(), where);
    EXPECT_EQ(QApplication::activeWindow(), form_.get());
    EXPECT_EQ(QApplication::focusWidget(), form_->CheckBox1) << "the focus stays";
  }
}

TEST_F(MainWindow, AboutUnticksStayOnTopWithoutASecondClick) {
  QDialog about;
  // The about window is given as an empty QDialog so that its showing can be watched.
  form_->setAboutForm(&about);
  ShowActive();
  int stayOnTopClicks = 0;
  QObject::connect(form_->CheckBox1, &QCheckBox::toggled, [&] { ++stayOnTopClicks; });

  for (const bool ticked : {true, false}) {
    stayOnTopClicks = 0;
    if (ticked) {
      Click(form_->CheckBox1);
      ASSERT_EQ(stayOnTopClicks, 1);
    }
    bool wasNormalWhileShown = false;
    // The zero timer runs while the about window is open, records whether stay-on-top was off and
    // the box unticked meanwhile, and closes it with reject so the click returns.
    QTimer::singleShot(0, &about, [&] {
      wasNormalWhileShown = !form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
                            !form_->CheckBox1->isChecked() && about.isVisible();
      about.reject();
    });
    Click(form_->BitBtn1);
    EXPECT_TRUE(wasNormalWhileShown) << "ticked before: " << ticked;
    EXPECT_FALSE(form_->CheckBox1->isChecked());
    EXPECT_FALSE(form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Ticked before, the box toggles on and then off, two signals; already unticked, showing about
    // toggles nothing.
    EXPECT_EQ(stayOnTopClicks, ticked ? 2 : 0) << "ticked before: " << ticked;
  }
}

TEST_F(MainWindow, CalculatorButtonShowsTheSpecificationWindowAndUnticksStayOnTop) {
  TSumarm_Form specification;
  form_->setSumarmForm(&specification);
  ShowActive();
  int stayOnTopClicks = 0;
  QObject::connect(form_->CheckBox1, &QCheckBox::toggled, [&] { ++stayOnTopClicks; });

  Click(form_->CheckBox1);
  Click(form_->BitBtn12);
  EXPECT_TRUE(specification.isVisible());
  EXPECT_FALSE(form_->CheckBox1->isChecked());
  EXPECT_FALSE(form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // The tick, and the untick on showing the calculator.
  EXPECT_EQ(stayOnTopClicks, 2);

  // Already open: only brought to the front; the box, unticked, raises no click.
  Click(form_->BitBtn12);
  EXPECT_TRUE(specification.isVisible());
  EXPECT_EQ(stayOnTopClicks, 2);
  // Translucency is the main window's own.
  Click(form_->CheckBox6);
  // The specification window stays fully opaque when the main window turns translucent.
  EXPECT_DOUBLE_EQ(specification.windowOpacity(), 1.0);
}

TEST_F(MainWindow, DoubleClickTransfersTheBarGroupToTheHiddenSheet) {
  TSumarm_Form specification;
  form_->setSumarmForm(&specification);
  ShowActive();
  grid::CellGrid& sheet = specification.sheet();
  // The sheet grows by one row per transfer, and its current row starts at 1.
  const int rowsBefore = sheet.rowCount();
  ASSERT_EQ(sheet.current().row, 1);

  // 5 bars of 12 mm, then 3 bars of 16 mm, by real double-clicks on the table.
  struct Transfer {
    int col;
    int row;
    const char* texts[5];  // sheet columns 0 … 4
  };
  // Sheet columns 0 to 4 receive count, diameter, length 1, area and unit weight, the texts
  // ReadBarGroup reads around those cells.
  const Transfer transfers[] = {
      {5, 5, {"5", "12", "1", "5.65", "0.89"}},
      {3, 7, {"3", "16", "1", "6.03", "1.58"}},
  };
  int sheetRow = 1;
  for (const Transfer& transfer : transfers) {
    // Scrolls the cell into view so its rectangle is on screen before clicking.
    form_->StringGrid1->scrollTo(transfer.col, transfer.row);
    const QPoint centre = form_->StringGrid1->cellRect(transfer.col, transfer.row).center();
    QWidget* viewport = form_->StringGrid1->viewport();
    // A single click makes the cell current before the double-click transfers it.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(table().current(), (grid::CellPos{transfer.col, transfer.row}));
    for (int col = 0; col < 5; ++col) {
      EXPECT_EQ(sheet.cell(col, sheetRow), transfer.texts[col])
          << "sheet (" << col << ", " << sheetRow << ")";
    }
    ++sheetRow;
    // After each transfer the sheet's current cell moves to column 1 of the next row.
    EXPECT_EQ(sheet.current(), (grid::CellPos{1, sheetRow}));
  }
  EXPECT_EQ(sheet.rowCount(), rowsBefore + 2);
  // Transfers fill the sheet without showing its window.
  EXPECT_FALSE(specification.isVisible());
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(MainWindow, DoubleClickOnAHeaderTransfersTheCurrentCell) {
  TSumarm_Form specification;
  form_->setSumarmForm(&specification);
  ShowActive();
  grid::CellGrid& sheet = specification.sheet();
  QWidget* viewport = form_->StringGrid1->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                    form_->StringGrid1->cellRect(5, 5).center());  // 5 bars of 12 mm
  // The corner, a spacing label, a bar count, a diameter label.
  const grid::CellPos headers[] = {{0, 0}, {3, 0}, {7, 1}, {0, 9}};
  int sheetRow = 1;
  for (const grid::CellPos header : headers) {
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier,
                       form_->StringGrid1->cellRect(header.col, header.row).center());
    EXPECT_EQ(table().current(), (grid::CellPos{5, 5}));
    EXPECT_EQ(sheet.cell(0, sheetRow), "5") << "header " << header.col << ":" << header.row;
    EXPECT_EQ(sheet.cell(3, sheetRow), "5.65") << "header " << header.col << ":" << header.row;
    ++sheetRow;
  }
  // The sheet starts with 3 rows and gains one per transfer, four here.
  EXPECT_EQ(sheet.rowCount(), 3 + 4);
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(MainWindow, KeyboardReachesTheTableAndEnterTransfersTheCurrentCell) {
  TSumarm_Form specification;
  form_->setSumarmForm(&specification);
  ShowActive();
  grid::CellGrid& sheet = specification.sheet();
  QTest::mouseClick(form_->Asfilter_Edit, Qt::LeftButton);
  // From the edit, Tab goes to CheckBox7 and then to the table, as in the tab order checked above.
  Press(Qt::Key_Tab);
  Press(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form_->StringGrid1);
  // The table's current cell starts at the first body cell, column 1 of row 2.
  ASSERT_EQ(table().current(), (grid::CellPos{1, 2}));
  // Three downs and four rights move from (1, 2) to (5, 5).
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right,
                            Qt::Key_Right, Qt::Key_Right}) {
    Press(key);
  }
  EXPECT_EQ(table().current(), (grid::CellPos{5, 5}));
  Press(Qt::Key_Return);  // 5 bars of 12 mm
  // Then two downs and two lefts reach (3, 7), 3 bars of 16 mm.
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  Press(Qt::Key_Left);
  Press(Qt::Key_Left);
  // The keypad Enter transfers just as Return does.
  Press(Qt::Key_Enter, Qt::KeypadModifier);  // 3 bars of 16 mm
  const char* const expected[][5] = {{"5", "12", "1", "5.65", "0.89"},
                                     {"3", "16", "1", "6.03", "1.58"}};
  for (int row = 1; row <= 2; ++row) {
    for (int col = 0; col < 5; ++col) {
      EXPECT_EQ(sheet.cell(col, row), expected[row - 1][col]) << "sheet " << col << ":" << row;
    }
  }
  // 3 rows at start plus the two transfers.
  EXPECT_EQ(sheet.rowCount(), 5);
  EXPECT_EQ(QApplication::focusWidget(), form_->StringGrid1) << "the focus stays on the table";
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(MainWindow, ShortcutOpensTheSpecificationWindowAsTheButtonDoes) {
  TSumarm_Form specification;
  form_->setSumarmForm(&specification);
  ShowActive();
  QTest::mouseClick(form_->CheckBox1, Qt::LeftButton);
  ASSERT_TRUE(form_->CheckBox1->isChecked());
  QTest::mouseClick(form_->Asfilter_Edit, Qt::LeftButton);
  // Ctrl+K acts from inside an edit and types no letter into it.
  Press(Qt::Key_K, Qt::ControlModifier);
  EXPECT_TRUE(specification.isVisible());
  EXPECT_FALSE(form_->CheckBox1->isChecked());
  EXPECT_FALSE(form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(form_->Asfilter_Edit->text(), QStringLiteral("10.57")) << "no key typed";
  // The tooltip names the shortcut.
  EXPECT_TRUE(form_->BitBtn12->toolTip().contains(QStringLiteral("Ctrl+K")));
}

TEST_F(MainWindow, TranslucencyFollowsTheCheckBoxAndTheScrollBar) {
  ShowActive();
  Click(form_->CheckBox6);
  EXPECT_TRUE(form_->ScrollBar1->isVisible());
  // Opacity is the scroll bar value over 255: 70 at start gives about 0.27.
  EXPECT_DOUBLE_EQ(form_->windowOpacity(), 70 / 255.0);

  QScrollBar* bar = form_->ScrollBar1;
  // A click 4 px from the right end hits the right arrow, one step: 71.
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, {bar->width() - 4, bar->height() / 2});
  EXPECT_DOUBLE_EQ(form_->windowOpacity(), 71 / 255.0);
  // The track between the handle, near the left end, and the right arrow.
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, {bar->width() - 30, bar->height() / 2});
  // A click on the track pages by 10: 81.
  EXPECT_DOUBLE_EQ(form_->windowOpacity(), 81 / 255.0);
  form_->ScrollBar1->setValue(10);
  // Values below the minimum clamp to 50; 300 clamps to 255, full opacity.
  EXPECT_EQ(form_->ScrollBar1->value(), 50);
  EXPECT_DOUBLE_EQ(form_->windowOpacity(), 50 / 255.0);
  form_->ScrollBar1->setValue(300);
  EXPECT_DOUBLE_EQ(form_->windowOpacity(), 1.0);
  form_->ScrollBar1->setValue(120);

  Click(form_->CheckBox6);
  EXPECT_FALSE(form_->ScrollBar1->isVisible());
  // Unticking hides the bar and restores full opacity while the bar keeps its value 120.
  EXPECT_DOUBLE_EQ(form_->windowOpacity(), 1.0);

  Click(form_->CheckBox6);  // the last level, not 70
  EXPECT_TRUE(form_->ScrollBar1->isVisible());
  EXPECT_DOUBLE_EQ(form_->windowOpacity(), 120 / 255.0);

  // Independent of stay-on-top.
  Click(form_->CheckBox1);
  // Ticking stay-on-top leaves the opacity as it is.
  EXPECT_DOUBLE_EQ(form_->windowOpacity(), 120 / 255.0);
}

TEST_F(MainWindow, OpacityKeysStepTheWayTheyPoint) {
  ShowActive();
  QTest::mouseClick(form_->CheckBox6, Qt::LeftButton);
  ASSERT_TRUE(form_->ScrollBar1->isVisible());
  // The bar is reached with Tab: the edit, "маркирай", the table, the bar.
  form_->Asfilter_Edit->setFocus();
  // Three Tabs: CheckBox7, the table, then the now visible ScrollBar1.
  for (int i = 0; i < 3; ++i) {
    Press(Qt::Key_Tab);
  }
  ASSERT_EQ(QApplication::focusWidget(), form_->ScrollBar1);
  struct Step {
    Qt::Key key;
    int position;
  };
  // Home and End go to 50 and 255; Right and Down add 1, Left and Up take 1, PageDown adds 10,
  // PageUp takes 10; at 255 Right stays.
  const Step steps[] = {{Qt::Key_Home, 50},   {Qt::Key_Right, 51},    {Qt::Key_Right, 52},
                        {Qt::Key_Left, 51},   {Qt::Key_PageDown, 61}, {Qt::Key_PageUp, 51},
                        {Qt::Key_Down, 52},   {Qt::Key_Up, 51},       {Qt::Key_End, 255},
                        {Qt::Key_Right, 255}, {Qt::Key_Left, 254}};
  for (const Step& step : steps) {
    Press(step.key);
    EXPECT_EQ(form_->ScrollBar1->value(), step.position) << "key " << step.key;
    // The window opacity follows every key at value / 255.
    EXPECT_DOUBLE_EQ(form_->windowOpacity(), step.position / 255.0);
  }
}

TEST_F(MainWindow, ClosingEndsTheRunAlsoWhileTheSpecificationWindowIsOpen) {
  TSumarm_Form specification;
  form_->setSumarmForm(&specification);
  ShowActive();
  Click(form_->BitBtn12);
  ASSERT_TRUE(specification.isVisible());
  // Clicks the close button once the event loop runs, with the specification window still open.
  QTimer::singleShot(0, form_.get(), [this] { Click(form_->BitBtn5); });
  // If the loop still runs after 5 s, this exits it with 1.
  QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });  // the run did not end
  // exec returns 0 only when closing ends the loop before the 5-second exit does.
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(form_->isVisible());
}

// Where the client area is when the native window is made.
class NativeWindowBirthplace : public QObject {
 public:
  // Installs itself as event filter on the window it watches.
  explicit NativeWindowBirthplace(QWidget* window) : window_(window) {
    window->installEventFilter(this);
  }
  // Empty until the native surface is created; then the window handle's position at that moment.
  std::optional<QPoint> position;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
      position = window_->windowHandle()->position();
    }
    // Returns false so every event still reaches the window.
    return false;
  }

 private:
  QWidget* window_;
};

TEST_F(MainWindow, FirstShowCentresTheWindowInTheWorkArea) {
  NativeWindowBirthplace birthplace(form_.get());
  ShowActive();
  const QRect workArea = form_->screen()->availableGeometry();
  const QPoint offset = form_->frameGeometry().center() - workArea.center();
  // The frame's centre lies within 2 px, x and y summed, of the work area's centre.
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();
  // Made in its place, not at the top-left corner and moved there; the frame's size may be
  // known only once the native window exists.
  ASSERT_TRUE(birthplace.position.has_value());
  const QMargins frame = form_->windowHandle()->frameMargins();
  // The birth position may differ from the final client position by at most the frame margins,
  // which would fail had the window been born at the corner and moved.
  const QPoint moved = *birthplace.position - form_->geometry().topLeft();
  EXPECT_LE(std::abs(moved.x()), frame.left()) << moved.x() << ", " << moved.y();
  EXPECT_LE(std::abs(moved.y()), frame.top()) << moved.x() << ", " << moved.y();
  // Later showings keep the place the window was put.
  form_->hide();
  form_->move(workArea.topLeft() + QPoint(10, 20));
  form_->show();
  // A hidden and moved window reappears where it was moved, not recentred.
  EXPECT_EQ(form_->pos(), workArea.topLeft() + QPoint(10, 20));
}

TEST(MainWindowStart, SplashHookRunsBeforeTheTableIsFilled) {
  QLocale::setDefault(QLocale::c());
  platform::ReloadFormatSettings();
  int windowsAtHook = 0;
  bool emptyAtHook = false;
  // The callable runs inside the TForm1 constructor, before form is assigned, so the hook finds
  // the window through the top-level list.
  auto form = std::make_unique<TForm1>([&] {
    // The window and its controls exist, its table is not yet filled.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* built = qobject_cast<TForm1*>(window); built != nullptr) {
        ++windowsAtHook;
        // At hook time StringGrid1 exists but the body cell (1, 2) is still empty.
        emptyAtHook = built->StringGrid1 != nullptr && built->areaTable().cell(1, 2).empty();
      }
    }
  });
  EXPECT_EQ(windowsAtHook, 1);
  EXPECT_TRUE(emptyAtHook);
  // After construction the table is filled: 4.86 is the 28 mm unit weight.
  EXPECT_EQ(form->areaTable().cell(13, 12), "4.86");
}

TEST(MainWindowStart, CommaSeparatorRewritesTheStartTexts) {
  // A Bulgarian locale should give a comma separator; the assertion stops the test if the locale
  // data gives another.
  QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
  platform::ReloadFormatSettings();
  ASSERT_EQ(platform::DecimalSeparator(), U',');
  TForm1 form;
  EXPECT_EQ(form.Asfilter_Edit->text(), QStringLiteral("10,57"));
  EXPECT_EQ(form.As_Edit->text(), QStringLiteral("3,93"));
  EXPECT_EQ(form.areaTable().cell(0, 2), "6,5");
  EXPECT_EQ(form.areaTable().cell(12, 13), "96,51");
  // click() toggles the box without a shown window; any own colour counts here, and 75 areas
  // exceed 10,57, as under the point.
  form.CheckBox7->click();
  int marked = 0;
  for (int row = 2; row <= 13; ++row) {
    for (int col = 1; col <= 12; ++col) {
      marked += form.areaTable().cellColor(col, row).has_value() ? 1 : 0;
    }
  }
  EXPECT_EQ(marked, 75);
  // Restores the C locale so later tests again use the point.
  QLocale::setDefault(QLocale::c());
  platform::ReloadFormatSettings();
}

}  // namespace

int main(int argc, char** argv) {
  // Also when the test list is read at build time, where there is no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // The application must exist before any test builds a widget.
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
