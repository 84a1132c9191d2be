// Text to number, digit by digit: the accumulated digits are scaled by the power of ten in at
// most three rounded steps. This is deliberately not a correctly rounded conversion; long digit
// strings and large exponents round the way the stepwise algorithm does.
#include <cstdint>
#include <limits>

#include "arith/arith.h"
#include "arith/powers.h"
#include "arith/unpacked.h"
#include "arith/utf8.h"

namespace arith {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digits read so far: a plain integer while it fits 64 bits, where every step is exact,
// then the extended value with each step rounded.
class DigitAccumulator {
 public:
  void add(int digit) {
    auto d = static_cast<std::uint64_t>(digit);
    if (!extendedInUse_) {
      if (whole_ <= (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
        whole_ = whole_ * 10 + d;
        return;
      }
      extended_ = detail::FromInteger(whole_);
      extendedInUse_ = true;
    }
    extended_ = extended_ * Extended(10.0) + detail::FromInteger(d);
  }

  bool isInteger() const { return !extendedInUse_; }
  std::uint64_t integer() const { return whole_; }
  Extended value() const { return extendedInUse_ ? extended_ : detail::FromInteger(whole_); }

 private:
  std::uint64_t whole_ = 0;
  Extended extended_;
  bool extendedInUse_ = false;
};

// Applies 10^power as 10^(|p| mod 32), 10^(32 ((|p| div 32) mod 16)), 10^(512 (|p| div 512)),
// multiplying for a positive power and dividing for a negative one.
Extended Scale(Extended x, std::int64_t power) {
  const detail::PowersOfTen& powers = detail::Powers();
  bool divide = power < 0;
  std::uint64_t magnitude =
      divide ? 0 - static_cast<std::uint64_t>(power) : static_cast<std::uint64_t>(power);
  auto apply = [&](Extended factor) { x = divide ? x / factor : x * factor; };
  apply(powers.small[magnitude % 32]);
  if (std::uint64_t j = (magnitude / 32) % 16; j != 0) {
    apply(powers.by32[j]);
  }
  if (std::uint64_t k = magnitude / 512; k != 0) {
    if (k < powers.by512.size()) {
      apply(powers.by512[k]);
    } else if (divide) {
      // 10^(512 k) for k >= 10 is past the extended range: only thousands of fraction digits
      // reach it, and the quotient is taken as zero.
      x = Extended();
    } else if (!x.isZero()) {
      x = Extended::fromBits(0x7fff, detail::kIntegerBit);
    }
  }
  return x;
}

constexpr int kExponentReadLimit = 500;

}  // namespace

namespace {

std::string ConvertErrorMessage(std::string_view text) {
  constexpr std::string_view tail = "' is not a valid floating point value";
  std::string message;
  message.reserve(text.size() + tail.size() + 1);
  message.push_back('\'');
  message.append(text);
  message.append(tail);
  return message;
}

}  // namespace

EConvertError::EConvertError(std::string_view text) : Exception(ConvertErrorMessage(text)) {}

EOverflow::EOverflow() : Exception("Floating point overflow") {}

Extended ParseNumber(std::string_view text, char32_t decimalSeparator) {
  const std::size_t end = text.size();
  std::size_t i = 0;
  while (i < end && text[i] == ' ') {
    ++i;
  }

  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  DigitAccumulator digits;
  bool consumed = false;
  for (; i < end && IsDigit(text[i]); ++i) {
    digits.add(text[i] - '0');
    consumed = true;
  }

  std::uint64_t fractionDigits = 0;
  const detail::Utf8Char separator(decimalSeparator);
  if (text.substr(i).starts_with(separator.view())) {
    i += separator.view().size();
    consumed = true;
    for (; i < end && IsDigit(text[i]); ++i) {
      digits.add(text[i] - '0');
      ++fractionDigits;
    }
  }
  if (!consumed) {
    throw EConvertError(text);
  }

  std::int64_t exponent = 0;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponentNegative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    // Further digits stay unread once the exponent reaches the limit, so the end check fails.
    for (; i < end && IsDigit(text[i]) && exponent < kExponentReadLimit; ++i) {
      exponent = exponent * 10 + (text[i] - '0');
    }
    if (exponentNegative) {
      exponent = -exponent;
    }
  }

  while (i < end && text[i] == ' ') {
    ++i;
  }
  if (i != end) {
    throw EConvertError(text);
  }

  Extended result;
  std::int64_t power = exponent - static_cast<std::int64_t>(fractionDigits);
  if (digits.isInteger() && power <= 0 && power > -32) {
    // The usual text: at most 19 digits and a short fraction, one rounded division.
    result = detail::FromInteger(digits.integer());
    if (power != 0) {
      result = result / detail::Powers().small[static_cast<std::size_t>(-power)];
    }
  } else {
    Extended accumulated = digits.value();
    if (accumulated.isInfinity()) {
      throw EConvertError(text);  // thousands of digits
    }
    result = Scale(accumulated, power);
  }
  if (result.isInfinity()) {
    throw EConvertError(text);
  }
  return negative ? -result : result;
}

}  // namespace arith
