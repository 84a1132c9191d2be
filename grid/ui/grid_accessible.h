// Makes a GridWidget a table to screen readers, the way Qt's item views are: the grid is a
// table whose rows and columns are the non-fixed ones, the last fixed row gives the column
// headers and the last fixed column the row headers. Further fixed rows and columns are left
// out of the table; a describer may tell them in the header cells' descriptions.
//
// Children, row by row over the table with its header row and header column in front:
// child i lies at column i % width, row i / width of that layout.
#pragma once

#include <QAccessible>
#include <QString>
#include <unordered_map>

#include "grid/cell_grid.h"

namespace grid::ui {

class GridWidget;

// Registers the factory that gives every GridWidget its accessible table. Safe to call more
// than once.
void InstallGridAccessibility();

// The cell interfaces handed out for one grid, by model position. Qt's accessibility cache
// owns registered interfaces; these are unregistered again when rows move under them or the
// grid goes, so a screen reader never reads a cell that now shows another row.
class AccessibleCells {
 public:
  explicit AccessibleCells(GridWidget* grid) : grid_(grid) {}
  AccessibleCells(const AccessibleCells&) = delete;
  AccessibleCells& operator=(const AccessibleCells&) = delete;
  ~AccessibleCells();

  // The interface of a model cell (a header cell too), made on first use; null outside the
  // grid.
  QAccessibleInterface* cell(int col, int row);
  // Drops every interface handed out: their positions no longer mean the same cells.
  void invalidate();

  // Tells screen readers what a model change did (only while accessibility is active): rows
  // inserted or removed and layout changes as table model changes, new texts of cells a
  // screen reader has met as name changes, new marks as description changes.
  void announceChange(const GridChange& change);
  // The current cell now has the keyboard focus (moved, or the grid was focused).
  void announceFocus();

 private:
  // Counts that, when they change, move cells to other positions.
  struct Shape {
    int cols = 0;
    int rows = 0;
    int fixedCols = 0;
    int fixedRows = 0;
    friend bool operator==(const Shape&, const Shape&) = default;
  };
  Shape shapeNow() const;

  GridWidget* grid_;
  Shape shape_;
  std::unordered_map<long long, QAccessible::Id> ids_;
};

}  // namespace grid::ui
