/*
 * Sets up and fills a grid as the area table. ConfigureAreaTable sets its size, fixed cells,
 * column widths, row heights and band colours. FillAreaTable writes the header labels, a label
 * column from arith::Catalogue, an area for each count column and row, and a weight column. Every
 * text follows the separator: a comma selects the comma forms of the stored labels, and numbers
 * are formatted with the separator itself.
 */
#include "main_arm/area_table.h"

#include <array>
#include <string>

#include "arith/arith.h"

namespace main_arm {

namespace {

// Each label is held in both forms, so nothing is converted at fill time.
struct SpacingLabel {
  std::string_view point;
  std::string_view comma;
};

// Stored texts, not computed from the count: "17.5" stands above 6 bars, not 16.7.
constexpr std::array<SpacingLabel, 12> kSpacingLabels{{
    {"100", "100"},
    {"50", "50"},
    {"33", "33"},
    {"25", "25"},
    {"20", "20"},
    {"17.5", "17,5"},
    {"15", "15"},
    {"12.5", "12,5"},
    {"11", "11"},
    {"10", "10"},
    {"9", "9"},
    {"8.5", "8,5"},
}};

// Only a comma selects the comma labels; any other separator gets the point forms.
bool IsComma(char32_t separator) {
  return separator == U',';
}

}  // namespace

void ConfigureAreaTable(grid::CellGrid& table, const AreaTableColors& colors) {
  table.setColCount(kAreaTableCols);
  table.setRowCount(kAreaTableRows);
  table.setFixedCols(kAreaTableFixedCols);
  table.setFixedRows(kAreaTableFixedRows);
  table.setDefaultColWidth(kAreaColWidth);
  table.setDefaultRowHeight(kAreaRowHeight);
  // Each column gets its width explicitly, even though a default width is set above.
  for (int col = 0; col < kAreaTableCols; ++col) {
    table.setColWidth(col, col == kWeightCol ? kWeightColWidth : kAreaColWidth);
  }
  for (int row = 0; row < kAreaTableRows; ++row) {
    table.setRowHeight(row, kAreaRowHeight);
  }
  table.setBandColors(colors.bandPrimary, colors.bandSecondary);
  table.setGridColor(colors.background);
  table.setBandingActive(true);
}

void FillAreaTable(grid::CellGrid& table, char32_t separator) {
  const bool comma = IsComma(separator);
  const auto& catalogue = arith::Catalogue();

  table.setCell(0, kSpacingRow, "dist");
  table.setCell(0, kCountRow, "d/pcs.");
  for (int count = 1; count <= 12; ++count) {
    table.setCell(count, kCountRow, std::to_string(count));
  }
  table.setCell(kWeightCol, kCountRow, "kg/m");

  for (int count = 1; count <= 12; ++count) {
    // The label index is count minus one: count 6 reads entry 5, "17.5" or "17,5".
    const SpacingLabel& label = kSpacingLabels[count - 1];
    table.setCell(count, kSpacingRow, std::string(comma ? label.comma : label.point));
  }
  table.setCell(kWeightCol, kSpacingRow, "weight");

  for (int row = kFirstBodyRow; row <= kLastBodyRow; ++row) {
    // Catalogue entry 0 goes to kFirstBodyRow, so the catalogue must have at least one entry per
    // body row.
    const arith::BarSize& bar = catalogue[row - kFirstBodyRow];
    table.setCell(kDiameterCol, row, std::string(comma ? bar.commaLabel : bar.label));
  }

  // Column by column, as the counts run; the order is not observable.
  for (int count = 1; count <= 12; ++count) {
    for (int row = kFirstBodyRow; row <= kLastBodyRow; ++row) {
      // Each area depends on the bar size of its row and the count of its column.
      const double area = arith::TableArea(catalogue[row - kFirstBodyRow].diameter, count);
      table.setCell(count, row, arith::FormatNumber(area, separator));
    }
  }

  for (int row = kFirstBodyRow; row <= kLastBodyRow; ++row) {
    // The unit weight is rounded to two decimals and passed through StoreDouble before it is
    // formatted.
    const double weight =
        arith::StoreDouble(arith::RoundToDecimals(catalogue[row - kFirstBodyRow].unitWeight, 2));
    table.setCell(kWeightCol, row, arith::FormatNumber(weight, separator));
  }
}

std::string_view RequiredAreaStartText(char32_t separator) {
  return IsComma(separator) ? "10,57" : "10.57";
}

std::string_view QuickResultStartText(char32_t separator) {
  return IsComma(separator) ? "3,93" : "3.93";
}

}  // namespace main_arm
