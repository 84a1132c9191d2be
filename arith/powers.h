// Correctly rounded extended powers of ten for scaling decimal texts and rounding to decimals.
#pragma once

#include <array>

#include "arith/arith.h"

namespace arith::detail {

struct PowersOfTen {
  std::array<Extended, 32> small;       // 10^0 .. 10^31, exact up to 10^27
  std::array<Extended, 16> by32;        // 10^(32 j), j = 0 .. 15
  std::array<Extended, 10> by512;       // 10^(512 k), k = 0 .. 9; 10^5120 is past the range
  std::array<Extended, 32> reciprocal;  // 10^-0 .. 10^-31
};

// Derived once, exactly, with big integers.
const PowersOfTen& Powers();

}  // namespace arith::detail
