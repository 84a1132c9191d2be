/*
 * Checks that xls::FormatValue produces the exact text a spreadsheet shows for a value, a format
 * code and a locale. A single parameterised test, ShowsWhatASpreadsheetShows, is fed by three
 * instantiations: numbers, fractions and dates. Each FormatCase also names itself, and CaseName
 * turns that name into the gtest case name. Separate tests cover the overload that takes a
 * DateSystem, and the IsDateFormat and IsDateFormatId classifiers.
 */
#include "xls/number_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The decimal separator comes first and the thousands separator second, as GeneralPoint ("1234.5")
// and Thousands ("1,234,568") show.
const xls::FormatLocale kPoint{U'.', U',', "$"};
// Uses a decimal comma and a no-break space U+00A0 for grouping, so ThousandsNoBreakSpace expects
// that space between groups of three.
const xls::FormatLocale kComma{U',', U'\u00A0', "лв."};
// Arabic decimal and thousands separators: two UTF-8 bytes each.
const xls::FormatLocale kArabic{U'\u066B', U'\u066C', "$"};

// The locale is held by pointer so that cases can share the const globals above. The name must be
// a valid, unique gtest name, because CaseName passes it through unchanged.
struct FormatCase {
  const char* name;
  double value;
  const char* code;
  const xls::FormatLocale* locale;
  const char* expected;
};

class FormatValueTest : public testing::TestWithParam<FormatCase> {};

// The streamed value and code name the failing case in the output, alongside its gtest name.
TEST_P(FormatValueTest, ShowsWhatASpreadsheetShows) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(xls::FormatValue(c.value, c.code, *c.locale), c.expected)
      << c.value << " under " << c.code;
}

std::string CaseName(const testing::TestParamInfo<FormatCase>& info) {
  return info.param.name;
}

// Worked expectations from these cases. ConditionMet: the trailing comma in "#,##0," divides 1500
// by 1000 to get 1.5, which rounds to "2K". Engineering: "##0" keeps the exponent a multiple of
// three, so 12345 becomes 12.345E+3 and then "12.3E+3". RoundsFromFifteenDigits: 2.675 is first
// taken to 15 significant digits, so it rounds up to 2.68 instead of falling to 2.67.
// EmptyNegativeSection: "0;;" shows nothing for -5.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatValueTest,
    testing::Values(
        FormatCase{"GeneralPoint", 1234.5, "General", &kPoint, "1234.5"},
        FormatCase{"GeneralComma", 1234.5, "General", &kComma, "1234,5"},
        FormatCase{"EmptyCodeIsGeneral", 0.25, "", &kComma, "0,25"},
        FormatCase{"GeneralLarge", 1e20, "General", &kPoint, "1E+20"},
        FormatCase{"GeneralSmall", -1.5e-12, "General", &kComma, "-1,5E-12"},
        FormatCase{"GeneralFifteenDigits", 0.1 + 0.2, "General", &kPoint, "0.3"},
        FormatCase{"IntegerRoundsHalfUp", 2.5, "0", &kPoint, "3"},
        FormatCase{"NegativeIntegerRoundsAway", -2.5, "0", &kPoint, "-3"},
        FormatCase{"NegativeRoundedToZeroHasNoMinus", -0.4, "0", &kPoint, "0"},
        FormatCase{"TwoDecimals", 3.14159, "0.00", &kComma, "3,14"},
        FormatCase{"RoundsFromFifteenDigits", 2.675, "0.00", &kPoint, "2.68"},
        FormatCase{"RoundsFromFifteenDigitsAgain", 1.005, "0.00", &kPoint, "1.01"},
        FormatCase{"PadsDecimals", 1.5, "0.000", &kPoint, "1.500"},
        FormatCase{"Thousands", 1234567.891, "#,##0", &kPoint, "1,234,568"},
        FormatCase{"ThousandsNoBreakSpace", 1234567.891, "#,##0", &kComma, "1\u00A0234\u00A0568"},
        FormatCase{"ThousandsRoundUpAddsGroup", 999.5, "#,##0", &kPoint, "1,000"},
        FormatCase{"ThousandsNegative", -1234, "#,##0", &kPoint, "-1,234"},
        FormatCase{"ThousandsZero", 0, "#,##0", &kPoint, "0"},
        FormatCase{"ThousandsTwoDecimals", 1234.5, "#,##0.00", &kComma, "1\u00A0234,50"},
        FormatCase{"MultiByteSeparators", 1234.5, "#,##0.00", &kArabic, "1\u066C234\u066B50"},
        FormatCase{"Percent", 0.05, "0%", &kPoint, "5%"},
        FormatCase{"PercentDecimals", 0.123, "0.00%", &kComma, "12,30%"},
        FormatCase{"Scientific", 12345, "0.00E+00", &kPoint, "1.23E+04"},
        FormatCase{"ScientificSmall", 0.000123, "0.00E+00", &kComma, "1,23E-04"},
        FormatCase{"ScientificZero", 0, "0.00E+00", &kPoint, "0.00E+00"},
        FormatCase{"ScientificCarry", 9.999, "0.00E+00", &kPoint, "1.00E+01"},
        FormatCase{"ScientificNegative", -12345, "0.00E+00", &kPoint, "-1.23E+04"},
        FormatCase{"ScientificMinusOnlyForm", 12345, "0.0E-0", &kPoint, "1.2E4"},
        FormatCase{"Engineering", 12345, "##0.0E+0", &kPoint, "12.3E+3"},
        FormatCase{"EngineeringSmall", 0.001234, "##0.0E+0", &kPoint, "1.2E-3"},
        FormatCase{"EngineeringHundreds", 123456, "##0.0E+0", &kPoint, "123.5E+3"},
        FormatCase{"EngineeringMillions", 1234567, "##0.0E+0", &kPoint, "1.2E+6"},
        FormatCase{"CurrencyQuoted", 1234.5, "\"$\"#,##0.00", &kPoint, "$1,234.50"},
        FormatCase{"CurrencyNegativeMinusFirst", -5, "\"$\"#,##0.00", &kPoint, "-$5.00"},
        FormatCase{"CurrencyBracketTag", 5, "#,##0.00 [$€-407]", &kPoint, "5.00 €"},
        FormatCase{"CurrencyAfterNumber", 1234.5, "#,##0.00 \"лв.\"", &kComma, "1\u00A0234,50 лв."},
        FormatCase{"LocaleTagOnly", 5, "[$-409]0.0", &kPoint, "5.0"},
        FormatCase{"NegativeSection", -5, "0.00;(0.00)", &kPoint, "(5.00)"},
        FormatCase{"TwoSectionsZeroUsesFirst", 0, "0.0;(0.0)", &kPoint, "0.0"},
        FormatCase{"ZeroSection", 0, "0;-0;\"zero\"", &kPoint, "zero"},
        FormatCase{"EmptyNegativeSection", -5, "0;;", &kPoint, ""},
        FormatCase{"ColoursIgnored", -1.5, "[Red]0.00;[Blue]-0.00", &kPoint, "-1.50"},
        FormatCase{"ColoursIgnoredPositive", 1.5, "[Red]0.00;[Blue]-0.00", &kPoint, "1.50"},
        FormatCase{"ConditionMet", 1500, "[>=1000]#,##0,\"K\";0", &kPoint, "2K"},
        FormatCase{"ConditionNotMet", 500, "[>=1000]#,##0,\"K\";0", &kPoint, "500"},
        FormatCase{"Escapes", 5, "0\\ \\k\\g", &kPoint, "5 kg"},
        FormatCase{"SpacingAndFill", 5, "_(* 0_)", &kPoint, " 5 "},
        FormatCase{"HashShowsNoZeros", 1, "#.##", &kPoint, "1."},
        FormatCase{"NoIntegerDigit", 0.5, "#.00", &kPoint, ".50"},
        FormatCase{"OptionalDecimal", 1.5, "0.0#", &kPoint, "1.5"},
        FormatCase{"OptionalDecimalUsed", 1.25, "0.0#", &kPoint, "1.25"},
        FormatCase{"QuestionMarksPad", 1.5, "0.0?", &kPoint, "1.5 "},
        FormatCase{"LiteralsBetweenDigits", 12345, "000-000", &kPoint, "012-345"},
        FormatCase{"ScaleToMillions", 1234567, "0.0,,", &kPoint, "1.2"},
        FormatCase{"GroupAndScale", 1234567890, "#,##0,,", &kPoint, "1,235"},
        FormatCase{"GeneralInsideSection", -5, "[Red]General", &kComma, "-5"},
        FormatCase{"TextFormatShowsNumber", 5.5, "@", &kComma, "5,5"},
        FormatCase{"BuiltInAccounting", -1234.5, "#,##0.00_);[Red]\\(#,##0.00\\)", &kPoint,
                   "(1,234.50)"}),
    CaseName);

// For "# ?/?" the denominator has at most one digit. So 0.3 becomes 2/7 (off by about 0.014),
// which is closer than 1/3 (off by about 0.033). When the fraction vanishes, as with 5 or with
// 2.99 rounding to 3, blanks of the same width stand in for " ?/?". That is why "5" is followed by
// four spaces. For FixedDenominator, 0.3 of 8ths is 2.4, which gives "2 2/8". An improper form of
// 1e20 falls back to "1E+20".
INSTANTIATE_TEST_SUITE_P(
    Fractions, FormatValueTest,
    testing::Values(FormatCase{"MixedHalf", 1.5, "# ?/?", &kPoint, "1 1/2"},
                    FormatCase{"ClosestWithinOneDigit", 0.3, "# ?/?", &kPoint, " 2/7"},
                    FormatCase{"WholeNumberKeepsWidth", 5, "# ?/?", &kPoint, "5    "},
                    FormatCase{"ZeroShowsZero", 0, "# ?/?", &kPoint, "0    "},
                    FormatCase{"RoundsUpToWhole", 2.99, "# ?/?", &kPoint, "3    "},
                    // 14/99 is closer to 0.14159 than the continued-fraction step 1/7.
                    FormatCase{"ClosestWithinTwoDigits", 3.14159, "# ?\?/??", &kPoint, "3 14/99"},
                    FormatCase{"HugeWholePart", 1e20, "# ?/?", &kPoint,
                               "100000000000000000000    "},
                    FormatCase{"Improper", 1.5, "?/?", &kPoint, "3/2"},
                    FormatCase{"ImproperHugeShowsNumber", 1e20, "?/?", &kPoint, "1E+20"},
                    FormatCase{"ImproperZero", 0, "?/?", &kPoint, "0/1"},
                    FormatCase{"BlankPaddedDenominator", 0.75, "?\?/??", &kPoint, " 3/4 "},
                    FormatCase{"FixedDenominator", 2.3, "# ?/8", &kPoint, "2 2/8"},
                    FormatCase{"FixedHundredths", 0.25, "# ?\?/100", &kPoint, " 25/100"},
                    FormatCase{"NegativeMixed", -1.25, "# ?\?/??", &kComma, "-1  1/4 "}),
    CaseName);

// These use the 1900 serial numbering. Serial 0 shows as day zero of January, and serial 60 is
// February 29, 1900, which the numbering counts as a day, so serial 61 is March 1. In
// SecondsRoundIntoNextDay, 0.999999 of a day rounds to 86400 seconds and wraps to 00:00:00. In
// MinutesBeforeSeconds, "mm" before "ss" reads as minutes: 0.0007 of a day is 60.48 s, which shows
// as "01:00". A negative serial or one past the calendar prints as a plain number.
INSTANTIATE_TEST_SUITE_P(
    Dates, FormatValueTest,
    testing::Values(
        FormatCase{"FirstDay", 1, "yyyy-mm-dd", &kPoint, "1900-01-01"},
        FormatCase{"DayZero", 0, "yyyy-mm-dd", &kPoint, "1900-01-00"},
        FormatCase{"BeforeTheFictitiousDay", 59, "yyyy-mm-dd", &kPoint, "1900-02-28"},
        FormatCase{"FictitiousLeapDay", 60, "yyyy-mm-dd", &kPoint, "1900-02-29"},
        FormatCase{"AfterTheFictitiousDay", 61, "yyyy-mm-dd", &kPoint, "1900-03-01"},
        FormatCase{"ModernDate", 45000, "dd.mm.yyyy", &kComma, "15.03.2023"},
        FormatCase{"Millennium", 36526, "d/m/yy", &kPoint, "1/1/00"},
        FormatCase{"BuiltInShortDate", 45000, "m/d/yy", &kPoint, "3/15/23"},
        FormatCase{"MonthAbbreviation", 45000, "d-mmm-yy", &kPoint, "15-Mar-23"},
        FormatCase{"MonthName", 45000, "mmmm yyyy", &kPoint, "March 2023"},
        FormatCase{"MonthInitial", 45000, "mmmmm", &kPoint, "M"},
        FormatCase{"DayNames", 45000, "ddd dddd", &kPoint, "Wed Wednesday"},
        FormatCase{"FirstDayIsSunday", 1, "dddd", &kPoint, "Sunday"},
        FormatCase{"Noon", 0.5, "h:mm", &kPoint, "12:00"},
        FormatCase{"Evening", 0.75, "h:mm AM/PM", &kPoint, "6:00 PM"},
        FormatCase{"Midnight", 0, "h:mm AM/PM", &kPoint, "12:00 AM"},
        FormatCase{"ShortMarker", 0.25, "h:mm:ss a/p", &kPoint, "6:00:00 a"},
        FormatCase{"SecondsRoundIntoNextDay", 0.999999, "hh:mm:ss", &kPoint, "00:00:00"},
        FormatCase{"MinutesBeforeSeconds", 0.0007, "mm:ss", &kPoint, "01:00"},
        FormatCase{"ElapsedHours", 1.5, "[h]:mm:ss", &kPoint, "36:00:00"},
        FormatCase{"FractionalSeconds", 1.5 / 86400, "ss.00", &kComma, "01,50"},
        FormatCase{"DateAndTime", 45000.75, "m/d/yy h:mm", &kPoint, "3/15/23 18:00"},
        FormatCase{"NegativeDateFallsBackToNumber", -1, "yyyy-mm-dd", &kComma, "-1"},
        FormatCase{"BeyondTheCalendarFallsBack", 3e6, "yyyy-mm-dd", &kPoint, "3000000"}),
    CaseName);

// In the 1904 system serial 0 is 1904-01-01, a Friday. Adding 366 days for leap year 1904 and 3 ×
// 365 days gives 1461 days to 1908-01-01, so serial 1462 is January 2.
TEST(FormatValueTest, Reads1904DateSystem) {
  EXPECT_EQ(xls::FormatValue(0, "yyyy-mm-dd dddd", kPoint, xls::DateSystem::From1904),
            "1904-01-01 Friday");
  EXPECT_EQ(xls::FormatValue(1462, "yyyy-mm-dd", kPoint, xls::DateSystem::From1904), "1908-01-02");
}

// A quoted "d" is literal text, and a colour or a "[$€-407]" currency tag adds no date part, so
// those codes stay numeric. A "[$-409]" prefix does not hide the date letters after it, and an
// empty code is not a date.
TEST(IsDateFormatTest, TellsDatesFromNumbers) {
  const std::pair<const char*, bool> table[] = {
      {"yyyy-mm-dd", true},      {"[h]:mm", true},  {"[$-409]d-mmm", true},
      {"h AM/PM", true},         {"0.00", false},   {"General", false},
      {"\"d\"0", false},         {"[Red]0", false}, {"0.00 \"days\"", false},
      {"#,##0 [$€-407]", false}, {"", false},
  };
  for (const auto& [code, isDate] : table)
    EXPECT_EQ(xls::IsDateFormat(code), isDate) << code;
}

// The ids sit on both sides of each boundary (13/14, 22/23, 44/45, 47/48 and 58/59), so an
// off-by-one in any built-in range fails here. By id alone, 164 is not a date.
TEST(IsDateFormatTest, KnowsTheBuiltInDateIds) {
  const std::pair<std::uint16_t, bool> table[] = {
      {0, false},  {13, false}, {14, true}, {22, true},  {23, false}, {27, true},  {36, true},
      {44, false}, {45, true},  {47, true}, {48, false}, {58, true},  {59, false}, {164, false},
  };
  for (const auto& [id, isDate] : table)
    EXPECT_EQ(xls::IsDateFormatId(id), isDate) << id;
}

}  // namespace
