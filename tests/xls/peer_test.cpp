// Real peers: files our codec writes are read by xlrd (Python) and SheetJS (Node), and files
// xlwt and SheetJS write during the run are read by our codec. Each peer's own reading of a
// file is the reference the cells are compared with.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/peers/peer_dump.h"
#include "xls/reader.h"
#include "xls/writer.h"

namespace xls {
namespace {

using namespace peers;

// Puts our cell into the peer's text form: a kind letter, a value string, and boldness and number
// format taken from the cell's style.
PeerCell AsPeerCell(const Worksheet& sheet, const CellView& cell) {
  PeerCell peer;
  peer.bold = sheet.Style(cell.Style()).font == FontWeight::Bold;
  peer.format = sheet.Style(cell.Style()).number_format;
  // Seventeen significant digits read back to the same double, so 0.1 + 0.2 prints as
  // 0.30000000000000004 and is not rounded to 0.3.
  auto number = [](double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return std::string(buffer);
  };
  switch (cell.Kind()) {
    case CellKind::Blank:
      peer.kind = "blank";
      break;
    case CellKind::Number:
      peer.kind = "n";
      peer.value = number(cell.Number());
      break;
    case CellKind::Text:
      peer.kind = "s";
      peer.value = std::string(cell.Text());
      break;
    case CellKind::Boolean:
      peer.kind = "b";
      peer.value = cell.Boolean() ? "TRUE" : "FALSE";
      break;
    case CellKind::Error:
      peer.kind = "e";
      peer.value = std::string(ErrorText(cell.Error()));
      break;
    // A formula is reported by its cached result's kind and value, since that result is what the
    // peer's reading is compared with.
    case CellKind::Formula: {
      const FormulaResult& r = cell.Formula().cached;
      switch (r.kind) {
        case FormulaResult::Kind::Number:
          peer.kind = "n";
          peer.value = number(r.number);
          break;
        case FormulaResult::Kind::Text:
          peer.kind = "s";
          peer.value = r.text;
          break;
        case FormulaResult::Kind::Boolean:
          peer.kind = "b";
          peer.value = r.boolean ? "TRUE" : "FALSE";
          break;
        case FormulaResult::Kind::Error:
          peer.kind = "e";
          peer.value = std::string(ErrorText(r.error));
          break;
      }
      break;
    }
  }
  return peer;
}

enum class Compare { ValuesOnly, ValuesFontsAndFormats };

// Walks our cells and looks each up by (row, column) in the peer's map. A cell the peer lacks must
// be a blank. Numbers are compared after strtod on both sides, and style fields are compared only
// when asked.
void ExpectSameCells(const Worksheet& ours, const PeerDump& peer, Compare what) {
  EXPECT_EQ(peer.name, ours.name);
  std::size_t matched = 0;
  for (std::size_t i = 0; i < ours.CellCount(); ++i) {
    const CellView cell = ours.CellAt(i);
    const PeerCell mine = AsPeerCell(ours, cell);
    const auto found =
        peer.cells.find({static_cast<int>(cell.Row()), static_cast<int>(cell.Column())});
    SCOPED_TRACE("cell " + std::to_string(cell.Row()) + ":" + std::to_string(cell.Column()));
    if (found == peer.cells.end()) {
      // Peers may drop unformatted blanks, never values.
      EXPECT_EQ(mine.kind, "blank");
      continue;
    }
    ++matched;
    const PeerCell& theirs = found->second;
    EXPECT_EQ(theirs.kind, mine.kind);
    // Different spellings of one double, such as "5" and "5.0", parse to the same value, so only a
    // real numeric difference fails.
    if (mine.kind == "n") {
      EXPECT_EQ(std::strtod(theirs.value.c_str(), nullptr),
                std::strtod(mine.value.c_str(), nullptr));
    } else {
      EXPECT_EQ(theirs.value, mine.value);
    }
    if (what == Compare::ValuesFontsAndFormats) {
      EXPECT_EQ(theirs.bold, mine.bold);
      EXPECT_EQ(theirs.format, mine.format);
    }
  }
  // Every peer cell must have matched one of ours, so a cell the peer sees but we lack is caught
  // here.
  EXPECT_EQ(matched, peer.cells.size()) << "the peer saw cells we do not have";
}

// A bar schedule with every kind of cell the codec writes.
Worksheet BarSchedule() {
  Worksheet sheet;
  const StyleId bold = sheet.AddStyle({FontWeight::Bold, std::nullopt, "General"});
  const StyleId percent = sheet.AddStyle({FontWeight::Regular, std::nullopt, "0.00%"});
  const StyleId scientific = sheet.AddStyle({FontWeight::Regular, Rgb{255, 255, 153}, "0.00E+00"});
  const StyleId currency = sheet.AddStyle({FontWeight::Regular, std::nullopt, "#,##0.00 \"лв.\""});
  const char* header[] = {"Брой", "Диаметър", "Дължина", "As", "Тегло", "Общо [m]", "Общо [kg]"};
  for (std::uint32_t c = 0; c < 7; ++c)
    sheet.SetText(0, c, header[c], bold);
  const double rows[][7] = {{5, 12, 1, 5.65, 0.89, 5, 4.45},
                            {3, 16, 2.5, 6.03, 1.58, 7.5, 11.85},
                            {1, 6.5, 1.0 / 3, 0.33, 0.26, 0.1 + 0.2, 1e-7}};
  for (std::uint32_t r = 0; r < 3; ++r) {
    for (std::uint32_t c = 0; c < 7; ++c)
      sheet.SetNumber(r + 1, c, rows[r][c]);
  }
  sheet.SetText(4, 0, "12 mm");
  sheet.SetText(4, 1, "ред\nнов");
  sheet.SetText(4, 2, std::string(9000, 'z'));  // crosses the SST's CONTINUE records
  sheet.SetBoolean(4, 3, true);
  sheet.SetError(4, 4, ErrorCode::Div0);
  sheet.SetNumber(4, 5, 0.125, percent);
  sheet.SetNumber(4, 6, 12345.678, scientific);
  FormulaResult five;
  five.number = 5;
  sheet.SetFormula(5, 0, {{0x1E, 0x05, 0x00}, five});  // =5
  FormulaResult ok;
  ok.kind = FormulaResult::Kind::Text;
  ok.text = "ok";
  sheet.SetFormula(5, 1, {{0x17, 0x02, 0x00, 'o', 'k'}, ok});  // ="ok"
  // A blank with a style: ExpectSameCells accepts it whether or not a peer reports it.
  sheet.SetBlank(5, 2, bold);
  sheet.SetNumber(5, 3, 1234.5, currency);
  // Row 6 gets a height but no cells, which is why xlrd counts 6 rows and SheetJS counts 7.
  sheet.SetRowHeight(6, 600);
  sheet.SetColumnWidth(1, 5000);
  return sheet;
}

// Each path handed out by Temp is recorded and removed in the destructor, after the test body has
// run. The process id in the name keeps concurrent runs apart.
class PeerFiles : public testing::Test {
 protected:
  std::filesystem::path Temp(const char* name) {
    const auto path = std::filesystem::temp_directory_path() /
                      (std::string("xls_peer_") + std::to_string(::getpid()) + "_" + name);
    made_.push_back(path);
    return path;
  }
  ~PeerFiles() override {
    for (const auto& path : made_)
      std::filesystem::remove(path);
  }
  std::vector<std::filesystem::path> made_;
};

void WriteWorkbookFile(const Worksheet& sheet, const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = WriteWorkbook(sheet);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TEST_F(PeerFiles, XlrdReadsOurWorkbook) {
  const Worksheet sheet = BarSchedule();
  const auto file = Temp("ours_xlrd.xls");
  WriteWorkbookFile(sheet, file);
  const PeerDump dump = XlrdDump(file);
  EXPECT_EQ(dump.rows, 6);  // xlrd counts rows with cells only
  EXPECT_EQ(dump.columns, 7);
  ExpectSameCells(sheet, dump, Compare::ValuesFontsAndFormats);
}

TEST_F(PeerFiles, SheetJsReadsOurWorkbook) {
  const Worksheet sheet = BarSchedule();
  const auto file = Temp("ours_sheetjs.xls");
  WriteWorkbookFile(sheet, file);
  const PeerDump dump = SheetJsDump(file);
  EXPECT_EQ(dump.rows, 7);  // SheetJS takes DIMENSIONS, which counts the sized row
  EXPECT_EQ(dump.columns, 7);
  ExpectSameCells(sheet, dump, Compare::ValuesOnly);
}

TEST_F(PeerFiles, PeersReadASmallWorkbookFromTheMiniStream) {
  // Under 4096 bytes the workbook stream lives in 64-byte mini sectors.
  Worksheet sheet;
  sheet.SetText(0, 0, "Брой", sheet.AddStyle({FontWeight::Bold, std::nullopt, "General"}));
  sheet.SetNumber(1, 0, 5.65);
  sheet.SetBoolean(1, 1, false);
  const auto file = Temp("small.xls");
  WriteWorkbookFile(sheet, file);
  // Confirms that the stream really is under the 4096-byte cutoff, so both peers read the mini
  // stream path.
  ASSERT_LT(WriteWorkbookStream(sheet).size(), 4096u);
  ExpectSameCells(sheet, XlrdDump(file), Compare::ValuesFontsAndFormats);
  ExpectSameCells(sheet, SheetJsDump(file), Compare::ValuesOnly);
}

TEST_F(PeerFiles, SurrogatePairsStayWholeAcrossContinueRecords) {
  // 1 + 4200 pairs of UTF-16 units: the SST's first record fills after 4106 units, so a
  // plain split would fall between the halves of the last pair.
  std::string text = "x";
  // Each U+1F642 is four UTF-8 bytes and two UTF-16 units, so text has 1 + 2 * 4200 = 8401 units.
  for (int i = 0; i < 4200; ++i)
    text += "\xF0\x9F\x99\x82";  // U+1F642
  Worksheet sheet;
  sheet.SetText(0, 0, text);
  sheet.SetText(1, 0, std::string(3, 'y') + text);  // the next one starts mid-record
  const auto file = Temp("emoji.xls");
  WriteWorkbookFile(sheet, file);
  ExpectSameCells(sheet, XlrdDump(file), Compare::ValuesOnly);
  // Beyond xlrd's reading, our own reader must also rebuild the text unbroken.
  const Worksheet back = LoadWorkbookFile(file);
  EXPECT_EQ(back.Find(0, 0)->Text(), text);
}

TEST_F(PeerFiles, WeReadWhatXlwtWrites) {
  const auto file = Temp("xlwt.xls");
  RunPeerScript("xlwt_write.py", file);
  const Worksheet sheet = LoadWorkbookFile(file);
  ExpectSameCells(sheet, XlrdDump(file), Compare::ValuesFontsAndFormats);
  EXPECT_EQ(sheet.name, "Спецификация");
  EXPECT_EQ(sheet.UsedSize(), (UsedSize{7, 5}));  // row 7 has only its own height
  EXPECT_EQ(sheet.RowHeight(6), 600);
  EXPECT_EQ(sheet.ColumnWidth(1), 5000);
  EXPECT_EQ(sheet.Style(sheet.Find(4, 4)->Style()).fill, (Rgb{255, 255, 0}));
  EXPECT_EQ(sheet.Find(5, 0)->Kind(), CellKind::Formula);
}

TEST_F(PeerFiles, WeReadWhatSheetJsWrites) {
  const auto file = Temp("sheetjs.xls");
  // Fails instead of skipping, so a missing npm install shows up as a red test.
  if (!std::filesystem::exists(kPeers / "node_modules" / "xlsx")) {
    FAIL() << "SheetJS is missing: run npm ci in " << kPeers;
  }
  RunPeerScript("sheetjs_write.js", file);
  const Worksheet sheet = LoadWorkbookFile(file);
  ExpectSameCells(sheet, SheetJsDump(file), Compare::ValuesOnly);
  EXPECT_EQ(sheet.name, "Лист1");
  EXPECT_EQ(sheet.UsedSize(), (UsedSize{6, 5}));
  EXPECT_EQ(sheet.Find(4, 2)->Text(), std::string(200, 'y'));
  EXPECT_EQ(sheet.Find(5, 0)->Error(), ErrorCode::Div0);
}

}  // namespace
}  // namespace xls
