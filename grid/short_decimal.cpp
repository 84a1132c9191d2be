#include "grid/short_decimal.h"

#include <array>
#include <bit>

namespace grid {
namespace {

constexpr int ExponentBias = 16383;
// Any 19 digits fit 64 bits, and 10^19 is the largest power of ten that does.
constexpr int MaxDigits = 19;
constexpr int MaxFractionDigits = MaxDigits;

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

namespace {

// Digits from `pos` to the end of `text`, skipping `thousands` where given, with at most one
// `decimal` point; nullopt for any other character, no digit, or more than 19 digits.
std::optional<ShortDecimal> ReadDigits(std::string_view text, std::size_t pos, bool negative,
                                       std::optional<char> thousands, char decimal) {
  ShortDecimal number;
  number.negative = negative;
  int digitCount = 0;
  bool point = false;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    // Separators are never digits (IsPlainSeparator), so testing digits first keeps the
    // lenient reading's order: grouping skipped, then the point, then digits.
    if (IsDigit(c)) {
      // Up to 19 digits always fit 64 bits; longer texts are left to ParseNumber.
      if (++digitCount > MaxDigits) {
        return std::nullopt;
      }
      number.digits = number.digits * 10 + static_cast<std::uint64_t>(c - '0');
      number.fractionDigits += point ? 1 : 0;
    } else if (thousands && c == *thousands) {
      continue;
    } else if (c == decimal && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (digitCount == 0) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

std::optional<ShortDecimal> ReadShortDecimal(std::string_view numberText) {
  const bool negative = !numberText.empty() && numberText[0] == '-';
  return ReadDigits(numberText, negative ? 1 : 0, negative, std::nullopt, '.');
}

std::optional<ShortDecimal> ReadPlainCell(std::string_view text, NumberLocale locale) {
  if (!IsPlainSeparator(locale.thousandsSeparator) || !IsPlainSeparator(locale.decimalSeparator)) {
    return std::nullopt;
  }
  // A leading "-" followed by more is dropped and makes the value negative.
  const bool negative = text.size() >= 2 && text[0] == '-';
  return ReadDigits(text, negative ? 1 : 0, negative, static_cast<char>(locale.thousandsSeparator),
                    static_cast<char>(locale.decimalSeparator));
}

}  // namespace grid
