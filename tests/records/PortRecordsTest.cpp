#include "records/PortRecords.h"

#include "RecordFixture.h"

using namespace records;
using namespace records::test;

namespace {

const QString kPorts = QStringLiteral("Port_Def");
const QByteArray kEmptySlot(kPortSlotLength, '\xff');

class PortRecordsTest : public RecordFileTest {
 protected:
  // Slot 1..500 of a built table.
  QByteArray slotOf(const Built& b, int slot = 1) { return b.bytes.mid((slot - 1) * kPortSlotLength, kPortSlotLength); }
};

TEST_F(PortRecordsTest, SlotRoundTrips) {
  const struct {
    const char* row;
    const char* bytes;
    const char* back;
  } cases[] = {
      // Every kind of field; a 14-digit forward number loses its last two digits, and an
      // empty forward field sets its bit with no digits and comes back "F".
      {"3|1|6|2|1|1|007|008|1|123|105||F|12345678901234|10|012|1234|1|2|1|1|2|1",
       "02 00 06 FF FF 01 00 00 06 07 0B 00 2F 00 0A 123000000000 1A5000000000 000000000000 000000000000"
       " 123456789A12 00 1234 01 01 01 01 10 01 FF",
       "3|1|6|2|1|1|007|008|1|123|105|F|F|123456789012|10|012|1234|1|2|1|1|2|1"},
      // Empty fields: type "F" goes as 0x00, voice-mail settings as 0xFF while VM Use is off.
      {"1|2|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F",
       "00 01 00 FF FF FF FF FF FF FF FF FF 00 00 FF 000000000000 000000000000 000000000000 000000000000"
       " 000000000000 00 0000 FF FF FF FF 00 00 FF",
       "1|2|F|F|F|F|F|F|0|F|F|F|F|F|F|F|F|F|F|F|F|0|F"},
      // With VM Use "2" empty voice-mail settings go as 0x00 (group "0", language "1" back);
      // "0" counts as none in the counted fields.
      {"0|0|1|0|0|0|0|0|0|F|F|F|F|F|0|0|F|0|0|F|F|2|0",
       "FF FF 01 FF FF FF FF FF FF FF FF FF 00 00 00 000000000000 000000000000 000000000000 000000000000"
       " 000000000000 00 0000 00 00 00 00 10 00 FF",
       "F|F|1|F|F|F|F|F|0|F|F|F|F|F|0|F|F|0|1|0|0|2|F"},
      // VM Use "3" and "1", the upper ends of the counted fields.
      {"256|256|255|256|256|256|256|256|0|F|F|F|F|F|254|500|F|255|256|2|1|3|F",
       "FF FF FF FF FF FF FF FF FF FF F3 01 00 00 FE 000000000000 000000000000 000000000000 000000000000"
       " 000000000000 00 0000 FF FF 02 01 11 00 FF",
       "F|F|F|F|F|F|F|F|0|F|F|F|F|F|254|500|F|F|F|2|1|3|F"},
  };
  for (const auto& c : cases) {
    set(kPorts, QStringLiteral("001"), QString::fromLatin1(c.row));
    set(kPorts, QStringLiteral("500"), QString::fromLatin1(c.row));
    const Built b = Build_Port_Def(reader);
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    ASSERT_EQ(b.bytes.size(), kPortSlots * kPortSlotLength);
    EXPECT_EQ(show(slotOf(b)), show(hex(c.bytes))) << c.row;
    EXPECT_EQ(slotOf(b, 500), slotOf(b));
    EXPECT_EQ(slotOf(b, 2), kEmptySlot);

      Get_Port_Def(b.bytes, out);
    EXPECT_EQ(got(kPorts, QStringLiteral("Max")), "500");
    EXPECT_EQ(got(kPorts, QStringLiteral("Now")), "500");
    // The last case reads back as F|F|F and is deleted, like the empty slots.
    const QString back = QString::fromLatin1(c.back).startsWith(QLatin1String("F|F|F|")) ? QString() : QString::fromLatin1(c.back);
    EXPECT_EQ(got(kPorts, QStringLiteral("001")), back) << c.row;
    EXPECT_EQ(got(kPorts, QStringLiteral("500")), back) << c.row;
    EXPECT_EQ(got(kPorts, QStringLiteral("002")), "");
  }
}

TEST_F(PortRecordsTest, EmptyFieldKeepsTheLaterFieldsInPlace) {
  // Field 10 is empty: ring time, number and password stay where they are.
  set(kPorts, QStringLiteral("001"), QStringLiteral("3|1|6|2|1|1|007|008|1||F|F|F|F|10|012|12|F|F|F|F|F|F"));
  const Built b = Build_Port_Def(reader);
  ASSERT_TRUE(b.ok()) << b.error.toStdString();
  const QByteArray slot = slotOf(b);
  EXPECT_EQ(show(slot.mid(10, 5)), show(hex("0B 00 03 00 0A")));  // number 012, flags DND + field 10, ring 10
  EXPECT_EQ(show(slot.mid(46, 2)), show(hex("12 00")));

  // An empty field where a number is needed is refused, naming it.
  set(kPorts, QStringLiteral("001"), QStringLiteral("3||6|2|1|1|007|008|1|F|F|F|F|F|10|012|12|F|F|F|F|F|F"));
  const Built bad = Build_Port_Def(reader);
  EXPECT_FALSE(bad.ok());
  EXPECT_TRUE(bad.error.contains(QLatin1String("table 4 (Port_Def, key 001, field 2)"))) << bad.error.toStdString();
}

TEST_F(PortRecordsTest, ValuesThatCannotBeSent) {
  const QString good = QStringLiteral("3|1|6|2|1|1|007|008|1|F|F|F|F|F|10|012|12|F|F|F|F|F|F");
  const struct {
    int field;
    const char* value;
  } cases[] = {
      {1, "00"},         // not a marker of none: 0 - 1
      {4, "x"},          // no number
      {16, "65537"},     // beyond 16 bits
      {9, "2"},          // DND is a switch; 2 would set another field's bit
      {9, "99999999999999999999"},  // nor a number past every integer
      {10, "12*4"},      // a forward number holds digits only
      {17, "1 2"},       // nor blanks inside
      {15, "256"},
      {19, "0.4"},
  };
  for (const auto& c : cases) {
    QStringList f = good.split(QLatin1Char('|'));
    f[c.field - 1] = QString::fromLatin1(c.value);
    set(kPorts, QStringLiteral("123"), f.join(QLatin1Char('|')));
    const Built b = Build_Port_Def(reader);
    EXPECT_FALSE(b.ok()) << c.field << " " << c.value;
    EXPECT_TRUE(b.error.contains(QStringLiteral("key 123, field %1)").arg(c.field))) << b.error.toStdString();
  }
}

TEST_F(PortRecordsTest, BossMarkByExactPortKey) {
  const QString row = QStringLiteral("3|1|6|F|F|F|F|F|0|F|F|F|F|F|F|F|F|F|F|F|F|F|F");
  for (const char* key : {"005", "007", "009"}) set(kPorts, QString::fromLatin1(key), row);
  set(QStringLiteral("BOSS"), QStringLiteral("01"), QStringLiteral("5|001"));  // "5" is not "005"
  set(QStringLiteral("BOSS"), QStringLiteral("03"), QStringLiteral("007|002"));
  set(QStringLiteral("BOSS"), QStringLiteral("07"), QStringLiteral("007|003"));
  set(QStringLiteral("BOSS"), QStringLiteral("20"), QStringLiteral("009|004"));
  set(QStringLiteral("BOSS"), QStringLiteral("04"), QStringLiteral("F|005"));
  const Built b = Build_Port_Def(reader);
  ASSERT_TRUE(b.ok()) << b.error.toStdString();
  EXPECT_EQ(static_cast<uchar>(slotOf(b, 5)[54]), 0xFF);
  EXPECT_EQ(static_cast<uchar>(slotOf(b, 7)[54]), 3);
  EXPECT_EQ(static_cast<uchar>(slotOf(b, 9)[54]), 20);
}

TEST_F(PortRecordsTest, ParserReadsTheFlagBitsAndDeletesEmptySlots) {
  QByteArray data(kPortSlots * kPortSlotLength, '\xff');
  // Slot 1: bits 6 and 7 and the second flag byte set besides DND and field 11.
  QByteArray slot = hex("00 00 02 FF FF FF FF FF FF FF FF FF C5 05 FF 120000000000 340000000000 560000000000"
                        " 780000000000 900000000000 00 FFFF FF FF FF FF FF FF FF");
  data.replace(0, kPortSlotLength, slot);
  // Slot 2: card, channel and type empty (type 0x00), the rest set.
  slot = hex("FF FF 00 FF FF 01 01 01 01 01 01 00 3F 00 10 120000000000 120000000000 120000000000"
             " 120000000000 120000000000 00 1234 01 01 01 01 01 01 FF");
  data.replace(kPortSlotLength, kPortSlotLength, slot);

  WriteKey(outPath, kPorts, QStringLiteral("002"), QStringLiteral("old"));
  WriteKey(outPath, kPorts, QStringLiteral("003"), QStringLiteral("old"));
  Get_Port_Def(data, out);
  EXPECT_EQ(got(kPorts, QStringLiteral("001")), "1|1|2|F|F|F|F|F|1|F|34|F|F|F|F|F|FFFF|F|F|F|F|F|F");
  EXPECT_EQ(got(kPorts, QStringLiteral("002")), "");
  EXPECT_EQ(got(kPorts, QStringLiteral("003")), "");

  // Nothing received at all: every byte reads as 0x00, and the parser still finishes.
  Get_Port_Def(QByteArrayView(), out);
  EXPECT_EQ(got(kPorts, QStringLiteral("500")), "1|1|F|1|1|1|001|001|0|F|F|F|F|F|0|001|F|0|1|0|0|0|F");
}

}  // namespace
