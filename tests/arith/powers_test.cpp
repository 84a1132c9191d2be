/*
 * Checks the tables returned by Powers. The first 28 small powers must equal exact repeated
 * multiplication by ten, 10^4608 must be finite, and on x87 every entry, reciprocals included,
 * must match the compiler's correctly rounded literal bit for bit.
 */
#include "arith/powers.h"

#include <gtest/gtest.h>

#include "x87_oracle.h"

namespace arith::detail {
namespace {

TEST(PowersOfTen, ExactUpToTenToThe27) {
  // 10^27 = 5^27 × 2^27 and 5^27 < 2^64; 5^28 is not.
  const PowersOfTen& p = Powers();
  Extended ten(10.0), exact(1.0);
  for (std::size_t n = 0; n <= 27; ++n) {
    EXPECT_TRUE(testing::SameBits(p.small[n], exact)) << n;
    exact = exact * ten;
  }
  EXPECT_FALSE(p.by512[9].isInfinity());
}

#if defined(ARITH_HAVE_X87_ORACLE)

// The compiler converts decimal literals correctly rounded, which is what the tables must hold.
TEST(PowersOfTen, MatchCorrectlyRoundedLiterals) {
  const PowersOfTen& p = Powers();
  // Each of the 32 small powers and 32 reciprocals is checked; the 32-step and 512-step tables
  // have 16 and 10 entries.
  for (std::size_t n = 0; n < 32; ++n) {
    EXPECT_TRUE(testing::SameBits(p.small[n], testing::FromNative(testing::kPow10[n]))) << n;
    EXPECT_TRUE(
        testing::SameBits(p.reciprocal[n], testing::FromNative(testing::kPow10Reciprocal[n])))
        << "10^-" << n;
  }
  for (std::size_t j = 0; j < 16; ++j) {
    EXPECT_TRUE(testing::SameBits(p.by32[j], testing::FromNative(testing::kPow10By32[j])))
        << "10^" << 32 * j;
  }
  for (std::size_t k = 0; k < 10; ++k) {
    EXPECT_TRUE(testing::SameBits(p.by512[k], testing::FromNative(testing::kPow10By512[k])))
        << "10^" << 512 * k;
  }
}

#endif

}  // namespace
}  // namespace arith::detail
