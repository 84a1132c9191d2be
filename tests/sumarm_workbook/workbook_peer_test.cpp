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
#include "tests/sumarm_workbook/workbook_test_support.h"

namespace sumarm {
namespace {

using namespace testing_support;

const std::filesystem::path kPeers = TESSARO_PEERS_DIR;

// One cell as the peer scripts print it: kind n, s, b, e or blank, the value, bold, format.
struct PeerCell {
  std::string kind;
  std::string value;
  bool bold = false;
  std::string format;
};

struct PeerDump {
  std::string name;
  int rows = 0;
  int columns = 0;
  std::map<std::pair<int, int>, PeerCell> cells;  // (row, column)
};

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

std::string RunCommand(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr)
    throw std::runtime_error("cannot run " + command);
  char buffer[65536];
  std::size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, read);
  if (pclose(pipe) != 0)
    throw std::runtime_error(command + " failed:\n" + output);
  return output;
}

PeerDump ParseDump(const std::string& text) {
  PeerDump dump;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    if (fields.size() == 4 && fields[0] == "sheet") {
      dump.name = Unescape(fields[1]);
      dump.rows = std::stoi(fields[2]);
      dump.columns = std::stoi(fields[3]);
    } else if (fields.size() == 6) {
      dump.cells[{std::stoi(fields[0]), std::stoi(fields[1])}] =
          PeerCell{fields[2], Unescape(fields[3]), fields[4] == "bold", Unescape(fields[5])};
    } else {
      ADD_FAILURE() << "unexpected peer output line: " << line;
    }
  }
  return dump;
}

std::string Quoted(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

bool HaveSheetJs() {
  return std::filesystem::exists(kPeers / "node_modules" / "xlsx");
}

enum class Peer { Xlrd, SheetJs };

PeerDump Dump(Peer peer, const std::string& file) {
  if (peer == Peer::Xlrd) {
    return ParseDump(
        RunCommand("/usr/bin/python3 " + Quoted(kPeers / "xlrd_dump.py") + " " + Quoted(file)));
  }
  return ParseDump(RunCommand(std::string(TESSARO_NODE) + " " + Quoted(kPeers / "sheetjs_dump.js") +
                              " " + Quoted(file)));
}

// --- peers read what the sheet saves ----------------------------------------------------------

struct Expected {
  int row;
  int col;
  std::string kind;
  std::string value;
  std::string format = "General";
};

class PeersReadOurWorkbook : public ScratchFolder, public ::testing::WithParamInterface<Peer> {};

TEST_P(PeersReadOurWorkbook, SameCellsTypesAndSheetName) {
  const Peer peer = GetParam();
  if (peer == Peer::SheetJs && !HaveSheetJs())
    GTEST_SKIP() << "SheetJS is missing: run npm ci in " << kPeers;
  grid::CellGrid sheet = StartSheet();
  SetDataRows(sheet, {{"5", "12", "1", "5,65", "0,89", "5", "4,45"},
                      {"12 mm", "ред\r\nнов", "true", "12,5%", std::string(300, 'z'), "=A2*B2"}});
  sheet.setCell(6, 3, "4,45");
  sheet.setCell(3, 3, " 5,65 ");
  sheet.setCellColor(1, 2, grid::Color{255, 255, 0});
  const std::string path = PathOf("ours.xls");
  SaveWorkbook(sheet, path, kCommaLocale);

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
  EXPECT_EQ(dump.rows, sheet.rowCount());
  EXPECT_EQ(dump.columns, sheet.colCount());
  for (const Expected& cell : expected) {
    SCOPED_TRACE(CellName(cell.col, cell.row));
    const auto found = dump.cells.find({cell.row, cell.col});
    ASSERT_NE(found, dump.cells.end());
    const PeerCell& theirs = found->second;
    EXPECT_EQ(theirs.kind, cell.kind);
    if (cell.kind == "n") {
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
    const bool listed = std::any_of(expected.begin(), expected.end(), [&](const Expected& e) {
      return e.row == address.first && e.col == address.second;
    });
    if (!listed) {
      EXPECT_EQ(cell.kind, "blank") << CellName(address.second, address.first);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Peers, PeersReadOurWorkbook, ::testing::Values(Peer::Xlrd, Peer::SheetJs),
                         [](const auto& info) {
                           return std::string(info.param == Peer::Xlrd ? "Xlrd" : "SheetJs");
                         });

// --- the sheet loads what peers write ------------------------------------------------------

class PeerWorkbooks : public ScratchFolder {};

TEST_F(PeerWorkbooks, XlwtWorkbookLoadsAsASpreadsheetShowsIt) {
  const std::string path = PathOf("xlwt.xls");
  RunCommand("/usr/bin/python3 " + Quoted(kPeers / "xlwt_write.py") + " " + Quoted(path));
  grid::CellGrid sheet = StartSheet();
  SetDataRows(sheet, {{"1", "2", "3", "4", "5", "6", "7"}});
  LoadWorkbook(sheet, path, kCommaLocale);
  // Row 7 is used by its own height only; column F is not used at all.
  ASSERT_EQ(sheet.rowCount(), 7);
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
  EXPECT_EQ(sheet.rowHeight(6), 40);  // 600 twips
  EXPECT_EQ(sheet.colWidth(1), 142);  // 5000 / 256 characters
  EXPECT_EQ(sheet.rowHeight(1), 17);  // xlwt's default 255 twips
  EXPECT_EQ(sheet.colWidth(0), sheet.defaultColWidth());
}

TEST_F(PeerWorkbooks, XlwtNumberFormatsShowWithTheLocaleSeparators) {
  const std::string path = PathOf("formats.xls");
  RunCommand("/usr/bin/python3 " + Quoted(kPeers / "xlwt_formats.py") + " " + Quoted(path));
  grid::CellGrid sheet = StartSheet();
  LoadWorkbook(sheet, path, kCommaLocale);
  // One used row keeps the three rows; seven used columns.
  ASSERT_EQ(sheet.rowCount(), 3);
  EXPECT_EQ(RowTexts(sheet, 0),
            (std::vector<std::string>{"1.234,50", "12.03.2024", "50%", "1,50E+03", "-7,25 лв.",
                                      "18:00", "2,5"}));
}

TEST_F(PeerWorkbooks, SheetJsWorkbookLoadsAsASpreadsheetShowsIt) {
  if (!HaveSheetJs())
    GTEST_SKIP() << "SheetJS is missing: run npm ci in " << kPeers;
  const std::string path = PathOf("sheetjs.xls");
  RunCommand(std::string(TESSARO_NODE) + " " + Quoted(kPeers / "sheetjs_write.js") + " " +
             Quoted(path));
  grid::CellGrid sheet = StartSheet();
  LoadWorkbook(sheet, path, kPointLocale);
  const std::vector<std::vector<std::string>> expected = {
      {"Брой", "Диаметър", "Дължина", "As", "Тегло"},
      {"5", "12", "1", "5.65", "0.888"},
      {"3", "16", "2.5", "6.03", "1.58"},
      {"1", "6.5", "0.333333333333333", "-10000000000", "0"},
      {"TRUE", "ред\r\nнов", std::string(200, 'y'), "FALSE", "12 mm"},
      {"#DIV/0!", "", "", "", ""}};
  EXPECT_EQ(AllTexts(sheet), expected);
}

TEST_F(PeerWorkbooks, OurRoundTripMatchesWhatXlrdShows) {
  // The sheet's texts after a save and a load agree with xlrd's reading of the same file.
  grid::CellGrid sheet = StartSheet();
  SetDataRows(sheet, {{"1,50", "0,1", "1.234,5", "-0,25", "FALSE", "12 mm", "1E5"}});
  const std::string path = PathOf("ours.xls");
  SaveWorkbook(sheet, path, kCommaLocale);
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
      std::replace(shown.begin(), shown.end(), ',', '.');
      if (theirs.format == "General") {
        EXPECT_EQ(std::strtod(theirs.value.c_str(), nullptr), std::strtod(shown.c_str(), nullptr));
      }
    }
  }
}

}  // namespace
}  // namespace sumarm
