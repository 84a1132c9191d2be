// A minimal arbitrary-precision unsigned integer: just enough to derive correctly rounded
// powers of ten and to expand a double into its exact decimal digits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arith/wide.h"

namespace arith::detail {

class BigUint {
 public:
  explicit BigUint(std::uint64_t value = 0);

  static BigUint PowerOfTwo(int exponent);

  bool isZero() const { return limbs_.empty(); }
  int bitLength() const;

  void multiply(std::uint32_t factor);
  void shiftLeft(int bits);
  // Divides in place and returns the remainder.
  std::uint32_t divide(std::uint32_t divisor);

  // The top 128 bits (the value shifted so its leading one is bit 127), with the lowest bit
  // set if any bit below them is one.
  U128 topBitsSticky() const;

  // Decimal digits without leading zeros ("0" for zero).
  std::string decimalDigits() const;

 private:
  void trim();

  std::vector<std::uint32_t> limbs_;  // least significant first
};

}  // namespace arith::detail
