/*
 * Tests the conversions between a sheet's cell text and a saved workbook value. SavedValueFromText
 * sorts typed text into blank, number, boolean, text or formula under a locale and picks a number
 * format for numbers. SheetTextFromNumber, SheetTextFromWorkbookText and SheetTextFromCell turn
 * saved values and cells back into text, and CompileSheetFormula builds a formula whose cached
 * result is its own text. A round-trip table checks what a user gets back after saving and loading
 * under kBulgarian.
 */
#include "sumarm/cell_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "xls/formula.h"

namespace {

using Kind = xls::CellKind;

// The cases below show the first field acting as the decimal separator, the second as the
// thousands separator and the third as the currency symbol.
const xls::FormatLocale kPoint{U'.', U',', "$"};
const xls::FormatLocale kCommaDot{U',', U'.', "€"};
const xls::FormatLocale kBulgarian{U',', U'\u00A0', "лв."};

// One typed text and what it must save as. Only the fields for its kind are checked, and for
// Boolean cases a nonzero number means true.
struct SaveCase {
  const char* name;
  const char* text;
  const xls::FormatLocale* locale;
  Kind kind;
  double number;       // Number cells
  const char* format;  // Number cells
  const char* stored;  // Text and Formula cells
};

class SavedValueTest : public testing::TestWithParam<SaveCase> {};

TEST_P(SavedValueTest, ClassifiesTheCellText) {
  const SaveCase& c = GetParam();
  const sumarm::SavedValue saved = sumarm::SavedValueFromText(c.text, *c.locale);
  ASSERT_EQ(saved.kind, c.kind) << c.text;
  switch (c.kind) {
    case Kind::Number:
      EXPECT_EQ(saved.number, c.number) << c.text;
      // A negative zero must be saved as plain zero, which EXPECT_EQ alone cannot tell, since -0
      // == 0.
      EXPECT_FALSE(std::signbit(saved.number) && saved.number == 0) << c.text;
      EXPECT_EQ(saved.numberFormat, c.format) << c.text;
      break;
    case Kind::Boolean:
      EXPECT_EQ(saved.boolean, c.number != 0) << c.text;
      break;
    case Kind::Text:
    case Kind::Formula:
      EXPECT_EQ(saved.text, c.stored) << c.text;
      break;
    default:
      break;
  }
}

// Fills the fields the kind does not use; a number keeps the General format unless one is given.
SaveCase Number(const char* name, const char* text, const xls::FormatLocale& locale, double number,
                const char* format = "General") {
  return {name, text, &locale, Kind::Number, number, format, ""};
}
SaveCase Text(const char* name, const char* text, const xls::FormatLocale& locale,
              const char* stored) {
  return {name, text, &locale, Kind::Text, 0, "", stored};
}

// Thousands separators pass only in groups of three, and a plain space may stand for a no-break
// one. A value beyond a double, a date or a time stays text. Percent and currency pick formats
// with as many decimals as were typed, and currency formats keep the symbol and any blank on its
// side. An exponent stays General only when written the way the number rules write it.
// '9007199254740993' is 2^53 + 1 and rounds to the even 2^53.
INSTANTIATE_TEST_SUITE_P(
    Texts, SavedValueTest,
    testing::Values(
        SaveCase{"Empty", "", &kPoint, Kind::Blank, 0, "", ""},
        SaveCase{"BlanksOnly", "   ", &kPoint, Kind::Blank, 0, "", ""},
        Number("Integer", "12", kPoint, 12), Number("TrimmedNumber", " 12 ", kPoint, 12),
        Number("CommaDecimal", "1,50", kCommaDot, 1.5),
        Number("DotThousandsUnderComma", "1.234,5", kCommaDot, 1234.5),
        Number("CommaThousandsUnderPoint", "1,234.5", kPoint, 1234.5),
        Number("TwoGroups", "12,345,678", kPoint, 12345678),
        Number("NoBreakSpaceThousands", "1\u00A0234,5", kBulgarian, 1234.5),
        Number("PlainSpaceForNoBreakSpace", "1 234,5", kBulgarian, 1234.5),
        Number("LeadingPlus", "+5", kPoint, 5), Number("NegativeZeroIsZero", "-0", kPoint, 0),
        Number("NoIntegerDigits", ".5", kPoint, 0.5), Number("NoFractionDigits", "5.", kPoint, 5),
        Number("LeadingZeros", "007", kPoint, 7),
        Number("CorrectlyRounded", "9007199254740993", kPoint, 9007199254740992.0),
        Number("TenthIsTheNearestDouble", "0,1", kBulgarian, 0.1),
        Text("BadGrouping", "1,23,4", kCommaDot, "1,23,4"),
        Text("BadGroupingUnderPoint", "1,23,4", kPoint, "1,23,4"),
        Text("GroupOfFour", "1234,5", kPoint, "1234,5"),
        Text("GroupOfTwo", "12,34", kPoint, "12,34"),
        Text("PointUnderComma", "10.57", kBulgarian, "10.57"),
        Text("NumberWithUnit", "12 mm", kBulgarian, "12 mm"),
        Text("LoneSeparator", ",", kBulgarian, ","),
        Text("BeyondDoubleRange", "1E400", kPoint, "1E400"),
        SaveCase{"True", "true", &kPoint, Kind::Boolean, 1, "", ""},
        SaveCase{"FalseMixedCase", " FaLsE ", &kPoint, Kind::Boolean, 0, "", ""},
        Number("TrailingPercent", "5%", kPoint, 0.05, "0%"),
        Number("PercentWithDecimals", "5,5%", kBulgarian, 0.055, "0.00%"),
        Number("LeadingPercent", "%5", kPoint, 0.05, "0%"),
        Number("NegativePercentWithBlank", "-12 %", kPoint, -0.12, "0%"),
        Number("Exponent", "1E3", kPoint, 1000, "0.00E+00"),
        Number("ExponentUnderComma", "1,5e-3", kBulgarian, 0.0015, "0.00E+00"),
        Number("ExponentAsTheNumberRulesWriteIt", "1E-5", kPoint, 1e-5),
        Number("LargeAsTheNumberRulesWriteIt", "-1,23456789012346E15", kBulgarian,
               -1.23456789012346e15),
        Number("ExponentTheNumberRulesWouldNotWrite", "1.5E3", kPoint, 1500, "0.00E+00"),
        Text("ExponentWithoutDigits", "1E", kPoint, "1E"),
        Text("ExponentAndPercent", "1E3%", kPoint, "1E3%"),
        Number("CurrencyFirst", "$5", kPoint, 5, "\"$\"#,##0"),
        Number("CurrencyFirstNegative", "-$5.50", kPoint, -5.5, "\"$\"#,##0.00"),
        Number("CurrencySignAfterSymbol", "$-5", kPoint, -5, "\"$\"#,##0"),
        Number("CurrencyFirstWithBlank", "лв. 5", kBulgarian, 5, "\"лв.\" #,##0"),
        Number("CurrencyLast", "5 лв.", kBulgarian, 5, "#,##0 \"лв.\""),
        Number("CurrencyLastWithDecimals", "1 234,50лв.", kBulgarian, 1234.5, "#,##0.00\"лв.\""),
        Number("EuroLast", "-3,5 €", kCommaDot, -3.5, "#,##0.00 \"€\""),
        Text("CurrencyAlone", "лв.", kBulgarian, "лв."),
        SaveCase{"Formula", "=A1*2", &kPoint, Kind::Formula, 0, "", "A1*2"},
        SaveCase{"TrimmedFormula", "  =SUM(A1:A3) ", &kPoint, Kind::Formula, 0, "", "SUM(A1:A3)"},
        Text("DateStaysText", "01.01.2024", kBulgarian, "01.01.2024"),
        Text("TimeStaysText", "12:30", kPoint, "12:30"),
        Text("UntrimmedText", "  x  ", kPoint, "  x  "),
        Text("CrLfBecomesLf", "a\r\nb", kPoint, "a\nb"),
        Text("CrBecomesLf", "a\rb\nc", kPoint, "a\nb\nc")),
    [](const testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

struct LoadCase {
  const char* name;
  double value;
  const char* format;
  const xls::FormatLocale* locale;
  const char* expected;
};

class SheetTextFromNumberTest : public testing::TestWithParam<LoadCase> {};

// The locale supplies the separators: '0.00' under kBulgarian shows 1.5 as 1,50.
TEST_P(SheetTextFromNumberTest, ShowsTheNumberUnderItsFormat) {
  const LoadCase& c = GetParam();
  EXPECT_EQ(sumarm::SheetTextFromNumber(c.value, c.format, *c.locale), c.expected);
}

// The format name is matched regardless of case, an empty format or '@' falls back to General, and
// the serial 45000 under dd.mm.yyyy shows as 15.03.2023.
INSTANTIATE_TEST_SUITE_P(
    Numbers, SheetTextFromNumberTest,
    testing::Values(
        // General goes through the number rules, which write 1E-5 rather than 1E-05.
        LoadCase{"GeneralComma", 1.5, "General", &kBulgarian, "1,5"},
        LoadCase{"GeneralSmall", 1e-5, "General", &kPoint, "1E-5"},
        LoadCase{"GeneralAnyCase", 0.785, "GENERAL", &kPoint, "0.785"},
        LoadCase{"EmptyFormatIsGeneral", 54, "", &kPoint, "54"},
        LoadCase{"TextFormatShowsGeneral", 1e-5, "@", &kBulgarian, "1E-5"},
        LoadCase{"TwoDecimals", 1.5, "0.00", &kBulgarian, "1,50"},
        LoadCase{"Percent", 0.05, "0%", &kPoint, "5%"},
        LoadCase{"Date", 45000, "dd.mm.yyyy", &kBulgarian, "15.03.2023"}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// A lone LF, a lone CR and an existing CRLF each come out as one CRLF; blanks stay.
TEST(SheetTextFromWorkbookTextTest, WritesEveryLineBreakAsCrLf) {
  EXPECT_EQ(sumarm::SheetTextFromWorkbookText("a\nb"), "a\r\nb");
  EXPECT_EQ(sumarm::SheetTextFromWorkbookText("a\r\nb"), "a\r\nb");
  EXPECT_EQ(sumarm::SheetTextFromWorkbookText("a\rb\n"), "a\r\nb\r\n");
  EXPECT_EQ(sumarm::SheetTextFromWorkbookText("  x "), "  x ");
}

// What a typed text reads back as after it was saved: the edge cases a user sees.
TEST(SaveThenLoadTest, TypedTextsComeBackAsASpreadsheetShowsThem) {
  // Under General, trailing zeros drop ('1,50' to '1,5'). Percent and exponent formats keep
  // decimals ('5,5%' to '5,50%', '1E3' to '1,00E+03'). The thousands blank is lost ('1 234' to
  // '1234'), and a number loses its surrounding blanks.
  const std::pair<const char*, const char*> table[] = {
      {"1,50", "1,5"},    {"0,785", "0,785"},
      {"12 mm", "12 mm"}, {"true", "TRUE"},
      {"false", "FALSE"}, {"5%", "5%"},
      {"5,5%", "5,50%"},  {"1E3", "1,00E+03"},
      {"5 лв.", "5 лв."}, {"лв.5,5", "лв.5,50"},
      {"1 234", "1234"},  {"1234567890,12345", "1234567890,12345"},
      {"a\nb", "a\r\nb"}, {" 3 ", "3"},
      {"1E-5", "1E-5"},   {"1,23456789012346E15", "1,23456789012346E15"},
  };
  for (const auto& [typed, shown] : table) {
    const sumarm::SavedValue saved = sumarm::SavedValueFromText(typed, kBulgarian);
    std::string text;
    // Blank and Formula kinds leave text empty, so each of them fails against the nonempty
    // expected texts.
    switch (saved.kind) {
      case Kind::Number:
        text = sumarm::SheetTextFromNumber(saved.number, saved.numberFormat, kBulgarian);
        break;
      case Kind::Text:
        text = sumarm::SheetTextFromWorkbookText(saved.text);
        break;
      case Kind::Boolean:
        text = saved.boolean ? "TRUE" : "FALSE";
        break;
      default:
        break;
    }
    EXPECT_EQ(text, shown) << typed;
  }
}

// Columns 0 to 9 hold one cell of each kind. The number format is looked up for each cell's style,
// so the two-decimal style applies to columns 1 and 6, and the others fall back to General.
TEST(SheetTextFromCellTest, ReadsEveryKindOfCell) {
  xls::Worksheet sheet;
  xls::CellStyle style;
  style.number_format = "0.00";
  const xls::StyleId twoDecimals = sheet.AddStyle(style);
  sheet.SetBlank(0, 0);
  sheet.SetNumber(0, 1, 2.5, twoDecimals);
  sheet.SetNumber(0, 2, 2.5);
  sheet.SetText(0, 3, "x\ny");
  sheet.SetBoolean(0, 4, true);
  sheet.SetError(0, 5, xls::ErrorCode::Div0);
  // Only the cached number is set, and it shows as 7,25 through the two-decimal style.
  xls::Formula number;
  number.cached.number = 7.25;
  sheet.SetFormula(0, 6, number, twoDecimals);
  xls::Formula text;
  text.cached.kind = xls::FormulaResult::Kind::Text;
  text.cached.text = "p\nq";
  sheet.SetFormula(0, 7, text);
  xls::Formula boolean;
  boolean.cached.kind = xls::FormulaResult::Kind::Boolean;
  // The cached result is left at its default value, which reads as FALSE.
  sheet.SetFormula(0, 8, boolean);
  xls::Formula error;
  error.cached.kind = xls::FormulaResult::Kind::Error;
  error.cached.error = xls::ErrorCode::NA;
  sheet.SetFormula(0, 9, error);

  // Text results get CRLF line breaks, and errors show their sheet codes.
  const char* expected[] = {"",        "2,50", "2,5",    "x\r\ny", "TRUE",
                            "#DIV/0!", "7,25", "p\r\nq", "FALSE",  "#N/A"};
  for (std::uint32_t column = 0; column < 10; ++column) {
    const auto cell = sheet.Find(0, column);
    ASSERT_TRUE(cell.has_value()) << column;
    EXPECT_EQ(
        sumarm::SheetTextFromCell(*cell, sheet.Style(cell->Style()).number_format, kBulgarian),
        expected[column])
        << column;
  }
}

// The formula arrives without its '='. It is compiled with '=' put back, and the full '=A1*2' is
// stored as a text result.
TEST(CompileSheetFormulaTest, StoresTheFormulaTextAsItsResult) {
  const xls::Formula formula = sumarm::CompileSheetFormula("A1*2");
  EXPECT_EQ(formula.rgce, xls::CompileFormula("=A1*2"));
  EXPECT_EQ(formula.cached.kind, xls::FormulaResult::Kind::Text);
  EXPECT_EQ(formula.cached.text, "=A1*2");
}

// The message quotes the formula with its '=', and the position counts that '=' from 1: '=A1+' has
// 4 characters, so the end is position 5.
TEST(CompileSheetFormulaTest, QuotesTheFormulaAsTypedWhenItCannotCompile) {
  try {
    sumarm::CompileSheetFormula("A1+");
    FAIL() << "compiled";
  } catch (const xls::FormulaError& error) {
    EXPECT_STREQ(error.what(),
                 "Cannot compile formula '=A1+': expected an operand, found the end at "
                 "position 5");
  }
}

}  // namespace
