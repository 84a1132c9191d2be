/*
 * Tests report::PlanPages, which spreads a sheet's data rows, its totals row, a summary heading,
 * the summary lines and a grand total over pages of a fixed number of lines. Each case lists the
 * exact PagePlan sequence expected, and ExpectWholeAndInOrder checks rules that must hold for
 * every plan. PrintTo sits in namespace report, so gtest finds it by argument-dependent lookup and
 * prints plans readably when they differ.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "report/schedule_report.h"

namespace report {

void PrintTo(const PagePlan& p, std::ostream* out) {
  *out << "{rows " << p.firstRow << "+" << p.rowCount << (p.totals ? ", totals" : "")
       << (p.summaryHeading ? ", heading" : "") << ", lines " << p.firstSummaryLine << "+"
       << p.summaryLineCount << (p.grandTotal ? ", grand total" : "") << "}";
}

}  // namespace report

namespace {

using report::PagePlan;

// What holds for every plan: rows, summary lines and each single item appear once, in order,
// and no page takes more lines than it has.
void ExpectWholeAndInOrder(const std::vector<PagePlan>& pages, int rowCount, int rowsPerPage,
                           int summaryLines) {
  ASSERT_FALSE(pages.empty());
  int nextRow = 0;
  int nextLine = 0;
  int totals = 0;
  int headings = 0;
  // nextRow and nextLine track where the next page must begin. totals and headings count the
  // single items placed so far, which the order checks below read.
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const PagePlan& page = pages[i];
    EXPECT_EQ(page.firstRow, nextRow) << "page " << i;
    EXPECT_EQ(page.firstSummaryLine, nextLine) << "page " << i;
    nextRow += page.rowCount;
    nextLine += page.summaryLineCount;
    totals += page.totals;
    headings += page.summaryHeading;
    // Every item takes one line: each row, the totals row, the heading, each summary line and the
    // grand total.
    const int used =
        page.rowCount + page.totals + page.summaryHeading + page.summaryLineCount + page.grandTotal;
    EXPECT_GE(used, 1) << "page " << i;
    EXPECT_LE(used, rowsPerPage) << "page " << i;
    // Only the last page carries the grand total, and the last page must carry it.
    EXPECT_EQ(page.grandTotal, i + 1 == pages.size()) << "page " << i;
    // The totals row may appear only once the last row is placed, the heading only after the
    // totals row, and summary lines only after the heading.
    if (page.totals) {
      EXPECT_EQ(nextRow, rowCount) << "totals before the last row, page " << i;
    }
    if (page.summaryHeading) {
      EXPECT_EQ(totals, 1) << "summary before the totals row, page " << i;
    }
    if (page.summaryLineCount > 0) {
      EXPECT_EQ(headings, 1) << "summary lines before the heading, page " << i;
    }
  }
  EXPECT_EQ(nextRow, rowCount);
  EXPECT_EQ(nextLine, summaryLines);
  EXPECT_EQ(totals, 1);
  EXPECT_EQ(headings, 1);
}

// Inputs to PlanPages (rowCount data rows, rowsPerPage lines per page, summaryLines lines of
// summary) and the exact pages expected.
struct PlanCase {
  const char* name;
  int rowCount;
  int rowsPerPage;
  int summaryLines;
  std::vector<PagePlan> pages;
};

// Pages as {firstRow, rowCount, totals, firstSummaryLine, summaryLineCount, grandTotal,
// summaryHeading}.
const PlanCase kPlanCases[] = {
    {"rows fill two pages exactly: totals and summary on a third",
     20,
     10,
     3,
     {{0, 10, false, 0, 0, false, false},
      {10, 10, false, 0, 0, false, false},
      {20, 0, true, 0, 3, true, true}}},
    {"one row over: totals and summary follow it",
     21,
     10,
     3,
     {{0, 10, false, 0, 0, false, false},
      {10, 10, false, 0, 0, false, false},
      {20, 1, true, 0, 3, true, true}}},
    {"rows and totals fill the page: the summary starts the next",
     9,
     10,
     3,
     {{0, 9, true, 0, 0, false, false}, {9, 0, false, 0, 3, true, true}}},
    {"the summary would fit on its own but not after the rows: it moves whole",
     5,
     10,
     4,
     {{0, 5, true, 0, 0, false, false}, {5, 0, false, 0, 4, true, true}}},
    {"everything fits to the last line", 5, 10, 2, {{0, 5, true, 0, 2, true, true}}},
    {"a summary longer than a page continues on the next",
     2,
     4,
     5,
     {{0, 2, true, 0, 0, false, false},
      {2, 0, false, 0, 3, false, true},
      {2, 0, false, 3, 2, true, false}}},
    {"summary lines would end a page: the last one goes over with the grand total",
     1,
     4,
     7,
     {{0, 1, true, 0, 0, false, false},
      {1, 0, false, 0, 3, false, true},
      {1, 0, false, 3, 3, false, false},
      {1, 0, false, 6, 1, true, false}}},
    {"empty sheet: one page with the totals row, heading and grand total",
     0,
     40,
     0,
     {{0, 0, true, 0, 0, true, true}}},
};

TEST(PlanPages, Cases) {
  for (const PlanCase& c : kPlanCases) {
    SCOPED_TRACE(c.name);
    const std::vector<PagePlan> pages =
        report::PlanPages(c.rowCount, c.rowsPerPage, c.summaryLines);
    EXPECT_EQ(pages, c.pages);
    ExpectWholeAndInOrder(pages, c.rowCount, c.rowsPerPage, c.summaryLines);
  }
}

// The longest sheet a workbook holds: 65,535 rows, at 44 rows a page 1489 full pages and 19
// rows on the 1490th, where the totals and the 12 catalogue lines still fit.
TEST(PlanPages, LongestSheet) {
  // Example: 1489 x 44 = 65516 rows fill the full pages, leaving 19. Those 19 rows plus totals,
  // heading, 12 lines and the grand total make 34 lines, which fit in 44, so everything ends on
  // page 1490.
  const std::vector<PagePlan> pages = report::PlanPages(65535, 44, 12);
  ASSERT_EQ(pages.size(), 1490U);
  EXPECT_EQ(pages.back(), (PagePlan{65516, 19, true, 0, 12, true, true}));
  ExpectWholeAndInOrder(pages, 65535, 44, 12);
  // A page taking only the 1490th row leaves the summary for a page of its own.
  ExpectWholeAndInOrder(report::PlanPages(65535, 1, 12), 65535, 1, 12);
  // At one line a page, every item needs its own page: 65535 rows + totals + heading + 12 summary
  // lines + grand total = 65550 pages.
  EXPECT_EQ(report::PlanPages(65535, 1, 12).size(), 65535U + 1 + 1 + 12 + 1);
}

}  // namespace
