// What a screen reader calls each control of both windows, and what it says of the area
// table's cells, read through Qt's accessibility interfaces on the real windows.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <ostream>

#include "grid/ui/grid_widget.h"
#include "main_arm/ui/completing_combo_box.h"
#include "main_arm/ui/main_arm.h"
#include "main_arm/ui/up_down.h"
#include "platform/glyph_button.h"
#include "platform/locale.h"
#include "sumarm/ui/sumarm.h"

// Defined with the main window tests.
void PrintTo(const QString& text, std::ostream* out);

namespace {

// One set of expected accessibility facts: a label for SCOPED_TRACE, the widget queried, and its
// expected role and name.
struct Control {
  const char* what;
  QWidget* widget;
  QAccessible::Role role;
  QString name;
};

// Queries the widget's accessibility interface and compares role and Name text; a null interface
// stops this helper only, not the calling test.
void ExpectNamed(const Control& control) {
  SCOPED_TRACE(control.what);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control.widget);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), control.role);
  EXPECT_EQ(accessible->text(QAccessible::Name), control.name);
}

class AccessibleNames : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A C default locale, loaded into the format settings before any window is built, makes the
    // point the separator the expected cell texts use.
    QLocale::setDefault(QLocale::c());
    platform::ReloadFormatSettings();
  }
  // Each test gets a fresh pair of windows, the sheet linked to the main window through
  // setSumarmForm.
  void SetUp() override { main_.setSumarmForm(&sheet_); }

  // Declared before sheet_ so it exists when sheet_ is built with its address; members are
  // destroyed in reverse order, sheet_ first.
  TForm1 main_;
  TSumarm_Form sheet_{&main_};
};

TEST_F(AccessibleNames, EveryControlOfTheMainWindowSaysWhatItIs) {
  const QString title = main_.windowTitle();
  const Control controls[] = {
      {"window", &main_, QAccessible::Window, title},
      {"area table", main_.StringGrid1, QAccessible::Table, "Таблица на площите"},
      {"required area", main_.Asfilter_Edit, QAccessible::EditableText, "Необходима площ, cm²"},
      {"marking", main_.CheckBox7, QAccessible::CheckBox, "маркирай"},
      {"bar count", main_.br_Edit, QAccessible::EditableText, "Брой пръти"},
      {"spinner", main_.UpDown1, QAccessible::SpinBox, "Брой пръти"},
      {"count up", main_.UpDown1->upButton(), QAccessible::Button, "Увеличи броя"},
      {"count down", main_.UpDown1->downButton(), QAccessible::Button, "Намали броя"},
      {"diameter edit", main_.ComboBox2->lineEdit(), QAccessible::EditableText, "Диаметър, mm"},
      {"quick area", main_.As_Edit, QAccessible::EditableText, "Площ на прътите, cm²"},
      {"opacity", main_.ScrollBar1, QAccessible::ScrollBar, "Непрозрачност"},
      {"stay on top", main_.CheckBox1, QAccessible::CheckBox, "Винаги отгоре "},
      {"translucency", main_.CheckBox6, QAccessible::CheckBox, "Прозрачност"},
      {"specification", main_.BitBtn12, QAccessible::Button, "Калкулатор"},
      {"about", main_.BitBtn1, QAccessible::Button, "За програмата"},
      {"close", main_.BitBtn5, QAccessible::Button, "Затвори програмата"},
  };
  for (const Control& control : controls) {
    ExpectNamed(control);
  }
  // Checks the name set on the combo box itself, besides its line edit's interface.
  EXPECT_EQ(main_.ComboBox2->accessibleName(), "Диаметър, mm") << "for Windows' UI Automation";

  // The spinner tells its position within its range, and follows a click on its up arrow.
  QAccessibleValueInterface* spinner =
      QAccessible::queryAccessibleInterface(main_.UpDown1)->valueInterface();
  // The value interface reports the same minimum and maximum as UpDown1, 1 and 1000 at start.
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->minimumValue().toInt(), main_.UpDown1->minimum());
  EXPECT_EQ(spinner->maximumValue().toInt(), main_.UpDown1->maximum());
  const int before = spinner->currentValue().toInt();
  // A click on the up arrow must change the reported value and keep it equal to position().
  QTest::mouseClick(main_.UpDown1->upButton(), Qt::LeftButton);
  EXPECT_EQ(spinner->currentValue().toInt(), main_.UpDown1->position());
  EXPECT_NE(spinner->currentValue().toInt(), before);
  // The glyph buttons have empty captions, so their accessible names must be set on their own.
  EXPECT_TRUE(main_.BitBtn1->text().isEmpty()) << "names, not captions: the design has none";
  EXPECT_TRUE(main_.BitBtn5->text().isEmpty());
}

TEST_F(AccessibleNames, TheSpecificationWindowIsNamedByItsTitleAndItsButtonsByTheirCaptions) {
  ExpectNamed({"window", &sheet_, QAccessible::Window, "Спецификация"});
  ExpectNamed({"sheet", sheet_.StringGrid1, QAccessible::Table, "Таблица на спецификацията"});
  ExpectNamed({"mode", sheet_.CheckBox1, QAccessible::CheckBox, "Ръчно въвеждане на диаметри"});
  // Each push button of the sheet window must have a nonempty caption that also serves as its
  // accessible name.
  for (QPushButton* button : sheet_.findChildren<QPushButton*>()) {
    ExpectNamed({qPrintable(button->objectName()), button, QAccessible::Button, button->text()});
    EXPECT_FALSE(button->text().isEmpty());
  }
  QAccessibleTableInterface* table =
      QAccessible::queryAccessibleInterface(sheet_.StringGrid1)->tableInterface();
  ASSERT_NE(table, nullptr);
  // The accessible table counts only body rows and columns, leaving out the headers, which gives 2
  // by 7 for the sheet.
  EXPECT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->columnCount(), 7);
  const QString headers[] = {"бр", "диаметър", "дължина", "As", "kg/1m", "общо[m]", "общо[kg]"};
  for (int column = 0; column < 7; ++column) {
    // Row 0 here is the first body row, described as row 1 together with its column's header.
    QAccessibleInterface* cell = table->cellAt(0, column);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
              headers[column]);
    EXPECT_EQ(cell->text(QAccessible::Description), "ред 1, " + headers[column]);
  }
}

TEST_F(AccessibleNames, AreaTableCellsTellDiameterCountSpacingAndMarking) {
  QAccessibleTableInterface* table =
      QAccessible::queryAccessibleInterface(main_.StringGrid1)->tableInterface();
  ASSERT_NE(table, nullptr);
  // The 14 by 14 grid minus two fixed rows and one fixed column: accessible (row, column) is grid
  // cell (column + 1, row + 2).
  EXPECT_EQ(table->rowCount(), 12);
  EXPECT_EQ(table->columnCount(), 13);
  struct Case {
    int row, column;
    QString name, description;
  };
  // (3, 4) is grid cell (5, 5), 5 bars of 12 mm at 5.65; (0, 0) is grid (1, 2), one bar of 6.5 mm;
  // column 12 is the weight column 13.
  const Case unmarked[] = {
      {3, 4, "5.65", "12 mm, 5 бр."},
      {3, 11, "13.57", "12 mm, 12 бр."},
      {0, 0, "0.332", "6.5 mm, 1 бр."},
      {10, 12, "4.86", "28 mm, kg/m"},  // the unit weight column
  };
  for (const Case& c : unmarked) {
    SCOPED_TRACE(c.description.toStdString());
    QAccessibleInterface* cell = table->cellAt(c.row, c.column);
    EXPECT_EQ(cell->text(QAccessible::Name), c.name);
    EXPECT_EQ(cell->text(QAccessible::Description), c.description);
  }
  // The header of accessible column 5 is grid column 6: count 6, with the spacing label 17.5 in
  // its description.
  QAccessibleInterface* header = table->cellAt(0, 5)->tableCellInterface()->columnHeaderCells()[0];
  EXPECT_EQ(header->text(QAccessible::Name), "6");
  EXPECT_EQ(header->text(QAccessible::Description), "разстояние 17.5 cm");
  EXPECT_EQ(table->cellAt(3, 0)->tableCellInterface()->rowHeaderCells()[0]->text(QAccessible::Name),
            "12");

  // Marked against the start's 10.57: told in words, not only in green.
  main_.CheckBox7->setChecked(true);
  // 13.57 exceeds the required 10.57 and gains the marking word; 5.65 does not.
  EXPECT_EQ(table->cellAt(3, 11)->text(QAccessible::Description), "12 mm, 12 бр., маркирана");
  EXPECT_EQ(table->cellAt(3, 4)->text(QAccessible::Description), "12 mm, 5 бр.");
  EXPECT_EQ(table->cellAt(10, 12)->text(QAccessible::Description), "28 mm, kg/m")
      << "the unit weights are never marked";
  // Unticking drops the marking word again.
  main_.CheckBox7->setChecked(false);
  EXPECT_EQ(table->cellAt(3, 11)->text(QAccessible::Description), "12 mm, 12 бр.");
}

}  // namespace
