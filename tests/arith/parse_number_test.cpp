/*
 * Checks ParseNumber, which turns text with a caller-chosen decimal separator into an Extended
 * value, in four ways: tables of accepted and rejected texts, the edges of the extended range, a
 * random sweep against a regular-expression grammar, and, where the native long double is the x87
 * format, a bit-for-bit comparison with the same stepwise algorithm run in long double. Accepted
 * values are read back through StoreDouble. Rejections must throw EConvertError, and its message
 * must quote the input unchanged, as Message builds it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <regex>
#include <string>

#include "arith/arith.h"
#include "x87_oracle.h"

namespace arith {
namespace {

// The text is quoted byte for byte with no trimming, so the caller's blanks show inside the
// quotes.
std::string Message(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid floating point value";
}

TEST(ParseNumber, AcceptedTexts) {
  struct Case {
    const char* text;
    char32_t separator;
    double expected;
  };
  // Blanks around the number are trimmed, and an exponent marker with no digits or a lone
  // separator still parses: '1e' and '1e-' give 1, and '.' gives 0. The separator may be any code
  // point, written in the text as its UTF-8 bytes, so two- and four-byte separators work. When the
  // separator is 'e', '2e5' reads as 2.5.
  const Case cases[] = {
      {" 12 ", '.', 12},
      {"+5", '.', 5},
      {"5.", '.', 5},
      {".5", '.', 0.5},
      {".", '.', 0},
      {"1e3", '.', 1000},
      {"1E+3", '.', 1000},
      {"1e", '.', 1},
      {"1e-", '.', 1},
      {"2.5E-1", '.', 0.25},
      {"10,57", ',', 10.57},
      {",5", ',', 0.5},
      {"-3.93", '.', -3.93},
      {"   0.332   ", '.', 0.332},
      {"007", '.', 7},
      {"15.575", '.', 15.575},
      {"1570.79", '.', 1570.79},
      {"18446744073709551615", '.', 18446744073709551615.0},  // 2^64 - 1: last exact step
      {"18446744073709551616", '.', 18446744073709551616.0},
      {"1e-400", '.', 0},
      {"12\xd9\xab"
       "5",
       U'\u066b', 12.5},  // Arabic decimal separator
      {"1\xf0\x9f\x98\x80"
       "25",
       U'\U0001f600', 1.25},  // a four-byte separator
      {"2e5", 'e', 2.5},      // the separator wins over an exponent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // StoreDouble rounds the Extended result to double, so '1e-400' fits the extended range but
    // comes out as 0 here instead of being rejected.
    EXPECT_EQ(StoreDouble(ParseNumber(c.text, c.separator)), c.expected);
  }
  // The sign survives a zero magnitude, which comparing with 0.0 above could not show.
  EXPECT_TRUE(ParseNumber("-0", '.').isNegative());
  EXPECT_TRUE(ParseNumber("-.", '.').isNegative());
  EXPECT_TRUE(ParseNumber("-0", '.').isZero());
}

TEST(ParseNumber, RejectedTextsQuoteTheTextUnchanged) {
  struct Case {
    const char* text;
    char32_t separator;
  };
  // The texts fail for different reasons: no digits ('', '+', ' ', 'e5'), a tab instead of a
  // space, the wrong separator, a doubled sign or separator, an exponent the reader will not take
  // ('1e5000', '1e-5000'), or a value past the extended range ('1e4999', '1.2e4932').
  const Case cases[] = {
      {"", '.'},
      {"+", '.'},
      {"-", '.'},
      {"abc", '.'},
      {"12abc", '.'},
      {"1 000", '.'},
      {"\t5", '.'},
      {"5\t", '.'},
      {"1,000", '.'},
      {"10.57", ','},
      {"10,57", '.'},
      {" ", '.'},
      {"e5", '.'},
      {".e", ','},
      {"1e5000", '.'},
      {"1e-5000", '.'},
      {"INF", '.'},
      {"0x10", '.'},
      {"1..2", '.'},
      {"++1", '.'},
      {"1e+-2", '.'},
      {"1.2.3", '.'},
      {"12\xd9", U'\u066b'},  // half a separator
      {"1e4999", '.'},        // past the extended range
      {"1.2e4932", '.'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseNumber(c.text, c.separator);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.message(), Message(c.text));
    }
  }
  // A blank inside the number is rejected too; catching the Exception base checks that what()
  // carries the same message with every blank kept.
  try {
    ParseNumber("  1 2  ", '.');
    ADD_FAILURE() << "accepted";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "'  1 2  ' is not a valid floating point value");
  }
}

TEST(ParseNumber, RangeCorners) {
  // Within the extended range but beyond a double: converts, and fails when stored.
  Extended big = ParseNumber("1e400", '.');
  EXPECT_FALSE(big.isInfinity());
  EXPECT_THROW(StoreDouble(big), EOverflow);
  // 1.1e4932 is still inside the extended range while 1.2e4932 above is rejected, which brackets
  // the top.
  EXPECT_FALSE(ParseNumber("1.1e4932", '.').isInfinity());
  EXPECT_FALSE(ParseNumber("1e0499", '.').isInfinity()) << "leading exponent zeros are read";

  // Thousands of digits push the accumulator past the extended range.
  EXPECT_THROW(ParseNumber(std::string(5000, '9'), '.'), EConvertError);
  // Fraction digits go into the same accumulator as whole digits before any scaling, so 5000 nines
  // after the point overflow just as 5000 whole nines do.
  EXPECT_THROW(ParseNumber("0." + std::string(5000, '9'), '.'), EConvertError);

  // 10^5120 and beyond scale to a zero of the right sign.
  std::string tiny = "0." + std::string(5200, '0') + "1";
  // The text has 5201 fraction digits, and 5201 / 512 = 10 is past the largest table entry,
  // 10^4608, so the result is a zero and is not divided in steps.
  Extended zero = ParseNumber(tiny, '.');
  EXPECT_TRUE(zero.isZero());
  EXPECT_FALSE(zero.isNegative());
  Extended negativeZero = ParseNumber("-" + tiny, '.');
  EXPECT_TRUE(negativeZero.isZero());
  EXPECT_TRUE(negativeZero.isNegative());
  // 4608 fraction digits still divide by a representable 10^4608.
  std::string small = "0." + std::string(4600, '0') + "12345678";
  // 4600 zeros and 8 digits make 4608 fraction digits: 4608 / 512 = 9 with nothing left over, so
  // only 10^4608 divides 12345678, and the result, about 1.2e-4601, stays nonzero.
  EXPECT_FALSE(ParseNumber(small, '.').isZero());
}

// Long digit strings round step by step, unlike a correctly rounded conversion.
TEST(ParseNumber, StepwiseRoundingDiffersFromCorrectRounding) {
  // Forty-one digits need far more than 64 significand bits, so each multiply-add rounds, yet the
  // result must stay within 1e-15 of std::stod.
  std::string text = "0." + std::string(40, '3') + "5";
  double stepwise = StoreDouble(ParseNumber(text, '.'));
  double correct = std::stod(text);
  EXPECT_NEAR(stepwise, correct, 1e-15);
  // At least one of 2000 random 60-digit fractions must differ from std::stod's correctly rounded
  // double; the fixed seed makes each run repeatable.
  int differing = 0;
  std::mt19937_64 engine(5);
  for (int i = 0; i < 2000; ++i) {
    std::string digits = "0.";
    for (int k = 0; k < 60; ++k) {
      digits.push_back(static_cast<char>('0' + engine() % 10));
    }
    double a = StoreDouble(ParseNumber(digits, '.'));
    differing += a != std::stod(digits) ? 1 : 0;
  }
  EXPECT_GT(differing, 0);
}

// Short texts over the characters that matter, against the grammar written as a regular
// expression; an exponent is read only while its value stays below 500.
TEST(ParseNumber, AcceptsExactlyTheGrammar) {
  // The regex uses ',' to match the separator passed below. Group 1 captures the exponent digits,
  // which may be empty, and only spaces count as blanks.
  const std::regex grammar(R"(^ *[+-]?(?:[0-9]+(?:,[0-9]*)?|,[0-9]*)(?:[eE][+-]?([0-9]*))? *$)");
  // The tab and the 'x' supply characters that must be rejected; 'sizeof alphabet - 1' leaves out
  // the terminating NUL.
  const char alphabet[] = "0123456789+-eE., \tx";
  std::mt19937_64 engine(31);
  for (int i = 0; i < 200000; ++i) {
    std::string text(engine() % 9, ' ');
    for (char& c : text)
      c = alphabet[engine() % (sizeof alphabet - 1)];
    std::smatch match;
    bool expected = std::regex_match(text, match, grammar);
    if (expected) {
      std::string exponentDigits = match[1].str();
      long long exponent = 0;
      std::size_t read = 0;
      // Mirrors the exponent reader, which takes digits only while the value is below 500. '499'
      // is read whole, but '5000' stops at 500 with one digit left, and any digit left over means
      // rejection.
      while (read < exponentDigits.size() && exponent < 500) {
        exponent = exponent * 10 + (exponentDigits[read++] - '0');
      }
      expected = read == exponentDigits.size();
      // A fully read exponent can reach 4999, and above 4900 the value may leave the extended
      // range, which the regex cannot express, so those texts are skipped.
      if (exponent > 4900) {
        continue;  // may leave the extended range: covered by the range tests
      }
    }
    bool accepted = true;
    try {
      ParseNumber(text, ',');
    } catch (const EConvertError& e) {
      accepted = false;
      ASSERT_EQ(e.message(), Message(text));
    }
    ASSERT_EQ(accepted, expected) << "'" << text << "'";
  }
}

#if defined(ARITH_HAVE_X87_ORACLE)

struct Reference {
  bool accepted;
  long double value;
};

// The same algorithm in native long double arithmetic, from the parts of a generated text.
Reference ReferenceValue(const std::string& digits, std::size_t fractionDigits,
                         const std::string& exponentDigits, bool exponentNegative, bool negative) {
  // volatile makes each step a separately stored long double, so every multiply and add rounds the
  // way the code under test rounds. Fraction digits are accumulated like whole digits.
  volatile long double acc = 0;
  for (char c : digits) {
    acc = acc * 10.0L + static_cast<long double>(c - '0');
  }
  // An accumulator overflow, as with thousands of nines, counts as a rejection.
  if (std::isinf(acc)) {
    return {false, 0};
  }
  long long exponent = 0;
  std::size_t read = 0;
  while (read < exponentDigits.size() && exponent < 500) {
    exponent = exponent * 10 + (exponentDigits[read++] - '0');
  }
  if (read < exponentDigits.size()) {
    return {false, 0};
  }
  // The exponent net of the fraction digits: '12.5e3' gives 3 - 1 = 2.
  long long power =
      (exponentNegative ? -exponent : exponent) - static_cast<long long>(fractionDigits);
  unsigned long long magnitude = static_cast<unsigned long long>(power < 0 ? -power : power);
  volatile long double x = acc;
  auto apply = [&](long double factor) { x = power < 0 ? x / factor : x * factor; };
  // The magnitude splits into three factors: the remainder mod 32, a multiple of 32 below 512, and
  // a multiple of 512. For 1000 these are 10^8, 10^480 and 10^512. Each factor multiplies or
  // divides according to the sign of power.
  apply(testing::kPow10[magnitude % 32]);
  if ((magnitude / 32) % 16 != 0) {
    apply(testing::kPow10By32[(magnitude / 32) % 16]);
  }
  if (magnitude / 512 != 0) {
    if (magnitude / 512 < 10) {
      apply(testing::kPow10By512[magnitude / 512]);
    } else {
      // No table entry exists past 10^4608: a negative power gives zero outright, and a positive
      // one multiplies by HUGE_VALL.
      x = power < 0 ? 0.0L : x * HUGE_VALL;
    }
  }
  if (std::isinf(x)) {
    return {false, 0};
  }
  // The sign is applied last, so '-' texts that scale to zero give a negative zero.
  return {true, negative ? -x : x};
}

// Each text is built from random parts that are kept, so ReferenceValue gets the expected value
// without parsing the text. The loop stops after 10 failures.
TEST(ParseNumberVersusX87, GeneratedTexts) {
  std::mt19937_64 engine(20261212);
  auto below = [&](int n) { return static_cast<int>(engine() % static_cast<unsigned>(n)); };
  const char32_t separators[] = {'.', ',', U'\u066b'};
  const char* separatorTexts[] = {".", ",", "\xd9\xab"};
  int failures = 0;
  for (int i = 0; i < 250000 && failures < 10; ++i) {
    auto digitRun = [&](int length) {
      std::string s;
      // Style 0 gives all nines; style 1 keeps a random first digit, then mostly 0s with some 5s;
      // the other styles are random digits.
      int style = below(5);
      for (int k = 0; k < length; ++k) {
        char c = static_cast<char>('0' + below(10));
        if (style == 0) {
          c = '9';
        }
        if (style == 1 && k > 0) {
          c = below(4) == 0 ? '5' : '0';  // near decimal halves
        }
        s.push_back(c);
      }
      return s;
    };
    auto length = [&] {
      // Most runs are shorter than 20 digits, about one in twenty is under 60, and one in a
      // thousand runs from 300 to 5299 digits, long enough to overflow.
      int r = below(1000);
      if (r == 0) {
        return 300 + below(5000);
      }
      if (r < 50) {
        return below(60);
      }
      return below(20);
    };
    std::string whole = digitRun(length()), fraction = digitRun(length());
    // A separator is forced when there are fraction digits or no whole digits, so a text with no
    // digits still has the lone separator the grammar accepts.
    bool hasSeparator = !fraction.empty() || below(3) == 0 || whole.empty();
    std::string exponentDigits;
    bool hasExponent = below(3) == 0, exponentNegative = false;
    char exponentSign = 0;
    if (hasExponent) {
      int r = below(20);
      // Exponents are mostly below 30, sometimes near the 500 read limit, and one in twenty goes
      // up to 5999. A tenth get a leading zero, and a quarter lose their digits entirely.
      long long e = r == 0 ? below(6000) : r < 5 ? below(520) : below(30);
      exponentDigits = (below(10) == 0 ? "0" : "") + std::to_string(e);
      if (below(4) == 0) {
        exponentDigits.clear();
      }
      int s = below(3);
      exponentSign = s == 0 ? '-' : s == 1 ? '+' : 0;
      exponentNegative = exponentSign == '-';
    }
    bool negative = below(2) == 0;
    int sep = below(3);

    std::string text(static_cast<std::size_t>(below(3)), ' ');
    if (negative) {
      text.push_back('-');
    } else if (below(4) == 0) {
      text.push_back('+');
    }
    text += whole;
    if (hasSeparator) {
      text += separatorTexts[sep];
    }
    text += fraction;
    if (hasExponent) {
      text.push_back(below(2) == 0 ? 'e' : 'E');
      if (exponentSign != 0) {
        text.push_back(exponentSign);
      }
      text += exponentDigits;
    }
    text.append(static_cast<std::size_t>(below(3)), ' ');

    Reference want = ReferenceValue(whole + fraction, fraction.size(), exponentDigits,
                                    exponentNegative, negative);
    try {
      Extended got = ParseNumber(text, separators[sep]);
      Extended expected = testing::FromNative(want.value);
      // An accepted text fails both when the reference rejects it and when any bit differs.
      // SameBits compares the sign, exponent and significand, so the sign of a zero matters too.
      if (!want.accepted || !testing::SameBits(got, expected)) {
        ADD_FAILURE() << text.substr(0, 200) << ": accepted, got " << got.signExponent() << ":"
                      << got.significand() << " want " << expected.signExponent() << ":"
                      << expected.significand() << (want.accepted ? "" : " (rejected)");
        ++failures;
      }
    } catch (const EConvertError& e) {
      if (want.accepted) {
        ADD_FAILURE() << text.substr(0, 200) << ": rejected";
        ++failures;
      }
    }
  }
}

#endif  // ARITH_HAVE_X87_ORACLE

}  // namespace
}  // namespace arith
