// Software x87 extended arithmetic: every operation computes enough exact bits in 128-bit
// integers, folds the rest into a sticky bit and rounds once.
#include <bit>
#include <cstring>
#include <limits>

#include "arith/arith.h"
#include "arith/unpacked.h"

namespace arith {

using detail::Kind;
using detail::U128;
using detail::Unpacked;

namespace detail {

Unpacked Unpack(Extended x) {
  Unpacked u;
  u.negative = x.isNegative();
  int biased = x.signExponent() & kMaxBiasedExponent;
  std::uint64_t sig = x.significand();
  if (biased == kMaxBiasedExponent) {
    if (sig == kIntegerBit) {
      u.kind = Kind::Infinity;
    } else {
      // Without the integer bit these are pseudo-infinities and pseudo-NaNs, which the x87
      // rejects as invalid operands.
      u.kind = (sig & kIntegerBit) != 0 ? Kind::NaN : Kind::Unsupported;
    }
    u.significand = sig;
    return u;
  }
  if (biased == 0) {
    if (sig == 0) {
      u.kind = Kind::Zero;
      return u;
    }
    // Subnormals, and pseudo-denormals (integer bit set) that the x87 still accepts, share
    // the exponent of the smallest normal.
    int shift = std::countl_zero(sig);
    u.kind = Kind::Finite;
    u.exponent = 1 - kExponentBias - shift;
    u.significand = sig << shift;
    return u;
  }
  if ((sig & kIntegerBit) == 0) {
    u.kind = Kind::Unsupported;  // unnormal
    u.significand = sig;
    return u;
  }
  u.kind = Kind::Finite;
  u.exponent = biased - kExponentBias;
  u.significand = sig;
  return u;
}

namespace {

Extended Pack(bool negative, int biased, std::uint64_t sig) {
  return Extended::fromBits(
      static_cast<std::uint16_t>((negative ? 0x8000 : 0) | static_cast<unsigned>(biased)), sig);
}

Extended Infinity(bool negative) {
  return Pack(negative, kMaxBiasedExponent, kIntegerBit);
}
Extended Zero(bool negative) {
  return Pack(negative, 0, 0);
}

// Rounds sig with the 64 bits below it in rest, ties to even; true when sig carried out.
bool RoundUp(std::uint64_t* sig, std::uint64_t rest) {
  constexpr std::uint64_t half = 1ull << 63;
  if (rest > half || (rest == half && (*sig & 1) != 0)) {
    ++*sig;
    return *sig == 0;
  }
  return false;
}

}  // namespace

Extended RoundPack(bool negative, std::int32_t exponent, U128 m) {
  int shift = CountLeadingZeros(m);
  m = ShiftLeft(m, shift);
  std::int32_t biased = exponent - shift + kExponentBias;
  if (biased >= 1) {
    std::uint64_t sig = m.hi;
    if (RoundUp(&sig, m.lo)) {
      sig = kIntegerBit;
      ++biased;
    }
    if (biased >= kMaxBiasedExponent) {
      return Infinity(negative);
    }
    return Pack(negative, biased, sig);
  }
  // Below the normal range the significand loses bits on the right; it is rounded once, at
  // its final width.
  bool lost = false;
  m = ShiftRightSticky(m, 1 - biased, &lost);
  m.lo |= lost ? 1 : 0;
  std::uint64_t sig = m.hi;
  RoundUp(&sig, m.lo);  // cannot carry out: the top bit was shifted away
  return Pack(negative, (sig & kIntegerBit) != 0 ? 1 : 0, sig);
}

Extended FromInteger(std::uint64_t value, bool negative) {
  if (value == 0) {
    return Zero(negative);
  }
  int shift = std::countl_zero(value);
  return Pack(negative, 63 - shift + kExponentBias, value << shift);
}

Extended RoundToInteger(Extended x) {
  Unpacked u = Unpack(x);
  if (u.kind != Kind::Finite || u.exponent >= 63) {
    return x;
  }
  if (u.exponent < -1) {
    return Zero(u.negative);  // below one half
  }
  int shift = 63 - u.exponent;  // 1..64
  std::uint64_t whole = shift == 64 ? 0 : u.significand >> shift;
  std::uint64_t rest = shift == 64 ? u.significand : u.significand << (64 - shift);
  RoundUp(&whole, rest);
  return FromInteger(whole, u.negative);
}

}  // namespace detail

namespace {

Extended Indefinite() {
  return Extended::fromBits(detail::kIndefiniteSignExponent, detail::kIndefiniteSignificand);
}

// The x87 hands back the NaN operand (quietened), the one with the larger significand when
// both are NaNs; invalid encodings give the indefinite NaN.
Extended PropagateNaN(const Unpacked& a, Extended ax, const Unpacked& b, Extended bx) {
  if (a.kind == Kind::Unsupported || b.kind == Kind::Unsupported) {
    return Indefinite();
  }
  auto quiet = [](Extended v) {
    return Extended::fromBits(v.signExponent(), v.significand() | (1ull << 62));
  };
  if (a.kind == Kind::NaN && b.kind == Kind::NaN) {
    std::uint64_t sa = a.significand | (1ull << 62), sb = b.significand | (1ull << 62);
    if (sa != sb) {
      return quiet(sa > sb ? ax : bx);
    }
    return quiet(ax.isNegative() ? bx : ax);
  }
  return quiet(a.kind == Kind::NaN ? ax : bx);
}

bool IsNaNKind(Kind k) {
  return k == Kind::NaN || k == Kind::Unsupported;
}

Extended Signed(Extended x, bool negative) {
  return Extended::fromBits(
      static_cast<std::uint16_t>((x.signExponent() & 0x7fff) | (negative ? 0x8000 : 0)),
      x.significand());
}

Extended AddMagnitudes(Unpacked a, Unpacked b, bool subtract) {
  bool aLarger =
      a.exponent != b.exponent ? a.exponent > b.exponent : a.significand >= b.significand;
  if (!aLarger) {
    std::swap(a, b);
  }
  // The larger operand keeps 63 spare bits on the right; the smaller one is aligned to it.
  U128 big{a.significand >> 1, a.significand << 63};
  bool lost = false;
  U128 small = detail::ShiftRightSticky(U128{b.significand >> 1, b.significand << 63},
                                        a.exponent - b.exponent, &lost);
  U128 m;
  if (subtract) {
    // Bits that fell off make the exact difference a little smaller than big - small.
    m = detail::Sub(detail::Sub(big, small), U128{0, lost ? 1u : 0u});
    if (m.isZero()) {
      return Extended();  // exact cancellation gives +0
    }
  } else {
    m = detail::Add(big, small);
  }
  m.lo |= lost ? 1 : 0;
  return detail::RoundPack(a.negative, a.exponent + 1, m);
}

Extended AddSigned(Extended x, Extended y, bool negateY) {
  Unpacked a = detail::Unpack(x), b = detail::Unpack(y);
  if (IsNaNKind(a.kind) || IsNaNKind(b.kind)) {
    return PropagateNaN(a, x, b, y);
  }
  if (negateY) {
    b.negative = !b.negative;
  }
  if (a.kind == Kind::Infinity || b.kind == Kind::Infinity) {
    if (a.kind == Kind::Infinity && b.kind == Kind::Infinity && a.negative != b.negative) {
      return Indefinite();
    }
    return Signed(Extended::fromBits(0x7fff, detail::kIntegerBit),
                  a.kind == Kind::Infinity ? a.negative : b.negative);
  }
  if (a.kind == Kind::Zero && b.kind == Kind::Zero) {
    return Signed(Extended(), a.negative && b.negative);
  }
  if (a.kind == Kind::Zero) {
    std::swap(a, b);
  }
  if (b.kind == Kind::Zero) {
    return detail::RoundPack(a.negative, a.exponent, U128{a.significand, 0});
  }
  return AddMagnitudes(a, b, a.negative != b.negative);
}

}  // namespace

Extended::Extended(double value) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  bool negative = (bits >> 63) != 0;
  int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t fraction = bits & ((1ull << 52) - 1);
  signExponent_ = negative ? 0x8000 : 0;
  if (biased == 0x7ff) {
    signExponent_ |= detail::kMaxBiasedExponent;
    // A NaN keeps its payload and comes out quiet, as the x87 load does.
    significand_ = detail::kIntegerBit | (fraction << 11) | (fraction != 0 ? 1ull << 62 : 0);
    return;
  }
  if (biased == 0) {
    if (fraction == 0) {
      return;
    }
    int shift = std::countl_zero(fraction);
    // fraction * 2^-1074, normalised so its leading one sits in bit 63.
    signExponent_ |= static_cast<std::uint16_t>(-1074 + 63 - shift + detail::kExponentBias);
    significand_ = fraction << shift;
    return;
  }
  signExponent_ |= static_cast<std::uint16_t>(biased - 1023 + detail::kExponentBias);
  significand_ = detail::kIntegerBit | (fraction << 11);
}

Extended Extended::fromBits(std::uint16_t signExponent, std::uint64_t significand) {
  Extended x;
  x.signExponent_ = signExponent;
  x.significand_ = significand;
  return x;
}

bool Extended::isInfinity() const {
  return (signExponent_ & 0x7fff) == 0x7fff && significand_ == detail::kIntegerBit;
}

bool Extended::isNaN() const {
  return IsNaNKind(detail::Unpack(*this).kind);
}

Extended Extended::operator-() const {
  return fromBits(static_cast<std::uint16_t>(signExponent_ ^ 0x8000), significand_);
}

Extended operator+(Extended a, Extended b) {
  return AddSigned(a, b, false);
}
Extended operator-(Extended a, Extended b) {
  return AddSigned(a, b, true);
}

Extended operator*(Extended x, Extended y) {
  Unpacked a = detail::Unpack(x), b = detail::Unpack(y);
  if (IsNaNKind(a.kind) || IsNaNKind(b.kind)) {
    return PropagateNaN(a, x, b, y);
  }
  bool negative = a.negative != b.negative;
  if (a.kind == Kind::Infinity || b.kind == Kind::Infinity) {
    if (a.kind == Kind::Zero || b.kind == Kind::Zero) {
      return Indefinite();
    }
    return Signed(Extended::fromBits(0x7fff, detail::kIntegerBit), negative);
  }
  if (a.kind == Kind::Zero || b.kind == Kind::Zero) {
    return Signed(Extended(), negative);
  }
  return detail::RoundPack(negative, a.exponent + b.exponent + 1,
                           detail::Mul64(a.significand, b.significand));
}

Extended operator/(Extended x, Extended y) {
  Unpacked a = detail::Unpack(x), b = detail::Unpack(y);
  if (IsNaNKind(a.kind) || IsNaNKind(b.kind)) {
    return PropagateNaN(a, x, b, y);
  }
  bool negative = a.negative != b.negative;
  Extended infinity = Signed(Extended::fromBits(0x7fff, detail::kIntegerBit), negative);
  if (a.kind == Kind::Infinity) {
    return b.kind == Kind::Infinity ? Indefinite() : infinity;
  }
  if (b.kind == Kind::Infinity) {
    return Signed(Extended(), negative);
  }
  if (b.kind == Kind::Zero) {
    return a.kind == Kind::Zero ? Indefinite() : infinity;
  }
  if (a.kind == Kind::Zero) {
    return Signed(Extended(), negative);
  }
  // One 128-by-64-bit division gives 64 quotient bits; the remainder against half the divisor
  // is all the rounding needs, kept as a half bit and a sticky bit below the quotient.
  std::uint64_t dividend = a.significand, divisor = b.significand, remainder = 0, quotient;
  std::int32_t exponent = a.exponent - b.exponent;
  if (dividend >= divisor) {
    quotient = detail::Div128(dividend >> 1, dividend << 63, divisor, &remainder);
  } else {
    quotient = detail::Div128(dividend, 0, divisor, &remainder);
    --exponent;
  }
  std::uint64_t complement = divisor - remainder;  // remainder >= complement: at least a half
  std::uint64_t fraction = (remainder >= complement ? 1ull << 63 : 0) |
                           (remainder != 0 && remainder != complement ? 1 : 0);
  return detail::RoundPack(negative, exponent, U128{quotient, fraction});
}

namespace {

// -1, 0, 1 for a < b, a == b, a > b; 2 when unordered.
int Compare(Extended x, Extended y) {
  Unpacked a = detail::Unpack(x), b = detail::Unpack(y);
  if (IsNaNKind(a.kind) || IsNaNKind(b.kind)) {
    return 2;
  }
  if (a.kind == Kind::Zero && b.kind == Kind::Zero) {
    return 0;
  }
  auto rank = [](const Unpacked& u) {
    return u.kind == Kind::Zero ? 0 : u.kind == Kind::Finite ? 1 : 2;
  };
  int magnitude;
  if (rank(a) != rank(b)) {
    magnitude = rank(a) < rank(b) ? -1 : 1;
  } else if (a.kind == Kind::Infinity || a.exponent == b.exponent) {
    magnitude = a.significand == b.significand ? 0 : a.significand < b.significand ? -1 : 1;
  } else {
    magnitude = a.exponent < b.exponent ? -1 : 1;
  }
  bool aNeg = a.negative && a.kind != Kind::Zero;
  bool bNeg = b.negative && b.kind != Kind::Zero;
  if (aNeg != bNeg) {
    return aNeg ? -1 : 1;
  }
  return aNeg ? -magnitude : magnitude;
}

}  // namespace

bool operator==(Extended a, Extended b) {
  return Compare(a, b) == 0;
}
bool operator<(Extended a, Extended b) {
  return Compare(a, b) == -1;
}
bool operator<=(Extended a, Extended b) {
  int c = Compare(a, b);
  return c == -1 || c == 0;
}
bool operator>(Extended a, Extended b) {
  return Compare(a, b) == 1;
}
bool operator>=(Extended a, Extended b) {
  int c = Compare(a, b);
  return c == 1 || c == 0;
}

double StoreDouble(Extended x) {
  Unpacked u = detail::Unpack(x);
  std::uint64_t sign = u.negative ? 1ull << 63 : 0;
  switch (u.kind) {
    case Kind::Zero:
      return std::bit_cast<double>(sign);
    case Kind::Infinity:
      throw EOverflow();
    case Kind::NaN:
    case Kind::Unsupported:
      // Keeps the payload's top bits, quiet, as the x87 store does.
      return std::bit_cast<double>(sign | 0x7ff8000000000000ull | ((u.significand << 1) >> 12));
    case Kind::Finite:
      break;
  }
  std::int32_t exponent = u.exponent;
  std::uint64_t sig = u.significand;
  if (exponent >= -1022) {
    std::uint64_t mantissa = sig >> 11;
    std::uint64_t rest = sig & 0x7ff;
    if (rest > 0x400 || (rest == 0x400 && (mantissa & 1) != 0)) {
      if (++mantissa == 1ull << 53) {
        mantissa = 1ull << 52;
        ++exponent;
      }
    }
    if (exponent > 1023) {
      throw EOverflow();
    }
    return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(exponent + 1023) << 52) |
                                 (mantissa & ((1ull << 52) - 1)));
  }
  // Subnormal double: fewer significand bits, rounded once at that width.
  int shift = 11 + (-1022 - exponent);
  std::uint64_t mantissa;
  if (shift > 64) {
    mantissa = 0;
  } else if (shift == 64) {
    mantissa = sig > (1ull << 63) ? 1 : 0;
  } else {
    mantissa = sig >> shift;
    std::uint64_t rest = sig & ((1ull << shift) - 1);
    std::uint64_t half = 1ull << (shift - 1);
    if (rest > half || (rest == half && (mantissa & 1) != 0)) {
      ++mantissa;
    }
  }
  // A carry into bit 52 turns it into the smallest normal, which the encoding gives for free.
  return std::bit_cast<double>(sign | mantissa);
}

}  // namespace arith
