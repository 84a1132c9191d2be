// A positive double rounded to at most 15 significant decimal digits, halves away from zero.
#pragma once

#include <cstdint>

namespace arith::detail {

struct DecimalDigits {
  std::uint64_t digits = 0;  // without trailing zeros
  int count = 0;             // number of digits in `digits`
  int exponent = 0;          // the value is 0.d1 d2 ... × 10^exponent
};

// Finite, positive magnitude. Uses 64/128-bit integer paths where they are exact and falls
// back to the exact expansion otherwise.
DecimalDigits RoundTo15Digits(double magnitude);

// The same result from the full decimal expansion of the double, for any finite positive value.
DecimalDigits RoundTo15DigitsExact(double magnitude);

}  // namespace arith::detail
