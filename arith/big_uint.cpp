/*
 * Holds a whole number of any size as 32-bit limbs, least significant first, with no zero limb at
 * the top, so zero is the empty vector. Callers build a value from a 64-bit number or a power of
 * two, and grow it with multiply and shiftLeft. The value is then read back either as decimal
 * digits, through repeated divide, or as its top 128 bits with a sticky bit for rounding. Every
 * step keeps the no-top-zero rule that bitLength and isZero rely on.
 */
#include "arith/big_uint.h"

#include <algorithm>
#include <bit>

namespace arith::detail {

BigUint::BigUint(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

BigUint BigUint::PowerOfTwo(int exponent) {
  BigUint b(1);
  b.shiftLeft(exponent);
  return b;
}

void BigUint::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) {
    limbs_.pop_back();
  }
}

int BigUint::bitLength() const {
  if (limbs_.empty()) {
    return 0;
  }
  // For limbs {0, 1} this gives 2*32 - 31 = 33.
  return static_cast<int>(limbs_.size()) * 32 - std::countl_zero(limbs_.back());
}

void BigUint::multiply(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs_) {
    std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  // The carry is pushed only when it is nonzero, so the top limb stays nonzero even when factor is
  // 0; trim then empties the vector.
  if (carry != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  trim();
}

void BigUint::shiftLeft(int bits) {
  if (limbs_.empty() || bits == 0) {
    return;
  }
  // For a shift of 40 bits, this gives words 1 and rest 8.
  int words = bits / 32, rest = bits % 32;
  if (rest != 0) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      std::uint32_t next = limb >> (32 - rest);
      limb = (limb << rest) | carry;
      carry = next;
    }
    if (carry != 0) {
      limbs_.push_back(carry);
    }
  }
  // Whole words are added as zero limbs at the low end; this leaves the top limb unchanged.
  limbs_.insert(limbs_.begin(), static_cast<std::size_t>(words), 0u);
}

std::uint32_t BigUint::divide(std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  // The division runs from the most significant limb down, carrying each remainder into the next
  // 64-bit step.
  for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) {
    std::uint64_t current = (remainder << 32) | *it;
    *it = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  trim();
  return static_cast<std::uint32_t>(remainder);
}

U128 BigUint::topBitsSticky() const {
  int length = bitLength();
  if (length == 0) {
    return U128{};
  }
  auto bit = [&](int index) {
    return index < 0 ? 0u : (limbs_[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1u;
  };
  U128 top;
  for (int i = 0; i < 128; ++i) {
    int index = length - 1 - i;
    if (bit(index) == 0) {
      continue;
    }
    if (i < 64) {
      top.hi |= 1ull << (63 - i);
    } else {
      top.lo |= 1ull << (127 - i);
    }
  }
  // Any set bit below the top 128 is ORed into bit 0, so rounding can tell an exact value from one
  // just above it.
  int below = length - 128;  // bits 0 .. below-1 are not in top
  for (int index = 0; index < below; ++index) {
    if (bit(index) != 0) {
      top.lo |= 1;
      break;
    }
  }
  return top;
}

std::string BigUint::decimalDigits() const {
  if (limbs_.empty()) {
    return "0";
  }
  BigUint rest = *this;
  std::string reversed;
  while (!rest.isZero()) {
    std::uint32_t chunk = rest.divide(1000000000u);
    // Each chunk gives exactly nine digits, lowest first, padded with zeros. Thus 1234567890
    // yields "098765432" then "100000000".
    for (int i = 0; i < 9; ++i) {
      reversed.push_back(static_cast<char>('0' + chunk % 10));
      chunk /= 10;
    }
  }
  // This strips the padding of the top chunk before the string is reversed; in the example it
  // leaves "1234567890".
  while (reversed.size() > 1 && reversed.back() == '0') {
    reversed.pop_back();
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

}  // namespace arith::detail
