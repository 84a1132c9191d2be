/*
 * Checks the one-pass number readers against the general parser. ReadShortDecimal must give the
 * same extended-precision bits as arith::ParseNumber for the plain decimals it accepts, and must
 * decline everything else. ReadPlainCell may decline any text, but whenever it answers for a
 * locale it must agree with ParseNumber on the text that LenientNumberText produces.
 */
#include "grid/short_decimal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "grid/lenient_number.h"

namespace grid {
namespace {

// The decimal separator comes first and the grouping separator second, as the accepted "1.234,5"
// under CommaLocale shows.
constexpr NumberLocale PointLocale{U'.', U','};
constexpr NumberLocale CommaLocale{U',', U'.'};
constexpr NumberLocale BlankGroupingLocale{U',', U' '};

// Sign-and-exponent and significand are compared separately, so "-0" must keep its sign and no
// rounding difference can pass.
void ExpectSameBits(arith::Extended got, arith::Extended want, const std::string& text) {
  EXPECT_EQ(got.signExponent(), want.signExponent()) << text;
  EXPECT_EQ(got.significand(), want.significand()) << text;
}

TEST(ReadShortDecimal, GivesTheBitsParseNumberGives) {
  for (const char* text : {"15.575", "0", "-0", "5.", ".5", "-0.89", "10.57", "0.1",
                           "1234567890123456789", "9999999999999999999", ".0000000000000000001",
                           "000000000000000012.5", "-99999999999999999.99"}) {
    const auto shortNumber = ReadShortDecimal(text);
    ASSERT_TRUE(shortNumber.has_value()) << text;
    ExpectSameBits(ToExtended(*shortNumber), arith::ParseNumber(text, U'.'), text);
  }
}

TEST(ReadShortDecimal, LeavesEverythingElseToParseNumber) {
  // Declined texts include a lone sign or point, exponents, a plus sign, a second point, a
  // trailing minus, grouping and a leading space. The 20-digit integer is one digit longer than
  // the 19-digit one accepted above.
  for (const char* text : {"", "-", ".", "1e3", "+5", "1.2.3", "5-", "1,5", " 5",
                           "12345678901234567890", "0.0000000000000000001"}) {
    EXPECT_FALSE(ReadShortDecimal(text).has_value()) << text;
  }
}

// The one-pass reading must agree with the general one wherever it answers at all.
TEST(ReadPlainCell, AgreesWithTheLenientReadingOnRandomTexts) {
  // The fixed seed makes every run try the same texts.
  std::mt19937 random(20261212);
  // Each digit appears four times to make number-like texts common. The rest are separators, a
  // sign, a space and letters that the one-pass reading has to decline or handle.
  const std::string alphabet = "0123456789012345678901234567890123456789-,. x(e";
  int answered = 0;
  for (const NumberLocale locale : {PointLocale, CommaLocale, BlankGroupingLocale}) {
    for (int i = 0; i < 20000; ++i) {
      std::string text;
      // Lengths run from 1 to 22.
      const auto length = 1 + random() % 22;
      for (unsigned j = 0; j < length; ++j) {
        text += alphabet[random() % alphabet.size()];
      }
      const auto plain = ReadPlainCell(text, locale);
      if (!plain) {
        continue;
      }
      ++answered;
      const std::string number = LenientNumberText(text, locale);
      // The lenient text is written with '.' as the decimal separator, so it is parsed with U'.'
      // whatever the locale.
      ExpectSameBits(ToExtended(*plain), arith::ParseNumber(number, U'.'), text);
    }
  }
  // Without this, a reader that declined everything would pass the agreement check.
  EXPECT_GT(answered, 1000) << "the random texts should exercise the one-pass reading";
}

TEST(ReadPlainCell, AnswersThePlainCasesOnly) {
  struct Case {
    const char* text;
    NumberLocale locale;
    bool answered;
  };
  // A parenthesised negative, units, an exponent and a double minus are left to the lenient
  // reading. "1.5" under BlankGroupingLocale uses a character that is neither its decimal nor its
  // grouping separator.
  for (const Case& c : {Case{"15.575", PointLocale, true}, Case{"-1,234.5", PointLocale, true},
                        Case{"1.234,5", CommaLocale, true}, Case{"-", PointLocale, false},
                        Case{"(5)", PointLocale, false}, Case{"12 cm2", PointLocale, false},
                        Case{"1e3", PointLocale, false}, Case{"--5", PointLocale, false},
                        Case{"1.5", BlankGroupingLocale, false},
                        Case{"1\u00A0234", NumberLocale{U'.', U'\u00A0'}, false}}) {
    EXPECT_EQ(ReadPlainCell(c.text, c.locale).has_value(), c.answered) << c.text;
  }
}

}  // namespace
}  // namespace grid
