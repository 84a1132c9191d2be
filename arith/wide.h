// 128-bit helpers for the software extended format. Portable code paths are kept next to the
// compiler-provided ones so both can be checked against each other; defining
// ARITH_PORTABLE_WIDE builds the library on the portable paths alone.
#pragma once

#include <bit>
#include <cstdint>

namespace arith::detail {

struct U128 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;

  friend bool operator==(U128 a, U128 b) = default;
  bool isZero() const { return (hi | lo) == 0; }
};

constexpr U128 Add(U128 a, U128 b) {
  U128 r{a.hi + b.hi, a.lo + b.lo};
  r.hi += r.lo < a.lo ? 1 : 0;
  return r;
}

constexpr U128 Sub(U128 a, U128 b) {
  U128 r{a.hi - b.hi, a.lo - b.lo};
  r.hi -= a.lo < b.lo ? 1 : 0;
  return r;
}

constexpr bool Less(U128 a, U128 b) {
  return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
}

constexpr int CountLeadingZeros(U128 a) {
  return a.hi != 0 ? std::countl_zero(a.hi) : 64 + std::countl_zero(a.lo);
}

// Shift by 0..127.
constexpr U128 ShiftLeft(U128 a, int s) {
  if (s == 0) {
    return a;
  }
  if (s >= 64) {
    return U128{a.lo << (s - 64), 0};
  }
  return U128{(a.hi << s) | (a.lo >> (64 - s)), a.lo << s};
}

// Shift right by any amount >= 0; *lost is set when a one bit falls off the end.
constexpr U128 ShiftRightSticky(U128 a, int s, bool* lost) {
  if (s == 0) {
    *lost = false;
    return a;
  }
  if (s >= 128) {
    *lost = !a.isZero();
    return U128{};
  }
  if (s >= 64) {
    int t = s - 64;
    std::uint64_t dropped = t == 0 ? a.lo : (a.lo | (a.hi << (64 - t)));
    *lost = dropped != 0;
    return U128{0, t == 0 ? a.hi : a.hi >> t};
  }
  *lost = (a.lo << (64 - s)) != 0;
  return U128{a.hi >> s, (a.lo >> s) | (a.hi << (64 - s))};
}

constexpr U128 Mul64Portable(std::uint64_t a, std::uint64_t b) {
  std::uint64_t aLo = a & 0xffffffffu, aHi = a >> 32;
  std::uint64_t bLo = b & 0xffffffffu, bHi = b >> 32;
  std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
  std::uint64_t mid = (ll >> 32) + (lh & 0xffffffffu) + (hl & 0xffffffffu);
  return U128{hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xffffffffu)};
}

inline U128 Mul64(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__) && !defined(ARITH_PORTABLE_WIDE)
  __extension__ using Native = unsigned __int128;
  Native p = static_cast<Native>(a) * b;
  return U128{static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  return Mul64Portable(a, b);
#endif
}

// (hi:lo) / d for a divisor with its top bit set and hi < d, so the quotient fits 64 bits.
// Long division in two 32-bit digits (Knuth's algorithm D for this fixed shape).
constexpr std::uint64_t Div128Portable(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                                       std::uint64_t* remainder) {
  const std::uint64_t base = 1ull << 32;
  std::uint64_t dHi = d >> 32, dLo = d & 0xffffffffu;
  std::uint64_t nHi = lo >> 32, nLo = lo & 0xffffffffu;

  std::uint64_t q1 = hi / dHi;
  std::uint64_t r = hi - q1 * dHi;
  while (q1 >= base || q1 * dLo > ((r << 32) | nHi)) {
    --q1;
    r += dHi;
    if (r >= base) {
      break;
    }
  }
  std::uint64_t mid = ((hi << 32) | nHi) - q1 * d;

  std::uint64_t q0 = mid / dHi;
  r = mid - q0 * dHi;
  while (q0 >= base || q0 * dLo > ((r << 32) | nLo)) {
    --q0;
    r += dHi;
    if (r >= base) {
      break;
    }
  }
  *remainder = ((mid << 32) | nLo) - q0 * d;
  return (q1 << 32) | q0;
}

inline std::uint64_t Div128(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                            std::uint64_t* remainder) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(ARITH_PORTABLE_WIDE)
  // One hardware instruction; the preconditions rule out its overflow trap.
  std::uint64_t q, r;
  __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d));
  *remainder = r;
  return q;
#else
  return Div128Portable(hi, lo, d, remainder);
#endif
}

}  // namespace arith::detail
