/*
 * Tests for the number-base conversions, the key filter and line-edit helpers, the private temp
 * folder, and Delay on the program clock. Each conversion test is a table of inputs and expected
 * strings or values, checked in one loop.
 */
#include "shell/Radix.h"
#include "shell/Utilities.h"

#include "platform/Clock.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <limits>

// Hex and binary carry no leading zeros, except that 0 in binary is "0000". For example, 26 gives
// "1A" and "11010".
TEST(Conversions, DecToHexAndBin) {
  const struct {
    double n;
    const char* hex;
    const char* bin;
  } cases[] = {
      {0, "0", "0000"}, {1, "1", "1"},       {5, "5", "101"},        {8, "8", "1000"},
      {16, "10", "10000"}, {26, "1A", "11010"}, {255, "FF", "11111111"}, {4096, "1000", "1000000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecToHex(c.n), QString::fromLatin1(c.hex)) << c.n;
    EXPECT_EQ(DecToBin(c.n), QString::fromLatin1(c.bin)) << c.n;
  }
}

// Values outside the whole numbers from 0 up have no digits: they read as 0 instead of
// looping for ever.
TEST(Conversions, DecToHexAndBinOutsideTheirRange) {
  // Negative, fractional negative, infinite and NaN inputs each give the same answer as 0.
  for (double n : {-1.0, -0.6, -4096.0, std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(DecToHex(n), QStringLiteral("0")) << n;
    EXPECT_EQ(DecToBin(n), QStringLiteral("0000")) << n;
  }
}

TEST(Conversions, BinToDec) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"", 0}, {"11111111", 255}, {"0101", 5}, {"101", 5}, {"1x1", 5}, {"0000", 0}};
  for (const auto& c : cases) EXPECT_EQ(BinToDec(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Conversions, ConvertBase) {
  const struct {
    const char* text;
    int from, to;
    const char* expected;
  } cases[] = {
      {"11111111", 2, 16, "FF"}, {"FF", 16, 10, "255"},  {"ff", 16, 10, "255"},
      {"0", 10, 2, "0"},         {"000A", 16, 2, "1010"}, {"1010", 2, 16, "A"},
      {"255", 10, 16, "FF"},     {"10", 16, 10, "16"},    {"0001", 2, 10, "1"},
      {"0000", 2, 16, "0"},      {"ff", 16, 2, "11111111"}, {"1G", 16, 10, "16"},
      {"", 2, 16, ""},           {"1", 1, 10, ""},        {"1", 10, 37, ""},
      {"1", 37, 10, ""},         {"1", 10, 1, ""},        {"12.5", 10, 16, "C"},
      {"FFFFFFFFFFFFFFFFFFFFFFFF", 16, 10, "79228162514264337593543950335"},
      {"ZZ", 36, 10, "1295"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConvertBase(QString::fromLatin1(c.text), c.from, c.to, QStringLiteral(".")),
              QString::fromLatin1(c.expected))
        << c.text << " " << c.from << "->" << c.to;
}

TEST(InputHelpers, KeyFilter) {
  const struct {
    int key;
    const char* mode;
    int expected;
  } cases[] = {
      {'A', "Alpha", 'A'}, {'z', "Alpha", 'z'}, {'5', "Alpha", '5'}, {8, "Alpha", 8},
      {' ', "Alpha", ' '}, {'.', "Alpha", '.'}, {'-', "Alpha", 0},   {0x0E01, "Alpha", 0},
      {'7', "Num", '7'},   {8, "Num", 8},       {'.', "Num", 0},     {'A', "Num", 0},
      {'A', "num", 0},     {'1', "", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyFilter(c.key, QString::fromLatin1(c.mode)), c.expected) << c.key << c.mode;
}

TEST(InputHelpers, SelectAllAndUpperCase) {
  QLineEdit box;
  // SelectAll on an empty edit selects nothing; with text, it selects the whole text wherever the
  // cursor is.
  SelectAll(&box);
  EXPECT_FALSE(box.hasSelectedText());
  box.setText(QStringLiteral("abc"));
  box.setCursorPosition(1);
  SelectAll(&box);
  EXPECT_EQ(box.selectedText(), QStringLiteral("abc"));

  QLineEdit upper;
  SetUpperCase(&upper);
  upper.show();
  QTest::keyClicks(&upper, QStringLiteral("ab1c"));
  EXPECT_EQ(upper.text(), QStringLiteral("AB1C"));
}

TEST(Utilities, TempDirIsPrivateAndEndsWithSeparator) {
  const QString dir = GetTempDir();
  ASSERT_TRUE(dir.endsWith(QLatin1Char('/')));
  const QFileInfo info(dir);
  EXPECT_TRUE(info.isDir());
  // Neither group read nor others read or write may be set on the folder.
  EXPECT_EQ(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions());
}

TEST(Utilities, DelayPumpsEventsInProgramTime) {
  // The program clock runs 200 times fast, so a 2-second Delay passes 2000 program milliseconds
  // quickly. The speed is set back to 1 at the end for later tests.
  platform::clock::setSpeed(200);
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  Delay(0);
  EXPECT_FALSE(fired);  // a zero delay hands nothing to the window system
  const qint64 start = platform::clock::nowMs();
  Delay(2);
  EXPECT_TRUE(fired);
  EXPECT_GE(platform::clock::nowMs() - start, 2000);
  platform::clock::setSpeed(1);
}
