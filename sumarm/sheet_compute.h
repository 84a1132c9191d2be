// The two compute commands of the specification sheet and its header. Every value is read
// from cell text with the number rules and written back as text; a command that fails
// half-way leaves what it wrote before the failure.
#pragma once

#include <optional>

#include "arith/arith.h"
#include "grid/cell_grid.h"

namespace sumarm {

// Writes "бр", "диаметър", … "общо[kg]" into row 0.
void WriteSheetHeader(grid::CellGrid& sheet);

enum class ComputeResult {
  Done,
  // A data row's diameter cell held the empty text; the caller tells the engineer.
  EmptyDiameter,
};

// A loaded workbook can leave the sheet narrower than the seven columns the computes
// address. Raised before anything is written.
class SheetTooNarrow : public arith::Exception {
 public:
  explicit SheetTooNarrow(int colCount);
};

// Row by row from row 1 to the row before last: total length = length × count into column
// 5, total weight = (column 5 as written) × unit weight into column 6. Then the totals of
// columns 6 and 3 into the last row. Stops at the first data row with an empty diameter,
// writing no totals. Throws SheetTooNarrow, arith::EConvertError or arith::EOverflow.
ComputeResult ComputeTableMode(grid::CellGrid& sheet, grid::NumberLocale locale);

// First looks up the unit weight of every data row whose diameter is in the manual list
// (stopping at an empty diameter before any total is written), then computes every row with
// the length in centimetres and writes the total of column 6. Same errors as above.
ComputeResult ComputeManualMode(grid::CellGrid& sheet, grid::NumberLocale locale);

// The unit weight manual mode writes for a diameter (mm), if the diameter has an entry.
// Only exact matches count: 12 has one, 12.5 and 28 have none.
std::optional<double> ManualUnitWeight(double diameter);

}  // namespace sumarm
