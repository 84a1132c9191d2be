#include "sumarm/sheet_rows.h"

#include "sumarm/sheet_compute.h"
#include "sumarm/sheet_layout.h"

namespace sumarm {
namespace {

// After a move the current cell follows the row to column 1. The header row cannot be
// current while it is fixed; the cell then stays on its row, still moving to column 1.
void FollowMovedRow(grid::CellGrid& sheet, int movedTo, int movedFrom) {
  if (!sheet.gotoCell(kDiameterCol, movedTo)) {
    sheet.gotoCell(kDiameterCol, movedFrom);
  }
}

}  // namespace

void WriteBarGroup(grid::CellGrid& sheet, int row, const BarGroup& group) {
  sheet.setCell(kAreaCol, row, group.area);
  sheet.setCell(kCountCol, row, group.count);
  sheet.setCell(kDiameterCol, row, group.diameter);
  sheet.setCell(kUnitWeightCol, row, group.unitWeight);
  sheet.setCell(kLengthCol, row, group.length);
}

void TransferCurrentCell(grid::CellGrid& sheet, const BarGroup& group) {
  const int row = sheet.current().row;
  WriteBarGroup(sheet, row, group);
  sheet.addRow();
  sheet.gotoCell(kDiameterCol, row + 1);
}

void InsertRowAbove(grid::CellGrid& sheet) {
  sheet.insertRows(sheet.current().row, 1);
}

void InsertRowBelow(grid::CellGrid& sheet) {
  const grid::CellPos at = sheet.current();
  sheet.insertRows(at.row + 1, 1);
  sheet.gotoCell(at.col, at.row + 1);
}

bool MoveCurrentRowUp(grid::CellGrid& sheet) {
  const int row = sheet.current().row;
  if (row <= 0) {
    return false;
  }
  sheet.moveRow(row, row - 1);
  FollowMovedRow(sheet, row - 1, row);
  return true;
}

bool MoveCurrentRowDown(grid::CellGrid& sheet) {
  const int row = sheet.current().row;
  if (row + 1 >= sheet.rowCount()) {
    return false;
  }
  sheet.moveRow(row, row + 1);
  FollowMovedRow(sheet, row + 1, row);
  return true;
}

void ClearSheet(grid::CellGrid& sheet) {
  const grid::CellGrid::UpdateBatch batch(sheet);
  sheet.clear();
  WriteSheetHeader(sheet);
}

}  // namespace sumarm
