#include "arith/powers.h"

#include "arith/big_uint.h"
#include "arith/unpacked.h"

namespace arith::detail {

namespace {

// big * 2^binaryExponent, big carrying a sticky lowest bit where it stands for a truncation.
Extended ToExtended(const BigUint& big, int binaryExponent) {
  return RoundPack(false, big.bitLength() - 1 + binaryExponent, big.topBitsSticky());
}

Extended PowerOfTen(int n) {
  BigUint five(1);
  for (int i = 0; i < n; ++i) {
    five.multiply(5);
  }
  return ToExtended(five, n);  // 10^n = 5^n * 2^n
}

Extended ReciprocalPowerOfTen(int n) {
  // floor(2^k / 10^n) keeps more than 128 significant bits; a nonzero remainder only marks the
  // quotient as inexact, which the sticky bit of the top 128 bits carries.
  int k = 128 + 4 * n + 4;
  BigUint quotient = BigUint::PowerOfTwo(k);
  bool inexact = false;
  for (int i = 0; i < n; ++i) {
    inexact |= quotient.divide(10) != 0;
  }
  U128 top = quotient.topBitsSticky();
  top.lo |= inexact ? 1 : 0;
  return RoundPack(false, quotient.bitLength() - 1 - k, top);
}

}  // namespace

const PowersOfTen& Powers() {
  static const PowersOfTen powers = [] {
    PowersOfTen p;
    for (int n = 0; n < 32; ++n) {
      p.small[static_cast<std::size_t>(n)] = PowerOfTen(n);
      p.reciprocal[static_cast<std::size_t>(n)] = ReciprocalPowerOfTen(n);
    }
    for (int j = 0; j < 16; ++j) {
      p.by32[static_cast<std::size_t>(j)] = PowerOfTen(32 * j);
    }
    for (int k = 0; k < 10; ++k) {
      p.by512[static_cast<std::size_t>(k)] = PowerOfTen(512 * k);
    }
    return p;
  }();
  return powers;
}

}  // namespace arith::detail
