/*
 * Tests report::BuildScheduleReport, which turns a specification sheet's grid into the printed
 * schedule. The schedule holds the header, data rows and totals as shown, a per-diameter summary
 * of bars, metres and kilograms, a grand total, and notes naming rows it could not count.
 * MakeSheet writes the header, the data rows and a last totals row, then runs table-mode or
 * manual-mode compute under a decimal-point or decimal-comma locale. The tests expect the summary
 * to add the sheet's own computed totals and the grand total's weight to equal the totals row's
 * text. Uncomputed, edited or misplaced rows must be named in notes.
 */
#include "report/schedule_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "sumarm/specification_sheet.h"

namespace {

using Texts = std::vector<std::string>;
using report::SummaryLine;

// kPoint writes numbers like 17.5 and kComma like 17,5, as the first two summary cases expect.
constexpr grid::NumberLocale kPoint{U'.', U','};
constexpr grid::NumberLocale kComma{U',', U'.'};

// None leaves the typed cells as they are; Table and Manual run the sheet's two compute modes.
enum class Compute { None, Table, Manual };

}  // namespace

namespace report {

// Quotes each field, so an empty text shows as "" in a failure message. Defined in namespace
// report so gtest finds it by argument-dependent lookup.
void PrintTo(const SummaryLine& line, std::ostream* out) {
  *out << "{\"" << line.diameter << "\", \"" << line.bars << "\", \"" << line.metres << "\", \""
       << line.kilograms << "\"}";
}

}  // namespace report

namespace {

// A new sheet with the header, the given data rows and an empty totals row, computed as asked.
sumarm::SpecificationSheet MakeSheet(const std::vector<Texts>& rows, Compute compute,
                                     grid::NumberLocale locale, const Texts& totalsRow = Texts()) {
  sumarm::SpecificationSheet sheet;
  sheet.writeHeader();
  grid::CellGrid& grid = sheet.grid();
  // Row 0 is the header, data rows fill rows 1 to n, and row n + 1, the last, is kept for the
  // totals.
  grid.setRowCount(static_cast<int>(rows.size()) + 2);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      // setCell takes the column first, then the row, and each data row is shifted down one to sit
      // below the header.
      grid.setCell(static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
    }
  }
  for (std::size_t c = 0; c < totalsRow.size(); ++c) {
    // totalsRow is typed into the last row before any compute, which models stale totals or a bar
    // group placed where the totals belong.
    grid.setCell(static_cast<int>(c), grid.rowCount() - 1, totalsRow[c]);
  }
  if (compute == Compute::Table) {
    sheet.computeTableMode(locale);
  } else if (compute == Compute::Manual) {
    sheet.computeManualMode(locale);
  }
  return sheet;
}

struct SummaryCase {
  const char* name;
  Compute compute;
  grid::NumberLocale locale;
  std::vector<Texts> rows;
  Texts totalsRow;  // typed before any compute
  // Expected summary lines, with numbers written in the case's locale and in the order the report
  // gives them.
  std::vector<SummaryLine> summary;
  SummaryLine grandTotal;
  // Expected notes, in order; empty when every row is counted and matches its totals.
  Texts notes;
};

// Example: 5 bars of 350 cm give 17.5 m, and 17.5 x 0.89 = 15.575 kg. In the mixed case, 12 and
// 12,0 share a line: 10 + 3 = 13 bars, 60 + 13.5 = 73.5 m and 73.5 x 0.89 = 65.415 kg. In table
// mode, " 12.0 " joins 12: 9 bars, 5 + 2 = 7 m and 4.45 + 1.78 = 6.23 kg. Numeric diameters come
// first in ascending order, then text such as Ø16, then a blank shown as "?".
const SummaryCase kSummaryCases[] = {
    {"manual 5 bars of 12 mm, 350 cm",
     Compute::Manual,
     kPoint,
     {{"5", "12", "350"}},
     {},
     {{"12", "5", "17.5", "15.575"}},
     {"", "5", "17.5", "15.575"},
     {}},
    {"the same under a comma",
     Compute::Manual,
     kComma,
     {{"5", "12", "350"}},
     {},
     {{"12", "5", "17,5", "15,575"}},
     {"", "5", "17,5", "15,575"},
     {}},
    {"table 5 bars of 12 mm, 1 m, as transferred",
     Compute::Table,
     kPoint,
     {{"5", "12", "1", "5.65", "0.89"}},
     {},
     {{"12", "5", "5", "4.45"}},
     {"", "5", "5", "4.45"},
     {}},
    // 12 and 12,0 are one line; 28 is in the catalogue though the manual list lacks it;
    // 12,5 is not and comes after.
    {"manual, comma, mixed diameters",
     Compute::Manual,
     kComma,
     {{"4", "6,5", "250"},
      {"10", "12", "600"},
      {"3", "12,0", "450"},
      {"2", "28", "1200", "", "4,86"},
      {"6", "12,5", "300", "", "0,96"},
      {"8", "8", "100"}},
     {},
     {{"6,5", "4", "10", "2,6"},
      {"8", "8", "8", "3,12"},
      {"12", "13", "73,5", "65,415"},
      {"28", "2", "24", "116,64"},
      {"12,5", "6", "18", "17,28"}},
     {"", "33", "133,5", "205,055"},
     {}},
    // Table mode never reads the diameter: a comma diameter under a point, a symbol, a blank.
    {"table, point, diameters as typed",
     Compute::Table,
     kPoint,
     {{"5", "12", "1", "5.65", "0.89"},
      {"3", "Ø16", "2.5", "6.03", "1.58"},
      {"2", "6,5", "3", "0.66", "0.26"},
      {"4", " 12.0 ", "0.5", "4.52", "0.89"},
      {"1", "32", "12", "8.04", "6.31"},
      {"1", " ", "1", "", "1"}},
     {},
     {{"6.5", "2", "6", "1.56"},
      {"12", "9", "7", "6.23"},
      {"32", "1", "12", "75.72"},
      {"Ø16", "3", "7.5", "11.85"},
      {"?", "1", "1", "1"}},
     {"", "16", "33.5", "96.36"},
     {}},
    {"table, comma, a point diameter",
     Compute::Table,
     kComma,
     {{"2", "6.5", "3", "0,66", "0,26"}, {"1", "6,5", "1", "", "0,26"}},
     {},
     {{"6,5", "3", "7", "1,82"}},
     {"", "3", "7", "1,82"},
     {}},
    // The layout transfers leave: the compute stops at the empty row before the totals.
    {"table, computed rows then the empty data row",
     Compute::Table,
     kPoint,
     {{"5", "12", "1", "5.65", "0.89"}, {"3", "16", "1", "6.03", "1.58"}, {}},
     {},
     {{"12", "5", "5", "4.45"}, {"16", "3", "3", "4.74"}},
     {"", "8", "8", "9.19"},
     {}},
    {"rows not computed are left out and named; blank rows are skipped silently",
     Compute::None,
     kPoint,
     {{"5", "12", "350", "", "0.89", "17.5", "15.575"},
      {"2", "16", "100", "", "1.58", "", ""},
      {"2", "16", "100", "", "1.58", "2", "abc"},
      {},
      {" ", "  "},
      {"5 бр", "10", "100", "", "0.62", "5", "3.1"}},
     {"", "", "", "", "", "", "21.835"},
     {{"12", "5", "17.5", "15.575"}},
     {"", "5", "17.5", "15.575"},
     {"Редове 2–3, 6 не са в обобщението: не са изчислени (в „бр“, „общо[m]“ или „общо[kg]“ "
      "няма число).",
      "Общото тегло в последния ред е 21.835 kg, а обобщението дава 15.575 kg: листът не е "
      "изчислен след последната промяна."}},
    {"one row left out",
     Compute::None,
     kComma,
     {{"1", "8", "", "", "", "", ""}},
     {},
     {},
     {"", "0", "0", "0"},
     {"Ред 1 не е в обобщението: не е изчислен (в „бр“, „общо[m]“ или „общо[kg]“ няма число)."}},
};

TEST(ScheduleReport, SummaryByDiameter) {
  for (const SummaryCase& c : kSummaryCases) {
    SCOPED_TRACE(c.name);
    const auto sheet = MakeSheet(c.rows, c.compute, c.locale, c.totalsRow);
    // The report reads only the grid, under the same locale the compute used, so numbers are
    // parsed and written the same way.
    const report::ScheduleReport report = report::BuildScheduleReport(sheet.grid(), c.locale);
    EXPECT_EQ(report.summary, c.summary);
    EXPECT_EQ(report.grandTotal, c.grandTotal);
    EXPECT_EQ(report.notes, c.notes);
    const grid::CellGrid& grid = sheet.grid();
    // When a compute wrote a total weight into column 6 of the last row, the grand total's
    // kilograms must be exactly that text.
    if (c.compute != Compute::None && !grid.cell(6, grid.rowCount() - 1).empty()) {
      EXPECT_EQ(report.grandTotal.kilograms, grid.cell(6, grid.rowCount() - 1));
    }
  }
}

TEST(ScheduleReport, TextsAsTheSheetShowsThem) {
  const auto computed = MakeSheet({{"5", "12", "1", "5.65", "0.89"}}, Compute::Table, kPoint);
  const report::ScheduleReport report = report::BuildScheduleReport(computed.grid(), kPoint);
  // The header texts come from writeHeader, and the totals are the last row's texts as the compute
  // left them: As 5.65 in column 3 and 4.45 kg in column 6.
  EXPECT_EQ(report.header,
            (Texts{"бр", "диаметър", "дължина", "As", "kg/1m", "общо[m]", "общо[kg]"}));
  EXPECT_EQ(report.rows, (std::vector<Texts>{{"5", "12", "1", "5.65", "0.89", "5", "4.45"}}));
  EXPECT_EQ(report.totals, (Texts{"", "", "", "5.65", "", "", "4.45"}));

  // The transfers' empty row is a row of the schedule too.
  const auto transferred = MakeSheet({{"5", "12", "1", "5.65", "0.89"}, {}}, Compute::None, kPoint);
  // The empty data row still becomes seven empty texts, and the typed row is padded to seven
  // columns.
  EXPECT_EQ(report::BuildScheduleReport(transferred.grid(), kPoint).rows,
            (std::vector<Texts>{{"5", "12", "1", "5.65", "0.89", "", ""}, Texts(7)}));

  // Reduced to its header row, the sheet has neither data rows nor a separate totals row.
  sumarm::SpecificationSheet headerOnly;
  headerOnly.writeHeader();
  // With one row left, the grid holds only the header. The totals come back as seven empty texts,
  // and the grand total as zeros with an empty diameter.
  headerOnly.grid().setRowCount(1);
  const report::ScheduleReport bare = report::BuildScheduleReport(headerOnly.grid(), kComma);
  EXPECT_EQ(bare.header.size(), 7U);
  EXPECT_TRUE(bare.rows.empty());
  EXPECT_EQ(bare.totals, Texts(7));
  EXPECT_TRUE(bare.summary.empty());
  EXPECT_EQ(bare.grandTotal, (SummaryLine{"", "0", "0", "0"}));
  EXPECT_TRUE(bare.notes.empty());
}

// Weights that do not add up exactly in binary, grouped so that each diameter's sum runs in
// another order than the column total: the grand total must still be the totals row's text.
TEST(ScheduleReport, GrandTotalIsTheSheetsTotalWeight) {
  // The 13 diameters repeat by i % 13, so each summary line gathers every 13th row while the
  // column total adds rows in sheet order. Weights like 0.301 and lengths like 4.37 have no exact
  // binary form, so the two sums can differ in their last bits.
  const char* const diameters[] = {"6,5", "8",  "10", "12", "14", "16",  "18",
                                   "20",  "22", "25", "28", "32", "12,5"};
  for (const Compute compute : {Compute::Table, Compute::Manual}) {
    for (const grid::NumberLocale locale : {kPoint, kComma}) {
      std::vector<Texts> rows;
      for (int i = 0; i < 400; ++i) {
        std::string diameter = diameters[i % 13];
        // Example: i = 5 gives 6 bars of diameter 16, length 6,37 and weight 0,351.
        std::string length = std::to_string(1 + i % 9) + ",37";
        std::string weight = "0,3" + std::to_string(i % 7) + "1";
        // The texts are built with commas and switched to points for kPoint, so both locales sum
        // the same numbers.
        if (locale.decimalSeparator == U'.') {
          for (std::string* text : {&diameter, &length, &weight}) {
            std::replace(text->begin(), text->end(), ',', '.');
          }
        }
        rows.push_back({std::to_string(1 + i % 11), diameter, length, "", weight});
      }
      SCOPED_TRACE(std::string(compute == Compute::Table ? "table" : "manual") +
                   (locale.decimalSeparator == U'.' ? ", point" : ", comma"));
      const auto sheet = MakeSheet(rows, compute, locale);
      const grid::CellGrid& grid = sheet.grid();
      const std::string& shown = grid.cell(6, grid.rowCount() - 1);
      // The compute must have written a total weight, or there would be nothing to compare the
      // grand total with.
      ASSERT_FALSE(shown.empty());
      const report::ScheduleReport report = report::BuildScheduleReport(grid, locale);
      EXPECT_EQ(report.grandTotal.kilograms, shown);
      // All 13 diameters appear and every row was computed, so there must be no notes.
      EXPECT_EQ(report.summary.size(), 13U);
      EXPECT_TRUE(report.notes.empty());
    }
  }
}

// A row edited after the compute keeps its old totals: the summary sums what the sheet shows
// (so the grand total still matches the totals row) and says which rows to compute again.
TEST(ScheduleReport, RowsChangedAfterComputingAreNamed) {
  auto table = MakeSheet({{"5", "12", "1", "5.65", "0.89"},
                          {"3", "16", "1", "6.03", "1.58"},
                          {"2", "8", "2", "1.01", "0.39"}},
                         Compute::Table, kPoint);
  // After the compute, row 1's count becomes 6 and row 3's kg/1m becomes 0.4, leaving their total
  // columns stale.
  table.grid().setCell(0, 1, "6");
  table.grid().setCell(4, 3, "0.4");
  const report::ScheduleReport edited = report::BuildScheduleReport(table.grid(), kPoint);
  EXPECT_EQ(edited.notes, (Texts{"Редове 1, 3: „общо[m]“ и „общо[kg]“ не отговарят на „бр“, "
                                 "„дължина“ и „kg/1m“ (редовете са променяни след "
                                 "изчисляването)."}));
  // Bars add the edited counts (6 + 3 + 2 = 11), while metres and kilograms add the stale totals:
  // 5 + 3 + 4 = 12 m and 4.45 + 4.74 + 1.56 = 10.75 kg, the weight shown in totals row 4.
  EXPECT_EQ(edited.grandTotal, (SummaryLine{"", "11", "12", "10.75"}));
  EXPECT_EQ(edited.grandTotal.kilograms, table.grid().cell(6, 4));

  auto manual = MakeSheet({{"5", "12", "350"}, {"2", "10", "100"}}, Compute::Manual, kComma);
  // Changing row 2's length to 120 after a manual compute yields the same note in its single-row
  // form.
  manual.grid().setCell(2, 2, "120");
  EXPECT_EQ(report::BuildScheduleReport(manual.grid(), kComma).notes,
            (Texts{"Ред 2: „общо[m]“ и „общо[kg]“ не отговарят на „бр“, „дължина“ и „kg/1m“ "
                   "(редът е променян след изчисляването)."}));
}

// A workbook made elsewhere ends with a bar group where the program keeps its totals row:
// the summary cannot count that row, and a note says so instead of leaving it out silently.
TEST(ScheduleReport, ABarGroupInTheLastRowIsNamed) {
  // Each case puts its own row number in front of this text; the note names the last row of the
  // sheet.
  const std::string note =
      " не е в обобщението: последният ред е редът на общите суми, а в „бр“, „диаметър“ или "
      "„дължина“ има текст. Ако е група пръти, добавете ред под него и изчислете отново.";
  struct Case {
    const char* name;
    Texts lastRow;
    Texts notes;
  };
  // A last row holding only As and a total weight, as a compute writes it, is a totals row and
  // gets no note, and an empty one gets none either. Text in the count, diameter or length column
  // brings the note.
  const std::vector<Case> cases = {
      {"a group as typed", {"2", "20", "3", "6.28", "2.47"}, {"Ред 2" + note}},
      {"only a diameter", {"", "20"}, {"Ред 2" + note}},
      {"the totals a compute writes", {"", "", "", "5.65", "", "", "4.45"}, {}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sheet = MakeSheet({{"5", "12", "1", "5.65", "0.89", "5", "4.45"}}, Compute::None,
                                 kPoint, c.lastRow);
    const report::ScheduleReport report = report::BuildScheduleReport(sheet.grid(), kPoint);
    EXPECT_EQ(report.notes, c.notes);
    // Only the one data row is counted in every case, so nothing in the last row reaches the grand
    // total.
    EXPECT_EQ(report.grandTotal, (SummaryLine{"", "5", "5", "4.45"}));
  }

  // A sheet of the header and one row: that row is the totals row.
  grid::CellGrid single(7, 2);
  single.setCell(0, 1, "4");
  // A count alone in the only row after the header is enough to bring the note.
  EXPECT_EQ(report::BuildScheduleReport(single, kPoint).notes, (Texts{"Ред 1" + note}));
}

TEST(ScheduleReport, LongListsOfLeftOutRowsAreCut) {
  std::vector<Texts> rows;
  for (int i = 0; i < 90; ++i) {
    // Even rows hold a count of 1 and are counted. Odd rows hold x, so 45 rows, sheet rows 2, 4,
    // ... 90, are left out.
    rows.push_back({i % 2 == 0 ? "1" : "x", "12", "1", "", "0.89", "1", "0.89"});
  }
  const auto sheet = MakeSheet(rows, Compute::None, kPoint);
  const report::ScheduleReport report = report::BuildScheduleReport(sheet.grid(), kPoint);
  ASSERT_EQ(report.notes.size(), 1U);
  // The note lists the first 20 row numbers and reports the remaining 25 only as a count.
  EXPECT_EQ(report.notes[0],
            "Редове 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40 и "
            "още 25 не са в обобщението: не са изчислени (в „бр“, „общо[m]“ или „общо[kg]“ "
            "няма число).");
  // The 45 counted rows of 1 bar, 1 m and 0.89 kg give 45 bars, 45 m and 45 x 0.89 = 40.05 kg.
  EXPECT_EQ(report.grandTotal, (SummaryLine{"", "45", "45", "40.05"}));
}

TEST(ScheduleReport, PageNumberText) {
  // Both the page number and the page count go into one fixed phrase; 1490 matches the longest
  // sheet in the page plan tests.
  EXPECT_EQ(report::PageNumberText(1, 1), "Страница 1 от 1");
  EXPECT_EQ(report::PageNumberText(12, 1490), "Страница 12 от 1490");
}

}  // namespace
