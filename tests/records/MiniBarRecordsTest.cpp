/*
 * Tests the 32-byte block of one mini-bar item. The block is a 20-byte name in the device's code
 * page padded with zeros, a 16-bit price low byte first, then ten zero bytes. Build_MiniBarBlock
 * reads the item's key from "MiniBar" and Get_MiniBarBlock writes it back. Each case is tried on
 * item 1 and on item 512.
 */
#include "records/MiniBarRecords.h"

#include "RecordFixture.h"
#include "records/FieldRules.h"

using namespace records;
using namespace records::test;

namespace {

const QString kSection = QStringLiteral("MiniBar");

class MiniBarRecordsTest : public RecordFileTest {};

// Price 65535 is sent as FFFF but returns as F, and price F goes as 0. A name longer than 20 bytes
// is cut. With no name and no price, or with the key absent, the block is all zeros and parsing
// deletes the key.
TEST_F(MiniBarRecordsTest, BlocksRoundTrip) {
  const QByteArray tail(10, '\0');
  const struct {
    const char* value;  // nullptr: key absent
    QByteArray block;
    const char* back;   // "": the item is deleted
  } cases[] = {
      {"Cola|25", hex("436F6C61") + QByteArray(16, '\0') + hex("1900") + tail, "Cola|25"},
      {"Cola|300", hex("436F6C61") + QByteArray(16, '\0') + hex("2C01") + tail, "Cola|300"},
      {"Cola|65535", hex("436F6C61") + QByteArray(16, '\0') + hex("FFFF") + tail, "Cola|F"},
      {"F|120", QByteArray(20, '\0') + hex("7800") + tail, "F|120"},
      {"Tea|F", hex("546561") + QByteArray(17, '\0') + hex("0000") + tail, "Tea|0"},
      {"Tea|2.5", hex("546561") + QByteArray(17, '\0') + hex("0200") + tail, "Tea|2"},  // halves to even
      {"ABCDEFGHIJKLMNOPQRSTUVWXY|1", QByteArray("ABCDEFGHIJKLMNOPQRST") + hex("0100") + tail, "ABCDEFGHIJKLMNOPQRST|1"},
      {"\xe0\xb8\x81\xe0\xb8\xb2\xe0\xb9\x81\xe0\xb8\x9f|40", hex("A1D2E1BF") + QByteArray(16, '\0') + hex("2800") + tail,
       "\xe0\xb8\x81\xe0\xb8\xb2\xe0\xb9\x81\xe0\xb8\x9f|40"},  // Thai text in its code page
      {"F|F", QByteArray(32, '\0'), ""},
      {"F|0", QByteArray(32, '\0'), ""},
      {nullptr, QByteArray(32, '\0'), ""},
  };
  for (const auto& c : cases) {
    for (int item : {1, 512}) {
      const QString key = rowKey(item, 3);
      clear(kSection, key);
      if (c.value) set(kSection, key, QString::fromUtf8(c.value));
      const Built b = Build_MiniBarBlock(reader, item);
      ASSERT_TRUE(b.ok()) << b.error.toStdString();
      EXPECT_EQ(show(b.bytes), show(c.block)) << c.value;
      // The key first gets a stale value, so the check sees whether parsing replaced or deleted
      // it.
      WriteKey(outPath, kSection, key, QStringLiteral("old"));
      Get_MiniBarBlock(b.bytes, item, out);
      EXPECT_EQ(got(kSection, key), QString::fromUtf8(c.back)) << (c.value ? c.value : "absent");
    }
  }
}

// A failed build returns no bytes. The price must fit a 16-bit word, so 65536 and -1 overflow, and
// items outside 1 to 512 are rejected.
TEST_F(MiniBarRecordsTest, ItemThatCannotBeSent) {
  const struct {
    int item;
    const char* value;
    const char* error;
  } cases[] = {
      {3, "Cola|65536", "Overflow in the mini-bar items (MiniBar, key 003, field 2): 65536"},
      {3, "Cola|-1", "Overflow in the mini-bar items (MiniBar, key 003, field 2): -1"},
      {0, "", "Index out of range in the mini-bar items: 0"},
      {513, "", "Index out of range in the mini-bar items: 513"},
  };
  for (const auto& c : cases) {
    set(kSection, QStringLiteral("003"), QString::fromUtf8(c.value));
    const Built b = Build_MiniBarBlock(reader, c.item);
    EXPECT_FALSE(b.ok()) << c.value;
    EXPECT_TRUE(b.bytes.isEmpty());
    EXPECT_TRUE(b.error.startsWith(QString::fromUtf8(c.error))) << b.error.toStdString();
  }
}

// Received names lose NUL bytes, control characters, "|" and line breaks, so the key stays one
// line with two fields. A name of zeros reads as F. A reply too short for the price reads the
// price as 0, and 20 zero bytes delete the key.
TEST_F(MiniBarRecordsTest, ReceivedNamesCannotBreakTheKey) {
  const struct {
    QByteArray bytes;
    const char* back;
  } cases[] = {
      {QByteArray("Co\0la", 5) + QByteArray(15, '\0') + hex("0A00"), "Cola|10"},
      {QByteArray("A|B\r\nC\x7f\x01") + QByteArray(12, '\0') + hex("0500"), "ABC|5"},
      {QByteArray(20, '\0') + hex("0F00"), "F|15"},
      {QByteArray(20, '\0'), ""},           // short reply: no name, price 0
      {QByteArray("Cola"), "Cola|0"},       // cut off: the price reads as 0
  };
  for (const auto& c : cases) {
    WriteKey(outPath, kSection, QStringLiteral("007"), QStringLiteral("old"));
    Get_MiniBarBlock(c.bytes, 7, out);
    EXPECT_EQ(got(kSection, QStringLiteral("007")), QString::fromLatin1(c.back)) << show(c.bytes);
  }
  // Item 513 is outside the table, so nothing is written to key 513.
  Get_MiniBarBlock(QByteArray("Cola") + QByteArray(16, '\0') + hex("0100"), 513, out);
  EXPECT_EQ(got(kSection, QStringLiteral("513")), "");
}

}  // namespace
