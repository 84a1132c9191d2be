// The events a screen reader hears, collected by an update handler while Qt's AT-SPI bridge
// is active: accessibility.sh runs this program on a virtual X display inside a D-Bus
// session with the accessibility bus, since Qt sends no events where no bridge is active
// (the offscreen platform has none). Keys go to the focus widget, as a person's do.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLocale>
#include <QString>
#include <QTest>
#include <optional>
#include <ostream>
#include <vector>

#include "../grid_ui/grid_fixture.h"
#include "grid/ui/grid_widget.h"
#include "main_arm/bar_group.h"
#include "main_arm/ui/main_arm.h"
#include "platform/locale.h"
#include "sumarm/ui/sumarm.h"

// Lets googletest print a QString in a failed expectation as its UTF-8 text in quotes. It is found
// by argument-dependent lookup because QString lives in the global namespace, as this function
// does.
void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace grid::ui::testing {
namespace {

// What one accessibility event said, read while it is delivered.
struct Heard {
  // The type is always set. The role, name and description are filled only for events other than
  // TableModelChanged whose object has an accessible interface.
  QAccessible::Event type = QAccessible::InvalidEvent;
  QAccessible::Role role = QAccessible::NoRole;
  QString name;
  QString description;
  // Stays -1 for every event that is not a table model change; otherwise it holds the row numbers
  // the event carries.
  int firstRow = -1;
  int lastRow = -1;
  // Set only for TableModelChanged events, so an empty optional marks every other kind.
  std::optional<QAccessibleTableModelChangeEvent::ModelChangeType> modelChange;
};

// A function-local static, because Listen is a plain function pointer given to Qt and cannot reach
// a fixture. Each fixture clears it before installing the handler, and tests clear it again so
// they count only the events of a later step.
std::vector<Heard>& HeardEvents() {
  static std::vector<Heard> events;
  return events;
}

// Once installed as Qt's update handler, it is called for each accessibility event. The event is
// only lent for the call, so what the tests need is copied at once.
void Listen(QAccessibleEvent* event) {
  Heard heard;
  heard.type = event->type();
  // Only a TableModelChanged event is a QAccessibleTableModelChangeEvent, so the static_cast is
  // made for that type alone; the tests check its change kind and row range.
  if (event->type() == QAccessible::TableModelChanged) {
    const auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
    heard.modelChange = change->modelChangeType();
    heard.firstRow = change->firstRow();
    heard.lastRow = change->lastRow();
  } else if (QAccessibleInterface* target = event->accessibleInterface()) {
    // An event whose object has no accessible interface is still recorded, with only its type.
    heard.role = target->role();
    heard.name = target->text(QAccessible::Name);
    heard.description = target->text(QAccessible::Description);
  }
  HeardEvents().push_back(heard);
}

// The events of one type; of one role too, when given (the cell edit, named as it opens, is
// heard apart from the cells).
std::vector<Heard> Events(QAccessible::Event type,
                          std::optional<QAccessible::Role> role = std::nullopt) {
  std::vector<Heard> found;
  for (const Heard& heard : HeardEvents()) {
    // An absent role matches any role. For example, Events(NameChanged, Cell) keeps a cell's
    // rename and drops one whose role is not Cell.
    if (heard.type == type && (!role || heard.role == *role)) {
      found.push_back(heard);
    }
  }
  return found;
}

// The bridge comes up once it has reached the accessibility bus.
void WaitForAccessibility() {
  QElapsedTimer waited;
  waited.start();
  // Polls every 50 ms for at most 20 s. qWait keeps processing events meanwhile, so the bridge can
  // finish connecting.
  while (!QAccessible::isActive() && waited.elapsed() < 20000) {
    QTest::qWait(50);
  }
  // A fatal failure here returns only from this helper, and SetUp goes on. googletest then skips
  // the test body, because SetUp ended with a fatal failure.
  ASSERT_TRUE(QAccessible::isActive())
      << "Qt's AT-SPI bridge is not active: run under tests/app/accessibility.sh";
}

// A null cell gives a visible placeholder instead of a dereference, so an ASSERT_EQ on a missing
// cell fails with a message.
QString Name(QAccessibleInterface* cell) {
  return cell != nullptr ? cell->text(QAccessible::Name) : QStringLiteral("<none>");
}

// Grid tests with Listen installed. SetUp waits for the bridge before anything else, then starts
// every test with an empty list.
class GridEvents : public GridTest {
 protected:
  void SetUp() override {
    WaitForAccessibility();
    HeardEvents().clear();
    previous_ = QAccessible::installUpdateHandler(&Listen);
  }
  void TearDown() override {
    // The widget is released while Listen is still the handler, so events raised as it goes down
    // are collected rather than handed to the previous handler.
    widget_.reset();
    QAccessible::installUpdateHandler(previous_);
  }

  // Asked anew on each call; Qt keeps one interface per object, so repeated calls give the same
  // one.
  QAccessibleInterface* Table() const {
    return QAccessible::queryAccessibleInterface(widget_.get());
  }
  QAccessibleTableInterface* TableInterface() const { return Table()->tableInterface(); }

 private:
  // Whatever handler was installed before, or null when there was none; TearDown puts it back.
  QAccessible::UpdateHandler previous_ = nullptr;
};

TEST_F(GridEvents, KeysMovingTheCurrentCellAnnounceFocusOnTheNewCell) {
  MakeAreaTable();
  ASSERT_TRUE(widget_->hasFocus());
  HeardEvents().clear();
  // One focus event per key: Right then Down twice. The cells' names 2:2, 2:3 and 2:4 trace the
  // path.
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  const std::vector<Heard> focus = Events(QAccessible::Focus);
  ASSERT_EQ(focus.size(), 3u);
  EXPECT_EQ(focus[0].name, "2:2");
  EXPECT_EQ(focus[1].name, "2:3");
  EXPECT_EQ(focus[2].name, "2:4");
  EXPECT_EQ(focus[2].role, QAccessible::Cell);
  // The focused cell's description names its row header cell 0:4, then its column header cell 2:1.
  EXPECT_EQ(focus[2].description, "0:4, 2:1");

  // cellAt takes the table's row, then column. Grid cell 2:4 is table row 2, column 1, so the
  // grid's first two rows and first column are not table cells.
  QAccessibleInterface* current = TableInterface()->cellAt(2, 1);
  EXPECT_TRUE(current->state().focused);
  EXPECT_TRUE(current->state().selected);
  EXPECT_FALSE(TableInterface()->cellAt(2, 0)->state().focused);
  EXPECT_EQ(Table()->focusChild(), current);

  // A move made by the program while the grid has no focus is no focus event.
  widget_->clearFocus();
  HeardEvents().clear();
  // By the same offsets, gotoCell(5, 5) makes table row 3, column 4 current. That cell is still
  // not reported focused while the widget has no focus.
  ASSERT_TRUE(grid_->gotoCell(5, 5));
  EXPECT_TRUE(Events(QAccessible::Focus).empty());
  EXPECT_FALSE(TableInterface()->cellAt(3, 4)->state().focused);
}


TEST_F(GridEvents, FocusingTheGridAnnouncesItsCurrentCellAfterTheGrid) {
  MakeAreaTable();
  ASSERT_TRUE(grid_->gotoCell(4, 6));
  widget_->clearFocus();
  HeardEvents().clear();
  widget_->setFocus(Qt::TabFocusReason);
  // Lets the focus change and its events be processed before the list is read. Only the last event
  // is checked, since the grid itself may be announced before its cell.
  QTest::qWait(20);
  const std::vector<Heard> focus = Events(QAccessible::Focus);
  ASSERT_FALSE(focus.empty());
  EXPECT_EQ(focus.back().role, QAccessible::Cell);
  EXPECT_EQ(focus.back().name, "4:6");
}


TEST_F(GridEvents, AnEditOfTheSheetAnnouncesTheNewText) {
  MakeSheet(4);
  ASSERT_TRUE(grid_->gotoCell(1, 2));
  HeardEvents().clear();
  Type(QStringLiteral("25"));
  Key(Qt::Key_Return);
  EXPECT_EQ(grid_->cell(1, 2), "25");
  // Filtering by the Cell role keeps only the edited cell's rename, whatever else the edit raised.
  const std::vector<Heard> names = Events(QAccessible::NameChanged, QAccessible::Cell);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].name, "25");
  EXPECT_EQ(names[0].role, QAccessible::Cell);

  // A cell a screen reader has met is told when the program writes it; one it never met is not.
  QAccessibleInterface* seen = TableInterface()->cellAt(2, 4);
  // In the sheet, table row 2, column 4 is grid cell 4:3: the sheet's first row is left out of the
  // table, and no column is.
  ASSERT_EQ(Name(seen), "4:3");
  HeardEvents().clear();
  grid_->setCell(4, 3, "12");
  grid_->setCell(5, 3, "13");
  ASSERT_EQ(Events(QAccessible::NameChanged).size(), 1u);
  EXPECT_EQ(Events(QAccessible::NameChanged)[0].name, "12");
}


TEST_F(GridEvents, ANewDescriptionIsToldWithoutANameChange) {
  MakeAreaTable();
  widget_->setCellDescriber([this](int col, int row) {
    return grid_->cellColor(col, row) ? QStringLiteral("marked") : QString();
  });
  // Table cell (1, 1) is grid cell column 2, row 3, the one coloured below, so it has been met
  // before its description changes.
  QAccessibleInterface* cell = TableInterface()->cellAt(1, 1);
  ASSERT_EQ(cell->text(QAccessible::Description), "");
  HeardEvents().clear();
  grid_->setCellColor(2, 3, ToGridColor(kOwnColor));
  EXPECT_TRUE(Events(QAccessible::NameChanged).empty());
  const std::vector<Heard> descriptions = Events(QAccessible::DescriptionChanged);
  ASSERT_EQ(descriptions.size(), 1u);
  EXPECT_EQ(descriptions[0].description, "marked");
}


TEST_F(GridEvents, RowChangesAreTableModelChangesAndRetireTheCellsThatMoved) {
  MakeSheet(5);
  QAccessibleInterface* cell = TableInterface()->cellAt(2, 0);
  ASSERT_EQ(Name(cell), "0:3");
  // The id outlives the interface, so looking it up after the insertion shows whether that
  // interface was dropped.
  const QAccessible::Id id = QAccessible::uniqueId(cell);
  HeardEvents().clear();

  grid_->insertRows(2, 2);
  std::vector<Heard> changes = Events(QAccessible::TableModelChanged);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].modelChange, QAccessibleTableModelChangeEvent::RowsInserted);
  // Grid rows 2 and 3 are table rows 1 and 2, as the sheet's first grid row is not a table row.
  EXPECT_EQ(changes[0].firstRow, 1);
  EXPECT_EQ(changes[0].lastRow, 2);
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << "the old cell interface is gone";
  EXPECT_EQ(TableInterface()->rowCount(), 6);
  EXPECT_EQ(Name(TableInterface()->cellAt(4, 0)), "0:3") << "the row moved down by two";

  HeardEvents().clear();
  // Grid row 1 is table row 0; removing it brings the table from 6 rows to 5.
  ASSERT_TRUE(grid_->gotoCell(0, 1));
  grid_->removeSelectedRows();
  changes = Events(QAccessible::TableModelChanged);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].modelChange, QAccessibleTableModelChangeEvent::RowsRemoved);
  EXPECT_EQ(changes[0].firstRow, 0);
  EXPECT_EQ(changes[0].lastRow, 0);
  EXPECT_EQ(TableInterface()->rowCount(), 5);
}


// The main window: the area table's focus moves and its marking, told in words.
class MainWindowEvents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A fixed C locale, with the program's format settings read again after it, keeps the expected
    // number texts such as 0.664 independent of the machine's locale.
    QLocale::setDefault(QLocale::c());
    platform::ReloadFormatSettings();
  }
  void SetUp() override {
    WaitForAccessibility();
    form_.show();
    form_.activateWindow();
    // Keys go to the focus widget, which is only ours once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    // Focus starts in Asfilter_Edit, so the tests' first Tab reaches CheckBox7 and the second
    // reaches the area table.
    form_.Asfilter_Edit->setFocus(Qt::OtherFocusReason);
    HeardEvents().clear();
    // Installed after the window is shown, so its show and activation events are not collected.
    previous_ = QAccessible::installUpdateHandler(&Listen);
  }
  void TearDown() override { QAccessible::installUpdateHandler(previous_); }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Sends to whatever widget has focus now, as a keyboard would.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  }

  TForm1 form_;

 private:
  QAccessible::UpdateHandler previous_ = nullptr;
};

TEST_F(MainWindowEvents, TabIntoTheTableAndArrowsAnnounceEachCellWithItsHeaders) {
  Key(Qt::Key_Tab);  // "маркирай"
  Key(Qt::Key_Tab);  // the area table
  ASSERT_EQ(QApplication::focusWidget(), form_.StringGrid1);
  QTest::qWait(20);
  std::vector<Heard> focus = Events(QAccessible::Focus);
  ASSERT_FALSE(focus.empty());
  EXPECT_EQ(focus.back().role, QAccessible::Cell) << "the table's focus ends on its cell";
  EXPECT_EQ(focus.back().description, "6.5 mm, 1 бр.");

  HeardEvents().clear();
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  focus = Events(QAccessible::Focus);
  ASSERT_EQ(focus.size(), 2u);
  // Right moves to the next count in the same row (1 to 2), and Down moves to the next diameter in
  // the same column (6.5 mm to 8 mm), as the descriptions show.
  EXPECT_EQ(focus[0].name, "0.664");
  EXPECT_EQ(focus[0].description, "6.5 mm, 2 бр.");
  EXPECT_EQ(focus[1].name, "1.01");
  EXPECT_EQ(focus[1].description, "8 mm, 2 бр.");
}

TEST_F(MainWindowEvents, TickingMarkingTellsTheNewMarksOfCellsAReaderHasMet) {
  QAccessibleTableInterface* table =
      QAccessible::queryAccessibleInterface(form_.StringGrid1)->tableInterface();
  QAccessibleInterface* large = table->cellAt(3, 11);  // 12 bars of 12 mm: 13.57
  QAccessibleInterface* small = table->cellAt(3, 4);   // 5 bars of 12 mm: 5.65
  ASSERT_EQ(Name(large), "13.57");
  ASSERT_EQ(large->text(QAccessible::Description), "12 mm, 12 бр.");
  Key(Qt::Key_Tab);  // "маркирай"
  ASSERT_EQ(QApplication::focusWidget(), form_.CheckBox7);
  Key(Qt::Key_Space);
  ASSERT_TRUE(form_.CheckBox7->isChecked());
  const std::vector<Heard> told = Events(QAccessible::DescriptionChanged);
  ASSERT_EQ(told.size(), 1u) << "only the met cell that changed";
  EXPECT_EQ(told[0].name, "13.57");
  EXPECT_EQ(told[0].description, "12 mm, 12 бр., маркирана");
  // `small` was met too, but its description gains no mark, so it raises no event.
  EXPECT_EQ(small->text(QAccessible::Description), "12 mm, 5 бр.");
  EXPECT_TRUE(Events(QAccessible::NameChanged).empty()) << "marking changes no text";

  HeardEvents().clear();
  // A second Space unticks the box; the large cell loses its mark and is told once more.
  Key(Qt::Key_Space);
  ASSERT_EQ(Events(QAccessible::DescriptionChanged).size(), 1u);
  EXPECT_EQ(large->text(QAccessible::Description), "12 mm, 12 бр.");
}

// The specification window alone on the screen: with no window manager, a second window
// would not take the keyboard from the first.
class SheetEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    WaitForAccessibility();
    sheet_.show();
    sheet_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet_));
    sheet_.StringGrid1->setFocus(Qt::OtherFocusReason);
    HeardEvents().clear();
    previous_ = QAccessible::installUpdateHandler(&Listen);
  }
  void TearDown() override { QAccessible::installUpdateHandler(previous_); }

  TForm1 main_;  // not shown: it lends its area table to transfers
  // Declared after main_, so it is built after the form it is given and destroyed before it.
  TSumarm_Form sheet_{&main_};

 private:
  QAccessible::UpdateHandler previous_ = nullptr;
};

TEST_F(SheetEvents, EditsAreToldWithTheirTextAndAppendedRowsAsInsertedRows) {
  ASSERT_EQ(QApplication::focusWidget(), sheet_.StringGrid1);
  // Goes to the focus widget, as a typed key would; the check below shows it landed in column 0,
  // row 1 of the sheet.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(sheet_.sheet().cell(0, 1), "7");
  const std::vector<Heard> names = Events(QAccessible::NameChanged, QAccessible::Cell);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].name, "7");
  EXPECT_EQ(names[0].description, "ред 1, бр");

  HeardEvents().clear();
  sheet_.TransferFromAreaTable(main_arm::ReadBarGroup(main_.areaTable()));
  bool appended = false;
  // A transfer may raise several model changes, so any one of them that inserts table row 2 alone
  // is accepted.
  for (const Heard& heard : Events(QAccessible::TableModelChanged)) {
    appended = appended || (heard.modelChange == QAccessibleTableModelChangeEvent::RowsInserted &&
                            heard.firstRow == 2 && heard.lastRow == 2);
  }
  EXPECT_TRUE(appended) << "no RowsInserted event for the appended row";
}

}  // namespace
}  // namespace grid::ui::testing
