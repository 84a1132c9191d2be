// On x86-64 with g++ or clang++ the native long double is the x87 extended format, rounded
// after every operation; the tests use it as an independent reference.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <random>

#include "arith/arith.h"

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
#define ARITH_HAVE_X87_ORACLE 1

namespace arith::testing {

inline long double ToNative(Extended x) {
  unsigned char bytes[sizeof(long double)] = {};
  std::uint64_t sig = x.significand();
  std::uint16_t se = x.signExponent();
  std::memcpy(bytes, &sig, 8);
  std::memcpy(bytes + 8, &se, 2);
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

inline Extended FromNative(long double v) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &v, sizeof v);
  std::uint64_t sig;
  std::uint16_t se;
  std::memcpy(&sig, bytes, 8);
  std::memcpy(&se, bytes + 8, 2);
  return Extended::fromBits(se, sig);
}

// Correctly rounded powers of ten, as the compiler converts decimal literals.
inline constexpr long double kPow10[32] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                                           1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L,
                                           1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L,
                                           1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L};
inline constexpr long double kPow10By32[16] = {1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L,
                                               1e192L, 1e224L, 1e256L, 1e288L, 1e320L, 1e352L,
                                               1e384L, 1e416L, 1e448L, 1e480L};
inline constexpr long double kPow10By512[10] = {1e0L,    1e512L,  1e1024L, 1e1536L, 1e2048L,
                                                1e2560L, 1e3072L, 1e3584L, 1e4096L, 1e4608L};
inline constexpr long double kPow10Reciprocal[32] = {
    1e-0L,  1e-1L,  1e-2L,  1e-3L,  1e-4L,  1e-5L,  1e-6L,  1e-7L,  1e-8L,  1e-9L,  1e-10L,
    1e-11L, 1e-12L, 1e-13L, 1e-14L, 1e-15L, 1e-16L, 1e-17L, 1e-18L, 1e-19L, 1e-20L, 1e-21L,
    1e-22L, 1e-23L, 1e-24L, 1e-25L, 1e-26L, 1e-27L, 1e-28L, 1e-29L, 1e-30L, 1e-31L};

}  // namespace arith::testing

#endif

namespace arith::testing {

inline bool SameBits(Extended a, Extended b) {
  return a.signExponent() == b.signExponent() && a.significand() == b.significand();
}

// Values that stress rounding: extreme exponents, significands next to ties, few set bits.
class ExtendedGenerator {
 public:
  explicit ExtendedGenerator(std::uint64_t seed) : engine_(seed) {}

  std::uint64_t bits() { return engine_(); }
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }

  std::uint64_t significand() {
    std::uint64_t s = bits();
    switch (below(6)) {
      case 0:  // few significant bits: exact products and halfway sums
        s &= ~0ull << below(64);
        break;
      case 1:  // next to a power of two
        s = (1ull << 63) + (bits() & 0xff);
        break;
      case 2:
        s = ~0ull - (bits() & 0xff);
        break;
      case 3:  // a double's worth of bits, or a half-way pattern below them
        s = (s & ~0x7ffull) | (below(2) != 0 ? 0x400 : 0);
        break;
      default:
        break;
    }
    return s | (1ull << 63);
  }

  int biasedExponent() {
    switch (below(5)) {
      case 0:
        return below(70);  // subnormal results and the smallest normals
      case 1:
        return 0x7ffe - below(70);
      case 2:
        return 16383 - 1100 + below(2200);  // around the double range
      default:
        return 1 + below(0x7ffe);
    }
  }

  Extended finite() {
    bool negative = below(2) != 0;
    int biased = biasedExponent();
    std::uint64_t sig = significand();
    if (biased == 0) {
      sig >>= 1 + below(63);  // subnormal: no integer bit
    }
    return Extended::fromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), sig);
  }

  // A partner close to x in exponent, so that sums cancel or meet a tie.
  Extended near(Extended x) {
    int biased = x.signExponent() & 0x7fff;
    int shift = below(3) == 0 ? below(140) : below(3);
    biased -= below(2) != 0 ? shift : -shift;
    if (biased < 1 || biased > 0x7ffe) {
      return finite();
    }
    std::uint64_t sig = below(2) != 0 ? x.significand() ^ (bits() & 0xffff) : significand();
    sig |= 1ull << 63;
    bool negative = below(2) != 0;
    return Extended::fromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), sig);
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace arith::testing
