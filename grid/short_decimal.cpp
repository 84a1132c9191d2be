#include "grid/short_decimal.h"

#include <array>
#include <bit>
#include <limits>

namespace grid {
namespace {

constexpr int ExponentBias = 16383;
constexpr int MaxFractionDigits = 19;  // 10^19 is the largest power of ten in 64 bits

// The exact extended value of an integer: shifted so that the explicit integer bit is set.
arith::Extended FromInteger(std::uint64_t n) {
  if (n == 0) {
    return arith::Extended();
  }
  const int shift = std::countl_zero(n);
  return arith::Extended::fromBits(static_cast<std::uint16_t>(ExponentBias + 63 - shift),
                                   n << shift);
}

const std::array<arith::Extended, MaxFractionDigits + 1>& PowersOfTen() {
  static const auto powers = [] {
    std::array<arith::Extended, MaxFractionDigits + 1> result;
    std::uint64_t power = 1;
    for (std::size_t i = 0; i < result.size(); ++i) {
      result[i] = FromInteger(power);
      if (i + 1 < result.size()) {
        power *= 10;
      }
    }
    return result;
  }();
  return powers;
}

// Appends one digit; false once the digits no longer fit or too many follow the point.
bool AddDigit(ShortDecimal& number, bool afterPoint, char digit) {
  const auto d = static_cast<std::uint64_t>(digit - '0');
  if (number.digits > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
    return false;  // ParseNumber goes on in rounded steps from here
  }
  number.digits = number.digits * 10 + d;
  return !afterPoint || ++number.fractionDigits <= MaxFractionDigits;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A separator the one-pass reading can match byte for byte and cannot mistake for anything
// the lenient reading treats specially.
bool IsPlainSeparator(char32_t c) {
  return c < 0x80 && !(c >= U'0' && c <= U'9') && c != U'-' && c != U'+' && c != U'e' &&
         c != U'E' && c != U'(' && c != U')';
}

}  // namespace

arith::Extended ToExtended(ShortDecimal number) {
  arith::Extended value = FromInteger(number.digits);
  if (number.fractionDigits > 0) {
    value = value / PowersOfTen()[static_cast<std::size_t>(number.fractionDigits)];
  }
  return number.negative ? -value : value;
}

std::optional<ShortDecimal> ReadShortDecimal(std::string_view numberText) {
  ShortDecimal number;
  std::size_t pos = 0;
  if (!numberText.empty() && numberText[0] == '-') {
    number.negative = true;
    ++pos;
  }
  bool point = false;
  bool anyDigit = false;
  for (; pos < numberText.size(); ++pos) {
    const char c = numberText[pos];
    if (c == '.' && !point) {
      point = true;
    } else if (!IsDigit(c) || !AddDigit(number, point, c)) {
      return std::nullopt;
    } else {
      anyDigit = true;
    }
  }
  if (!anyDigit) {
    return std::nullopt;
  }
  return number;
}

std::optional<ShortDecimal> ReadPlainCell(std::string_view text, NumberLocale locale) {
  if (!IsPlainSeparator(locale.thousandsSeparator) || !IsPlainSeparator(locale.decimalSeparator)) {
    return std::nullopt;
  }
  const auto thousands = static_cast<char>(locale.thousandsSeparator);
  const auto decimal = static_cast<char>(locale.decimalSeparator);
  ShortDecimal number;
  std::size_t pos = 0;
  // A leading "-" followed by more is dropped and makes the value negative.
  if (text.size() >= 2 && text[0] == '-') {
    number.negative = true;
    ++pos;
  }
  bool point = false;
  bool anyDigit = false;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    // In the lenient reading's order: grouping first, then the point, then digits.
    if (c == thousands) {
      continue;
    }
    if (c == decimal && !point) {
      point = true;
    } else if (!IsDigit(c) || !AddDigit(number, point, c)) {
      return std::nullopt;
    } else {
      anyDigit = true;
    }
  }
  if (!anyDigit) {
    return std::nullopt;
  }
  return number;
}

}  // namespace grid
