/*
 * Pins the exact text that Format, FloatToStr and FloatToStrF produce, and the values that
 * TextToFloat, TryTextToFloat and the rounding helpers return. Many cases are tables of input and
 * expected result, so a change of digits, rounding, sign or exponent form shows up as a failing
 * row that prints its input. The tests share no variables, but one switches the numeric locale of
 * the whole process and puts it back before it checks its results.
 */
#include "foundation/Formatting.h"

#include "foundation/Exception.h"
#include "foundation/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace hulvane {
namespace {

// Fifteen digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004 as a double and must print as
// 0.3. The rows also fix where exponent form starts: 123456789012345 and 0.0001 stay plain, 1e15
// and 0.00001 do not.
TEST(Formatting, GeneralFormatUsesFifteenSignificantDigits) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0"},          {1.0, "1"},          {-1.5, "-1.5"},       {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},  {1.0 / 3.0, "0.333333333333333"},          {100.0, "100"},
      {123456789012345.0, "123456789012345"}, {1e15, "1E15"},       {1e20, "1E20"},
      {0.0001, "0.0001"},  {0.00001, "1E-5"},  {1.5e-7, "1.5E-7"},   {12.25, "12.25"},
      {2.0 / 3.0, "0.666666666666667"},       {-0.000123, "-0.000123"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format("%g", c.value), c.text) << c.value;
    EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
  }
  EXPECT_EQ(Format("%g", std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(Format("%g", -std::numeric_limits<double>::infinity()), "-INF");
  // 1234.5 has four digits before the point, more than the three allowed, so it goes to exponent
  // form. The zeros after the point in 0.0012345 are not significant and do not count.
  EXPECT_EQ(Format("%.3g", 1234.5), "1.23E3");
  EXPECT_EQ(Format("%.3g", 0.0012345), "0.00123");
}

TEST(Formatting, FixedFormatRoundsHalvesAwayFromZero) {
  EXPECT_EQ(Format("%f", 1.0), "1.00");
  EXPECT_EQ(Format("%0.3f", 1.5), "1.500");
  EXPECT_EQ(Format("%.2f", 0.125), "0.13");   // exact tie in binary
  EXPECT_EQ(Format("%.2f", -0.125), "-0.13");
  EXPECT_EQ(Format("%.0f", 2.5), "3");
  EXPECT_EQ(Format("%.1f", 0.05), "0.1");     // 0.05 is slightly above the tie
  EXPECT_EQ(Format("%.2f", -0.001), "0.00");  // no sign on a rounded zero
  EXPECT_EQ(Format("%n", 1234567.891), "1,234,567.89");
  // A precision of 0 acts as one digit. With two digits 125 is a tie between 1.2E2 and 1.3E2 and
  // goes away from zero.
  EXPECT_EQ(Format("%.0g", 125.0), "1E2");
  EXPECT_EQ(Format("%.2g", 125.0), "1.3E2");
  EXPECT_EQ(Format("%e", 1.0), "1.00000000000000E+000");
  // For %e the precision counts all significant digits, so 3 leaves two after the point.
  EXPECT_EQ(Format("%.3e", -12345.0), "-1.23E+004");
}

TEST(Formatting, IntegersTextsWidthsAndIndexes) {
  EXPECT_EQ(Format("%d|%5d|%-5d|%.3d", 42, -7, 3, 5), "42|   -7|3    |005");
  // A negative int is shown as its 32-bit two's complement pattern.
  EXPECT_EQ(Format("%x %.4x %x", 255, 10, -1), "FF 000A FFFFFFFF");
  EXPECT_EQ(Format("%u", -1), "4294967295");
  EXPECT_EQ(Format("%s-%s-%.2s", std::string("ab"), "cd", "efgh"), "ab-cd-ef");
  EXPECT_EQ(Format("%s", 'c'), "c");
  // Argument indexes count from zero, so %1:s takes "b".
  EXPECT_EQ(Format("100%% %1:s %0:s", "a", "b"), "100% b a");
  // The star takes the width, 4, from the argument list ahead of the value.
  EXPECT_EQ(Format("%*d", 4, 7), "   7");
  EXPECT_EQ(Format("%d", static_cast<long long>(1) << 40), "1099511627776");
  EXPECT_EQ(Format("%g", 3), "3");
  EXPECT_EQ(Format("[%g, %g, %g]", 1.0, -2.5, 1e-9), "[1, -2.5, 1E-9]");
}

TEST(Formatting, MismatchedOrMissingArgumentsRaise) {
  EXPECT_THROW(Format("%d", 1.5), Exception);
  EXPECT_THROW(Format("%s", 1), Exception);
  EXPECT_THROW(Format("%d %d", 1), Exception);
  EXPECT_THROW(Format("%q", 1), Exception);
  EXPECT_THROW(Format("abc %", 1), Exception);
}

TEST(Formatting, TextToFloatAcceptsCommaAndPoint) {
  EXPECT_DOUBLE_EQ(TextToFloat("1,5"), 1.5);
  EXPECT_DOUBLE_EQ(TextToFloat("  1.5 \t"), 1.5);
  EXPECT_DOUBLE_EQ(TextToFloat("-2e3"), -2000.0);
  EXPECT_DOUBLE_EQ(TextToFloat("+.5"), 0.5);
  EXPECT_DOUBLE_EQ(TextToFloat("5."), 5.0);
  for (const char* bad : {"", " ", "1.5x", "1,5x", "abc", "1e", "inf", "nan", "0x10", "1 2", "1.2.3"}) {
    double v = 0;
    EXPECT_FALSE(TryTextToFloat(bad, v)) << bad;
    EXPECT_THROW(TextToFloat(bad), Exception) << bad;
  }
  // The message shows the text after its comma became a point, so "1,5x" is reported as 1.5x.
  ExpectMessage("Unable to convert string to number (1.5x)", [&] { TextToFloat("1,5x"); });
}

// A number beyond the range of a double would become an infinite coordinate, station or
// reference value in whichever reader took it, and NaN soon after.
TEST(Formatting, TextToFloatRefusesOverflowAndReadsUnderflowAsZero) {
  for (const char* big : {"1e999", "-1e999", "1e400", "1,8e308", "99999999999999999999e300",
                          "1e99999999999999999999999"}) {
    // The 7 is a marker: a refused text must leave the output variable as it was, while an
    // underflow further down must overwrite it with zero.
    double v = 7;
    EXPECT_FALSE(TryTextToFloat(big, v)) << big;
    EXPECT_EQ(v, 7) << big;
  }
  ExpectMessage("Unable to convert string to number (1e999)", [&] { TextToFloat("1e999"); });
  for (const char* tiny : {"1e-999", "-1e-400", "0.000000001e-320", "1e-99999999999999999999999"}) {
    double v = 7;
    EXPECT_TRUE(TryTextToFloat(tiny, v)) << tiny;
    EXPECT_EQ(v, 0.0) << tiny;
  }
  EXPECT_DOUBLE_EQ(TextToFloat("1.7e308"), 1.7e308);
  // The exponent alone does not decide overflow: zero stays zero at any power of ten, and
  // 0.0001e312 is 1e308, which still fits.
  EXPECT_DOUBLE_EQ(TextToFloat("0e999"), 0.0);
  EXPECT_DOUBLE_EQ(TextToFloat("0.0001e312"), 1e308);
}

TEST(Formatting, RoundingHelpers) {
  const struct {
    // Ties go to the even neighbour, 2.5 to 2 and 3.5 to 4, unlike Format, which turns 2.5 into 3.
    double value;
    int64_t rounded;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {0.5, 0}, {1.5, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  EXPECT_THROW(RoundHalfEven(std::nan("")), Exception);
  EXPECT_THROW(RoundHalfEven(1e300), Exception);
  EXPECT_EQ(RoundToSingle(0.1), static_cast<double>(0.1f));
  // 16777217 is 2^24 + 1, which needs 25 bits. A float holds 24, so the tie goes to the even
  // neighbour.
  EXPECT_EQ(RoundToSingle(16777217.0), 16777216.0);
  EXPECT_TRUE(std::isinf(RoundToSingle(1e300)));
}

TEST(Formatting, OutputIgnoresTheProcessLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because a later setlocale call may overwrite the storage that old points
  // to.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  const std::string g = Format("%g %.3f %e", 1.5, 2.25, 0.5);
  const std::string s = FloatToStr(-0.75);
  const double parsed = TextToFloat("1.25");
  // The locale is restored before the checks, so a failed one cannot leave it switched for later
  // tests.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(g, "1.5 2.250 5.00000000000000E-001");
  EXPECT_EQ(s, "-0.75");
  EXPECT_DOUBLE_EQ(parsed, 1.25);
}

TEST(Formatting, FloatToStrFWritesEachFloatFormat) {
  struct Case {
    double value;
    TFloatFormat format;
    // The meaning of digits depends on the format: the least number of exponent digits for
    // ffGeneral and ffExponent, the number of decimals for the other three.
    int precision, digits;
    const char* text;
  };
  // Fixed format falls back to exponent form when the whole part needs more digits than the
  // precision: 123456 with precision 4 gives 1.235E5. In the last two rows a precision of 0 acts
  // as 1, too few for 12, and negative digits act as 0.
  const Case cases[] = {
      {1234.5678, ffGeneral, 15, 0, "1234.5678"},
      {1234.5678, ffGeneral, 6, 0, "1234.57"},
      {1e20, ffGeneral, 15, 0, "1E20"},
      {1e20, ffGeneral, 15, 3, "1E020"},
      {1.5e-7, ffGeneral, 15, 2, "1.5E-07"},
      {0.0, ffGeneral, 10, 3, "0"},
      {1234.5678, ffExponent, 4, 2, "1.235E+03"},
      {-0.00125, ffExponent, 3, 0, "-1.25E-3"},
      {0.0, ffExponent, 3, 1, "0.00E+0"},
      {1234.5678, ffFixed, 15, 2, "1234.57"},
      {2.5, ffFixed, 15, 0, "3"},
      {-0.001, ffFixed, 15, 2, "0.00"},
      {123456.0, ffFixed, 4, 2, "1.235E5"},
      {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
      {-1234.5, ffNumber, 15, 0, "-1,235"},
      {1234.5, ffCurrency, 15, 2, "1,234.50"},
      {12.0, ffFixed, 0, -4, "1E1"},
      {12.0, ffFixed, 2, -4, "12"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text)
        << c.value << " format " << int(c.format) << " " << c.precision << " " << c.digits;
}

TEST(Formatting, FloatToStrFNamesNonFiniteValues) {
  const double inf = std::numeric_limits<double>::infinity();
  for (TFloatFormat f : {ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency}) {
    EXPECT_EQ(FloatToStrF(std::nan(""), f, 15, 2), "NAN");
    EXPECT_EQ(FloatToStrF(inf, f, 15, 2), "INF");
    EXPECT_EQ(FloatToStrF(-inf, f, 15, 2), "-INF");
  }
}

} // namespace
} // namespace hulvane
