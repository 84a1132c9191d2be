// A shortcut for the number texts column totals meet most: "15.575", "-3", "1,234.5".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "arith/arith.h"
#include "grid/cell_grid.h"

namespace grid {

// A decimal of at most 19 digits (leading zeros included), so that they fit 64 bits as one
// integer.
struct ShortDecimal {
  bool negative = false;
  std::uint64_t digits = 0;
  int fractionDigits = 0;
};

// The value arith::ParseNumber gives for such a number, bit for bit: that conversion
// accumulates these digits exactly and divides once by the exact power of ten.
arith::Extended ToExtended(ShortDecimal number);

// A number text of an optional "-", digits and at most one "." (the output of
// LenientNumberText) as a short decimal; nullopt for anything else (an exponent, more than
// 19 digits, no digit at all), which is left to ParseNumber.
std::optional<ShortDecimal> ReadShortDecimal(std::string_view numberText);

// The lenient reading of a raw cell text in one pass, for the plain case only: an optional
// leading "-", then digits with thousands separators and at most one decimal separator up to
// the end of the text. Gives what LenientNumberText followed by ReadShortDecimal gives, and
// nullopt whenever the text is anything else (units, parentheses, exponents, other
// characters, separators outside ASCII).
std::optional<ShortDecimal> ReadPlainCell(std::string_view text, NumberLocale locale);

}  // namespace grid
