/*
 * Tests LenientNumberText, which reduces a cell text to the number text it is read as under a
 * NumberLocale. Also tests CellGrid::columnSum, which adds such readings over a row range of one
 * column. A locale gives the decimal point first and the grouping separator second. Texts are
 * UTF-8, so separators and prefixes may span several bytes but count as one character.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/cell_grid.h"
#include "grid/lenient_number.h"

namespace grid {
namespace {

// Decimal point, then grouping separator: under PointLocale, "1,234.5" reads as 1234.5.
constexpr NumberLocale PointLocale{U'.', U','};
constexpr NumberLocale CommaLocale{U',', U'.'};
// Grouping with a no-break space and the Arabic decimal separator U+066B as the point: both
// are more than one byte in UTF-8.
constexpr NumberLocale MultiByteLocale{U'\u066B', U'\u00A0'};

struct LenientCase {
  const char* name;
  const char* text;
  NumberLocale locale;
  const char* expectedNumberText;
};

class LenientNumberTextTest : public ::testing::TestWithParam<LenientCase> {};

TEST_P(LenientNumberTextTest, ReducesTheCellToANumberText) {
  const LenientCase& c = GetParam();
  EXPECT_EQ(LenientNumberText(c.text, c.locale), c.expectedNumberText);
}

// Grouping separators are dropped, the locale's decimal point becomes '.', and exponent letters
// stay. A prefix before the number is skipped, and the scan stops at a unit after it, so "12 cm2"
// gives 12. Parentheses make the value negative. A second point is kept, so "1.2.3" comes through
// whole, and "E5" and "-" stay as they are. Under CommaLocale, '.' is grouping, so "10.57" gives
// 1057. Invalid or truncated UTF-8 matches no separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, LenientNumberTextTest,
    ::testing::Values(
        LenientCase{"UnitAfterTheNumberEndsTheScan", "12 cm2", PointLocale, "12"},
        LenientCase{"LettersLeaveNothing", "abc", PointLocale, ""},
        LenientCase{"ParenthesesMakeItNegative", "(5)", PointLocale, "-5"},
        LenientCase{"LeadingMinusIsDroppedThenPutBack", "-5", PointLocale, "-5"},
        LenientCase{"MinusAfterAPrefix", "x-5.5", PointLocale, "-5.5"},
        LenientCase{"PlusIsDropped", "+7", PointLocale, "7"},
        LenientCase{"ThousandsSeparatorSkipped", "1,234.5", PointLocale, "1234.5"},
        LenientCase{"CommaDecimal", "1.234,5", CommaLocale, "1234.5"},
        LenientCase{"PointIsGroupingUnderCommaLocale", "10.57", CommaLocale, "1057"},
        LenientCase{"ExponentKept", "1.5e3", PointLocale, "1.5e3"},
        LenientCase{"LeadingExponentLetterIsKept", "E5", PointLocale, "E5"},
        LenientCase{"CurrencyPrefix", "$ 3.25", PointLocale, "3.25"},
        LenientCase{"SecondPointIsTakenOver", "1.2.3", PointLocale, "1.2.3"},
        LenientCase{"LoneMinusStays", "-", PointLocale, "-"},
        LenientCase{"LastCharacterIsNeverDropped", "x", PointLocale, ""},
        LenientCase{"EmptyText", "", PointLocale, ""},
        LenientCase{"MultiByteSeparators", "1\u00A0234\u066B5 kg", MultiByteLocale, "1234.5"},
        LenientCase{"MultiBytePrefixCountsAsOneCharacter", "\u2248-7", PointLocale, "-7"},
        LenientCase{"CyrillicUnitAfterTheNumber", "15,5 кг", CommaLocale, "15.5"},
        LenientCase{"InvalidUtf8DoesNotMatchASeparator",
                    "\xC2"
                    "5",
                    MultiByteLocale, "5"},
        LenientCase{"TruncatedSequenceAtTheEnd", "5\xE2\x80", PointLocale, "5"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SumCase {
  const char* name;
  std::vector<const char*> texts;  // rows 1.. of column 2
  NumberLocale locale;
  double expected;
};

class ColumnSumTest : public ::testing::TestWithParam<SumCase> {};

TEST_P(ColumnSumTest, AddsTheLenientValues) {
  const SumCase& c = GetParam();
  // Two extra rows: row 0 holds 999 and the last row 1000, and the sum covers rows 1 to rows - 2.
  // With two texts, the grid has four rows, and only rows 1 and 2 are added.
  const int rows = static_cast<int>(c.texts.size()) + 2;  // header and a totals row
  CellGrid grid(3, rows, 0, 1);
  grid.setCell(2, 0, "999");  // header and totals rows are outside the range
  grid.setCell(2, rows - 1, "1000");
  for (int i = 0; i < static_cast<int>(c.texts.size()); ++i) {
    grid.setCell(2, i + 1, c.texts[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(grid.columnSum(2, 1, rows - 2, c.locale), c.expected);
}

// Text that reduces to nothing counts as 0, and text that fails to read is left out, so "1.2.3",
// "4", "5-" total 4. "(5)" plus 7 gives 2. A value whose addition would leave the double range is
// left out, so 1e308, 1e308, 1 total 1e308 + 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnSumTest,
    ::testing::Values(
        SumCase{"PlainNumbers", {"5.65", "4.45"}, PointLocale, 10.1},
        SumCase{"EmptyCellsCountZero", {"", "3", ""}, PointLocale, 3},
        SumCase{"UnitAfterTheNumber", {"12 cm2"}, PointLocale, 12},
        SumCase{"TextWithoutDigitsCountsZero", {"abc", "2"}, PointLocale, 2},
        SumCase{"Parentheses", {"(5)", "7"}, PointLocale, 2},
        SumCase{"Negative", {"-5", "1"}, PointLocale, -4},
        SumCase{"ThousandsSeparatorSkipped", {"1,234.5"}, PointLocale, 1234.5},
        SumCase{"CommaDecimal", {"0,5", "1,25"}, CommaLocale, 1.75},
        SumCase{"Exponent", {"1.5e3", "2E-1"}, PointLocale, 1500.2},
        SumCase{"TextThatFailsIsLeftOut", {"1.2.3", "4", "5-"}, PointLocale, 4},
        SumCase{"LoneMinusCountsZero", {"-", "4"}, PointLocale, 4},
        SumCase{
            "SumBeyondTheDoubleRangeIsLeftOut", {"1e308", "1e308", "1"}, PointLocale, 1e308 + 1},
        SumCase{
            "MultiByteSeparators", {"1\u00A0000\u066B5", "0\u066B25"}, MultiByteLocale, 1000.75},
        SumCase{"NoDataRows", {}, PointLocale, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColumnSum, AddsInTheExtendedFormat) {
  // The cell value stays extended until the sum is stored: 0.1 + 0.2 gives 0.3, where
  // double arithmetic lands on a tie and gives 0.30000000000000004.
  CellGrid grid(1, 3, 0, 0);
  grid.setCell(0, 0, "0.1");
  grid.setCell(0, 1, "0.2");
  grid.setCell(0, 2, "0.3");
  // Rows 0 to 1 only, so the 0.3 in row 2 stays out. Including it gives 0.6.
  EXPECT_EQ(grid.columnSum(0, 0, 1, PointLocale), 0.3);
  EXPECT_NE(grid.columnSum(0, 0, 1, PointLocale), 0.1 + 0.2);
  EXPECT_EQ(grid.columnSum(0, 0, 2, PointLocale), 0.6);
}

TEST(ColumnSum, RangesOutsideTheGridAndEmptyRangesGiveWhatIsInside) {
  CellGrid grid(2, 3, 0, 0);
  grid.setCell(1, 0, "1");
  grid.setCell(1, 1, "2");
  grid.setCell(1, 2, "4");
  // A last row before the first gives 0. Rows -5 to 50 are cut down to the three rows, giving 1 +
  // 2 + 4 = 7. A column past the last one gives 0.
  EXPECT_EQ(grid.columnSum(1, 2, 1, PointLocale), 0) << "last before first";
  EXPECT_EQ(grid.columnSum(1, -5, 50, PointLocale), 7);
  EXPECT_EQ(grid.columnSum(2, 0, 2, PointLocale), 0) << "column outside";
}

}  // namespace
}  // namespace grid
