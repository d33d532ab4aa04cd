/*
 * Checks the shared encoding helpers against fixed cases: how text values read as decimal and hex
 * numbers, how digits pack two to a byte and unpack under the rules for 0x00 and 0xFF bytes, how
 * the writer stops on values that do not fit, rounds, and orders bytes, how the reader fills past
 * the data, and what the table lookups return. Each case uses its own writer or reader, so no
 * state carries between cases.
 */
#include "records/RecordCodec.h"
#include "records/TableList.h"

#include <gtest/gtest.h>

using namespace records;

// numValue reads a leading number, skipping blanks inside it ("1 2" gives 12) and taking a sign or
// decimal point. hexValue reads only leading hex digits, so "-3" and "+4" give 0 and "2.5" stops
// at the dot with 2. Text with no leading digit, such as "x9", gives 0 both ways.
TEST(RecordValues, NumericAndHexValueOfText) {
  const struct {
    const char* text;
    double num, hex;
  } cases[] = {
      {"", 0, 0},        {"F", 0, 15},       {"12", 12, 0x12},   {"  7", 7, 7},
      {"1 2", 12, 0x12}, {"-3", -3, 0},      {"2.5", 2.5, 2},    {"12abc", 12, 0x12ABC},
      {"x9", 0, 0},      {"255", 255, 0x255}, {"0830", 830, 0x830}, {"+4", 4, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(numValue(QString::fromLatin1(c.text)), c.num) << c.text;
    EXPECT_DOUBLE_EQ(hexValue(QString::fromLatin1(c.text)), c.hex) << c.text;
  }
}

// Digits go two to a byte, high nibble first, and the unused bytes are zero. Under AllSymbols "0"
// goes as nibble A, "*" as B and "#" as C, so "2005" gives 2A A5 00.
TEST(RecordValues, PackedDigitsBothWays) {
  const struct {
    const char* digits;
    int width;
    DigitMap map;
    QByteArray bytes;
    const char* back;  // what unpacking the bytes gives
  } cases[] = {
      {"123", 3, DigitMap::AllSymbols, QByteArray("\x12\x30\x00", 3), "123"},
      {"2005", 3, DigitMap::AllSymbols, QByteArray("\x2a\xa5\x00", 3), "2005"},
      {"*9#", 3, DigitMap::AllSymbols, QByteArray("\xb9\xc0\x00", 3), "*9#"},
      {"", 3, DigitMap::AllSymbols, QByteArray(3, '\0'), ""},
      {"1", 3, DigitMap::AllSymbols, QByteArray("\x10\x00\x00", 3), "1"},
      {"123456", 3, DigitMap::AllSymbols, QByteArray("\x12\x34\x56", 3), "123456"},
      {"1234567", 3, DigitMap::AllSymbols, QByteArray("\x12\x34\x56", 3), "123456"},  // cut to the width
      {"0", 2, DigitMap::ZeroOnly, QByteArray("\xa0\x00", 2), "0"},
  };
  for (const auto& c : cases) {
    // The first argument is the table number that error text names (RecordWriter(4, 4) below
    // reports "table 4"), and the second is the record length.
    RecordWriter w(21, c.width);
    w.packed(QString::fromLatin1(c.digits), c.width, c.map);
    ASSERT_FALSE(w.failed()) << c.digits;
    EXPECT_EQ(w.bytes(), c.bytes) << c.digits;
    EXPECT_EQ(unpackDigits(c.bytes, {ByteRule::Append, ByteRule::Append, c.map}), QString::fromLatin1(c.back))
        << c.digits;
  }
}

// The first rule is for a 0x00 byte and the second for 0xFF. Under Append the text ends at 00, and
// under Skip reading goes on to 34. A skipped FF adds nothing. Under ZeroOnly, nibble B stays "B"
// rather than "*".
TEST(RecordValues, UnpackRulesForZeroAndFFBytes) {
  const QByteArray bytes("\x12\xff\x00\x34", 4);
  EXPECT_EQ(unpackDigits(bytes, {ByteRule::Append, ByteRule::Append, DigitMap::AllSymbols}), "12FF");
  EXPECT_EQ(unpackDigits(bytes, {ByteRule::Skip, ByteRule::Append, DigitMap::AllSymbols}), "12FF34");
  EXPECT_EQ(unpackDigits(bytes, {ByteRule::Append, ByteRule::Skip, DigitMap::AllSymbols}), "12");
  EXPECT_EQ(unpackDigits(QByteArray("\xb1", 1), {ByteRule::Append, ByteRule::Append, DigitMap::ZeroOnly}), "B1");
}

// Each case writes one bad value after at() sets the position. Failure empties the bytes, and the
// error starts with its kind and names the table, section, key and field. A fill of 5 bytes
// overruns the 4-byte record, and three digits cannot fit in one BCD byte.
TEST(RecordWriter, ValuesThatDoNotFitStopTheBuild) {
  const struct {
    const char* what;
    std::function<void(RecordWriter&)> write;
    const char* kind;
  } cases[] = {
      {"byte 256", [](RecordWriter& w) { w.byte(256); }, "Overflow"},
      {"byte -1", [](RecordWriter& w) { w.byte(-1); }, "Overflow"},
      {"one-based 0", [](RecordWriter& w) { w.oneBased(0); }, "Overflow"},
      {"word 65536", [](RecordWriter& w) { w.word16(65536); }, "Overflow"},
      {"bcd of three digits", [](RecordWriter& w) { w.bcd(u"123"); }, "Overflow"},
      {"past the end", [](RecordWriter& w) { w.fill(0, 5); }, "Index out of range"},
      {"character outside the code page", [](RecordWriter& w) { w.chars(u"a\u4e2d", 4); }, "Character out of range"},
  };
  for (const auto& c : cases) {
    RecordWriter w(4, 4);
    w.at(QStringLiteral("Port_Def"), QStringLiteral("012"), 3);
    c.write(w);
    EXPECT_TRUE(w.failed()) << c.what;
    EXPECT_TRUE(w.bytes().isEmpty()) << c.what;
    EXPECT_TRUE(w.error().startsWith(QString::fromLatin1(c.kind))) << c.what << ": " << w.error().toStdString();
    EXPECT_TRUE(w.error().contains(QStringLiteral("table 4 (Port_Def, key 012, field 3)"))) << w.error().toStdString();
  }
}

// 2.5 and 3.5 round to 2 and 4. word16(0x1234) gives 34 12, and oneBased16(1) stores one less, 00
// 00. The Thai character goes as A1, padded with 00 to two bytes.
TEST(RecordWriter, RoundsHalfToEvenAndWritesLowByteFirst) {
  RecordWriter w(1, 8);
  w.byte(2.5);
  w.byte(3.5);
  w.word16(0x1234);
  w.oneBased16(1);
  w.chars(QString::fromUtf8("ก"), 2);
  EXPECT_EQ(w.bytes(), QByteArray("\x02\x04\x34\x12\x00\x00\xa1\x00", 8));
}

// word16 reads the low byte first, giving 0x0201. takePadded fills with zeros past the end, while
// take returns nothing there.
TEST(RecordReader, ReadsPastTheDataAsZero) {
  const QByteArray data("\x01\x02\x03", 3);
  RecordReader r(data);
  EXPECT_EQ(r.word16(), 0x0201);
  EXPECT_EQ(r.takePadded(3), QByteArray("\x03\x00\x00", 3));
  EXPECT_EQ(r.byte(), 0);
  EXPECT_TRUE(r.take(4).isEmpty());
}

// Codes without a name, including -1, give an empty name. Some lengths depend on the version:
// table 8 grows by 200 from 100 to 101, and table 12 grows from 64 to 256 at 103.
TEST(TableList, NamesAndLengths) {
  const struct {
    int code;
    const char* name;
  } names[] = {{37, "PBX Link Table"}, {39, "Link Trunk Number"}, {38, "Key Dial Phone"},
               {43, "Time Limit or Route List"}, {45, "Boss and secretary"}, {44, ""},
               {29, ""}, {47, ""}, {-1, ""}, {20, "DID"}, {19, "DID Number"}, {0, "Head config"}};
  for (const auto& n : names) EXPECT_EQ(GetTableName(n.code), QString::fromLatin1(n.name)) << n.code;

  EXPECT_EQ(TableLength(4, 110), 27500);
  EXPECT_EQ(TableLength(8, 100), 4400);
  EXPECT_EQ(TableLength(8, 101), 4600);
  EXPECT_EQ(TableLength(12, 102), 64);
  EXPECT_EQ(TableLength(12, 103), 256);
  EXPECT_EQ(TableLength(30, 110), 3);
  EXPECT_EQ(TableLength(22, 110), 0);
  EXPECT_EQ(TableLength(47, 110), 0);
}
