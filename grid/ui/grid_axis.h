// Rows or columns laid out along one side of the viewport. Fixed items come first and never
// scroll; body items follow from the first scrolled one. Every walk starts at the scroll
// position and stops at the viewport's edge, so the cost follows the visible items, not the
// grid's size.
#pragma once

#include <vector>

#include "grid/cell_grid.h"

namespace grid::ui {

enum class Direction { Rows, Columns };

// One row or column as it lies in the viewport: model index, first pixel and size.
struct Span {
  int index = 0;
  int start = 0;
  int size = 0;
  int end() const { return start + size; }
};

class Axis {
 public:
  Axis(const CellGrid& grid, Direction direction) : grid_(grid), direction_(direction) {}

  int count() const;
  int fixed() const;  // never more than count()
  int size(int index) const;
  int fixedExtent() const;

  // The items a viewport `extent` pixels long shows when body item `firstBody` is the first
  // one scrolled in: the fixed items, then body items until the extent is filled.
  std::vector<Span> visible(int firstBody, int extent) const;
  // The largest useful first body item: the one that brings the last item fully in view.
  int lastFirstBody(int extent) const;
  // The first body item after the least scrolling that shows `index` whole.
  int firstBodyShowing(int index, int firstBody, int extent) const;
  // How many body items from `firstBody` fit whole (at least 1): a page.
  int fullyVisibleBodyCount(int firstBody, int extent) const;

 private:
  const CellGrid& grid_;
  Direction direction_;
};

}  // namespace grid::ui
