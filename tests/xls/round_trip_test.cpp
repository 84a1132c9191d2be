// Write-then-read: every value, style and size the model holds survives the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "xls/reader.h"
#include "xls/writer.h"

namespace xls {
namespace {

// Builds a text of `times` copies of `piece`, so the long-text cases can state lengths in
// characters.
std::string Repeat(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i)
    text += piece;
  return text;
}

// Compares bit patterns rather than values, so a lost sign on -0.0 counts as a difference, while
// EXPECT_EQ would treat -0.0 and 0.0 as equal.
bool SameNumber(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Compares cell by cell: address, kind, value and style contents (style ids may differ).
void ExpectSameSheet(const Worksheet& written, const Worksheet& read) {
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.selected, written.selected);
  EXPECT_EQ(read.UsedSize(), written.UsedSize());
  EXPECT_EQ(read.default_row_height, written.default_row_height);
  EXPECT_EQ(read.default_column_width, written.default_column_width);
  // The loop indexes both sheets with the same i, so the counts must match and both sheets must
  // list their cells in the same order.
  ASSERT_EQ(read.CellCount(), written.CellCount());
  for (std::size_t i = 0; i < written.CellCount(); ++i) {
    const CellView w = written.CellAt(i);
    const CellView r = read.CellAt(i);
    SCOPED_TRACE("cell " + std::to_string(w.Row()) + ":" + std::to_string(w.Column()));
    ASSERT_EQ(r.Row(), w.Row());
    ASSERT_EQ(r.Column(), w.Column());
    ASSERT_EQ(r.Kind(), w.Kind());
    EXPECT_TRUE(SameNumber(r.Number(), w.Number())) << r.Number() << " vs " << w.Number();
    EXPECT_EQ(r.Text(), w.Text());
    EXPECT_EQ(r.Boolean(), w.Boolean());
    EXPECT_EQ(r.Error(), w.Error());
    // Formula tokens are compared only when the written cell holds a formula.
    if (w.Kind() == CellKind::Formula) {
      EXPECT_EQ(r.Formula(), w.Formula());
    }
    EXPECT_EQ(read.Style(r.Style()), written.Style(w.Style()));
  }
  // Compares every column up to kMaxColumns, not only the ones that were set, so default widths
  // must also come back unchanged.
  for (std::uint32_t column = 0; column < kMaxColumns; ++column) {
    EXPECT_EQ(read.ColumnWidth(column), written.ColumnWidth(column)) << "column " << column;
  }
  // The sets of rows with an explicit height must match first. Only then are the heights compared
  // row by row.
  EXPECT_EQ(read.RowsWithHeight(), written.RowsWithHeight());
  for (std::uint32_t row : written.RowsWithHeight()) {
    EXPECT_EQ(read.RowHeight(row), written.RowHeight(row)) << "row " << row;
  }
}

// The result is nine bytes: one token byte and the eight bytes of the double. The cached number
// repeats the constant, so token and cache agree.
Formula NumberFormula(double value) {
  // PtgNum: 0x1F followed by the double.
  Formula f;
  f.rgce.resize(9);
  f.rgce[0] = 0x1F;
  std::memcpy(f.rgce.data() + 1, &value, 8);
  f.cached.number = value;
  return f;
}

// Uses the same three-byte token stream every time, so these cases differ only in the cached
// result that is stored with the formula.
Formula CachedFormula(FormulaResult result) {
  return Formula{{0x1E, 0x01, 0x00}, std::move(result)};  // PtgInt 1
}

// `name` becomes the test's suffix through the generator at the instantiation. `fill` fills an
// empty sheet.
struct RoundTripCase {
  const char* name;
  std::function<void(Worksheet&)> fill;
};

class WorkbookRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Fills a fresh sheet, writes it to file bytes, reads those bytes back and compares the two sheets
// cell by cell.
TEST_P(WorkbookRoundTrip, ReadsBackWhatWasWritten) {
  Worksheet sheet;
  GetParam().fill(sheet);
  const auto file = WriteWorkbook(sheet);
  const Worksheet read = ReadWorkbook(file);
  ExpectSameSheet(sheet, read);
}

const RoundTripCase kCases[] = {
    {"RkIntegers",
     [](Worksheet& s) {
       // 536870911 and -536870912 are 2^29-1 and -2^29, the two ends of a signed 30-bit range.
       const double values[] = {0, 1, -5, 12, 536870911, -536870912, 65535};
       for (std::uint32_t c = 0; c < std::size(values); ++c)
         s.SetNumber(0, c, values[c]);
     }},
    {"RkHundredthsOfTheBarSchedule",
     [](Worksheet& s) {
       // Two-decimal values such as 5.65 have an exact RK form as hundredths (565 / 100). The last
       // value, 123456.78, is 12345678 hundredths.
       const double values[] = {5, 12, 1, 5.65, 0.89, 5, 4.45, -0.01, 123456.78};
       for (std::uint32_t c = 0; c < std::size(values); ++c)
         s.SetNumber(1, c, values[c]);
     }},
    {"NumbersRkCannotHold",
     [](Worksheet& s) {
       // Each value goes in its own row of column A. The sign of -0.0 is checked only because
       // SameNumber compares bits.
       const double values[] = {1.0 / 3,
                                0.1 + 0.2,
                                1e300,
                                -1e-300,
                                -0.0,
                                536870912.0,
                                3.141592653589793,
                                std::numeric_limits<double>::denorm_min()};
       for (std::uint32_t c = 0; c < std::size(values); ++c)
         s.SetNumber(c, 0, values[c]);
     }},
    {"MixedRunsInOneRow",
     [](Worksheet& s) {
       s.SetNumber(0, 0, 1);
       s.SetNumber(0, 1, 1.0 / 7);  // breaks the MULRK run
       s.SetNumber(0, 2, 2);
       s.SetNumber(0, 3, 3);
       s.SetNumber(0, 5, 4);  // gap
       // Columns 10 to 255 hold 246 consecutive numbers, which run up to the last column.
       for (std::uint32_t c = 10; c < 256; ++c)
         s.SetNumber(0, c, c);  // longer than one run
     }},
    {"Texts",
     [](Worksheet& s) {
       // The empty text must come back as a text cell, not as a blank.
       s.SetText(0, 0, "");
       s.SetText(0, 1, "12 mm");
       s.SetText(0, 2, "  blanks kept  ");
       s.SetText(0, 3, "Обща дължина [m]");
       s.SetText(0, 4, "line\nfeed");
       // These four UTF-8 bytes form one character outside the basic plane, which UTF-16 stores as
       // two units.
       s.SetText(0, 5, "pair \xF0\x9F\x98\x80 surrogates");
       s.SetText(0, 6, "Ä ö ü é");  // Latin-1: stored compressed
       s.SetText(1, 0, "12 mm");    // shared with B1
     }},
    {"LongTextsCrossSstContinueBoundaries",
     [](Worksheet& s) {
       // Long texts in each character width: 'a' and 'x' take one byte each, 'Ж' takes two, and
       // "яb" mixes both. The text of 32767 characters is the largest the worksheet accepts. The
       // loop below adds 3000 distinct short texts.
       s.SetText(0, 0, Repeat("a", 8224 + 17));
       s.SetText(1, 0, Repeat("Ж", 8300));  // two bytes a character
       s.SetText(2, 0, Repeat("x", 32767));
       s.SetText(3, 0, Repeat("яb", 16000));
       // Many short strings: headers land right at record ends.
       for (std::uint32_t r = 4; r < 3004; ++r)
         s.SetText(r, 1, "text " + std::to_string(r));
     }},
    {"BooleansAndErrors",
     [](Worksheet& s) {
       s.SetBoolean(0, 0, true);
       s.SetBoolean(0, 1, false);
       // Covers all seven error codes, one per column of row 1.
       const ErrorCode codes[] = {ErrorCode::Null, ErrorCode::Div0, ErrorCode::Value,
                                  ErrorCode::Ref,  ErrorCode::Name, ErrorCode::Num,
                                  ErrorCode::NA};
       for (std::uint32_t c = 0; c < std::size(codes); ++c)
         s.SetError(1, c, codes[c]);
     }},
    {"FormulaCachedResults",
     [](Worksheet& s) {
       s.SetFormula(0, 0, NumberFormula(5.65));
       s.SetFormula(0, 1, CachedFormula({FormulaResult::Kind::Text, 0, "result"}));
       s.SetFormula(0, 2, CachedFormula({FormulaResult::Kind::Text, 0, ""}));
       s.SetFormula(0, 3, CachedFormula({FormulaResult::Kind::Boolean, 0, "", true}));
       s.SetFormula(0, 4,
                    CachedFormula({FormulaResult::Kind::Error, 0, "", false, ErrorCode::Div0}));
       // A cached text result of 9000 two-byte characters.
       s.SetFormula(0, 5, CachedFormula({FormulaResult::Kind::Text, 0, Repeat("Щ", 9000)}));
       s.SetNumber(0, 6, 7);  // a cell right after a STRING record
     }},
    {"BlanksAndRuns",
     [](Worksheet& s) {
       const StyleId fill = s.AddStyle({FontWeight::Regular, Rgb{255, 255, 0}, "General"});
       for (std::uint32_t c = 0; c < 7; ++c)
         s.SetBlank(0, c, c % 2 ? fill : 0);
       // The blanks set here leave out the style, so they use the default.
       s.SetBlank(3, 2);
       s.SetBlank(9, 200);
     }},
    {"SizesAndTheLastCell",
     [](Worksheet& s) {
       s.default_row_height = 300;
       s.default_column_width = 10 * 256 + 100;
       s.SetColumnWidth(0, 1500);
       s.SetColumnWidth(1, 1500);
       s.SetColumnWidth(2, 4000);
       // Column 255 is the last column, and it gets width 0.
       s.SetColumnWidth(255, 0);
       s.SetRowHeight(0, 400);
       s.SetRowHeight(70, 8192);
       // Row 65535 and column 255 are the largest indices the worksheet accepts, so the used size
       // reaches its maximum.
       s.SetNumber(65535, 255, 1);
     }},
    {"RowWithHeightOnlyCountsAsUsed",
     [](Worksheet& s) {
       s.SetText(0, 0, "header");
       // Row 9 holds no cell but has a height, so the used size read back must still include it.
       s.SetRowHeight(9, 255);
     }},
    {"StylesFontsFillsAndFormats",
     [](Worksheet& s) {
       // Several codes match built-in ids from the built-in format table: "0.00" is 2, "0.00%" is
       // 10, "0.00E+00" is 11, the dollar code is 7 and "@" is 49. The others are custom codes.
       const CellStyle styles[] = {
           {FontWeight::Bold, std::nullopt, "General"},
           {FontWeight::Bold, Rgb{0xC0, 0xC0, 0xC0}, "General"},  // in the standard palette
           {FontWeight::Regular, Rgb{0x12, 0x34, 0x56}, "0.00"},  // needs a palette entry
           {FontWeight::Regular, Rgb{0xFE, 0xDC, 0xBA}, "0.00%"},
           {FontWeight::Regular, std::nullopt, "0.00E+00"},
           {FontWeight::Regular, std::nullopt, "#,##0.00 \"лв.\""},
           {FontWeight::Regular, std::nullopt, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
           {FontWeight::Regular, std::nullopt, "[$€-2] #,##0.00"},
           {FontWeight::Regular, std::nullopt, "dd.mm.yyyy"},
           {FontWeight::Regular, std::nullopt, "@"},
       };
       for (std::uint32_t i = 0; i < std::size(styles); ++i) {
         // AddStyle returns the existing id for an equal style, so both calls give one id. Each
         // 0.125 * i is an exact binary fraction.
         s.SetNumber(i, 0, 0.125 * i, s.AddStyle(styles[i]));
         s.SetText(i, 1, "t", s.AddStyle(styles[i]));
       }
     }},
    {"CyrillicSheetNameNotSelected",
     [](Worksheet& s) {
       s.name = "Спецификация";
       s.selected = false;
       s.SetNumber(0, 0, 1);
     }},
    {"EmptySheet", [](Worksheet&) {}},
};

// Uses each case's name as the test name, so the names must stay unique and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Sheets, WorkbookRoundTrip, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorkbookRoundTrip, MoreFillColoursThanThePaletteHoldsTakeTheNearest) {
  Worksheet sheet;
  for (std::uint32_t i = 0; i < 80; ++i) {
    // The red level runs 0, 3, ..., 237, which stays within uint8_t.
    const auto level = static_cast<std::uint8_t>(i * 3);
    sheet.SetBlank(i, 0, sheet.AddStyle({FontWeight::Regular, Rgb{level, 7, 200}, "General"}));
  }
  const Worksheet read = ReadWorkbook(WriteWorkbook(sheet));
  ASSERT_EQ(read.CellCount(), 80u);
  for (std::size_t i = 0; i < 80; ++i) {
    const auto fill = read.Style(read.CellAt(i).Style()).fill;
    ASSERT_TRUE(fill);
    // The first 56 colours replace the whole palette; later ones get the closest of them.
    const auto level = static_cast<std::uint8_t>(i < 56 ? i * 3 : 55 * 3);
    EXPECT_EQ(*fill, (Rgb{level, 7, 200})) << i;
  }
}

TEST(WorkbookRoundTrip, DateSystemTravelsInTheDateModeRecord) {
  Worksheet sheet;
  sheet.SetNumber(0, 0, 1);
  // Works on the bare workbook stream rather than the file, so its raw records can be searched and
  // patched.
  std::vector<std::uint8_t> stream = WriteWorkbookStream(sheet);
  EXPECT_EQ(ReadWorkbookStream(stream).date_system, DateSystem::From1900);

  // DATEMODE: id 0x0022, two bytes of data; 1 means days count from 1904.
  const std::uint8_t date_mode[] = {0x22, 0x00, 0x02, 0x00, 0x00, 0x00};
  // Finds the DATEMODE record that holds 0. at[4] is the low byte of its two-byte value.
  const auto at =
      std::search(stream.begin(), stream.end(), std::begin(date_mode), std::end(date_mode));
  ASSERT_NE(at, stream.end());
  at[4] = 1;
  const Worksheet patched = ReadWorkbookStream(stream);
  EXPECT_EQ(patched.date_system, DateSystem::From1904);
  // Only the date system changes. The stored number is still 1.
  EXPECT_EQ(patched.Find(0, 0)->Number(), 1);

  sheet.date_system = DateSystem::From1904;
  EXPECT_EQ(ReadWorkbook(WriteWorkbook(sheet)).date_system, DateSystem::From1904);
}

TEST(WorkbookRoundTrip, LoadReadsTheFileAndNamesAMissingOne) {
  const auto path = std::filesystem::temp_directory_path() / u8"xls_round_trip_загрузка.xls";
  Worksheet sheet;
  sheet.SetText(0, 0, "written");
  {
    // The block closes the ofstream, so the file is flushed before it is loaded.
    const std::vector<std::uint8_t> bytes = WriteWorkbook(sheet);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  EXPECT_EQ(LoadWorkbookFile(path).Find(0, 0)->Text(), "written");
  std::filesystem::remove(path);

  // The folder does not exist, so loading must throw XlsError.
  const auto missing = std::filesystem::temp_directory_path() / "no-such-folder-xls" / u8"ж.xls";
  try {
    LoadWorkbookFile(missing);
    // This line is reached only if no exception was thrown.
    ADD_FAILURE() << "a missing file loaded";
  } catch (const XlsError& error) {
    // With the system's own separator: a backslash on Windows.
    const std::u8string shown =
        (std::filesystem::path("no-such-folder-xls") / u8"ж.xls").u8string();
    // The message must contain the folder and file name joined with the native separator. The
    // bytes are copied out of the u8string so the check can search a std::string.
    EXPECT_NE(std::string(error.what()).find(std::string(shown.begin(), shown.end())),
              std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace xls
