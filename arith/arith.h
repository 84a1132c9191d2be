// Bar catalogue and number rules: the arithmetic every window shares.
//
// Numbers kept between steps are doubles; arithmetic on the way to a result runs in the
// x87 80-bit extended format, provided here in software so that every compiler and CPU
// gives the same digits.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace arith {

// Base of the errors the number rules raise; what() is UTF-8.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const noexcept { return message_; }

 private:
  std::string message_;
};

// "'<text>' is not a valid floating point value", the text exactly as given.
class EConvertError : public Exception {
 public:
  explicit EConvertError(std::string_view text);
};

// "Floating point overflow".
class EOverflow : public Exception {
 public:
  EOverflow();
};

// A silent abort: the error display drops it without a message.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

// The x87 extended format: sign, 15-bit exponent biased by 16383, 64-bit significand with an
// explicit integer bit. Every operation rounds its exact result to nearest, ties to even.
class Extended {
 public:
  Extended() = default;    // +0
  Extended(double value);  // NOLINT(google-explicit-constructor): widening is exact

  static Extended fromBits(std::uint16_t signExponent, std::uint64_t significand);
  std::uint16_t signExponent() const { return signExponent_; }
  std::uint64_t significand() const { return significand_; }

  bool isNegative() const { return (signExponent_ & 0x8000) != 0; }
  bool isZero() const { return significand_ == 0 && (signExponent_ & 0x7fff) == 0; }
  bool isInfinity() const;
  bool isNaN() const;

  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);
  Extended operator-() const;

  // IEEE comparisons: NaN compares false, +0 == -0.
  friend bool operator==(Extended a, Extended b);
  friend bool operator<(Extended a, Extended b);
  friend bool operator<=(Extended a, Extended b);
  friend bool operator>(Extended a, Extended b);
  friend bool operator>=(Extended a, Extended b);

 private:
  std::uint16_t signExponent_ = 0;
  std::uint64_t significand_ = 0;
};

// Rounds to the nearest double, ties to even. Throws EOverflow for an infinity or a value
// beyond the double range; tiny values lose precision or become zero silently.
double StoreDouble(Extended x);

// General format, 15 significant digits, halves rounded away from zero.
std::string FormatNumber(double x, char32_t decimalSeparator);

// Reads a number text digit by digit into an extended accumulator; throws EConvertError.
Extended ParseNumber(std::string_view text, char32_t decimalSeparator);

// x rounded to 2 or 3 decimals: round(x * 10^places) * 10^-places in the extended format.
Extended RoundToDecimals(Extended x, int places);

// Area in cm² of n bars of a catalogue diameter d (mm), as the area table shows it.
double TableArea(double d, int n);

// Area in cm² of n bars of diameter d (mm), as the quick calculator shows it.
double QuickArea(double d, double n);

struct BarSize {
  double diameter;              // mm
  std::string_view label;       // "6.5", "8", ...
  std::string_view commaLabel;  // the label under a comma decimal separator
  double unitWeight;            // kg/m, the stored constant (shown rounded to two decimals)
};

// The twelve catalogue diameters from 6.5 to 32 mm, in the area table's row order.
const std::array<BarSize, 12>& Catalogue();

}  // namespace arith
