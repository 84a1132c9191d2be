/*
 * Tests the 128-bit helpers. Where unsigned __int128 exists, the portable multiply and divide, and
 * Div128, are compared with native arithmetic; ShiftRightSticky is checked for the set bits it
 * reports as shifted out.
 */
#include "arith/wide.h"

#include <gtest/gtest.h>

#include <random>

namespace arith::detail {
namespace {

#if defined(__SIZEOF_INT128__)
__extension__ using Native = unsigned __int128;

// The portable paths serve compilers without 128-bit integers; check them against those that
// have them, on random and extreme operands.
TEST(Wide, PortableMultiplyAndDivideMatchNative) {
  std::mt19937_64 engine(11);
  const std::uint64_t extremes[] = {
      0, 1, ~0ull, 1ull << 63, (1ull << 63) + 1, 0xffffffffull, 0x100000000ull};
  for (int i = 0; i < 200000; ++i) {
    // The first 49 rounds pair each of the 7 extremes with each other through i % 7 and i / 7.
    // Later rounds are random, with b shifted right by a random amount to vary its width.
    std::uint64_t a = i < 49 ? extremes[i % 7] : engine();
    std::uint64_t b = i < 49 ? extremes[i / 7] : engine() >> (engine() % 64);
    Native product = static_cast<Native>(a) * b;
    U128 p = Mul64Portable(a, b);
    ASSERT_EQ(p.hi, static_cast<std::uint64_t>(product >> 64));
    ASSERT_EQ(p.lo, static_cast<std::uint64_t>(product));

    // Setting d's top bit and reducing hi below d keeps the quotient within 64 bits.
    std::uint64_t d = (i < 49 ? extremes[i % 7] : engine()) | (1ull << 63);
    std::uint64_t hi = (i < 49 ? extremes[i / 7] : engine()) % d;
    std::uint64_t lo = engine();
    Native n = (static_cast<Native>(hi) << 64) | lo;
    std::uint64_t r = 0, rNative = 0;
    ASSERT_EQ(Div128Portable(hi, lo, d, &r), static_cast<std::uint64_t>(n / d));
    ASSERT_EQ(r, static_cast<std::uint64_t>(n % d));
    ASSERT_EQ(Div128(hi, lo, d, &rNative), static_cast<std::uint64_t>(n / d));
    ASSERT_EQ(rNative, r);
  }
}
#endif

TEST(Wide, ShiftRightReportsLostBits) {
  bool lost = true;
  // lost starts true, so this check proves the shift clears it when no set bit falls off.
  EXPECT_EQ(ShiftRightSticky(U128{1, 0}, 64, &lost), (U128{0, 1}));
  EXPECT_FALSE(lost);
  EXPECT_EQ(ShiftRightSticky(U128{1, 1}, 64, &lost), (U128{0, 1}));
  EXPECT_TRUE(lost);
  EXPECT_EQ(ShiftRightSticky(U128{1, 0}, 65, &lost), (U128{0, 0}));
  EXPECT_TRUE(lost);
  EXPECT_EQ(ShiftRightSticky(U128{~0ull, 0}, 300, &lost), (U128{0, 0}));
  EXPECT_TRUE(lost);
  // The bit crossing from hi into lo is kept, not lost.
  EXPECT_EQ(ShiftRightSticky(U128{3, 0}, 1, &lost), (U128{1, 1ull << 63}));
  EXPECT_FALSE(lost);
}

}  // namespace
}  // namespace arith::detail
