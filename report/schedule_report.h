// The printable bar schedule: the sheet's texts as shown, a summary by diameter for the
// steel supplier, and how the whole splits into pages. Pure model: the print and PDF
// rendering only draws what this gives.
#pragma once

#include <string>
#include <vector>

#include "grid/cell_grid.h"

namespace report {

// Texts formatted with the program's number rules in the sheet's locale.
struct SummaryLine {
  std::string diameter;   // as the catalogue names it ("6,5" under a comma); "" for the grand total
  std::string bars;       // number of bars
  std::string metres;     // total length in m
  std::string kilograms;  // total weight in kg
  friend bool operator==(const SummaryLine&, const SummaryLine&) = default;
};

struct ScheduleReport {
  std::vector<std::string> header;             // row 0, one text per column
  std::vector<std::vector<std::string>> rows;  // the data rows exactly as the sheet shows them
  std::vector<std::string> totals;             // the last row as shown (empty texts if none)
  std::vector<SummaryLine> summary;            // catalogue order, then other diameters
  SummaryLine grandTotal;                      // kilograms equal the sheet's total weight
  std::vector<std::string> notes;              // rows left out of the summary and why, etc.
};

// Which rows the summary counts:
//  - A data row counts when its count, total length and total weight cells are numbers
//    (read with the number rules in the locale), i.e. the row has been computed. Its bars,
//    metres and kilograms all go to its diameter's line, so every line describes the same
//    bars in all three figures.
//  - A row with every cell empty or blank (transfers leave one before the totals row) is
//    skipped silently.
//  - Any other row is left out of the summary entirely and named in a note: a supplier
//    orders by weight, and a line whose bars include some without a weight would look
//    complete while it is not.
// Sums run in row order with the same arithmetic as the sheet's column total (each addition
// in the extended format, stored as a double), so on a computed sheet the grand total's
// kilograms are the totals row's weight text digit for digit. When the totals row holds a
// different weight (the sheet changed after it was computed) a note says so, as does one
// naming counted rows whose totals are not what their count, length and unit weight give now.
// A blank diameter is listed as "?".
// Diameters group by value: "12", "12.0" and "12,0" are one line, read with the locale's
// separator or, failing that, with a point or a comma. A diameter that is no number gets a
// line of its own text after the numeric ones.
ScheduleReport BuildScheduleReport(const grid::CellGrid& sheet, grid::NumberLocale locale);

// "Страница N от M".
std::string PageNumberText(int page, int pageCount);

// What one page holds. Row indexes are into ScheduleReport::rows.
struct PagePlan {
  int firstRow;
  int rowCount;
  bool totals;           // the totals row follows this page's rows
  int firstSummaryLine;  // into ScheduleReport::summary
  int summaryLineCount;
  bool grandTotal;      // the grand total line ends this page's part of the summary
  bool summaryHeading;  // the summary block starts on this page with its heading
  friend bool operator==(const PagePlan&, const PagePlan&) = default;
};

// Splits `rowCount` data rows into pages of `rowsPerPage` lines (the header row repeated on
// each page is not counted). After the last data row come the totals row (one line) and the
// summary block: a heading line, `summaryLines` lines and the grand total line. The totals
// row goes on the last row's page when a line is left there; the summary block stays on that
// page only when it fits whole, else it starts a new page (and a block longer than a page
// continues over the following ones). There is always at least one page.
std::vector<PagePlan> PlanPages(int rowCount, int rowsPerPage, int summaryLines);

}  // namespace report
