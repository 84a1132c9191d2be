// The worksheet model: ordering, replacement, shared styles and the format's limits.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "xls/error.h"
#include "xls/rk_number.h"
#include "xls/workbook.h"

namespace xls {
namespace {

// Cells are kept sorted by row and then column, whatever the order they were set in. Setting the
// same address again replaces both the value and the kind, which is how (2,1) changes from a
// number to a text. The used size is {3, 6} because the largest row index is 2 and the largest
// column index is 5.
TEST(Worksheet, KeepsCellsInRowOrderAndTheLastValueOfACell) {
  Worksheet sheet;
  sheet.SetNumber(2, 1, 1);
  sheet.SetNumber(0, 5, 2);
  sheet.SetText(2, 1, "replaced");
  sheet.SetNumber(0, 0, 3);
  sheet.SetNumber(0, 0, 4);
  ASSERT_EQ(sheet.CellCount(), 3u);
  EXPECT_EQ(sheet.CellAt(0).Number(), 4);
  EXPECT_EQ(sheet.CellAt(1).Column(), 5u);
  EXPECT_EQ(sheet.CellAt(2).Text(), "replaced");
  EXPECT_FALSE(sheet.Find(1, 1));
  EXPECT_EQ(sheet.UsedSize(), (UsedSize{3, 6}));
}

// Style 0 is the default CellStyle. Adding an equal style returns its existing id instead of
// adding a new entry.
TEST(Worksheet, SharesEqualStyles) {
  Worksheet sheet;
  const CellStyle bold{FontWeight::Bold, std::nullopt, "General"};
  EXPECT_EQ(sheet.AddStyle(CellStyle{}), 0);
  EXPECT_EQ(sheet.AddStyle(bold), 1);
  EXPECT_EQ(sheet.AddStyle(bold), 1);
  EXPECT_EQ(sheet.Styles().size(), 2u);
}

struct LimitCase {
  const char* name;
  std::function<void(Worksheet&)> action;
  const char* message;
};

class WorksheetLimits : public testing::TestWithParam<LimitCase> {};

// Each action must throw XlsError with exactly the expected message and leave the sheet with no
// cells. The messages count rows and columns from 1, so row index 65536 is reported as row 65537.
TEST_P(WorksheetLimits, AreRefusedBeforeAnythingIsWritten) {
  Worksheet sheet;
  try {
    GetParam().action(sheet);
    FAIL() << "no error";
  } catch (const XlsError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
  EXPECT_EQ(sheet.CellCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorksheetLimits,
    testing::Values(
        LimitCase{"RowBeyond65536", [](Worksheet& s) { s.SetNumber(65536, 0, 1); },
                  "Cell row: expected at most 65536 rows, found row 65537"},
        LimitCase{"ColumnBeyond256", [](Worksheet& s) { s.SetBlank(0, 256); },
                  "Cell column: expected at most 256 columns, found column 257"},
        LimitCase{"TextBeyond32767", [](Worksheet& s) { s.SetText(0, 0, std::string(32768, 'x')); },
                  "Cell text: expected at most 32767 characters, found 32768"},
        LimitCase{"SurrogatePairsCountTwice",
                  [](Worksheet& s) {
                    // 32766 single units plus one character that needs a surrogate pair make 32768
                    // UTF-16 units.
                    std::string text(32766, 'x');
                    text += "\xF0\x9F\x98\x80";
                    s.SetText(0, 0, text);
                  },
                  "Cell text: expected at most 32767 characters, found 32768"},
        LimitCase{"UnknownStyle", [](Worksheet& s) { s.SetNumber(0, 0, 1, 3); },
                  "Cell style: expected an id below 1, found 3"},
        LimitCase{
            "FormulaTextBeyond32767",
            [](Worksheet& s) {
              // The limit also applies to the text of a cached formula result.
              s.SetFormula(0, 0, {{}, {FormulaResult::Kind::Text, 0, std::string(40000, 'y')}});
            },
            "Formula result text: expected at most 32767 characters, found 40000"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RkCase {
  const char* name;
  double value;
  bool representable;
};

class RkNumbers : public testing::TestWithParam<RkCase> {};

// EncodeRk must succeed exactly for the representable values, and decoding its result must give
// the value back with no loss.
TEST_P(RkNumbers, EncodeOnlyWhatDecodesExactly) {
  const auto rk = EncodeRk(GetParam().value);
  EXPECT_EQ(rk.has_value(), GetParam().representable);
  if (rk) {
    EXPECT_EQ(DecodeRk(*rk), GetParam().value);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, RkNumbers,
    testing::Values(RkCase{"Zero", 0, true}, RkCase{"SmallInteger", 12, true},
                    RkCase{"LargestInteger", 536870911, true},
                    RkCase{"BeyondInteger", 536870912, true},  // exact as a truncated double
                    RkCase{"Hundredths", 5.65, true}, RkCase{"NegativeHundredths", -0.89, true},
                    RkCase{"HalfIsATruncatedDouble", 0.5, true}, RkCase{"OneThird", 1.0 / 3, false},
                    RkCase{"Pi", 3.141592653589793, false},
                    RkCase{"HugeLosesLowBits", 1e300, false},
                    RkCase{"TinyFraction", 1.0000001, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The low two bits of an RK value are flags. Bit 1 marks a 30-bit integer held in the upper bits,
// and bit 0 means divide by 100. Without bit 1, the upper 30 bits are the top of a double.
TEST(RkNumbers, DecodesTheFourForms) {
  EXPECT_EQ(DecodeRk(0x00000032), 12.0);  // integer
  // 0x8D7 has both flags set: 0x8D7 >> 2 is 565, and 565 / 100 is 5.65.
  EXPECT_EQ(DecodeRk(0x000008D7), 5.65);  // integer / 100: 565
  EXPECT_EQ(DecodeRk(0x3FF00000), 1.0);   // truncated double
  EXPECT_EQ(DecodeRk(0x3FF00001), 0.01);  // truncated double / 100
  // The shift keeps the sign, so 0xFFFFFFFE decodes as -1.
  EXPECT_EQ(DecodeRk(0xFFFFFFFE), -1.0);  // negative integer
}

}  // namespace
}  // namespace xls
