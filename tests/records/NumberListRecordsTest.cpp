/*
 * Tests three number lists: DialPhone (24 rows of 4 bytes), LinkTrunk (30 rows of 8 bytes) and
 * VMCallBack (10 rows of two 4-byte text fields). The first two pack digits two per byte, while
 * VMCallBack keeps characters as bytes. Each test builds from the reader's section, checks one row
 * at its offset and parses the record back.
 */
#include "records/NumberListRecords.h"

#include "RecordFixture.h"
#include "records/FieldRules.h"

using namespace records;
using namespace records::test;

namespace {

const QString kDial = QStringLiteral("DialPhone");
const QString kTrunk = QStringLiteral("LinkTrunk");
const QString kCallBack = QStringLiteral("VMCallBack");

using NumberListTest = RecordFileTest;

// Digit 0 goes as nibble A ("2005" is 2A A5), while an F digit stays F. Unused nibbles are 0, and
// digits past the row's 8 or 16 are dropped. An empty, absent or F value sends a zero row.
TEST_F(NumberListTest, NumbersRoundTrip) {
  const struct {
    bool trunk;
    const char* value;  // nullptr: key absent
    QByteArray row;
    const char* back;
  } cases[] = {
      {false, "1234", hex("12340000"), "1234"},
      {false, "123", hex("12300000"), "123"},
      {false, "2005", hex("2AA50000"), "2005"},
      {false, "1234567890", hex("12345678"), "12345678"},
      {false, "", hex("00000000"), ""},
      {false, nullptr, hex("00000000"), ""},
      {false, "F", hex("00000000"), ""},  // the lists' empty mark is an empty row
      {false, "12F", hex("12F00000"), "12F"},
      {true, "1234567890123456", hex("1234567890123456").replace('\x90', '\x9a'), "1234567890123456"},
      {true, "12345678901234567", hex("123456789A123456"), "1234567890123456"},
      {true, "0", hex("A000000000000000"), "0"},
  };
  for (const auto& c : cases) {
    const QString section = c.trunk ? kTrunk : kDial;
    const int width = c.trunk ? 8 : 4;
    clear(section, "02");
    if (c.value) set(section, "02", s(c.value));
    const Built b = c.trunk ? Build_LinkTrunk(reader) : Build_DialPhone(reader);
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    ASSERT_EQ(b.bytes.size(), c.trunk ? 240 : 96);
    EXPECT_EQ(b.bytes.mid(width, width).toHex(' '), c.row.toHex(' ')) << (c.value ? c.value : "absent");
    if (c.trunk) parse(Get_LinkTrunk, b.bytes);
    else parse(Get_DialPhone, b.bytes);
    EXPECT_TRUE(has(section, "02"));  // written even when empty
    EXPECT_EQ(got(section, "02"), s(c.back)) << (c.value ? c.value : "absent");
  }
}

// Bytes of 0xFF are skipped, so a DialPhone record of only FF gives empty keys, and the LinkTrunk
// row 12 FF 34 00 reads as 1234. Even this four-byte LinkTrunk record still gives key 30.
TEST_F(NumberListTest, ReceivedRowsOfFFAreEmpty) {
  parse(Get_DialPhone, QByteArray(96, '\xff'));
  parse(Get_LinkTrunk, hex("12FF3400"));
  for (int r : {1, 24}) {
    const QString key = rowKey(r, 2);
    EXPECT_TRUE(has(kDial, key));
    EXPECT_EQ(got(kDial, key), "");
  }
  EXPECT_EQ(got(kTrunk, "01"), "1234");
  EXPECT_TRUE(has(kTrunk, "30"));
}

// Row 10 is the last 8 bytes of the 80: two 4-byte fields of plain characters, zero padded. A
// longer field is cut ("12345" sends 1234), F sends zeros, and an empty field returns as F.
TEST_F(NumberListTest, CallBackRulesRoundTrip) {
  const struct {
    const char* value;  // nullptr: key absent
    QByteArray row;
    const char* back;
  } cases[] = {
      {"9|0", hex("39000000 30000000"), "9|0"},
      {"F|12", hex("00000000 31320000"), "F|12"},
      {nullptr, hex("00000000 00000000"), "F|F"},
      {"12345|*#", hex("31323334 2A230000"), "1234|*#"},
      {"F|F", hex("00000000 00000000"), "F|F"},
  };
  for (const auto& c : cases) {
    clear(kCallBack, "10");
    if (c.value) set(kCallBack, "10", s(c.value));
    const Built b = Build_VMCallBack(reader);
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    ASSERT_EQ(b.bytes.size(), 80);
    EXPECT_EQ(b.bytes.right(8).toHex(' '), c.row.toHex(' ')) << (c.value ? c.value : "absent");
    parse(Get_VMCallBack, b.bytes);
    EXPECT_EQ(got(kCallBack, "10"), s(c.back));
    EXPECT_EQ(got(kCallBack, "01"), "F|F");
  }
  // Received bytes: 0x00 and 0xFF are left out, blanks trimmed, "|" and line breaks dropped.
  parse(Get_VMCallBack, hex("FF 31 00 32 7C 0D 0A 33 20 20 20 20"));
  EXPECT_EQ(got(kCallBack, "01"), "12|3");
  EXPECT_EQ(got(kCallBack, "02"), "F|F");  // blanks only
}

}  // namespace
