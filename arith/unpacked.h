// The extended format taken apart into sign, unbiased exponent and normalised significand,
// and the one rounding step every operation ends with.
#pragma once

#include <cstdint>

#include "arith/arith.h"
#include "arith/wide.h"

namespace arith::detail {

inline constexpr int kExponentBias = 16383;
inline constexpr std::uint16_t kMaxBiasedExponent = 0x7fff;
inline constexpr std::uint64_t kIntegerBit = 1ull << 63;
// The x87 "real indefinite": the quiet NaN an invalid operation produces.
inline constexpr std::uint16_t kIndefiniteSignExponent = 0xffff;
inline constexpr std::uint64_t kIndefiniteSignificand = 0xc000000000000000ull;

enum class Kind { Zero, Finite, Infinity, NaN, Unsupported };

// For Finite: value = significand * 2^(exponent - 63), significand with its top bit set.
struct Unpacked {
  Kind kind = Kind::Zero;
  bool negative = false;
  std::int32_t exponent = 0;
  std::uint64_t significand = 0;
};

Unpacked Unpack(Extended x);

// Rounds m * 2^(exponent - 127) to nearest, ties to even, into the extended format; bits below
// the 128 kept are folded into the lowest bit of m. Gives an infinity past the largest value and
// a subnormal or zero below the smallest normal.
Extended RoundPack(bool negative, std::int32_t exponent, U128 m);

// Exact: integers below 2^64 fit the 64-bit significand.
Extended FromInteger(std::uint64_t value, bool negative = false);

// x rounded to an integral value, to nearest, ties to even (the x87 FRNDINT default).
Extended RoundToInteger(Extended x);

}  // namespace arith::detail
