/*
 * Tests the bar-size figures: the catalogue of diameters with labels and unit weights,
 * RoundToDecimals, the area-table cells and the quick-area calculator. Expected values are
 * compared as FormatNumber texts, so a change in any shown digit fails. With the x87 reference
 * built in, the Native functions repeat each computation step by step in long double. Their
 * results must match bit for bit on every table cell, on every catalogue diameter with counts up
 * to 100000, and on random values.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "arith/arith.h"
#include "tests/arith/area_table_texts.h"
#include "x87_oracle.h"

namespace arith {
namespace {

std::string Show(double x) {
  return FormatNumber(x, '.');
}

// Only 6.5 has a comma label that differs from its point label. Weights rounded to two places give
// the texts below; for example, 4.855225 gives 4.86.
TEST(Catalogue, DiametersLabelsAndWeights) {
  const char* labels[] = {"6.5", "8", "10", "12", "14", "16", "18", "20", "22", "25", "28", "32"};
  const double diameters[] = {6.5, 8, 10, 12, 14, 16, 18, 20, 22, 25, 28, 32};
  const double weights[] = {0.26062, 0.394855, 0.616225, 0.88705,  1.2089,   1.57785,
                            1.9939,  2.46647,  2.983785, 3.853565, 4.855225, 6.31297};
  const char* shown[] = {"0.26", "0.39", "0.62", "0.89", "1.21", "1.58",
                         "1.99", "2.47", "2.98", "3.85", "4.86", "6.31"};
  const auto& catalogue = Catalogue();
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    SCOPED_TRACE(labels[i]);
    EXPECT_EQ(catalogue[i].diameter, diameters[i]);
    EXPECT_EQ(catalogue[i].label, labels[i]);
    EXPECT_EQ(catalogue[i].commaLabel, i == 0 ? "6,5" : labels[i]);
    EXPECT_EQ(catalogue[i].unitWeight, weights[i]);
    EXPECT_EQ(Show(StoreDouble(RoundToDecimals(catalogue[i].unitWeight, 2))), shown[i]);
  }
}

TEST(RoundToDecimals, HalvesInBinaryGoToEven) {
  struct Case {
    double value;
    int places;
    const char* expected;
  };
  // Rounding works on the exact binary value. 0.125 and 0.375 are exact halves and go to even
  // (0.12, 0.38), while 2.675 and 1.005 are held just below their halves and go down.
  const Case cases[] = {
      {0.125, 2, "0.12"},   {0.375, 2, "0.38"},    {2.675, 2, "2.67"},   {-0.125, 2, "-0.12"},
      {0.0625, 3, "0.062"}, {0.9995, 3, "1"},      {1.005, 2, "1"},      {-0.004, 2, "0"},
      {1e20, 2, "1E20"},    {4.855225, 2, "4.86"}, {0.3325, 3, "0.333"}, {123.4567, 3, "123.457"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Show(StoreDouble(RoundToDecimals(c.value, c.places))), c.expected);
  }
  // -0.004 rounds to a negative zero, which prints as "0" but keeps the sign bit.
  EXPECT_TRUE(RoundToDecimals(-0.004, 2).isNegative()) << "keeps the sign of a vanished value";
  Extended infinity = Extended::fromBits(0x7fff, 1ull << 63);
  EXPECT_TRUE(RoundToDecimals(infinity, 2).isInfinity());
  EXPECT_THROW(RoundToDecimals(1.0, -1), std::out_of_range);
  EXPECT_THROW(RoundToDecimals(1.0, 32), std::out_of_range);
}

TEST(TableArea, AllCellsOfTheAreaTable) {
  const auto& catalogue = Catalogue();
  for (std::size_t row = 0; row < 12; ++row) {
    for (int n = 1; n <= 12; ++n) {
      SCOPED_TRACE(std::string(catalogue[row].label) + " mm × " + std::to_string(n));
      double area = TableArea(catalogue[row].diameter, n);
      EXPECT_EQ(Show(area), kAreaTableTexts[row][n - 1]);
      // The comma text must equal the point text with only the separator swapped.
      EXPECT_EQ(FormatNumber(area, ','), [&] {
        std::string s = kAreaTableTexts[row][n - 1];
        for (char& c : s) {
          c = c == '.' ? ',' : c;
        }
        return s;
      }());
    }
  }
}

TEST(QuickArea, CalculatorResults) {
  struct Case {
    double diameter, count;
    const char* expected;
  };
  const Case cases[] = {
      {20, 500, "1570.79"}, {25, 320, "1570.79"}, {25, 960, "4712.38"}, {32, 1000, "8042.47"},
      {32, 5, "40.21"},     {10, 1, "0.79"},      {10, 5, "3.93"},      {10, 6, "4.71"},
      {10, 2.5, "1.96"},    {6, 5, "1.41"},       {10, 0, "0"},         {10, -5, "-3.93"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Show(QuickArea(c.diameter, c.count)), c.expected);
  }
  // The extended format decides these: the same steps in doubles give 1570.8 and 4712.39.
  double d = 25, n = 320;
  double inDoubles = std::nearbyint(d * d * 3.14159 / 400 * n * 100) * 0.01;
  EXPECT_EQ(Show(inDoubles), "1570.8");
  EXPECT_THROW(QuickArea(1e200, 5), EOverflow);
  EXPECT_THROW(QuickArea(1e154, 1000), EOverflow) << "only the result leaves the double range";
  // A result too small for two decimals rounds to zero without error.
  EXPECT_EQ(QuickArea(1e-200, 5), 0.0);
}

#if defined(ARITH_HAVE_X87_ORACLE)

// Mirrors RoundToDecimals in long double: scale by kPow10[places], round to the nearest integer,
// then multiply by the reciprocal table entry rather than divide.
long double NativeRoundToDecimals(long double x, int places) {
  volatile long double y = x * testing::kPow10[places];
  volatile long double k = std::nearbyintl(y);  // default rounding: to nearest, ties to even
  return k * testing::kPow10Reciprocal[places];
}

// Mirrors the table-area steps in this order: d², times n, times 3.141592653, divided by 400,
// stored to double, then rounded to 2 places above 1 and to 3 otherwise.
double NativeTableArea(double d, int n) {
  volatile long double a = static_cast<long double>(d) * d;
  a = a * n;
  a = a * static_cast<long double>(3.141592653);
  a = a / 400.0L;
  double stored = static_cast<double>(a);
  return static_cast<double>(NativeRoundToDecimals(stored, stored > 1 ? 2 : 3));
}

// The quick area uses 3.14159, divides by 400 before multiplying by n, and rounds the unstored
// long-double result to 2 places.
double NativeQuickArea(double d, double n) {
  volatile long double a = static_cast<long double>(d) * d;
  a = a * static_cast<long double>(3.14159);
  a = a / 400.0L;
  a = a * n;
  return static_cast<double>(NativeRoundToDecimals(a, 2));
}

TEST(AreasVersusX87, TableCellsMatchBitForBit) {
  for (const BarSize& bar : Catalogue()) {
    for (int n = 1; n <= 12; ++n) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(TableArea(bar.diameter, n)),
                std::bit_cast<std::uint64_t>(NativeTableArea(bar.diameter, n)))
          << bar.label << " × " << n;
    }
  }
}

// No table value lies near a rounding boundary: the scaled area keeps at least 0.004 from the
// nearest half, so doubles throughout would give the same 144 results.
TEST(AreasVersusX87, TableCellsStayClearOfHalves) {
  for (const BarSize& bar : Catalogue()) {
    for (int n = 1; n <= 12; ++n) {
      double d = bar.diameter;
      volatile long double a = static_cast<long double>(d) * d * n;
      a = a * static_cast<long double>(3.141592653);
      a = a / 400.0L;
      double stored = static_cast<double>(a);
      // Scales as TableArea does, by 100 above 1 and otherwise by 1000. fraction is how far the
      // scaled value lies above its integer part.
      long double scaled = stored * (stored > 1 ? 100.0L : 1000.0L);
      long double fraction = scaled - std::floor(scaled);
      EXPECT_GE(std::fabs(fraction - 0.5L), 0.004L) << bar.label << " × " << n;

      // The same formula computed entirely in doubles must produce the same text.
      double inDoubles = d * d * n * 3.141592653 / 400;
      double places = inDoubles > 1 ? 100 : 1000;
      EXPECT_EQ(Show(std::nearbyint(inDoubles * places) / places),
                Show(TableArea(bar.diameter, n)));
    }
  }
}

TEST(AreasVersusX87, QuickAreaForEveryCatalogueDiameterAndCount) {
  int failures = 0;
  for (const BarSize& bar : Catalogue()) {
    // After ten failures, this and every later diameter's loop stop.
    for (int n = 1; n <= 100000 && failures < 10; ++n) {
      double got = QuickArea(bar.diameter, n);
      double want = NativeQuickArea(bar.diameter, n);
      if (got != want) {
        ADD_FAILURE() << bar.label << " × " << n << ": " << Show(got) << " want " << Show(want);
        ++failures;
      }
    }
  }
}

TEST(AreasVersusX87, RoundToDecimalsOnRandomValues) {
  std::mt19937_64 engine(8);
  for (int i = 0; i < 200000; ++i) {
    double x =
        std::ldexp(static_cast<double>(engine() >> 11), static_cast<int>(engine() % 80) - 70);
    // Every third value is a multiple of 1/2000, so after scaling many of them sit exactly on a
    // half.
    if (i % 3 == 0) {
      x = static_cast<double>(engine() % 1000000) / 2000.0;  // exact halves
    }
    if (engine() % 2 == 0) {
      x = -x;
    }
    int places = 2 + static_cast<int>(engine() % 2);
    Extended got = RoundToDecimals(x, places);
    ASSERT_TRUE(testing::SameBits(got, testing::FromNative(NativeRoundToDecimals(x, places))))
        << std::hexfloat << x << " to " << places;
    // Diameters from 0 to 39.99 in hundredths, with counts in whole or tenth units, also check
    // QuickArea against the native steps.
    double d = static_cast<double>(engine() % 4000) / 100.0;
    double n = static_cast<double>(engine() % 200000) / (i % 2 == 0 ? 1.0 : 10.0);
    ASSERT_EQ(QuickArea(d, n), NativeQuickArea(d, n)) << d << " × " << n;
  }
}

#endif  // ARITH_HAVE_X87_ORACLE

}  // namespace
}  // namespace arith
