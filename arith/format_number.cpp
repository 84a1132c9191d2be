// Number to text: 15 significant digits of the exact binary value, halves rounded up, then
// fixed-point or scientific layout. Rounding the exact value (not a shortest representation)
// is what puts values next to a decimal boundary on the right side.
#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "arith/arith.h"
#include "arith/big_uint.h"
#include "arith/decimal_digits.h"
#include "arith/utf8.h"
#include "arith/wide.h"

namespace arith {

namespace detail {

namespace {

constexpr int kSignificantDigits = 15;

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) {
    p[i] = p[i - 1] * 10;
  }
  return p;
}();

constexpr std::array<std::uint64_t, 28> kPowersOfFive = [] {
  std::array<std::uint64_t, 28> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) {
    p[i] = p[i - 1] * 5;
  }
  return p;
}();

int DigitCount(std::uint64_t v) {
  int n = 1;
  while (n < 20 && v >= kPowersOfTen[static_cast<std::size_t>(n)]) {
    ++n;
  }
  return n;
}

DecimalDigits Finish(std::uint64_t digits, int exponent) {
  DecimalDigits result;
  if (digits == kPowersOfTen[kSignificantDigits]) {  // 999... carried over
    digits = 1;
    ++exponent;
  }
  while (digits % 10 == 0) {
    digits /= 10;
  }
  result.digits = digits;
  result.count = DigitCount(digits);
  result.exponent = exponent;
  return result;
}

// An integer q with `count` digits plus an exact fraction below one (`fractionAtLeastHalf`
// tells whether it reaches one half), cut to 15 digits.
DecimalDigits RoundInteger(std::uint64_t q, int count, bool fractionAtLeastHalf, int exponent) {
  if (count <= kSignificantDigits) {
    if (fractionAtLeastHalf && count == kSignificantDigits) {
      ++q;
    }
    return Finish(q, exponent);
  }
  std::uint64_t divisor = kPowersOfTen[static_cast<std::size_t>(count - kSignificantDigits)];
  std::uint64_t kept = q / divisor, rest = q % divisor;
  // The divisor is even, so the fraction below q cannot lift rest to the half on its own.
  if (rest * 2 >= divisor) {
    ++kept;
  }
  return Finish(kept, exponent);
}

}  // namespace

DecimalDigits RoundTo15DigitsExact(double magnitude) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
  int biased = static_cast<int>(bits >> 52);
  std::uint64_t mantissa = bits & ((1ull << 52) - 1);
  int binaryExponent = biased == 0 ? -1074 : biased - 1075;
  if (biased != 0) {
    mantissa |= 1ull << 52;
  }

  BigUint exact(mantissa);
  int decimalShift = 0;  // value = exact × 10^decimalShift
  if (binaryExponent >= 0) {
    exact.shiftLeft(binaryExponent);
  } else {
    // m × 2^-s = m × 5^s × 10^-s
    int s = -binaryExponent;
    for (; s >= 13; s -= 13) {
      exact.multiply(1220703125u);  // 5^13
    }
    for (; s > 0; --s) {
      exact.multiply(5);
    }
    decimalShift = binaryExponent;
  }
  std::string text = exact.decimalDigits();
  int exponent = static_cast<int>(text.size()) + decimalShift;
  std::uint64_t kept = 0;
  for (std::size_t i = 0; i < text.size() && i < kSignificantDigits; ++i) {
    kept = kept * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  // Any digit from 5 on means at least one half of the last kept digit: halves go up.
  if (text.size() > kSignificantDigits && text[kSignificantDigits] >= '5') {
    ++kept;
  }
  return Finish(kept, exponent);
}

DecimalDigits RoundTo15Digits(double magnitude) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
  int biased = static_cast<int>(bits >> 52);
  if (biased == 0) {
    return RoundTo15DigitsExact(magnitude);
  }
  std::uint64_t mantissa = (bits & ((1ull << 52) - 1)) | (1ull << 52);
  int binaryExponent = biased - 1075;  // value = mantissa × 2^binaryExponent

  if (binaryExponent >= 0) {
    if (binaryExponent > 11) {
      return RoundTo15DigitsExact(magnitude);  // 2^64 and above
    }
    std::uint64_t whole = mantissa << binaryExponent;
    int count = DigitCount(whole);
    return RoundInteger(whole, count, false, count);
  }

  // Scale by 10^k so that 15 or more digits stand before the point: value × 10^k =
  // mantissa × 5^k × 2^(binaryExponent + k), exact in 128 bits for k <= 27.
  int leadingBit = 52 + binaryExponent;
  int log10Floor = (leadingBit * 78913) >> 18;  // floor(leadingBit × log10 2), near enough
  int k = kSignificantDigits - 1 - log10Floor;
  if (k < 0) {
    k = 0;
  }
  for (;; ++k) {
    if (k >= static_cast<int>(kPowersOfFive.size())) {
      return RoundTo15DigitsExact(magnitude);
    }
    U128 scaled = Mul64(mantissa, kPowersOfFive[static_cast<std::size_t>(k)]);
    int shift = -(binaryExponent + k);
    std::uint64_t whole;
    bool atLeastHalf = false;
    if (shift <= 0) {
      whole = ShiftLeft(scaled, -shift).lo;
    } else {
      bool lost = false;
      U128 below = ShiftRightSticky(scaled, shift - 1, &lost);
      atLeastHalf = (below.lo & 1) != 0;
      U128 integral = ShiftRightSticky(below, 1, &lost);
      if (integral.hi != 0) {
        return RoundTo15DigitsExact(magnitude);
      }
      whole = integral.lo;
    }
    int count = DigitCount(whole);
    if (count < kSignificantDigits) {
      continue;  // the estimate of the exponent fell short
    }
    return RoundInteger(whole, count, atLeastHalf, count - k);
  }
}

}  // namespace detail

namespace {

void AppendDigits(std::string& out, std::uint64_t digits, int count) {
  char buffer[20];
  for (int i = count - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  out.append(buffer, static_cast<std::size_t>(count));
}

}  // namespace

std::string FormatNumber(double x, char32_t decimalSeparator) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  bool negative = (bits >> 63) != 0;
  std::uint64_t magnitudeBits = bits & ~(1ull << 63);
  if (magnitudeBits == 0) {
    return "0";
  }
  if (magnitudeBits >= 0x7ff0000000000000ull) {
    if (magnitudeBits > 0x7ff0000000000000ull) {
      return "NAN";
    }
    return negative ? "-INF" : "INF";
  }

  detail::DecimalDigits d = detail::RoundTo15Digits(std::bit_cast<double>(magnitudeBits));
  const detail::Utf8Char separator(decimalSeparator);
  std::string allDigits;
  AppendDigits(allDigits, d.digits, d.count);
  std::string_view all = allDigits;

  std::string out;
  out.reserve(32);
  if (negative) {
    out.push_back('-');
  }
  int e = d.exponent;
  if (e >= -3 && e <= 15) {
    if (e > 0) {
      if (d.count <= e) {
        out.append(all);
        out.append(static_cast<std::size_t>(e - d.count), '0');
      } else {
        out.append(all.substr(0, static_cast<std::size_t>(e)));
        out.append(separator.view());
        out.append(all.substr(static_cast<std::size_t>(e)));
      }
    } else {
      out.push_back('0');
      out.append(separator.view());
      out.append(static_cast<std::size_t>(-e), '0');
      out.append(all);
    }
    return out;
  }
  out.push_back(all[0]);
  if (d.count > 1) {
    out.append(separator.view());
    out.append(all.substr(1));
  }
  out.push_back('E');
  int scientific = e - 1;
  if (scientific < 0) {
    out.push_back('-');
  }
  auto power = static_cast<std::uint64_t>(scientific < 0 ? -scientific : scientific);
  AppendDigits(out, power, detail::DigitCount(power));
  return out;
}

}  // namespace arith
