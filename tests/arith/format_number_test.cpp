/*
 * Tests FormatNumber, which writes a double with up to 15 significant digits rounded half up on
 * its exact binary value, drops trailing zeros, uses the given separator character, and switches
 * to E notation outside a fixed range. A table pins hand-picked texts. ReferenceText rebuilds the
 * same layout independently from printf's exact expansion, and the two are compared on random and
 * boundary doubles. The fast and exact digit routines are compared directly. A read-store-write
 * round trip checks that ParseNumber and FormatNumber agree under three separators.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "arith/arith.h"
#include "arith/decimal_digits.h"

namespace arith {
namespace {

TEST(FormatNumber, Texts) {
  struct Case {
    double value;
    char32_t separator;
    const char* expected;
  };
  // Writing the value as 0.d × 10^e, values with e from -3 to 15 print plainly and the rest as
  // d.dd E(e-1). So 0.0001 is plain but 0.00001 is 1E-5, and 123456789012345 is plain while 1e15
  // is 1E15.
  const Case cases[] = {
      {0.785, '.', "0.785"},
      {54, '.', "54"},
      {3.80, '.', "3.8"},
      {-0.0, '.', "0"},
      {0.0, ',', "0"},
      {0.0001, '.', "0.0001"},
      {0.00001, '.', "1E-5"},
      {1e15, '.', "1E15"},
      {123456789012345, '.', "123456789012345"},
      {1234567890123456, '.', "1.23456789012346E15"},
      {0.332, ',', "0,332"},
      {-3.93, '.', "-3.93"},
      {96.51, ',', "96,51"},
      {0.1, '.', "0.1"},
      {1.0 / 3, '.', "0.333333333333333"},
      {2.0 / 3, '.', "0.666666666666667"},
      {-2.0 / 3 * 1e-10, '.', "-6.66666666666667E-11"},
      {1e300, '.', "1E300"},
      {-1.5e-300, '.', "-1.5E-300"},
      {123e20, '.', "1.23E22"},
      {1e14, '.', "100000000000000"},
      {std::numeric_limits<double>::max(), '.', "1.79769313486232E308"},
      {std::numeric_limits<double>::denorm_min(), '.', "4.94065645841247E-324"},
      {std::numeric_limits<double>::min(), '.', "2.2250738585072E-308"},
      {0.00012345, '.', "0.00012345"},
      {0.5, U'\u066b',
       "0\xd9\xab"
       "5"},
      {2.25, U'\U0001f600',
       "2\xf0\x9f\x98\x80"
       "25"},
      {std::numeric_limits<double>::infinity(), '.', "INF"},
      {-std::numeric_limits<double>::infinity(), '.', "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), '.', "NAN"},
      // Exact halves round up, where printf's half-even would go down.
      {100000000000000.5, '.', "100000000000001"},
      {1234567890123445, '.', "1.23456789012345E15"},
      {999999999999999.5, '.', "1E15"},
      {0.000099999999999999995, '.', "0.0001"},
      // The exact binary value decides: 2.675 is held just below the half.
      {2.6749999999999998, '.', "2.675"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatNumber(c.value, c.separator), c.expected);
  }
}

// Independent reference: glibc prints the full exact expansion of a double; round it half up
// to 15 significant digits and lay it out.
std::string ReferenceText(double x, std::string_view separator) {
  // Zero of either sign gives "0", matching the -0.0 table case.
  if (x == 0) {
    return "0";
  }
  static char buffer[1000];
  // Asks for 780 fraction digits in scientific form, so digits[15] below is the actual 16th
  // significant digit.
  std::snprintf(buffer, sizeof buffer, "%.780e", std::fabs(x));
  std::string text = buffer;
  std::size_t ePos = text.find('e');
  // Drops the point: the first digit followed by the fraction digits up to the 'e'.
  std::string digits = text.substr(0, 1) + text.substr(2, ePos - 2);
  // The +1 turns d.ddd × 10^e into 0.dddd × 10^(e+1); for example, 1.5e-300 gives exponent -299.
  int exponent = std::stoi(text.substr(ePos + 1)) + 1;  // value = 0.digits × 10^exponent
  std::string kept = digits.substr(0, 15);
  // Rounds half up on the 16th digit. A run of 9s carries left, and an all-9 run becomes 1
  // followed by zeros with the exponent raised: 999999999999999.5 becomes 1 × 10^16, printed as
  // 1E15.
  if (digits[15] >= '5') {
    int i = 14;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
      kept[static_cast<std::size_t>(i--)] = '0';
    }
    if (i < 0) {
      kept = "1" + kept.substr(0, 14);
      ++exponent;
    } else {
      ++kept[static_cast<std::size_t>(i)];
    }
  }
  while (kept.size() > 1 && kept.back() == '0') {
    kept.pop_back();
  }
  std::string out = x < 0 ? "-" : "";
  auto n = static_cast<int>(kept.size());
  // For exponent <= 0, the text gets a leading zero and -exponent zeros after the point:
  // 0.00012345 is 0.12345 × 10^-3, three zeros. A short kept pads the integer with zeros;
  // otherwise the point splits kept.
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      out += "0" + std::string(separator) + std::string(static_cast<std::size_t>(-exponent), '0') +
             kept;
    } else if (n <= exponent) {
      out += kept + std::string(static_cast<std::size_t>(exponent - n), '0');
    } else {
      out += kept.substr(0, static_cast<std::size_t>(exponent)) + std::string(separator) +
             kept.substr(static_cast<std::size_t>(exponent));
    }
    return out;
  }
  out += kept.substr(0, 1);
  if (n > 1) {
    out += std::string(separator) + kept.substr(1);
  }
  // Scientific form prints d.ddd × 10^(exponent-1).
  return out + "E" + std::to_string(exponent - 1);
}

TEST(FormatNumberVersusExactExpansion, RandomAndBoundaryDoubles) {
  std::mt19937_64 engine(99);
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 10; ++i) {
    double x;
    // Five kinds of input in turn: any finite bit pattern, short decimals, values near a 15-digit
    // half, 53-bit integers scaled by powers of two, and subnormals.
    switch (i % 5) {
      case 0:
        // Clearing bit 52 leaves the exponent field even, so it can never be all ones: no infinity
        // or NaN.
        x = std::bit_cast<double>(engine() & 0xffefffffffffffffull);  // any finite value
        break;
      case 1: {
        // Short decimals as a bar schedule holds them.
        double scale[] = {1, 10, 100, 1000, 10000};
        x = static_cast<double>(engine() % 10000000) / scale[engine() % 5];
        break;
      }
      case 2: {
        // Next to a 15-digit half: k.5 units of the 15th digit, and its neighbours.
        std::uint64_t k = 100000000000000ull + engine() % 900000000000000ull;
        int decimals = static_cast<int>(engine() % 30);
        double v = (static_cast<double>(k) + 0.5) / std::pow(10.0, decimals);
        int step = static_cast<int>(engine() % 5) - 2;
        for (; step > 0; --step) {
          v = std::nextafter(v, 1e308);
        }
        for (; step < 0; ++step) {
          v = std::nextafter(v, 0.0);
        }
        x = v;
        break;
      }
      case 3:
        // A 53-bit integer scaled by 2^-100 up to 2^39.
        x = std::ldexp(static_cast<double>(engine() >> 11), static_cast<int>(engine() % 140) - 100);
        break;
      default:
        x = std::bit_cast<double>(engine() & 0x000fffffffffffffull);  // subnormal
        break;
    }
    if (engine() % 2 == 0) {
      x = -x;
    }
    std::string got = FormatNumber(x, '.');
    std::string want = ReferenceText(x, ".");
    if (got != want) {
      ADD_FAILURE() << std::hexfloat << x << ": " << got << " want " << want;
      ++failures;
    }
  }
}

TEST(FormatNumber, FastPathAgreesWithExactExpansion) {
  std::mt19937_64 engine(1234);
  for (int i = 0; i < 100000; ++i) {
    double x = std::ldexp(static_cast<double>((engine() >> 11) | (1ull << 52)),
                          static_cast<int>(engine() % 180) - 150);
    // Normal doubles from 2^-98 up to below 2^82 must give the same digits, digit count and
    // exponent on both paths.
    detail::DecimalDigits fast = detail::RoundTo15Digits(x);
    detail::DecimalDigits exact = detail::RoundTo15DigitsExact(x);
    ASSERT_EQ(fast.digits, exact.digits) << std::hexfloat << x;
    ASSERT_EQ(fast.count, exact.count) << std::hexfloat << x;
    ASSERT_EQ(fast.exponent, exact.exponent) << std::hexfloat << x;
  }
}

TEST(FormatNumber, ReadsBackAsTheSameText) {
  // A short decimal text read, stored and written again comes back unchanged under every
  // separator: what one window writes, another reads.
  const char32_t separators[] = {'.', ',', U'\u066b'};
  const char* separatorTexts[] = {".", ",", "\xd9\xab"};
  std::mt19937_64 engine(77);
  for (int i = 0; i < 30000; ++i) {
    // At most 15 digits, so FormatNumber's 15-digit rounding leaves the text unchanged.
    std::string digits = std::to_string(engine() % 1000000000000000ull);  // up to 15 digits
    while (digits.size() > 1 && digits.back() == '0') {
      digits.pop_back();
    }
    // Decimals run from 0 to the digit count; putting every digit after the separator adds a
    // leading "0".
    auto decimals = static_cast<std::size_t>(engine() % (digits.size() + 1));
    std::string text;
    int sep = i % 3;
    if (decimals == digits.size()) {
      text = "0" + std::string(separatorTexts[sep]) + digits;
    } else if (decimals == 0) {
      text = digits;
    } else {
      text = digits.substr(0, digits.size() - decimals) + separatorTexts[sep] +
             digits.substr(digits.size() - decimals);
    }
    // "0" plus separator plus "0" would be written back as "0", so it is skipped.
    if (text == "0" + std::string(separatorTexts[sep]) + "0") {
      continue;
    }
    EXPECT_EQ(FormatNumber(StoreDouble(ParseNumber(text, separators[sep])), separators[sep]), text);
  }
}

}  // namespace
}  // namespace arith
