/*
 * Checks QuickAreaText, which turns a bar count text and a diameter text into the area text of
 * that many bars, using the given decimal separator. The results table covers two-decimal
 * rounding, signs, surrounding blanks and any separator character. Conversion failures throw
 * arith::EConvertError, quoting the count when it is bad and the diameter otherwise, and input
 * past the double range throws arith::EOverflow.
 */
#include "main_arm/quick_area.h"

#include <gtest/gtest.h>

#include <string>

#include "arith/arith.h"

namespace {

using main_arm::QuickAreaText;

TEST(QuickAreaText, Results) {
  struct Case {
    const char* count;
    const char* diameter;
    char32_t separator;
    const char* area;
  };
  // Results come at two decimals, unlike the table's three for small areas: one bar of 10 mm gives
  // 0.79 here.
  const Case cases[] = {
      {"5", "10", U'.', "3.93"},        // the start texts
      {"6", "10", U'.', "4.71"},        // one spinner step up
      {"5", "32", U'.', "40.21"},       //
      {"1", "10", U'.', "0.79"},        // two decimals, where the table shows 0.785
      {"1000", "32", U'.', "8042.47"},  // the spinner's maximum
      {"500", "20", U'.', "1570.79"},   // exact decimal ends in 5: rounded down
      {"320", "25", U'.', "1570.79"},   //
      {"960", "25", U'.', "4712.38"},   //
      {"2.5", "10", U'.', "1.96"},      // fractional count
      {"0", "10", U'.', "0"},           //
      {"-5", "10", U'.', "-3.93"},      // negative count, computed without complaint
      {"5", "6", U'.', "1.41"},         // a diameter outside the catalogue
      {" 5 ", "+10", U'.', "3.93"},     // blanks around and a sign are accepted
      {"5", "10", U',', "3,93"},        // comma separator
      {"2,5", "10", U',', "1,96"},      //
      {"5", "6,5", U',', "1,66"},       //
      {"5", "6·5", U'·', "1·66"},       // any separator character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuickAreaText(c.count, c.diameter, c.separator), c.area)
        << c.count << " bars of " << c.diameter << " mm";
  }
}

TEST(QuickAreaText, ConversionErrorsQuoteTheCountFirst) {
  struct Case {
    const char* count;
    const char* diameter;
    char32_t separator;
    const char* message;
  };
  // A point is refused under a comma and a comma under a point, and an inner blank fails although
  // outer blanks are accepted.
  const Case cases[] = {
      {"", "10", U'.', "'' is not a valid floating point value"},
      {"5", "", U'.', "'' is not a valid floating point value"},
      {"x", "y", U'.', "'x' is not a valid floating point value"},
      {"5", " 1 0", U'.', "' 1 0' is not a valid floating point value"},
      {"2.5", "10", U',', "'2.5' is not a valid floating point value"},
      {"5", "10,5", U'.', "'10,5' is not a valid floating point value"},
      {"abc", "10,5", U'.', "'abc' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    try {
      QuickAreaText(c.count, c.diameter, c.separator);
      // Reached only when no exception is thrown; an exception of another type than EConvertError
      // escapes and fails the test.
      ADD_FAILURE() << "no error for '" << c.count << "', '" << c.diameter << "'";
    } catch (const arith::EConvertError& error) {
      // The message quotes the offending text exactly, blanks included, with no closing point.
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// A text such as 1e400 overflows in either argument rather than failing conversion.
TEST(QuickAreaText, CountOrDiameterBeyondTheDoubleRangeOverflows) {
  EXPECT_THROW(QuickAreaText("1e400", "10", U'.'), arith::EOverflow);
  EXPECT_THROW(QuickAreaText("5", "1e400", U'.'), arith::EOverflow);
}

}  // namespace
