// The one reading of numbers from a configuration file: values outside the range a use allows
// become the nearest value that fits (or nothing, for an index), never an unchecked cast.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/FileNumbers.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FileNumbersTest, TextReadsAsItsLeadingNumber) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"", 0}, {"F", 0}, {"abc", 0}, {" 12ab", 12}, {"-7|3", -7}, {"+5", 5}, {"1 2", 12},
      {"2.5", 2.5}, {"2147483648", 2147483648.0}, {"-99999999999", -99999999999.0}, {"0.1", 0.1},
      // An exponent scales the number; a letter without exponent digits ends it.
      {"1e3", 1000}, {"1E3", 1000}, {"1d3", 1000}, {"1D+3", 1000}, {"1 e 3|7", 1000}, {"1.1e3", 1100},
      {"25e-1", 2.5}, {"1e300", 1e300}, {"-1e300", -1e300}, {"1e", 1}, {"1e+", 1}, {"1ex3", 1},
      {"1f3", 1}, {"e3", 0}, {".e3", 0}, {"0e999", 0},
      // Beyond a double: infinity above, zero below.
      {"1e400", kInf}, {"-1e400", -kInf}, {"1e99999999999999999999", kInf}, {"1e-400", 0},
      // "&H" and "&O" read hexadecimal and octal digits, in either case; "0x" is no prefix.
      {"&H1F4", 500}, {"&h1f4", 500}, {"&O17", 15}, {"&o17", 15}, {" &H1F|4", 31},
      {"&H1G", 1}, {"&O78", 7}, {"&H", 0}, {"&O", 0}, {"&Hx", 0}, {"&", 0}, {"&X12", 0}, {"0x1F4", 0},
      {"&H7FFFFFFF", 2147483647.0}, {"&HFFFFFFFFFF", 1099511627775.0},
  };
  for (const auto& c : cases) EXPECT_EQ(FileValue(QString::fromLatin1(c.text)), c.value) << c.text;
  EXPECT_EQ(FileValue(QString(400, u'9')), kInf);
  EXPECT_GT(FileValue(QStringLiteral("1") + QString(300, u'0')), 1e299);
  EXPECT_EQ(FileValue(QStringLiteral("&H") + QString(400, u'F')), kInf);
  EXPECT_EQ(FileInt(QStringLiteral("&H1F4"), 0, 500), 500);
}

TEST(FileNumbersTest, ValuesOutsideTheRangeTakeTheNearestBound) {
  const struct {
    double v;
    int lo, hi, expected;
  } cases[] = {
      {5, 0, 10, 5},        {5.9, 0, 10, 5},          {-0.5, 0, 10, 0},       {-1, 0, 10, 0},
      {11, 0, 10, 10},      {2147483648.0, 0, 500, 500}, {-2147483649.0, -5, 5, -5},
      {1e300, 1, 99, 99},   {-1e300, 1, 99, 1},       {kInf, 0, 7, 7},        {-kInf, 0, 7, 0},
      {kNaN, 3, 7, 3},      {2147483648.0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                             std::numeric_limits<int>::max()},
  };
  for (const auto& c : cases) EXPECT_EQ(FitInt(c.v, c.lo, c.hi), c.expected) << c.v;
}

TEST(FileNumbersTest, AnIndexOutsideItsListIsNoIndex) {
  EXPECT_EQ(IntWithin(3, 0, 5), 3);
  EXPECT_EQ(IntWithin(5.7, 0, 5), 5);
  EXPECT_EQ(IntWithin(-0.5, 0, 5), 0);
  for (double v : {-1.0, 6.0, 2147483648.0, -2147483649.0, 1e300, kInf, -kInf, kNaN})
    EXPECT_FALSE(IntWithin(v, 0, 5).has_value()) << v;
  EXPECT_FALSE(IntWithin(0, 0, -1).has_value());  // an empty list
}

TEST(FileNumbersTest, ACountIsBoundedByTheTablesCapacity) {
  EXPECT_EQ(FileInt(QStringLiteral("2147483648"), 0, 50), 50);
  EXPECT_EQ(FileInt(QStringLiteral("-5"), 0, 50), 0);
  EXPECT_EQ(FileInt(QStringLiteral("many"), 0, 50), 0);
  EXPECT_EQ(FileInt(QStringLiteral("17"), 0, 50), 17);
}

}  // namespace
