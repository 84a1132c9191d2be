/*
 * Lays the rows or the columns of a CellGrid out along one side of a viewport, reading only the
 * model's counts, fixed counts and sizes. count, fixed and size are the base that every walk
 * builds on. visible turns a scroll position into pixel spans, while lastFirstBody,
 * firstBodyShowing and fullyVisibleBodyCount give the scroll range, the scroll needed to show an
 * item and the page size.
 */
#include "grid/ui/grid_axis.h"

#include <algorithm>

namespace grid::ui {

int Axis::count() const {
  return direction_ == Direction::Rows ? grid_.rowCount() : grid_.colCount();
}

int Axis::fixed() const {
  const int fixedItems = direction_ == Direction::Rows ? grid_.fixedRows() : grid_.fixedCols();
  // The clamp keeps the fixed items inside the grid: a model reporting 3 fixed rows in a 2-row
  // grid gives 2.
  return std::clamp(fixedItems, 0, count());
}

int Axis::size(int index) const {
  // A negative size counts as 0, so positions never run backwards.
  return std::max(0,
                  direction_ == Direction::Rows ? grid_.rowHeight(index) : grid_.colWidth(index));
}

int Axis::fixedExtent() const {
  int extent = 0;
  for (int i = 0; i < fixed(); ++i) {
    extent += size(i);
  }
  return extent;
}

std::vector<Span> Axis::visible(int firstBody, int extent) const {
  std::vector<Span> spans;
  int position = 0;
  const int fixedItems = fixed();
  // The fixed items come first whatever the scroll. Each loop stops once the next item would start
  // at or past the edge, so the last span may overhang it.
  for (int i = 0; i < fixedItems && position < extent; ++i) {
    spans.push_back({i, position, size(i)});
    position += size(i);
  }
  const int itemCount = count();
  // Starting at the larger of the two keeps a firstBody inside the fixed range from listing a
  // fixed item twice.
  for (int i = std::max(firstBody, fixedItems); i < itemCount && position < extent; ++i) {
    spans.push_back({i, position, size(i)});
    position += size(i);
  }
  return spans;
}

// Walks back from the last item while the items still fit beside the fixed ones. With 20-pixel
// rows, 1 fixed, extent 100: available 80, four rows fit, so the result is last - 3.
int Axis::lastFirstBody(int extent) const {
  const int fixedItems = fixed();
  const int last = count() - 1;
  // With no body items there is nothing to scroll, and the fixed count is the only value.
  if (last < fixedItems) {
    return fixedItems;
  }
  const int available = extent - fixedExtent();
  int used = 0;
  int first = last + 1;
  while (first - 1 >= fixedItems && used + size(first - 1) <= available) {
    --first;
    used += size(first);
  }
  // If even the last item alone does not fit, the loop adds nothing and first is pulled back to
  // last.
  return std::clamp(first, fixedItems, last);
}

int Axis::firstBodyShowing(int index, int firstBody, int extent) const {
  const int fixedItems = fixed();
  if (index < fixedItems || index >= count()) {
    return firstBody;
  }
  // An item at or above the first scrolled one is shown by scrolling up until it comes first.
  if (index <= firstBody) {
    return index;
  }
  // Already whole in view? The walk stops at the viewport's edge.
  int position = fixedExtent();
  // Sums the sizes from firstBody through index, starting below the fixed items.
  for (int i = firstBody; i <= index && position <= extent; ++i) {
    position += size(i);
  }
  if (position <= extent) {
    return firstBody;
  }
  // Scroll just far enough that `index` ends at the bottom edge.
  const int available = extent - fixedExtent();
  int used = size(index);
  int first = index;
  while (first - 1 >= fixedItems && used + size(first - 1) <= available) {
    --first;
    used += size(first);
  }
  // The larger of the two, so bringing an item into view never scrolls back towards the top.
  return std::max(first, firstBody);
}

int Axis::fullyVisibleBodyCount(int firstBody, int extent) const {
  int position = fixedExtent();
  int whole = 0;
  for (int i = std::max(firstBody, fixed()); i < count(); ++i) {
    position += size(i);
    if (position > extent) {
      break;
    }
    ++whole;
  }
  // At least 1, so a page step always moves even when one item is taller than the viewport.
  return std::max(1, whole);
}

}  // namespace grid::ui
