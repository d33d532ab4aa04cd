/*
 * Builds the Tenan section into two layouts and parses them back. Each key holds a text of 0 and 1
 * marks whose last character is column 1, packed into a little-endian 16-bit mask. The first
 * layout has 32 two-byte rows, for keys 101 to 116 and 201 to 216. The second has 64 four-byte
 * rows, where keys 301 to 332 and 401 to 432 form the high halves of 101 to 132 and 201 to 232.
 */
#include "records/TenantRecords.h"

#include "RecordFixture.h"

using namespace records;
using namespace records::test;

namespace {

const QString kTenan = QStringLiteral("Tenan");
const QString kNone = QStringLiteral("0000000000000000");
const QString kAll = QStringLiteral("1111111111111111");

using TenantTest = RecordFileTest;

// The case 1x1 shows that any character other than 1 leaves its column unmarked; read-back text is
// padded to 16 characters with zeros on the left.
TEST_F(TenantTest, RowsRoundTripInBothLayouts) {
  const struct {
    const char* low;   // key 101 (nullptr: absent)
    const char* high;  // key 301
    QByteArray v1, v2;
    const char* lowBack;
    const char* highBack;
  } cases[] = {
      // Columns 1, 2 and 10 of day row 1.
      {"0000001000000011", "0000000000000000", hex("0302"), hex("03020000"), "0000001000000011", "0000000000000000"},
      {"11", nullptr, hex("0300"), hex("03000000"), "0000000000000011", "0000000000000000"},
      {"1x1", "1", hex("0500"), hex("05000100"), "0000000000000101", "0000000000000001"},
      {"1111111111111111", "1111111111111111", hex("FFFF"), hex("FFFFFFFF"), "1111111111111111", "1111111111111111"},
      // An absent row marks every column in the first layout and none in the second.
      {nullptr, nullptr, hex("FFFF"), hex("00000000"), "1111111111111111", "0000000000000000"},
  };
  for (const auto& c : cases) {
    clear(kTenan, "101");
    clear(kTenan, "301");
    if (c.low) set(kTenan, "101", s(c.low));
    if (c.high) set(kTenan, "301", s(c.high));
    const Built v1 = Build_Tenan_V1(reader);
    const Built v2 = Build_Tenan_V2(reader);
    ASSERT_TRUE(v1.ok() && v2.ok()) << v1.error.toStdString() << v2.error.toStdString();
    ASSERT_EQ(v1.bytes.size(), 64);
    ASSERT_EQ(v2.bytes.size(), 256);
    EXPECT_EQ(v1.bytes.left(2).toHex(' '), c.v1.toHex(' '));
    EXPECT_EQ(v2.bytes.left(4).toHex(' '), c.v2.toHex(' '));

    parse(Get_Tenan_V1, v1.bytes);
    EXPECT_EQ(got(kTenan, "Max"), "16");
    EXPECT_EQ(got(kTenan, "101"), c.low ? s(c.lowBack) : kAll);
    parse(Get_Tenan_V2, v2.bytes);
    EXPECT_EQ(got(kTenan, "Max"), "32");
    EXPECT_EQ(got(kTenan, "101"), c.low ? s(c.lowBack) : kNone);
    EXPECT_EQ(got(kTenan, "301"), s(c.highBack));
  }
}

// Key 116 is the sixteenth entry, at offset 30 in V1 and 60 in V2. Key 201 starts the second
// block, at 32 in V1 and 128 in V2.
TEST_F(TenantTest, DayAndNightRowsSitWhereTheyBelong) {
  set(kTenan, "116", "1");
  set(kTenan, "201", "10");
  set(kTenan, "232", "100");
  set(kTenan, "432", "1000");
  const Built v1 = Build_Tenan_V1(reader);
  const Built v2 = Build_Tenan_V2(reader);
  EXPECT_EQ(v1.bytes.mid(30, 4), hex("0100 0200"));
  EXPECT_EQ(v2.bytes.mid(60, 4), hex("01000000"));
  EXPECT_EQ(v2.bytes.mid(128, 4), hex("02000000"));
  EXPECT_EQ(v2.bytes.right(4), hex("04000800"));

  parse(Get_Tenan_V1, v1.bytes);
  for (int k : {101, 115, 216}) EXPECT_EQ(got(kTenan, QString::number(k)), kAll) << k;  // absent in the file
  EXPECT_FALSE(has(kTenan, "117"));
  EXPECT_FALSE(has(kTenan, "301"));
  parse(Get_Tenan_V2, v2.bytes);
  EXPECT_EQ(got(kTenan, "232"), "0000000000000100");
  EXPECT_EQ(got(kTenan, "432"), "0000000000001000");
  EXPECT_EQ(got(kTenan, "101"), kNone);
}

// Only a mark past column 16 fails the build; the length of the text alone does not.
TEST_F(TenantTest, MarksBeyondSixteenColumnsStopTheBuild) {
  set(kTenan, "107", "10000000000000000");  // a mark at column 17 of the low half
  for (const Built& b : {Build_Tenan_V1(reader), Build_Tenan_V2(reader)}) {
    EXPECT_FALSE(b.ok());
    EXPECT_TRUE(b.error.contains(QStringLiteral("Tenan, key 107"))) << b.error.toStdString();
  }
  set(kTenan, "107", "00000000000000001");  // a longer text with no mark past 16 still fits
  EXPECT_TRUE(Build_Tenan_V1(reader).ok());
  set(kTenan, "407", "11111111111111111");
  const Built v2 = Build_Tenan_V2(reader);
  EXPECT_FALSE(v2.ok());
  EXPECT_TRUE(v2.error.contains(QStringLiteral("Tenan, key 407"))) << v2.error.toStdString();
}

}  // namespace
