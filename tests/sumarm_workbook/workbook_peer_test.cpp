// Real peers: workbooks the sheet saves are read by xlrd (Python) and SheetJS (Node) with the
// same cells, and workbooks xlwt and SheetJS write during the run load into the sheet with the
// texts a spreadsheet shows.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "sumarm/sheet_layout.h"
#include "sumarm/workbook.h"
#include "tests/peers/peer_dump.h"
#include "tests/sumarm_workbook/workbook_test_support.h"

namespace sumarm {
namespace {

using namespace testing_support;

using namespace peers;

// Checks saved workbooks against outside programs in both directions. A sheet saved with
// SaveWorkbook is dumped by xlrd or SheetJS through Dump, and the cells the reader reports are
// compared with what was typed. Files that peer scripts write through RunPeerScript are loaded
// with LoadWorkbook and compared as the texts the sheet shows. The one parameterized suite runs
// every expectation once per reader. Numbers from a reader are compared as values parsed with
// strtod, not as text.
enum class Peer { Xlrd, SheetJs };

// There are only two peers, so any value other than Xlrd goes to SheetJS.
PeerDump Dump(Peer peer, const std::string& file) {
  return peer == Peer::Xlrd ? XlrdDump(file) : SheetJsDump(file);
}

// --- peers read what the sheet saves ----------------------------------------------------------

struct Expected {
  int row;
  int col;
  std::string kind;
  std::string value;
  // Only the percentage cell names another format, and formats are checked against xlrd alone.
  std::string format = "General";
};

class PeersReadOurWorkbook : public ScratchFolder, public ::testing::WithParamInterface<Peer> {};

TEST_P(PeersReadOurWorkbook, SameCellsTypesAndSheetName) {
  const Peer peer = GetParam();
  grid::CellGrid sheet = StartSheet();
  SetDataRows(sheet, {{"5", "12", "1", "5,65", "0,89", "5", "4,45"},
                      {"12 mm", "ред\r\nнов", "true", "12,5%", std::string(300, 'z'), "=A2*B2"}});
  // This is cell G4. setCell takes the column first, while Expected and the dump key take the row
  // first.
  sheet.setCell(6, 3, "4,45");
  // The blanks around the number are dropped on save, so the readers see the number 5.65 in D4.
  sheet.setCell(3, 3, " 5,65 ");
  // The fill on B3 must not change what the readers find there: the text with its line break.
  sheet.setCellColor(1, 2, grid::Color{255, 255, 0});
  const std::string path = PathOf("ours.xls");
  SaveWorkbook(sheet, path, kCommaLocale);

  // The comma locale turns "5,65" into 5.65 and "12,5%" into 0.125 with a 0.00% format. The
  // readers see the typed CRLF as a lone line feed, and the 300-character text passes whole.
  std::vector<Expected> expected = {{0, 0, "s", "бр"},
                                    {0, 1, "s", "диаметър"},
                                    {0, 2, "s", "дължина"},
                                    {0, 3, "s", "As"},
                                    {0, 4, "s", "kg/1m"},
                                    {0, 5, "s", "общо[m]"},
                                    {0, 6, "s", "общо[kg]"},
                                    {1, 0, "n", "5"},
                                    {1, 1, "n", "12"},
                                    {1, 2, "n", "1"},
                                    {1, 3, "n", "5.65"},
                                    {1, 4, "n", "0.89"},
                                    {1, 5, "n", "5"},
                                    {1, 6, "n", "4.45"},
                                    {2, 0, "s", "12 mm"},
                                    {2, 1, "s", "ред\nнов"},
                                    {2, 2, "b", "TRUE"},
                                    {2, 3, "n", "0.125", "0.00%"},
                                    {2, 4, "s", std::string(300, 'z')},
                                    {2, 5, "s", "=A2*B2"},
                                    {3, 3, "n", "5.65"},
                                    {3, 6, "n", "4.45"}};
  const PeerDump dump = Dump(peer, path);
  EXPECT_EQ(dump.name, "Sheet1");
  // The readers see the sheet's whole size, not just the span of the filled cells.
  EXPECT_EQ(dump.rows, sheet.rowCount());
  EXPECT_EQ(dump.columns, sheet.colCount());
  for (const Expected& cell : expected) {
    SCOPED_TRACE(CellName(cell.col, cell.row));
    const auto found = dump.cells.find({cell.row, cell.col});
    ASSERT_NE(found, dump.cells.end());
    const PeerCell& theirs = found->second;
    EXPECT_EQ(theirs.kind, cell.kind);
    if (cell.kind == "n") {
      // Both sides are parsed, so "5.65" and "5.6500" count as equal.
      EXPECT_EQ(std::strtod(theirs.value.c_str(), nullptr),
                std::strtod(cell.value.c_str(), nullptr));
    } else {
      EXPECT_EQ(theirs.value, cell.value);
    }
    if (peer == Peer::Xlrd) {  // SheetJS reports neither fonts nor General
      EXPECT_EQ(theirs.bold, cell.row == 0);
      EXPECT_EQ(theirs.format, cell.format);
    }
  }
  // Every other cell the peer sees is a formatting-only blank.
  for (const auto& entry : dump.cells) {
    const std::pair<int, int>& address = entry.first;
    const PeerCell& cell = entry.second;
    // This is a linear search over the 22 expected entries, and the dump key is (row, column).
    const bool listed = std::any_of(expected.begin(), expected.end(), [&](const Expected& e) {
      return e.row == address.first && e.col == address.second;
    });
    if (!listed) {
      // CellName takes the column and then the row, so the message names the cell as a spreadsheet
      // would.
      EXPECT_EQ(cell.kind, "blank") << CellName(address.second, address.first);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Peers, PeersReadOurWorkbook, ::testing::Values(Peer::Xlrd, Peer::SheetJs),
                         [](const auto& info) {
                           // The instances are named Xlrd and SheetJs in the test output.
                           return std::string(info.param == Peer::Xlrd ? "Xlrd" : "SheetJs");
                         });

// --- the sheet loads what peers write ------------------------------------------------------

class PeerWorkbooks : public ScratchFolder {};

TEST_F(PeerWorkbooks, XlwtWorkbookLoadsAsASpreadsheetShowsIt) {
  const std::string path = PathOf("xlwt.xls");
  RunPeerScript("xlwt_write.py", path);
  grid::CellGrid sheet = StartSheet();
  // The sheet holds a seven-column data row before the load, so the load has to replace it.
  SetDataRows(sheet, {{"1", "2", "3", "4", "5", "6", "7"}});
  LoadWorkbook(sheet, path, kCommaLocale);
  // Row 7 is used by its own height only; column F is not used at all.
  ASSERT_EQ(sheet.rowCount(), 7);
  // There are five columns, not the seven the sheet started with, because the sheet takes the
  // workbook's used size.
  ASSERT_EQ(sheet.colCount(), 5);
  const std::vector<std::vector<std::string>> expected = {
      {"Брой", "Диаметър", "Дължина", "As", "Тегло"},
      {"5", "12", "1", "5,65", "0,888"},
      {"3", "16", "2,5", "6,03", "1,58"},
      {"1", "6,5", "0,333333333333333", "-10000000000", "0"},
      {"TRUE", "ред\r\nнов", std::string(300, 'x'), "12,50%", ""},
      {"", "", "", "", ""},  // xlwt stores an empty text as the formula's result
      {"", "", "", "", ""}};
  EXPECT_EQ(AllTexts(sheet), expected);
  EXPECT_EQ(sheet.fixedRows(), 1);
  // At 15 twips per pixel, 600 twips give 40 pixels.
  EXPECT_EQ(sheet.rowHeight(6), 40);  // 600 twips
  // 5000 units are about 19.5 characters, which show as 142 pixels.
  EXPECT_EQ(sheet.colWidth(1), 142);  // 5000 / 256 characters
  // 255 / 15 = 17 pixels.
  EXPECT_EQ(sheet.rowHeight(1), 17);  // xlwt's default 255 twips
  // A column that the file gives no width keeps the sheet's default width.
  EXPECT_EQ(sheet.colWidth(0), sheet.defaultColWidth());
}

TEST_F(PeerWorkbooks, XlwtNumberFormatsShowWithTheLocaleSeparators) {
  const std::string path = PathOf("formats.xls");
  RunPeerScript("xlwt_formats.py", path);
  grid::CellGrid sheet = StartSheet();
  LoadWorkbook(sheet, path, kCommaLocale);
  // One used row keeps the three rows; seven used columns.
  ASSERT_EQ(sheet.rowCount(), 3);
  // Each number is shown through its cell's format with the comma locale's separators. For
  // example, 1234.5 under a grouped two-decimal format shows as 1.234,50.
  EXPECT_EQ(RowTexts(sheet, 0),
            (std::vector<std::string>{"1.234,50", "12.03.2024", "50%", "1,50E+03", "-7,25 лв.",
                                      "18:00", "2,5"}));
}

TEST_F(PeerWorkbooks, SheetJsWorkbookLoadsAsASpreadsheetShowsIt) {
  const std::string path = PathOf("sheetjs.xls");
  RunPeerScript("sheetjs_write.js", path);
  grid::CellGrid sheet = StartSheet();
  // The load uses the point locale, so decimals show with points, unlike in the xlwt test.
  LoadWorkbook(sheet, path, kPointLocale);
  const std::vector<std::vector<std::string>> expected = {
      {"Брой", "Диаметър", "Дължина", "As", "Тегло"},
      {"5", "12", "1", "5.65", "0.888"},
      {"3", "16", "2.5", "6.03", "1.58"},
      {"1", "6.5", "0.333333333333333", "-10000000000", "0"},
      {"TRUE", "ред\r\nнов", std::string(200, 'y'), "FALSE", "12 mm"},
      {"#DIV/0!", "", "", "", ""}};
  // The last row holds an error cell, which shows as its spreadsheet text.
  EXPECT_EQ(AllTexts(sheet), expected);
}

TEST_F(PeerWorkbooks, OurRoundTripMatchesWhatXlrdShows) {
  // The sheet's texts after a save and a load agree with xlrd's reading of the same file.
  grid::CellGrid sheet = StartSheet();
  // "1.234,5" loses its grouping, and "1E5" comes back through an exponent format.
  SetDataRows(sheet, {{"1,50", "0,1", "1.234,5", "-0,25", "FALSE", "12 mm", "1E5"}});
  const std::string path = PathOf("ours.xls");
  SaveWorkbook(sheet, path, kCommaLocale);
  // xlrd reads the saved bytes before the same file is loaded back into another grid.
  const PeerDump dump = Dump(Peer::Xlrd, path);
  grid::CellGrid loaded = StartSheet();
  LoadWorkbook(loaded, path, kCommaLocale);
  const std::vector<std::string> expected = {"1,5",   "0,1",   "1234,5",  "-0,25",
                                             "FALSE", "12 mm", "1,00E+05"};
  for (int c = 0; c < kSheetCols; ++c) {
    SCOPED_TRACE(CellName(c, 1));
    EXPECT_EQ(loaded.cell(c, 1), expected[static_cast<std::size_t>(c)]);
    const PeerCell& theirs = dump.cells.at({1, c});
    if (theirs.kind == "n") {
      std::string shown = expected[static_cast<std::size_t>(c)];
      // The comma locale's texts become numbers that strtod can parse. For example, "1234,5"
      // becomes "1234.5". Text and boolean cells are already skipped by the kind check.
      std::replace(shown.begin(), shown.end(), ',', '.');
      // Only cells that xlrd reports as General are compared by value. Any other cell is checked
      // only through the loaded text above.
      if (theirs.format == "General") {
        EXPECT_EQ(std::strtod(theirs.value.c_str(), nullptr), std::strtod(shown.c_str(), nullptr));
      }
    }
  }
}

}  // namespace
}  // namespace sumarm
