#include "sumarm/sheet_compute.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "sumarm/sheet_layout.h"

namespace sumarm {
namespace {

struct ManualWeight {
  double diameter;
  double unitWeight;
};

// The catalogue's unit weights as the area table shows them, rounded to two decimals.
// 28 and 32 mm were never given an entry: their rows keep the unit weight typed in.
constexpr std::array<ManualWeight, 10> kManualWeights = {{
    {6.5, 0.26},
    {8, 0.39},
    {10, 0.62},
    {12, 0.89},
    {14, 1.21},
    {16, 1.58},
    {18, 1.99},
    {20, 2.47},
    {22, 2.98},
    {25, 3.85},
}};

class SheetCells {
 public:
  // Observers hear of a whole compute once, when it ends, by return or by exception.
  SheetCells(grid::CellGrid& sheet, grid::NumberLocale locale)
      : sheet_(sheet), batch_(sheet), locale_(locale) {}

  bool isEmpty(int col, int row) const { return sheet_.cell(col, row).empty(); }
  arith::Extended read(int col, int row) const {
    return arith::ParseNumber(sheet_.cell(col, row), locale_.decimalSeparator);
  }
  void write(int col, int row, double value) {
    sheet_.setCell(col, row, arith::FormatNumber(value, locale_.decimalSeparator));
  }
  // The column's total over the data rows into the last row; the last row's own content is
  // outside the range, so computing twice gives the same totals.
  void writeTotal(int col) {
    const int totalsRow = sheet_.rowCount() - 1;
    write(col, totalsRow, sheet_.columnSum(col, kFirstDataRow, totalsRow - 1, locale_));
  }
  int lastDataRow() const { return sheet_.rowCount() - 2; }

 private:
  grid::CellGrid& sheet_;
  grid::CellGrid::UpdateBatch batch_;
  grid::NumberLocale locale_;
};

void RequireAllColumns(const grid::CellGrid& sheet) {
  if (sheet.colCount() < kSheetCols) {
    throw SheetTooNarrow(sheet.colCount());
  }
}

// Total weight from the total length as its cell shows it (15 significant digits), not from
// the unrounded product.
void WriteTotalWeight(SheetCells& cells, int row) {
  const arith::Extended unitWeight = cells.read(kUnitWeightCol, row);
  const arith::Extended totalLength = cells.read(kTotalLengthCol, row);
  cells.write(kTotalWeightCol, row, arith::StoreDouble(totalLength * unitWeight));
}

}  // namespace

SheetTooNarrow::SheetTooNarrow(int colCount)
    : arith::Exception("The sheet has " + std::to_string(colCount) + " columns; computing needs " +
                       std::to_string(kSheetCols) + ".") {}

void WriteSheetHeader(grid::CellGrid& sheet) {
  for (std::size_t col = 0; col < kHeaderTexts.size(); ++col) {
    sheet.setCell(static_cast<int>(col), kHeaderRow, std::string(kHeaderTexts[col]));
  }
}

std::optional<double> ManualUnitWeight(double diameter) {
  for (const ManualWeight& entry : kManualWeights) {
    if (entry.diameter == diameter) {
      return entry.unitWeight;
    }
  }
  return std::nullopt;
}

ComputeResult ComputeTableMode(grid::CellGrid& sheet, grid::NumberLocale locale) {
  RequireAllColumns(sheet);
  SheetCells cells(sheet, locale);
  // The diameter is only tested for the empty text, never read as a number.
  for (int row = kFirstDataRow; row <= cells.lastDataRow(); ++row) {
    if (cells.isEmpty(kDiameterCol, row)) {
      return ComputeResult::EmptyDiameter;
    }
    const arith::Extended count = cells.read(kCountCol, row);
    const arith::Extended length = cells.read(kLengthCol, row);
    cells.write(kTotalLengthCol, row, arith::StoreDouble(length * count));
    WriteTotalWeight(cells, row);
  }
  cells.writeTotal(kTotalWeightCol);
  cells.writeTotal(kAreaCol);
  return ComputeResult::Done;
}

ComputeResult ComputeManualMode(grid::CellGrid& sheet, grid::NumberLocale locale) {
  RequireAllColumns(sheet);
  SheetCells cells(sheet, locale);
  // Every diameter is tested, and every unit weight looked up, before the first total.
  for (int row = kFirstDataRow; row <= cells.lastDataRow(); ++row) {
    if (cells.isEmpty(kDiameterCol, row)) {
      return ComputeResult::EmptyDiameter;
    }
    const double diameter = arith::StoreDouble(cells.read(kDiameterCol, row));
    if (const std::optional<double> unitWeight = ManualUnitWeight(diameter)) {
      cells.write(kUnitWeightCol, row, *unitWeight);
    }
  }
  for (int row = kFirstDataRow; row <= cells.lastDataRow(); ++row) {
    const arith::Extended count = cells.read(kCountCol, row);
    const arith::Extended lengthCm = cells.read(kLengthCol, row);
    const double product = arith::StoreDouble(lengthCm * count);
    cells.write(kTotalLengthCol, row, arith::StoreDouble(arith::Extended(product) / 100.0));
    WriteTotalWeight(cells, row);
  }
  cells.writeTotal(kTotalWeightCol);
  return ComputeResult::Done;
}

}  // namespace sumarm
