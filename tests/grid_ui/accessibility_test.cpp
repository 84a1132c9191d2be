// The grid as a screen reader sees it through Qt's accessibility interfaces: a table of the
// body cells with header cells from the last fixed row and column, cell texts, descriptions
// and states. The events are tested where a platform bridge is active (tests/accessibility_ui).
#include <QAccessible>
#include <QApplication>
#include <QString>
#include <QTest>

#include "grid_fixture.h"

namespace grid::ui::testing {
namespace {

// Table and TableInterface query the interface from widget_ afresh on each call. TableInterface
// dereferences Table() directly, so both are used only after MakeAreaTable or MakeSheet has shown
// a widget.
class GridAccessibility : public GridTest {
 protected:
  QAccessibleInterface* Table() const {
    return QAccessible::queryAccessibleInterface(widget_.get());
  }
  QAccessibleTableInterface* TableInterface() const { return Table()->tableInterface(); }
};

QString Name(QAccessibleInterface* cell) {
  return cell != nullptr ? cell->text(QAccessible::Name) : QStringLiteral("<none>");
}

TEST_F(GridAccessibility, AreaTableIsATableOfItsBodyWithHeadersFromTheLastFixedRowAndColumn) {
  MakeAreaTable();
  QAccessibleInterface* table = Table();
  ASSERT_NE(table, nullptr);
  ASSERT_NE(TableInterface(), nullptr);
  EXPECT_EQ(table->role(), QAccessible::Table);
  // Body only: the area table's 14 rows less two fixed rows give 12, and its 14 columns less one
  // fixed column give 13.
  EXPECT_EQ(TableInterface()->rowCount(), 12);
  EXPECT_EQ(TableInterface()->columnCount(), 13);
  // The header row and column are children too, ahead of the cells: 13 x 14 and a corner.
  EXPECT_EQ(table->childCount(), 14 * 13);
  EXPECT_EQ(Name(table->child(0)), "0:1") << "the corner above the row headers";

  struct Case {
    int row, column;  // table positions: body cells only
    QString name, columnHeader, rowHeader, description;
  };
  // Table position (row, column) is grid cell (column + 1, row + 2), and names read "col:row". For
  // example, {3, 4} maps to grid column 5, row 5, so the name is "5:5". The column header comes
  // from the last fixed row, 1 ("5:1"), and the row header from fixed column 0 ("0:5"). The
  // description is the row header, then the column header.
  const Case cases[] = {
      {0, 0, "1:2", "1:1", "0:2", "0:2, 1:1"},
      {3, 4, "5:5", "5:1", "0:5", "0:5, 5:1"},
      {11, 12, "13:13", "13:1", "0:13", "0:13, 13:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    QAccessibleInterface* cell = TableInterface()->cellAt(c.row, c.column);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), c.name);
    EXPECT_EQ(cell->text(QAccessible::Description), c.description);
    QAccessibleTableCellInterface* position = cell->tableCellInterface();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->rowIndex(), c.row);
    EXPECT_EQ(position->columnIndex(), c.column);
    ASSERT_EQ(position->columnHeaderCells().size(), 1);
    ASSERT_EQ(position->rowHeaderCells().size(), 1);
    EXPECT_EQ(Name(position->columnHeaderCells().front()), c.columnHeader);
    EXPECT_EQ(position->columnHeaderCells().front()->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(Name(position->rowHeaderCells().front()), c.rowHeader);
    EXPECT_EQ(position->rowHeaderCells().front()->role(), QAccessible::RowHeader);
    EXPECT_EQ(TableInterface()->columnDescription(c.column), c.columnHeader);
    EXPECT_EQ(TableInterface()->rowDescription(c.row), c.rowHeader);
    // Tree and table agree: the cell is its table's child, at the index the table gives.
    EXPECT_EQ(cell->parent(), table);
    const int index = table->indexOfChild(cell);
    ASSERT_GE(index, 0);
    EXPECT_EQ(table->child(index), cell);
    // Asking twice for the same position must give back the same pointer, not a fresh interface.
    EXPECT_EQ(TableInterface()->cellAt(c.row, c.column), cell) << "one interface per cell";
  }
  // Row 12 and column 13 are one past the last body row (11) and the last body column (12).
  EXPECT_EQ(TableInterface()->cellAt(12, 0), nullptr);
  EXPECT_EQ(TableInterface()->cellAt(0, 13), nullptr);
}

// The sheet is built with 4 rows, one fixed row and no fixed column. So it has 3 body rows and all
// 7 columns. Table position (1, 2) is grid cell 2:2, and its description is only its column
// header, 2:0.
TEST_F(GridAccessibility, SheetHasColumnHeadersOnlyAndAWindowsOwnDescriber) {
  MakeSheet(4);
  EXPECT_EQ(TableInterface()->rowCount(), 3);
  EXPECT_EQ(TableInterface()->columnCount(), 7);
  QAccessibleInterface* cell = TableInterface()->cellAt(1, 2);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(Name(cell), "2:2");
  EXPECT_TRUE(cell->tableCellInterface()->rowHeaderCells().isEmpty());
  EXPECT_EQ(Name(cell->tableCellInterface()->columnHeaderCells().value(0)), "2:0");
  EXPECT_EQ(cell->text(QAccessible::Description), "2:0");
  EXPECT_TRUE(cell->state().editable);

  // The describer is called with (col, row). The cell interface fetched before the call reports
  // the new text at once, so descriptions are computed when asked for.
  widget_->setCellDescriber([](int col, int row) { return QStringLiteral("%1/%2").arg(col).arg(row); });
  EXPECT_EQ(cell->text(QAccessible::Description), "2/2");
}

// Right then Down land on grid cell 2:3, table position (1,1), so the current cell starts at the
// first body cell 1:2.
TEST_F(GridAccessibility, CurrentCellMovedByKeysIsTheFocusedAndSelectedCell) {
  MakeAreaTable();
  ASSERT_TRUE(widget_->hasFocus());
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  QAccessibleInterface* current = TableInterface()->cellAt(1, 1);
  ASSERT_EQ(Name(current), "2:3");
  EXPECT_TRUE(current->state().focused);
  EXPECT_TRUE(current->state().selected);
  EXPECT_TRUE(current->state().readOnly) << "the area table is not edited in place";
  EXPECT_FALSE(TableInterface()->cellAt(0, 0)->state().focused);
  EXPECT_EQ(Table()->focusChild(), current);
  EXPECT_EQ(TableInterface()->selectedCellCount(), 1);

  // Shift+Right extends the selection to 2:3 and 3:3 while the current cell stays focused; the
  // count becomes 2.
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(TableInterface()->selectedCellCount(), 2);
  widget_->clearFocus();
  EXPECT_FALSE(current->state().focused) << "no focus without the grid's";
  EXPECT_EQ(Table()->focusChild(), nullptr);
}

TEST_F(GridAccessibility, RowChangesRetireTheCellInterfacesOfRowsThatMoved) {
  MakeSheet(5);
  QAccessibleInterface* cell = TableInterface()->cellAt(2, 0);
  ASSERT_EQ(Name(cell), "0:3");
  // The id is taken before the row change because the interface itself may be deleted; a retired
  // interface is one whose id no longer resolves.
  const QAccessible::Id id = QAccessible::uniqueId(cell);
  // Two rows are inserted at grid row 2. Old row 3 ("0:3") moves to grid row 5, which is table row
  // 4. Table row 2 is now grid row 3, one of the new empty rows.
  grid_->insertRows(2, 2);
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << "a reader must not keep row 3";
  EXPECT_EQ(TableInterface()->rowCount(), 6);
  EXPECT_EQ(Name(TableInterface()->cellAt(4, 0)), "0:3") << "the row moved down by two";
  EXPECT_EQ(Name(TableInterface()->cellAt(2, 0)), "");
}

TEST_F(GridAccessibility, AnOpenCellEditIsNamedByTheCellItEdits) {
  MakeSheet(4);
  ASSERT_TRUE(grid_->gotoCell(3, 2));
  Type(QStringLiteral("9"));
  QWidget* edit = QApplication::focusWidget();
  ASSERT_NE(edit, widget_.get());
  ASSERT_EQ(edit, Editor());
  // The editor is named by the column header of the cell it edits: cell 3:2 takes header 3:0.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name), "3:0");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(edit)->role(), QAccessible::EditableText);
}

TEST_F(GridAccessibility, CellsOfAGoneGridAreInvalidAndUnregistered) {
  MakeSheet(3);
  QAccessibleInterface* cell = TableInterface()->cellAt(0, 0);
  // Only the id is used after the reset; the cell pointer itself is not touched once the widget is
  // gone.
  const QAccessible::Id id = QAccessible::uniqueId(cell);
  ASSERT_TRUE(cell->isValid());
  widget_.reset();
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

}  // namespace
}  // namespace grid::ui::testing
