// Saving the specification sheet as a workbook and loading it back, through real files.

#include "sumarm/workbook.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <functional>

#include "sumarm/sheet_layout.h"
#include "tests/sumarm_workbook/workbook_test_support.h"
#include "xls/compound_file.h"
#include "xls/reader.h"
#include "xls/writer.h"

namespace sumarm {
namespace {

using namespace testing_support;

// --- round trips ---------------------------------------------------------------------------

struct RoundTripCase {
  // Saves the sheet to real .xls files with SaveWorkbook and loads them back with LoadWorkbook,
  // checking texts, sizes, styles and shapes, and reads the written files directly through the xls
  // library. Workbooks from elsewhere are built as xls::Worksheet values and written with
  // WriteWorksheetFile, so loading is tested on content the sheet itself would never save. A
  // failed save must leave an existing file's bytes as they were and add no entry to the folder. A
  // failed load must leave the sheet's texts and sizes alone and announce no change. Parameterized
  // cases carry a name that PrintTo and each instantiation's name generator use.
  const char* name;
  // This points at one of the shared locales, and the same locale is used for both save and load.
  const xls::FormatLocale* locale;
  // This is the text typed into the length cell of the first data row.
  std::string typed;
  // This is the text after saving and loading. It may differ from the typed text: "1,50" comes
  // back as "1,5".
  std::string loaded;
};

// Prints only the name, so a failing case is named instead of being printed as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
  *out << c.name;
}

class CellRoundTrip : public ScratchFolder, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CellRoundTrip, TypedTextComesBackAsTheWorkbookShowsIt) {
  const RoundTripCase& c = GetParam();
  grid::CellGrid sheet = StartSheet();
  // Only one cell is filled, and the other cells of the row stay empty.
  sheet.setCell(kLengthCol, kFirstDataRow, c.typed);
  const std::string path = PathOf("spec.xls");
  SaveWorkbook(sheet, path, *c.locale);

  grid::CellGrid loaded = StartSheet();
  LoadWorkbook(loaded, path, *c.locale);
  EXPECT_EQ(loaded.cell(kLengthCol, kFirstDataRow), c.loaded);
  // The count cell of the same row must stay empty, so the value has not spread into a
  // neighbouring cell.
  EXPECT_EQ(loaded.cell(kCountCol, kFirstDataRow), "");
}

// Under the comma locale a point is not a decimal separator, so "1.5" stays text, while "1.234,5"
// is a number that loses its grouping. "12,5%" comes back as "12,50%" and "1,5E3" as "1,50E+03".
// Any spelling of true or false becomes TRUE or FALSE. A lone line feed comes back as CRLF. A cell
// of blanks alone loads empty, while blanks around a text are kept.
INSTANTIATE_TEST_SUITE_P(
    Values, CellRoundTrip,
    ::testing::Values(
        RoundTripCase{"TrailingZerosDropComma", &kCommaLocale, "1,50", "1,5"},
        RoundTripCase{"TrailingZerosDropPoint", &kPointLocale, "1.50", "1.5"},
        RoundTripCase{"ComputedNumberComma", &kCommaLocale, "15,575", "15,575"},
        RoundTripCase{"FifteenDigits", &kCommaLocale, "0,333333333333333", "0,333333333333333"},
        RoundTripCase{"BigNumberPoint", &kPointLocale, "123456789012345", "123456789012345"},
        RoundTripCase{"NegativePoint", &kPointLocale, "-2.5", "-2.5"},
        RoundTripCase{"ThousandsSeparatorDropped", &kCommaLocale, "1.234,5", "1234,5"},
        RoundTripCase{"BlanksAroundNumber", &kCommaLocale, "  5 ", "5"},
        RoundTripCase{"PointUnderCommaIsText", &kCommaLocale, "1.5", "1.5"},
        RoundTripCase{"UnitTextKept", &kCommaLocale, "12 mm", "12 mm"},
        RoundTripCase{"BlanksInTextKept", &kPointLocale, " a b ", " a b "},
        RoundTripCase{"LineBreakAsCrLf", &kPointLocale, "ред 1\r\nред 2", "ред 1\r\nред 2"},
        RoundTripCase{"LoneLineFeedAsCrLf", &kPointLocale, "a\nb", "a\r\nb"},
        RoundTripCase{"TrueAnyCase", &kPointLocale, "true", "TRUE"},
        RoundTripCase{"FalseAnyCase", &kCommaLocale, "FaLsE", "FALSE"},
        RoundTripCase{"PercentComma", &kCommaLocale, "12,5%", "12,50%"},
        RoundTripCase{"CurrencyComma", &kCommaLocale, "5 лв.", "5 лв."},
        RoundTripCase{"ExponentComma", &kCommaLocale, "1,5E3", "1,50E+03"},
        RoundTripCase{"DateStaysText", &kCommaLocale, "12.03.2024", "12.03.2024"},
        RoundTripCase{"FormulaAsTyped", &kPointLocale, "=A2*B2", "=A2*B2"},
        RoundTripCase{"OnlyBlanks", &kPointLocale, "   ", ""},
        RoundTripCase{"Cyrillic", &kCommaLocale, "диаметър Ø", "диаметър Ø"}),
    [](const auto& info) { return std::string(info.param.name); });

class WholeSheet : public ScratchFolder {};

TEST_F(WholeSheet, ComputedScheduleComesBackCellForCell) {
  grid::CellGrid sheet = StartSheet();
  SetDataRows(sheet, {{"5", "12", "1", "5,65", "0,89", "5", "4,45"},
                      {"3", "16", "2,5", "6,03", "1,58", "7,5", "11,85"}});
  sheet.setCell(kTotalWeightCol, 3, "16,3");
  sheet.setCell(kAreaCol, 3, "11,68");
  const std::string path = PathOf("spec.xls");
  SaveWorkbook(sheet, path, kCommaLocale);

  // This grid has another size and holds a stale text, so the load must replace both shape and
  // content rather than merge into them.
  grid::CellGrid loaded(2, 2, 0, 1);  // a different shape before loading
  loaded.setCell(0, 0, "old");
  LoadWorkbook(loaded, path, kCommaLocale);
  EXPECT_EQ(AllTexts(loaded), AllTexts(sheet));
  EXPECT_EQ(loaded.fixedRows(), 1);
  // Every column and every row of the loaded sheet gets the sheet layout's standard size, whatever
  // sizes the grid had before.
  for (int c = 0; c < loaded.colCount(); ++c)
    EXPECT_EQ(loaded.colWidth(c), kSheetColWidth) << c;
  for (int r = 0; r < loaded.rowCount(); ++r)
    EXPECT_EQ(loaded.rowHeight(r), kSheetRowHeight) << r;
  EXPECT_EQ(loaded.defaultRowHeight(), kSheetRowHeight);
}

TEST_F(WholeSheet, ManyDistinctAndRepeatedValuesComeBack) {
  // Far more values than recent conversions are remembered, and one number under two formats.
  grid::CellGrid sheet = StartSheet();
  // This gives 3000 data rows, rows 1 to 3000, below the header.
  sheet.setRowCount(3001);
  for (int r = 1; r < sheet.rowCount(); ++r) {
    // Row 10 gives "10,2". The decimal digit runs from 1 to 9 and is never a trailing zero, so the
    // text comes back unchanged.
    sheet.setCell(0, r, std::to_string(r) + "," + std::to_string(r % 9 + 1));
    // The same number, 0.05, is typed under two formats, and each row must come back as typed.
    sheet.setCell(1, r, r % 2 ? "5%" : "0,05");
    // There are 1500 distinct texts, each used twice. For example, rows 1 and 1501 both hold "t1".
    sheet.setCell(2, r, "t" + std::to_string(r % 1500));
    // Only seven numbers, 0 to 6, repeat all down the column.
    sheet.setCell(3, r, std::to_string(r % 7));
    // These are two spellings of the same boolean, and every row loads as TRUE.
    sheet.setCell(4, r, r % 3 ? "true" : "TRUE");
  }
  const std::string path = PathOf("many.xls");
  SaveWorkbook(sheet, path, kCommaLocale);
  grid::CellGrid loaded = StartSheet();
  LoadWorkbook(loaded, path, kCommaLocale);
  ASSERT_EQ(loaded.rowCount(), sheet.rowCount());
  for (int r = 1; r < sheet.rowCount(); ++r) {
    // ASSERT stops at the first differing row rather than reporting thousands of rows.
    ASSERT_EQ(loaded.cell(0, r), sheet.cell(0, r)) << r;
    ASSERT_EQ(loaded.cell(1, r), sheet.cell(1, r)) << r;
    ASSERT_EQ(loaded.cell(2, r), sheet.cell(2, r)) << r;
    ASSERT_EQ(loaded.cell(3, r), sheet.cell(3, r)) << r;
    ASSERT_EQ(loaded.cell(4, r), "TRUE") << r;
  }
}

TEST_F(WholeSheet, PathsAreUtf8) {
  grid::CellGrid sheet = StartSheet();
  sheet.setCell(0, 1, "5");
  const std::string path = PathOf("спецификация 1 (копие).xls");
  SaveWorkbook(sheet, path, kPointLocale);
  // The file appears on disk under exactly the UTF-8 name given, and it is the folder's only
  // entry.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"спецификация 1 (копие).xls"});
  grid::CellGrid loaded = StartSheet();
  LoadWorkbook(loaded, path, kPointLocale);
  EXPECT_EQ(loaded.cell(0, 1), "5");
}

TEST_F(WholeSheet, OwnSizesComeBack) {
  grid::CellGrid sheet = StartSheet();
  sheet.setColWidth(0, 10);  // narrower than one character
  sheet.setColWidth(1, 12);
  sheet.setColWidth(2, 200);
  sheet.setRowHeight(1, 40);
  // A zero height must come back as zero, not as the default.
  sheet.setRowHeight(2, 0);
  const std::string path = PathOf("sizes.xls");
  SaveWorkbook(sheet, path, kPointLocale);
  grid::CellGrid loaded = StartSheet();
  LoadWorkbook(loaded, path, kPointLocale);
  // Every width and height the sheet sets comes back exactly, the 10-pixel width included.
  for (int c = 0; c < kSheetCols; ++c)
    EXPECT_EQ(loaded.colWidth(c), sheet.colWidth(c)) << c;
  for (int r = 0; r < sheet.rowCount(); ++r)
    EXPECT_EQ(loaded.rowHeight(r), sheet.rowHeight(r)) << r;
}

TEST(SizeConversion, PixelsSurviveTheRoundTrip) {
  // Every width from 0 to 1797 pixels converts to file units and back unchanged.
  for (int pixels = 0; pixels <= 1797; ++pixels)
    ASSERT_EQ(PixelsFromColumnWidth(ColumnWidthFromPixels(pixels)), pixels);
  // 5000 pixels are wider than the file can hold, so the width is capped and comes back as the
  // 1797 maximum.
  EXPECT_EQ(PixelsFromColumnWidth(ColumnWidthFromPixels(5000)), 1797);  // the widest column
  // Heights round trip up to 546 pixels: 546 × 15 = 8190 twips, which stays within the 8192 cap
  // checked below.
  for (int pixels = 0; pixels <= 546; ++pixels)
    ASSERT_EQ(PixelsFromRowHeight(RowHeightFromPixels(pixels)), pixels);
  // What spreadsheet programs show for their defaults: 8.43 characters and 12.75 points.
  EXPECT_EQ(PixelsFromColumnWidth(2158), 64);
  // 255 / 15 = 17.
  EXPECT_EQ(PixelsFromRowHeight(255), 17);
  // 10000 pixels would be 150000 twips, so the result is capped.
  EXPECT_EQ(RowHeightFromPixels(10000), 8192);  // the tallest row the format holds
}

TEST(CellNames, SpreadsheetLetters) {
  EXPECT_EQ(CellName(0, 0), "A1");
  EXPECT_EQ(CellName(25, 9), "Z10");
  EXPECT_EQ(CellName(26, 0), "AA1");
  // 255 is the last column and 65535 the last row index, which is shown one-based.
  EXPECT_EQ(CellName(255, 65535), "IV65536");
}

// --- what the written worksheet holds --------------------------------------------------------

struct ShapeCase {
  const char* name;
  int cols;
  int rows;
};

class WrittenShape : public ScratchFolder, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(WrittenShape, UsedSizeIsTheSheetSize) {
  const ShapeCase& c = GetParam();
  // The constructor takes the columns before the rows.
  grid::CellGrid sheet(c.cols, c.rows, 0, 1);
  sheet.setCell(0, 0, "h");  // the rest stays empty, the last row and column included
  const std::string path = PathOf("shape.xls");
  SaveWorkbook(sheet, path, kPointLocale);
  const xls::Worksheet worksheet = xls::LoadWorkbookFile(path);
  // The used size counts every row and column of the sheet, up to the limits of 65536 rows and 256
  // columns, even when only A1 holds anything. UsedSize lists the rows first.
  EXPECT_EQ(worksheet.UsedSize(), (xls::UsedSize{static_cast<std::uint32_t>(c.rows),
                                                 static_cast<std::uint32_t>(c.cols)}));
  EXPECT_EQ(worksheet.name, "Sheet1");
  EXPECT_TRUE(worksheet.selected);
}

// The Wide and Longest cases sit at the format's limits: 256 columns and 65536 rows.
INSTANTIATE_TEST_SUITE_P(Shapes, WrittenShape,
                         ::testing::Values(ShapeCase{"HeaderOnly", 7, 1},
                                           ShapeCase{"StartSheet", 7, 3},
                                           ShapeCase{"OneColumn", 1, 5}, ShapeCase{"Wide", 256, 2},
                                           ShapeCase{"Longest", 3, 65536}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholeSheet, WrittenCellsCarryValuesFontsAndFills) {
  grid::CellGrid sheet = StartSheet();
  SetDataRows(sheet, {{"5", "12 mm", "true", "12,5%", "=A2*2", "", ""}});
  sheet.setCellColor(1, 1, grid::Color{255, 255, 0});
  sheet.setCellColor(2, 1, grid::Color{255, 255, 255});
  sheet.setCellColor(5, 1, grid::Color{192, 220, 192});
  const std::string path = PathOf("cells.xls");
  SaveWorkbook(sheet, path, kCommaLocale);
  // The file is read through the xls library rather than the sheet, so the records are seen as
  // they were written.
  const xls::Worksheet ws = xls::LoadWorkbookFile(path);

  // Find takes the row and then the column. A cell with no record compares as an unstyled cell.
  const auto style = [&](std::uint32_t row, std::uint32_t col) {
    const auto cell = ws.Find(row, col);
    return cell ? ws.Style(cell->Style()) : xls::CellStyle{};
  };
  for (std::uint32_t c = 0; c < kSheetCols; ++c) {
    ASSERT_TRUE(ws.Find(0, c)) << c;
    EXPECT_EQ(ws.Find(0, c)->Text(), kHeaderTexts[c]);
    EXPECT_EQ(style(0, c).font, xls::FontWeight::Bold) << c;
  }
  EXPECT_EQ(ws.Find(1, 0)->Number(), 5);
  EXPECT_EQ(style(1, 0).font, xls::FontWeight::Regular);
  EXPECT_EQ(ws.Find(1, 1)->Text(), "12 mm");
  // The fill colour is kept exactly.
  EXPECT_EQ(style(1, 1).fill, (xls::Rgb{255, 255, 0}));
  EXPECT_TRUE(ws.Find(1, 2)->Boolean());
  EXPECT_EQ(style(1, 2).fill, std::nullopt);  // white is no fill
  // "12,5%" is stored as the number 0.125 with a two-decimal percent format.
  EXPECT_EQ(ws.Find(1, 3)->Number(), 0.125);
  EXPECT_EQ(style(1, 3).number_format, "0.00%");
  // A formula that compiles is stored as a formula, not as text.
  EXPECT_EQ(ws.Find(1, 4)->Kind(), xls::CellKind::Formula);
  ASSERT_TRUE(ws.Find(1, 5));  // an empty cell with a fill is kept as a formatted blank
  EXPECT_EQ(ws.Find(1, 5)->Kind(), xls::CellKind::Blank);
  EXPECT_EQ(style(1, 5).fill, (xls::Rgb{192, 220, 192}));
  // G2 is empty and has no fill, so no record is written for it.
  EXPECT_FALSE(ws.Find(1, 6));
  // The data row height is in twips: 330 / 15 = 22 pixels.
  EXPECT_EQ(ws.RowHeight(1), 330);
  EXPECT_EQ(ws.ColumnWidth(6), ColumnWidthFromPixels(80));
}

// --- resizing on load ------------------------------------------------------------------------

struct ResizeCase {
  const char* name;
  // This builds the file's content with the xls calls, whose arguments are the row and then the
  // column.
  std::function<void(xls::Worksheet&)> fill;
  int cols;
  int rows;
  std::vector<std::vector<std::string>> firstRows;  // the top rows after loading
};

void PrintTo(const ResizeCase& c, std::ostream* out) {
  *out << c.name;
}

class LoadResize : public ScratchFolder, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(LoadResize, SheetTakesTheUsedSize) {
  const ResizeCase& c = GetParam();
  xls::Worksheet worksheet;
  c.fill(worksheet);
  const std::string path = PathOf("made_elsewhere.xls");
  WriteWorksheetFile(worksheet, path);

  grid::CellGrid sheet = StartSheet();
  SetDataRows(sheet, {{"1", "2", "3", "4", "5", "6", "7"}, {"a"}, {"b"}});  // five rows
  LoadWorkbook(sheet, path, kCommaLocale);
  EXPECT_EQ(sheet.colCount(), c.cols);
  EXPECT_EQ(sheet.rowCount(), c.rows);
  EXPECT_EQ(sheet.fixedRows(), 1);
  std::vector<std::vector<std::string>> texts = AllTexts(sheet);
  // Rows below firstRows must be wholly empty, with one empty string per column.
  for (std::size_t r = c.firstRows.size(); r < texts.size(); ++r) {
    EXPECT_EQ(texts[r], std::vector<std::string>(static_cast<std::size_t>(c.cols))) << r;
  }
  // The texts are cut to the listed rows so they can be compared as a whole.
  texts.resize(c.firstRows.size());
  EXPECT_EQ(texts, c.firstRows);
}

// When one row or none is used, the sheet keeps its row count. Nothing used keeps 7 columns and 5
// rows, and one used row keeps the 5 rows. Otherwise rows and columns both take the used size,
// even when it is smaller than before. The top row always stays the one fixed row.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LoadResize,
    ::testing::Values(ResizeCase{"MoreColumns",
                                 [](xls::Worksheet& ws) {
                                   // I1 is column 8, so the sheet widens from 7 to 9 columns, and
                                   // the number in row 2 makes three rows.
                                   ws.SetText(0, 8, "I1");
                                   ws.SetNumber(2, 0, 2.5);
                                 },
                                 9,
                                 3,
                                 {{"", "", "", "", "", "", "", "", "I1"},
                                  {"", "", "", "", "", "", "", "", ""},
                                  {"2,5", "", "", "", "", "", "", "", ""}}},
                      ResizeCase{"FewerColumnsMoreRows",
                                 [](xls::Worksheet& ws) {
                                   ws.SetText(0, 0, "бр");
                                   ws.SetBoolean(1, 2, false);
                                   ws.SetBlank(7, 2);  // used, but shows nothing
                                 },
                                 3,
                                 8,
                                 {{"бр", "", ""}, {"", "", "FALSE"}}},
                      ResizeCase{"OneUsedRowKeepsRows",
                                 [](xls::Worksheet& ws) { ws.SetText(0, 1, "only"); },
                                 2,
                                 5,
                                 {{"", "only"}}},
                      ResizeCase{"NothingUsedKeepsBoth", [](xls::Worksheet&) {}, 7, 5, {}},
                      ResizeCase{"DataInTheHeaderRow",
                                 [](xls::Worksheet& ws) {
                                   // Numbers in row 0 load as they are, and that row still becomes
                                   // the fixed row.
                                   ws.SetNumber(0, 0, 5);
                                   ws.SetNumber(0, 1, 12);
                                   ws.SetNumber(1, 0, 3);
                                 },
                                 2,
                                 2,
                                 {{"5", "12"}, {"3", ""}}},
                      ResizeCase{"RowUsedByItsHeightOnly",
                                 [](xls::Worksheet& ws) {
                                   ws.SetText(0, 0, "x");
                                   // Row 10 (index 9) has only its own height and no cell, yet it
                                   // makes the used size ten rows.
                                   ws.SetRowHeight(9, 600);
                                 },
                                 1,
                                 10,
                                 {{"x"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholeSheet, SizesOfAWorkbookMadeElsewhere) {
  xls::Worksheet worksheet;
  worksheet.default_row_height = 300;     // 20 pixels
  worksheet.default_column_width = 2158;  // 8.43 characters: 64 pixels
  worksheet.SetText(0, 0, "a");
  worksheet.SetNumber(3, 2, 1);
  // 600 twips are 40 pixels.
  worksheet.SetRowHeight(1, 600);
  // 5000 units are 142 pixels, as in the peer test.
  worksheet.SetColumnWidth(1, 5000);
  const std::string path = PathOf("sizes.xls");
  WriteWorksheetFile(worksheet, path);
  grid::CellGrid sheet = StartSheet();
  LoadWorkbook(sheet, path, kPointLocale);
  EXPECT_EQ(sheet.defaultRowHeight(), 20);
  EXPECT_EQ(sheet.defaultColWidth(), 64);
  // A row without its own height takes the file's default of 20 pixels.
  EXPECT_EQ(sheet.rowHeight(0), 20);
  EXPECT_EQ(sheet.rowHeight(1), 40);
  EXPECT_EQ(sheet.rowHeight(3), 20);
  EXPECT_EQ(sheet.colWidth(0), 64);
  EXPECT_EQ(sheet.colWidth(1), 142);
  // A row added after the load also gets the loaded default height.
  sheet.addRow();
  EXPECT_EQ(sheet.rowHeight(4), 20);
}

TEST_F(WholeSheet, NumberFormatsAndDatesShowAsTheWorkbookShowsThem) {
  xls::Worksheet ws;
  const auto style = [&](const char* format) {
    return ws.AddStyle({xls::FontWeight::Regular, std::nullopt, format});
  };
  // The xls calls take the row and then the column, while sheet.cell below takes the column and
  // then the row. So A1 here is sheet.cell(0, 0) and B1 is sheet.cell(1, 0).
  ws.SetNumber(0, 0, 1234.5, style("#,##0.00"));
  // Under dd.mm.yyyy, the serial 45363 shows as 12.03.2024.
  ws.SetNumber(0, 1, 45363, style("dd.mm.yyyy"));
  ws.SetNumber(0, 2, 0.5, style("0%"));
  // With no style, General shows every digit with the locale's decimal comma and no grouping.
  ws.SetNumber(0, 3, 1234567.891);
  ws.SetError(0, 4, xls::ErrorCode::Div0);
  xls::Formula formula;
  formula.rgce = {0x1E, 0x05, 0x00};  // =5
  // The load shows the cached result, 5,5, not the 5 the formula would give, so formulas are not
  // recomputed.
  formula.cached.number = 5.5;
  // This is row 1, column 0, which is sheet.cell(0, 1) below.
  ws.SetFormula(1, 0, formula);
  const std::string path = PathOf("formats.xls");
  WriteWorksheetFile(ws, path);
  grid::CellGrid sheet = StartSheet();
  LoadWorkbook(sheet, path, kCommaLocale);
  EXPECT_EQ(sheet.cell(0, 0), "1.234,50");
  EXPECT_EQ(sheet.cell(1, 0), "12.03.2024");
  EXPECT_EQ(sheet.cell(2, 0), "50%");
  EXPECT_EQ(sheet.cell(3, 0), "1234567,891");
  EXPECT_EQ(sheet.cell(4, 0), "#DIV/0!");
  EXPECT_EQ(sheet.cell(0, 1), "5,5");
}

TEST(DateSystems, DatesOfA1904WorkbookShowTheSameDay) {
  for (const auto system : {xls::DateSystem::From1900, xls::DateSystem::From1904}) {
    xls::Worksheet ws;
    ws.date_system = system;
    const xls::StyleId date = ws.AddStyle({xls::FontWeight::Regular, std::nullopt, "dd.mm.yyyy"});
    // 12 March 2024 in either count, in a number cell and as a formula's result.
    const double day = system == xls::DateSystem::From1904 ? 43901 : 45363;
    // 45363 − 43901 = 1462 days separate the two counts, so both serials name the same day.
    ws.SetNumber(1, 0, day, date);
    xls::Formula formula;
    formula.rgce = {0x1E, 0x05, 0x00};  // =5
    formula.cached.number = day;
    ws.SetFormula(1, 1, formula, date);
    // This cell shows 45363 or 43901, the raw serial, so C2 differs between the two systems.
    ws.SetNumber(1, 2, day);  // General shows the serial number itself
    grid::CellGrid sheet = StartSheet();
    // The round trip runs through bytes in memory with no file: WriteWorkbook, then ReadWorkbook.
    SheetFromWorksheet(sheet, xls::ReadWorkbook(xls::WriteWorkbook(ws)), kCommaLocale);
    EXPECT_EQ(sheet.cell(0, 1), "12.03.2024");
    EXPECT_EQ(sheet.cell(1, 1), "12.03.2024");
    EXPECT_EQ(sheet.cell(2, 1), std::to_string(static_cast<int>(day)));
  }
}

TEST_F(WholeSheet, LoadingAnnouncesTheNewContent) {
  grid::CellGrid sheet = StartSheet();
  SetDataRows(sheet, {{"1", "2"}, {"3"}});
  const std::string path = PathOf("spec.xls");
  SaveWorkbook(sheet, path, kPointLocale);
  grid::CellGrid loaded = StartSheet();
  // G3 lies outside what the file holds, so the load must clear it.
  loaded.setCell(6, 2, "gone");
  std::vector<grid::GridChange::Kind> changes;
  // Records every change that the grid announces while loading.
  loaded.addObserver([&](const grid::GridChange& change) { changes.push_back(change.kind); });
  LoadWorkbook(loaded, path, kPointLocale);
  EXPECT_EQ(loaded.cell(6, 2), "");
  EXPECT_EQ(loaded.cell(0, 2), "3");
  // Once the load returns, the grid is no longer in an updating state.
  EXPECT_FALSE(loaded.updating());
  // Clearing, the inserted fourth row and every text in one redraw of the whole sheet.
  EXPECT_EQ(changes, (std::vector<grid::GridChange::Kind>{grid::GridChange::Kind::Layout}));
}

// --- nothing half-written ------------------------------------------------------------------

struct LimitCase {
  const char* name;
  // Changes a started sheet so that exactly one limit is passed.
  std::function<void(grid::CellGrid&)> make;
  std::string reason;  // the message after the path, or its start
};

void PrintTo(const LimitCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveLimits : public ScratchFolder, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SaveLimits, FailBeforeAnythingIsWritten) {
  const LimitCase& c = GetParam();
  grid::CellGrid sheet = StartSheet();
  c.make(sheet);
  const std::string fresh = PathOf("fresh.xls");
  try {
    SaveWorkbook(sheet, fresh, kCommaLocale);
    FAIL() << "saved";
  } catch (const WorkbookError& error) {
    const std::string expected = "Cannot save " + fresh + ": " + c.reason;
    // Only the first expected.size() characters are compared, so the message may go on past the
    // listed reason.
    EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected);
  }
  // The failure comes before any file exists, so the scratch folder is still empty.
  EXPECT_TRUE(FolderEntries().empty());

  const std::string existing = PathOf("existing.xls");
  // A second attempt over an existing file must fail as well and leave its bytes and the folder's
  // single entry alone.
  WriteBytes(existing, "old bytes");
  EXPECT_THROW(SaveWorkbook(sheet, existing, kCommaLocale), WorkbookError);
  EXPECT_EQ(ReadBytes(existing), "old bytes");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"existing.xls"});
}

INSTANTIATE_TEST_SUITE_P(
    Limits, SaveLimits,
    ::testing::Values(
        LimitCase{"TooManyRows", [](grid::CellGrid& s) { s.setRowCount(65537); },
                  "the sheet has 65537 rows; an Excel 97-2003 worksheet holds at most 65536"},
        LimitCase{"TooManyColumns", [](grid::CellGrid& s) { s.setColCount(257); },
                  "the sheet has 257 columns; an Excel 97-2003 worksheet holds at most 256"},
        LimitCase{"TextTooLong",
                  [](grid::CellGrid& s) {
                    // Nine rows make G9 exist, and 32768 one-byte characters are one over the
                    // limit.
                    s.setRowCount(9);
                    s.setCell(6, 8, std::string(32768, 'x'));
                  },
                  "cell G9 holds 32768 characters; an Excel 97-2003 cell holds at most 32767"},
        LimitCase{"TextTooLongInUtf16",
                  [](grid::CellGrid& s) {
                    std::string text;
                    for (int i = 0; i < 16384; ++i)
                      text += "\xF0\x9F\x98\x80";  // two UTF-16 units each
                    // The count is in UTF-16 units: 16384 × 2 = 32768, one over the limit, as the
                    // message states.
                    s.setCell(1, 1, text);
                  },
                  "cell B2 holds 32768 characters; an Excel 97-2003 cell holds at most 32767"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- formulas that do not compile ----------------------------------------------------------

std::string SumOf(int arguments) {
  // SumOf(3) gives "=SUM(1,1,1)".
  std::string formula = "=SUM(1";
  for (int i = 1; i < arguments; ++i)
    formula += ",1";
  return formula + ")";
}

TEST_F(ScratchFolder, FormulasThatDoNotCompileAreSavedAsTypedAndNamed) {
  // Each one in its own row of column C, beside a formula that compiles.
  const std::vector<std::string> broken = {"=",      "=SUM(",   "=FOO(1)",
                                           "=A1 B1", SumOf(31), " =SUM(A1\r\nB1) "};
  grid::CellGrid sheet = StartSheet();
  // Rows 1 to 6 hold the broken formulas in column C: 6 + 2 = 8 rows.
  sheet.setRowCount(static_cast<int>(broken.size()) + 2);
  for (std::size_t i = 0; i < broken.size(); ++i)
    sheet.setCell(2, static_cast<int>(i) + 1, broken[i]);
  // D2 has 30 arguments and compiles, while SumOf(31) in C6 does not.
  sheet.setCell(3, 1, SumOf(30));
  const std::string path = PathOf("spec.xls");
  const SaveReport report = SaveWorkbook(sheet, path, kPointLocale);
  // The report names the kept cells in row order: C2 to C7.
  EXPECT_EQ(report.formulasKeptAsText,
            (std::vector<std::string>{"C2", "C3", "C4", "C5", "C6", "C7"}));

  const xls::Worksheet saved = xls::LoadWorkbookFile(path);
  // A broken formula is written as a text cell.
  EXPECT_EQ(saved.Find(1, 2)->Kind(), xls::CellKind::Text);
  EXPECT_EQ(saved.Find(1, 3)->Kind(), xls::CellKind::Formula) << "30 arguments compile";
  grid::CellGrid loaded = StartSheet();
  LoadWorkbook(loaded, path, kPointLocale);
  // Each one comes back exactly as typed, including the leading blank and the CRLF of the last
  // one.
  for (std::size_t i = 0; i < broken.size(); ++i)
    EXPECT_EQ(loaded.cell(2, static_cast<int>(i) + 1), broken[i]) << broken[i];
  EXPECT_EQ(loaded.cell(3, 1), SumOf(30));
}

TEST(KeptAsTextNotice, OneMessageNamingTheCells) {
  struct Case {
    std::vector<std::string> cells;
    std::string notice;
  };
  std::vector<std::string> many;
  // These are C2 to C24, 23 names in all.
  for (int r = 1; r <= 23; ++r)
    many.push_back(CellName(2, r));
  // The notice is empty when no formula was kept as text and singular for one cell. Past 20 names
  // it lists the first 20 and counts the rest, here 23 − 20 = 3.
  const Case cases[] = {
      {{}, ""},
      {{"C2"},
       "The workbook was saved. The formula in C2 is not valid in an Excel 97-2003 workbook, so "
       "it was saved as the text typed."},
      {{"C2", "D7"},
       "The workbook was saved. The formulas in C2, D7 are not valid in an Excel 97-2003 "
       "workbook, so they were saved as the text typed."},
      {many,
       "The workbook was saved. The formulas in C2, C3, C4, C5, C6, C7, C8, C9, C10, C11, C12, "
       "C13, C14, C15, C16, C17, C18, C19, C20, C21 and 3 more are not valid in an Excel "
       "97-2003 workbook, so they were saved as the text typed."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeptAsTextNotice(SaveReport{c.cells}), c.notice);
}

// Shared by the read-only folder test, for both the parent and the child process.
const std::string kNoFolderPermission =
    "you have no permission to write in its folder. System message: Permission denied";

class SaveFailures : public ScratchFolder {
 protected:
  // Saves over a file holding "old bytes" and expects the failure to leave it as it was, with
  // no temporary file left behind.
  void ExpectOldFileKept(const std::string& path, const std::string& reason) {
    grid::CellGrid sheet = StartSheet();
    try {
      SaveWorkbook(sheet, path, kPointLocale);
      FAIL() << "saved";
    } catch (const WorkbookError& error) {
      // Here the whole message must match, not just its start.
      EXPECT_EQ(std::string(error.what()), "Cannot save " + path + ": " + reason);
    }
  }
};

// Folder modes, other users and file size limits are POSIX matters.
#ifndef _WIN32
TEST_F(SaveFailures, ReadOnlyFolder) {
  const std::string path = PathOf("spec.xls");
  WriteBytes(path, "old bytes");
  // The file itself may be changed by anyone: only the folder is in the way.
  std::filesystem::permissions(
      path, std::filesystem::perms::all &
                ~(std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                  std::filesystem::perms::others_exec));
  // The folder becomes read and execute only, so under POSIX no entry can be created, renamed or
  // removed in it.
  std::filesystem::permissions(
      folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                   std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  if (::geteuid() != 0) {
    ExpectOldFileKept(path, kNoFolderPermission);
  } else {
    // Root writes into read-only folders: save as an unprivileged user in a child process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int status = 3;
      // The child drops to group and user id 65534. If that fails, status stays 3.
      if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
        try {
          SaveWorkbook(StartSheet(), path, kPointLocale);
          status = 1;
        } catch (const WorkbookError& error) {
          status = std::string(error.what()) == "Cannot save " + path + ": " + kNoFolderPermission
                       ? 0
                       : 2;
        }
      }
      // _Exit ends the child without running atexit handlers or flushing streams, so the child's
      // copy of the test framework does no more work.
      std::_Exit(status);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved, 2: other message, 3: no unprivileged user";
  }
  // Whichever branch ran, the old file and the folder's single entry must remain.
  EXPECT_EQ(ReadBytes(path), "old bytes");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"spec.xls"});
}

TEST_F(SaveFailures, FullDisk) {
  const std::string path = PathOf("spec.xls");
  WriteBytes(path, "old bytes");
  // A file size limit makes the write fail part-way, as a full disk does.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // A 1000-byte limit lets the save start and then fail part-way.
  small.rlim_cur = 1000;
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG, "File too large", instead of
  // ending the process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ExpectOldFileKept(path,
                    "the file is larger than the disk or your account allows. System message: "
                    "File too large");
  // Both the limit and the handler are restored before the remaining checks and before later tests
  // run.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(ReadBytes(path), "old bytes");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"spec.xls"});
}

#endif  // _WIN32

TEST_F(SaveFailures, TargetCannotBeReplaced) {
  // A folder in the file's place cannot be replaced by a file.
  const std::string path = PathOf("spec.xls");
  std::filesystem::create_directory(path);
  WriteBytes(PathOf("spec.xls/inside"), "kept");
  // The message must also say that nothing was written.
  ExpectOldFileKept(path, "it is a folder, not a file; nothing was written to it");
  EXPECT_EQ(ReadBytes(PathOf("spec.xls/inside")), "kept");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"spec.xls"});
}

TEST_F(SaveFailures, MissingFolder) {
  // No folders are created along the way, so the scratch folder stays empty.
  ExpectOldFileKept(PathOf("no/such/folder/spec.xls"),
                    "its folder does not exist. System message: No such file or directory");
  EXPECT_TRUE(FolderEntries().empty());
}

#ifndef _WIN32
TEST_F(SaveFailures, ReplacingKeepsNothingButTheNewFile) {
  const std::string path = PathOf("spec.xls");
  WriteBytes(path, "old bytes");
  // The old file has owner read-write and group read permissions, and the new file must carry the
  // same ones.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  grid::CellGrid sheet = StartSheet();
  SaveWorkbook(sheet, path, kPointLocale);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"spec.xls"});
  // The new file begins with the workbook signature that the load errors name.
  EXPECT_EQ(ReadBytes(path).substr(0, 8), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::group_read);
}
#endif  // _WIN32

// --- failed loads leave the sheet alone --------------------------------------------------------

struct LoadFailureCase {
  const char* name;
  // The extension matters, because .csv and .txt names are refused by name.
  const char* fileName;
  // Writes the file at the path (a valid workbook's bytes are given); may write nothing.
  std::function<void(const std::string& path, const std::string& workbook)> make;
  std::string reason;  // the message after the path
};

void PrintTo(const LoadFailureCase& c, std::ostream* out) {
  *out << c.name;
}

// A compound file holding `stream` as its "Workbook" stream.
std::string InCompoundFile(const std::vector<std::uint8_t>& stream) {
  // Only the Workbook stream is present, so the compound-file layer reads it, and its content
  // decides the outcome.
  const xls::cfb::StreamToWrite streams[] = {{"Workbook", stream}};
  const std::vector<std::uint8_t> file = xls::cfb::WriteCompoundFile(streams);
  return std::string(file.begin(), file.end());
}

class LoadFailures : public ScratchFolder, public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(LoadFailures, LeaveTheSheetUntouched) {
  const LoadFailureCase& c = GetParam();
  // A valid workbook with other content than the sheet, to make sure nothing of it leaks in.
  grid::CellGrid other(9, 12, 0, 1);
  other.setCell(0, 0, "other");
  const std::string valid = PathOf("valid.xls");
  SaveWorkbook(other, valid, kPointLocale);
  const std::string path = PathOf(c.fileName);
  // The valid file's bytes are handed to make, which may write all of them, part of them or none.
  c.make(path, ReadBytes(valid));

  grid::CellGrid sheet = StartSheet();
  SetDataRows(sheet, {{"5", "12", "1"}});
  sheet.setRowHeight(1, 30);
  // This copy is taken before the observer is added, to compare the texts after the failed load.
  const grid::CellGrid before = sheet;
  int changes = 0;
  sheet.addObserver([&](const grid::GridChange&) { ++changes; });
  try {
    LoadWorkbook(sheet, path, kPointLocale);
    FAIL() << "loaded";
  } catch (const WorkbookError& error) {
    const std::string prefix = "Cannot load " + path + ": ";
    EXPECT_EQ(std::string(error.what()).substr(0, prefix.size()), prefix);
    // The whole message must equal the prefix plus the reason. The prefix check above gives a
    // narrower failure when only the path part differs.
    EXPECT_EQ(std::string(error.what()), prefix + c.reason);
  }
  // No change may be announced at all.
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(AllTexts(sheet), AllTexts(before));
  EXPECT_EQ(sheet.rowHeight(1), 30);
  EXPECT_EQ(sheet.colCount(), kSheetCols);
}

// The name is checked before the file is opened: gone.CSV does not exist, yet the message is about
// its .csv name, in any letter case. For files without the signature, the message shows their
// first eight bytes in hex. Truncated files fail in the compound-file layer, and the message
// carries that layer's detail.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailures,
    ::testing::Values(
        LoadFailureCase{"Missing", "missing.xls", [](const auto&, const auto&) {},
                        "there is no such file. System message: No such file or directory"},
        LoadFailureCase{
            "Folder", "folder.xls",
            [](const auto& path, const auto&) { std::filesystem::create_directory(path); },
            "it is a folder, not a file"},
        LoadFailureCase{"Empty", "empty.xls",
                        [](const auto& path, const auto&) { WriteBytes(path, ""); },
                        "the file is empty; it is not an Excel 97-2003 workbook"},
        LoadFailureCase{
            "Garbage", "garbage.xls",
            [](const auto& path, const auto&) { WriteBytes(path, std::string(4096, '\x01')); },
            "it is not an Excel 97-2003 workbook, nor a file a spreadsheet program saves. "
            "Technical detail: the file starts with 01 01 01 01 01 01 01 01, not with the "
            "workbook signature D0 CF 11 E0 A1 B1 1A E1"},
        LoadFailureCase{"CsvNameWithAWorkbookInside", "spec.csv",
                        [](const auto& path, const auto& workbook) { WriteBytes(path, workbook); },
                        "a .csv file is not an Excel 97-2003 workbook"},
        LoadFailureCase{"TxtNameAnyCase", "spec.TxT",
                        [](const auto& path, const auto& workbook) { WriteBytes(path, workbook); },
                        "a .txt file is not an Excel 97-2003 workbook"},
        LoadFailureCase{"CsvNameMissing", "gone.CSV", [](const auto&, const auto&) {},
                        "a .csv file is not an Excel 97-2003 workbook"},
        LoadFailureCase{
            "TruncatedWorkbook", "truncated.xls",
            [](const auto& path, const auto& workbook) {
              // Keeps half of the valid file, so a sector number in it, 6, lies past the 3 sectors
              // present.
              WriteBytes(path, workbook.substr(0, workbook.size() / 2));
            },
            "the workbook is incomplete: the file ends before its content does, as when a copy "
            "or a download was cut short; load a complete copy. Technical detail: "
            "FAT sector number: expected below 3, found 0x00000006"},
        LoadFailureCase{
            "CutAfterTheHeader", "cut.xls",
            [](const auto& path, const auto& workbook) {
              // 600 bytes leave fewer sectors still, below 1 by the message.
              WriteBytes(path, workbook.substr(0, 600));
            },
            "the workbook is incomplete: the file ends before its content does, as when a copy "
            "or a download was cut short; load a complete copy. Technical detail: "
            "FAT sector number: expected below 1, found 0x00000006"},
        LoadFailureCase{
            "Biff5Workbook", "old.xls",
            [](const auto& path, const auto&) {
              // The Workbook stream's first record gives an older version, which the error names
              // as BIFF5.
              WriteBytes(path, InCompoundFile({0x09, 0x08, 0x08, 0x00, 0x00, 0x05, 0x05, 0x00, 0, 0,
                                               0, 0, 0x0A, 0x00, 0x00, 0x00}));
            },
            "it is an Excel 5.0/95 or older workbook, which is not read here; open it in a "
            "spreadsheet program and save it as an Excel 97-2003 workbook (.xls). Technical "
            "detail: Workbook stream: expected a BIFF8 BOF record, found version 0x0500 "
            "(BIFF5)"},
        LoadFailureCase{
            "PasswordProtected", "secret.xls",
            [](const auto& path, const auto&) {
              // BIFF8 globals BOF, FILEPASS (RC4), EOF.
              std::vector<std::uint8_t> stream = {0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x05, 0x00};
              stream.resize(stream.size() + 12);
              stream.insert(stream.end(), {0x2F, 0x00, 0x06, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01,
                                           0x00, 0x0A, 0x00, 0x00, 0x00});
              WriteBytes(path, InCompoundFile(stream));
            },
            "the workbook is password-protected; open it in the spreadsheet program that made "
            "it, remove the password, save it and load it again. Technical detail: Workbook "
            "globals: expected an unencrypted workbook, found a FILEPASS record (the workbook "
            "is password-protected)"},
        LoadFailureCase{"CsvContentUnderAnXlsName", "spec.xls",
                        [](const auto& path, const auto&) {
                          // Comma-separated text under an .xls name is recognized as text from its
                          // first bytes.
                          WriteBytes(path, "бр,диаметър,дължина\r\n5,12,1\r\n");
                        },
                        "it looks like a text file (such as CSV), not an Excel 97-2003 workbook; "
                        "open it in a spreadsheet program and save it as an Excel 97-2003 workbook "
                        "(.xls). Technical detail: the file starts with D0 B1 D1 80 2C D0 B4 D0, "
                        "not with the workbook signature D0 CF 11 E0 A1 B1 1A E1"},
        LoadFailureCase{
            "WebPageUnderAnXlsName", "report.xls",
            [](const auto& path, const auto&) {
              // A byte order mark and a line break come before the markup, and the file is still
              // taken for a web page.
              WriteBytes(path,
                         "\xEF\xBB\xBF\r\n<html><body><table><tr><td>5"
                         "</td></tr></table></body></html>");
            },
            "it looks like a web page (HTML or XML), as some programs save under an "
            ".xls name, not an Excel 97-2003 workbook; open it in a spreadsheet program and save "
            "it as an Excel 97-2003 workbook (.xls). Technical detail: the file starts with EF BB "
            "BF 0D 0A 3C 68 74, not with the workbook signature D0 CF 11 E0 A1 B1 1A E1"},
        LoadFailureCase{"Excel4Worksheet", "old4.xls",
                        [](const auto& path, const auto&) {
                          // BIFF4 BOF, then EOF, without a compound file around them.
                          WriteBytes(path, std::string("\x09\x04\x06\x00\x00\x00\x10\x00"
                                                       "\x00\x00\x0A\x00\x00\x00",
                                                       14));
                        },
                        "it is an Excel 5.0/95 or older workbook, which is not read here; "
                        "open it in a spreadsheet program and save it as an Excel 97-2003 workbook "
                        "(.xls). Technical detail: the file starts with 09 04 06 00 00 00 10 00, "
                        "not with the workbook signature D0 CF 11 E0 A1 B1 1A E1"},
        LoadFailureCase{
            "WordDocument", "letter.xls",
            [](const auto& path, const auto&) {
              // A compound file without a Workbook stream, and the message lists the streams it
              // found.
              const std::vector<std::uint8_t> text(5000, 0x41);
              const xls::cfb::StreamToWrite streams[] = {{"WordDocument", text}};
              const std::vector<std::uint8_t> file = xls::cfb::WriteCompoundFile(streams);
              WriteBytes(path, std::string(file.begin(), file.end()));
            },
            "it is not an Excel workbook but another kind of document (such as a Word "
            "document). Technical detail: Compound file directory: expected a stream named "
            "Workbook, found the streams WordDocument"},
        LoadFailureCase{"XlsxArchive", "book.xls",
                        [](const auto& path, const auto&) {
                          // A zip signature followed by zeros is named as .xlsx, although the file
                          // name ends in .xls.
                          WriteBytes(path, std::string("PK\x03\x04", 4) + std::string(600, '\0'));
                        },
                        "it is an .xlsx workbook (Excel 2007 or later), not an Excel 97-2003 "
                        "workbook; open it in a spreadsheet program and save it as an Excel "
                        "97-2003 workbook (.xls). Technical detail: the file starts with 50 4B 03 "
                        "04 00 00 00 00, not with the workbook signature D0 CF 11 E0 A1 B1 1A E1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sumarm
