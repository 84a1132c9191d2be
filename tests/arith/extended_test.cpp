/*
 * Tests Extended, an 80-bit value with a 16-bit sign-and-exponent field and a 64-bit significand
 * whose leading bit is explicit. It is checked against hand-worked bit patterns and, when an x87
 * reference is built in, against native long double. The first tests pin exact widening from
 * double, special operands, IEEE comparisons, and StoreDouble's rounding to double with EOverflow
 * on values out of range. The reference tests first confirm that the hardware rounds to 64 bits.
 * They then run random and adversarial operands through the four operations, comparisons, stores
 * and loads, and demand identical bits, with any two NaNs counting as a match.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "arith/arith.h"
#include "x87_oracle.h"

namespace arith {
namespace {

using testing::SameBits;

// Builds a value straight from its raw fields, so tests can name exact bit patterns, including
// ones no arithmetic produces.
Extended Bits(std::uint16_t se, std::uint64_t sig) {
  return Extended::fromBits(se, sig);
}

// Prints both fields in hex, sign-and-exponent first, separated by a colon; kOne shows as
// 3fff:8000000000000000.
std::string Describe(Extended x) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04x:%016llx", x.signExponent(),
                static_cast<unsigned long long>(x.significand()));
  return buffer;
}

// Bias 0x3fff with only the top significand bit set is 1.0. Field 0x7fff with that bit is
// infinity, and 0x7ffe with all bits set is the largest finite value. Field 1 is the smallest
// normal, and field 0 with significand 1 is the smallest subnormal.
const Extended kOne = Bits(0x3fff, 1ull << 63);
const Extended kInfinity = Bits(0x7fff, 1ull << 63);
const Extended kLargest = Bits(0x7ffe, ~0ull);
const Extended kSmallestNormal = Bits(0x0001, 1ull << 63);
const Extended kSmallestSubnormal = Bits(0x0000, 1);

TEST(Extended, WideningFromDoubleIsExact) {
  struct Case {
    double value;
    std::uint16_t signExponent;
    std::uint64_t significand;
  };
  // For example, -2.5 is -1.25 × 2^1, giving the sign bit plus 0x3fff + 1 = 0xc000, with 1.25 =
  // 1.01b as 0xa000…. The subnormal double 2^-1074 becomes a normal value with field 0x3fff - 1074
  // = 0x3bcd.
  const Case cases[] = {
      {0.0, 0x0000, 0},
      {-0.0, 0x8000, 0},
      {1.0, 0x3fff, 1ull << 63},
      {-2.5, 0xc000, 0xa000000000000000ull},
      {0.1, 0x3ffb, 0xccccccccccccd000ull},
      {std::numeric_limits<double>::max(), 0x43fe, 0xfffffffffffff800ull},
      {std::numeric_limits<double>::denorm_min(), 0x3bcd, 1ull << 63},  // 2^-1074
      {std::numeric_limits<double>::infinity(), 0x7fff, 1ull << 63},
  };
  for (const Case& c : cases) {
    Extended x(c.value);
    EXPECT_EQ(x.signExponent(), c.signExponent) << c.value;
    EXPECT_EQ(x.significand(), c.significand) << c.value;
    // Infinity is skipped because StoreDouble throws EOverflow on it. Every other case must
    // round-trip exactly.
    if (!x.isInfinity()) {
      EXPECT_EQ(StoreDouble(x), c.value);
    }
  }
  EXPECT_TRUE(Extended(std::numeric_limits<double>::quiet_NaN()).isNaN());
}

TEST(Extended, SpecialOperands) {
  const Extended zero, negativeZero = -Extended();
  EXPECT_TRUE(SameBits(kOne / zero, kInfinity));
  EXPECT_TRUE(SameBits(-kOne / zero, -kInfinity));
  EXPECT_TRUE((zero / zero).isNaN());
  EXPECT_TRUE((kInfinity - kInfinity).isNaN());
  EXPECT_TRUE((kInfinity * zero).isNaN());
  EXPECT_TRUE((kInfinity / kInfinity).isNaN());
  EXPECT_TRUE(SameBits(kOne / kInfinity, zero));
  EXPECT_TRUE(SameBits(kOne - kOne, zero)) << "exact cancellation gives +0";
  EXPECT_TRUE(SameBits(negativeZero + negativeZero, negativeZero));
  EXPECT_TRUE(SameBits(negativeZero + zero, zero));
  EXPECT_TRUE(SameBits(negativeZero * kOne, negativeZero));
  EXPECT_TRUE(SameBits(kLargest + kLargest, kInfinity)) << "overflow gives an infinity";
  EXPECT_TRUE(SameBits(kLargest * Extended(-2.0), -kInfinity));
  // Half the smallest subnormal lies exactly between 0 and that subnormal, and the even
  // significand is 0.
  EXPECT_TRUE(SameBits(kSmallestSubnormal / Extended(2.0), zero)) << "a tie goes to even zero";
  // Significand 1 times 1.5 is 1.5 units, which lies between 1 and 2; rounding to even gives 2.
  EXPECT_TRUE(SameBits(kSmallestSubnormal * Extended(1.5), Bits(0, 2)));
  // The difference keeps field 0 with every bit below the top one set, so it is still exact.
  EXPECT_TRUE(SameBits(kSmallestNormal - kSmallestSubnormal, Bits(0, (1ull << 63) - 1)));
  EXPECT_TRUE(kInfinity.isInfinity());
  EXPECT_FALSE(kLargest.isInfinity());
  // Unnormals and pseudo-infinities are invalid operands, as on the x87.
  EXPECT_TRUE(Bits(0x3fff, 1).isNaN());
  EXPECT_TRUE(Bits(0x7fff, 0).isNaN());
  EXPECT_TRUE((Bits(0x3fff, 1) + kOne).isNaN());
}

TEST(Extended, ComparisonsFollowIeee) {
  const Extended nan = Bits(0x7fff, 0xc000000000000000ull);
  // Field 0 with the top bit set is a pseudo-denormal. The table expects it to equal the smallest
  // normal, since both stand for 2^-16382.
  const Extended pseudoDenormal = Bits(0x0000, 1ull << 63);
  struct Case {
    Extended a, b;
    bool eq, lt, le, gt, ge;
  };
  // Each row gives the expected ==, <, <=, > and >= results. Every comparison involving a NaN is
  // false, and +0 equals -0.
  const Case cases[] = {
      {kOne, kOne, true, false, true, false, true},
      {Extended(), -Extended(), true, false, true, false, true},
      {Extended(-1.0), Extended(), false, true, true, false, false},
      {Extended(-2.0), Extended(-1.0), false, true, true, false, false},
      {kLargest, kInfinity, false, true, true, false, false},
      {-kInfinity, -kLargest, false, true, true, false, false},
      {kSmallestSubnormal, Extended(), false, false, false, true, true},
      {pseudoDenormal, kSmallestNormal, true, false, true, false, true},
      {nan, nan, false, false, false, false, false},
      {nan, kOne, false, false, false, false, false},
      {kInfinity, nan, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.a) + " vs " + Describe(c.b));
    EXPECT_EQ(c.a == c.b, c.eq);
    EXPECT_EQ(c.a < c.b, c.lt);
    EXPECT_EQ(c.a <= c.b, c.le);
    EXPECT_EQ(c.a > c.b, c.gt);
    EXPECT_EQ(c.a >= c.b, c.ge);
  }
}

TEST(StoreDouble, RoundsAndReportsOverflow) {
  // 1 + 2^-53 is a tie between 1 and 1 + 2^-52: to even.
  EXPECT_EQ(StoreDouble(Bits(0x3fff, (1ull << 63) | (1ull << 10))), 1.0);
  // A double keeps the top 53 of the 64 bits, so bit 10 is the rounding bit. With kept bit 11 also
  // set, the tie rounds up to even: 1 + 2^-51.
  EXPECT_EQ(StoreDouble(Bits(0x3fff, (1ull << 63) | (3ull << 10))), 1.0 + 0x1p-51);
  // A sticky bit below the half breaks the tie upward, giving 1 + 2^-52.
  EXPECT_EQ(StoreDouble(Bits(0x3fff, (1ull << 63) | (1ull << 10) | 1)), 1.0 + 0x1p-52);
  EXPECT_EQ(StoreDouble(Bits(0x3fff, ~0ull)), 2.0) << "carry into the exponent";
  EXPECT_THROW(StoreDouble(kInfinity), EOverflow);
  EXPECT_THROW(StoreDouble(-kInfinity), EOverflow);
  EXPECT_THROW(StoreDouble(kLargest), EOverflow);
  // 0x43fe = 0x3fff + 1023 is the exponent of DBL_MAX. All 64 bits set rounds above it and must
  // throw. The next line clears the 11 dropped bits and stores DBL_MAX exactly.
  EXPECT_THROW(StoreDouble(Bits(0x43fe, ~0ull)), EOverflow) << "rounds up past DBL_MAX";
  EXPECT_EQ(StoreDouble(Bits(0x43fe, ~0ull << 11)), std::numeric_limits<double>::max());
  // Tiny values lose precision or vanish without error, keeping their sign.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(StoreDouble(-kSmallestSubnormal)), 1ull << 63);
  // 0x3bcc is one below the exponent of 2^-1074, so this value is half the smallest subnormal
  // double.
  EXPECT_EQ(StoreDouble(Bits(0x3bcc, 1ull << 63)), 0.0) << "2^-1075 is a tie to zero";
  EXPECT_EQ(StoreDouble(Bits(0x3bcc, (1ull << 63) | 1)), 0x1p-1074);
  // This is 1.5 × 2^-1074, halfway between one and two units; even gives two units, 2^-1073.
  EXPECT_EQ(StoreDouble(Bits(0x3bcd, 0xc000000000000000ull)), 0x1p-1073) << "1.5 ulp to even";
  // 0x3c00 = 0x3fff - 1023, so this is just below 2^-1022 in the subnormal range, and rounding
  // carries it up to the smallest normal.
  EXPECT_EQ(StoreDouble(Bits(0x3c00, ~0ull)), 0x1p-1022) << "carry into the normal range";
  EXPECT_TRUE(std::isnan(StoreDouble(Bits(0x7fff, 0xc000000000000000ull))));
  // The message is read through the Exception base; any other exception type escapes and fails the
  // test.
  try {
    StoreDouble(kInfinity);
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
  }
}

#if defined(ARITH_HAVE_X87_ORACLE)

using testing::FromNative;
using testing::ToNative;

// Same bits, or for NaNs the same class: the payload the x87 picks is not part of the contract.
::testing::AssertionResult Matches(Extended got, long double expected) {
  Extended want = FromNative(expected);
  if (SameBits(got, want) || (got.isNaN() && std::isnan(expected))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "got " << Describe(got) << ", x87 gives " << Describe(want);
}

// The reference is only one if the x87 rounds to its full 64-bit significand. A runtime may
// set it to 53 bits (Microsoft's does); MinGW-w64's keeps 64, as Linux does.
TEST(ExtendedVersusX87, ReferenceRoundsToSixtyFourBits) {
  // Volatile keeps each value in memory, so the compiler cannot fold the arithmetic at compile
  // time. Under 53-bit rounding, 1 + 2^-63 would equal 1, and 1/3 would not end in …AB.
  volatile long double one = 1.0L;
  volatile long double lastBit = 0x1p-63L;  // the last bit of a 64-bit significand at 1
  EXPECT_NE(one + lastBit, one);
  volatile long double third = one / 3.0L;
  EXPECT_EQ(FromNative(third).significand(), 0xAAAAAAAAAAAAAAABull);
}

TEST(ExtendedVersusX87, FourOperationsOnRandomAndAdversarialOperands) {
  // A fixed seed makes any failing case reproducible.
  testing::ExtendedGenerator gen(20261212);
  const Extended specials[] = {Extended(),
                               -Extended(),
                               kInfinity,
                               -kInfinity,
                               kLargest,
                               kSmallestNormal,
                               kSmallestSubnormal,
                               Bits(0, 1ull << 63),
                               Bits(0x7fff, 0xc000000000000000ull),
                               kOne};
  int failures = 0;
  // Stops after ten failures, so a broken operation reports a few cases rather than hundreds of
  // thousands.
  for (int i = 0; i < 300000 && failures < 10; ++i) {
    Extended a = gen.finite();
    // One b in three is independent; the rest come from gen.near(a).
    Extended b = gen.below(3) == 0 ? gen.finite() : gen.near(a);
    // About one operand in fifty, on either side, is replaced by a special value.
    if (gen.below(50) == 0) {
      a = specials[gen.below(10)];
    }
    if (gen.below(50) == 0) {
      b = specials[gen.below(10)];
    }
    // The same operands as native long doubles. Volatile makes the operations run at run time on
    // the hardware.
    volatile long double x = ToNative(a), y = ToNative(b);
    struct {
      const char* name;
      Extended got;
      long double want;
    } results[] = {
        {"+", a + b, x + y}, {"-", a - b, x - y}, {"*", a * b, x * y}, {"/", a / b, x / y}};
    for (const auto& r : results) {
      auto m = Matches(r.got, r.want);
      if (!m) {
        ADD_FAILURE() << Describe(a) << " " << r.name << " " << Describe(b) << ": " << m.message();
        ++failures;
      }
    }
    // The same five comparisons in both domains; k in the failure message indexes ==, <, <=, > and
    // >=.
    bool comparisons[] = {a == b, a<b, a <= b, a> b, a >= b};
    bool native[] = {x == y, x<y, x <= y, x> y, x >= y};
    for (int k = 0; k < 5; ++k) {
      if (comparisons[k] != native[k]) {
        ADD_FAILURE() << "comparison " << k << " of " << Describe(a) << " and " << Describe(b);
        ++failures;
      }
    }
  }
}

TEST(ExtendedVersusX87, SumsWhoseSmallerOperandFallsBelowTheRoundingBit) {
  // The smaller operand shifted 60 to 70 places puts its bits at the rounding position of
  // the larger one and beyond: cancellation next to a power of two, ties, sticky bits.
  testing::ExtendedGenerator gen(64);
  const std::uint64_t patterns[] = {
      1ull << 63, (1ull << 63) + 1,      (1ull << 63) + 2,           ~0ull,
      ~0ull - 1,  0xc000000000000000ull, (1ull << 63) | (1ull << 10)};
  for (int i = 0; i < 100000; ++i) {
    auto pick = [&] { return gen.below(3) == 0 ? gen.significand() : patterns[gen.below(7)]; };
    // Biased fields from 100 to 299 stay normal even after b's field drops by 60 to 70: the lowest
    // is 100 - 70 = 30.
    int biased = 100 + gen.below(200);
    Extended a = Bits(static_cast<std::uint16_t>(biased), pick());
    Extended b = Bits(static_cast<std::uint16_t>((gen.below(2) != 0 ? 0x8000 : 0) |
                                                 (biased - 60 - gen.below(11))),
                      pick());
    // Swapping half the time puts the smaller operand on either side.
    if (gen.below(2) != 0) {
      std::swap(a, b);
    }
    volatile long double x = ToNative(a), y = ToNative(b);
    ASSERT_TRUE(Matches(a + b, x + y)) << Describe(a) << " + " << Describe(b);
    ASSERT_TRUE(Matches(a - b, x - y)) << Describe(a) << " - " << Describe(b);
  }
}

TEST(ExtendedVersusX87, QuotientsWithSubnormalResultsMeetTies) {
  // Normal quotients are never exactly halfway; subnormal ones can be.
  testing::ExtendedGenerator gen(7);
  for (int i = 0; i < 50000; ++i) {
    // The significand has bit 0 set plus at most one other bit, at position below(64), and is
    // paired with an exponent field from 0 to 2.
    std::uint64_t small = (gen.bits() | 1) & ((1ull << gen.below(64)) | 1);
    Extended a = Bits(static_cast<std::uint16_t>(gen.below(3)), small);
    // b lies in [1, 8). Half the time its significand is only the top bit, an exact power of two;
    // otherwise the top bit plus random bits.
    Extended b = Bits(static_cast<std::uint16_t>(0x3fff + gen.below(3)),
                      (1ull << 63) | (gen.bits() & (gen.below(2) != 0 ? 0 : ~0ull)));
    volatile long double x = ToNative(a), y = ToNative(b);
    ASSERT_TRUE(Matches(a / b, x / y)) << Describe(a) << " / " << Describe(b);
    ASSERT_TRUE(Matches(a * b, x * y)) << Describe(a) << " * " << Describe(b);
  }
}

TEST(ExtendedVersusX87, StoreDoubleRoundsLikeTheX87Store) {
  testing::ExtendedGenerator gen(42);
  for (int i = 0; i < 300000; ++i) {
    bool negative = gen.below(2) != 0;
    int biased;
    switch (gen.below(4)) {
      case 0:
        // 16383 - 1022 is the field of 2^-1022, the smallest normal double. Going up to 69 below
        // it covers the subnormal doubles and values under them.
        biased = 16383 - 1022 - gen.below(70);  // subnormal doubles and below
        break;
      case 1:
        // 16383 + 1023 is the field of DBL_MAX's exponent; this picks within 3 either side of it.
        biased = 16383 + 1023 - gen.below(4) + gen.below(4);  // the overflow boundary
        break;
      default:
        // Otherwise the field is anywhere from 16383 - 1100 to 16383 + 1099.
        biased = 16383 - 1100 + gen.below(2200);
    }
    Extended a =
        Bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), gen.significand());
    volatile long double x = ToNative(a);
    // The native conversion is the expected result; an infinite result means StoreDouble must
    // throw instead.
    double want = static_cast<double>(x);
    if (std::isinf(want)) {
      ASSERT_THROW(StoreDouble(a), EOverflow) << Describe(a);
    } else {
      double got = StoreDouble(a);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
          << Describe(a);
    }
  }
}

TEST(ExtendedVersusX87, WideningMatchesTheX87Load) {
  std::mt19937_64 engine(3);
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t bits = engine();
    // Every fourth pattern clears the exponent bits but keeps the sign, giving a zero or a
    // subnormal double.
    if (i % 4 == 0) {
      bits &= 0x800fffffffffffffull;  // subnormals
    }
    double d = std::bit_cast<double>(bits);
    volatile long double x = d;
    // Only the NaN class is compared, not the payload.
    if (std::isnan(d)) {
      ASSERT_TRUE(Extended(d).isNaN());
      continue;
    }
    ASSERT_TRUE(SameBits(Extended(d), FromNative(x))) << d;
  }
}

#endif  // ARITH_HAVE_X87_ORACLE

}  // namespace
}  // namespace arith
