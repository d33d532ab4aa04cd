/*
 * Tests the E1 span map (table 18) and the E1 numbering records. Spans name their end ports by
 * Port_Def row. The fixture therefore fills a port table, and fetch parses it into the output file
 * before the spans. Get_E1Map resolves the received ends against that output port table. Numbering
 * has 12-byte rows, and the parser writes Max as 20.
 */
#include "records/E1Records.h"
#include "records/PortRecords.h"

#include "RecordFixture.h"

using namespace records;
using namespace records::test;

namespace {

const QString kPorts = QStringLiteral("Port_Def");
const QString kMap = QStringLiteral("E1Map");
const QString kNumber = QStringLiteral("E1Number");

// Builds a Port_Def value from card, channel and type, with F or 0 in every remaining field. SetUp
// uses type 6 for the E1 ports and type 2 for the one that is not.
QString port(const char* card, const char* channel, const char* type) {
  return QStringLiteral("%1|%2|%3|F|F|F|F|F|0|F|F|F|F|F|F|F|F|F|F|F|F|F|F").arg(QLatin1String(card), QLatin1String(channel), QLatin1String(type));
}

class E1RecordsTest : public RecordFileTest {
 protected:
  // Ports 001, 002 and 030 sit on card 3, ports 040 and 041 on card 4, and port 050 has no card.
  void SetUp() override {
    set(kPorts, QStringLiteral("001"), port("3", "1", "6"));
    set(kPorts, QStringLiteral("002"), port("3", "2", "6"));
    set(kPorts, QStringLiteral("030"), port("3", "30", "6"));
    set(kPorts, QStringLiteral("040"), port("4", "1", "2"));  // not an E1 port
    set(kPorts, QStringLiteral("041"), port("4", "2", "6"));
    set(kPorts, QStringLiteral("050"), port("F", "1", "6"));
  }
  // Get-all order: the port table first, then the spans.
  void fetch(const QByteArray& spans, bool withPorts = true) {
      // The port table goes through its own build and parse, so the output file holds Port_Def as
      // a fetch of that table leaves it.
      if (withPorts) {
      const Built ports = Build_Port_Def(reader);
      ASSERT_TRUE(ports.ok()) << ports.error.toStdString();
      Get_Port_Def(ports.bytes, out);
    }
    Get_E1Map(spans, out);
  }
};

TEST_F(E1RecordsTest, SpansRoundTripThroughThePortTable) {
  const struct {
    const char* key;
    const char* value;
    const char* bytes;
    const char* back;
  } cases[] = {
      {"01", "001|030|1", "02 00 1D 01", "001|030|1"},
      {"02", "002|030|2", "02 01 1D 10", "002|030|2"},
      {"03", "041|041|3", "03 01 01 11", "041|041|3"},
      {"04", "001|002|0", "02 00 01 00", "001|002|0"},
      {"05", "001|002|F", "02 00 01 00", "001|002|0"},
      {"06", "F|002|1", "FF FF FF FF", "F|F|F"},
      {"07", "001|F|1", "FF FF FF FF", "F|F|F"},
      // A span starting on a port that is no E1 port comes back with "F" for that end.
      {"08", "040|041|1", "03 00 01 01", "F|041|1"},
  };
  QByteArray expected;
  // Each case adds 4 bytes in key order, so the joined hex is the expected first eight rows. A
  // mode of F is sent as 0 and reads back as "0". A missing end turns the whole row into FF bytes,
  // which read back as "F|F|F".
  for (const auto& c : cases) {
    set(kMap, QString::fromLatin1(c.key), QString::fromLatin1(c.value));
    expected += hex(c.bytes);
  }
  // The span map holds ten 4-byte rows.
  expected += QByteArray(8, '\xff');  // rows 09 and 10 absent
  const Built b = Build_E1Map(reader);
  ASSERT_TRUE(b.ok()) << b.error.toStdString();
  EXPECT_EQ(show(b.bytes), show(expected));

  fetch(b.bytes);
  // Max and Now both read 10, even though two of the rows are blank.
  EXPECT_EQ(got(kMap, QStringLiteral("Max")), "10");
  EXPECT_EQ(got(kMap, QStringLiteral("Now")), "10");
  for (const auto& c : cases) EXPECT_EQ(got(kMap, QString::fromLatin1(c.key)), QString::fromLatin1(c.back)) << c.key;
  EXPECT_EQ(got(kMap, QStringLiteral("10")), "F|F|F");
}

TEST_F(E1RecordsTest, ReceivedSpansTheFileDoesNotHold) {
  // Five hand-made spans, followed by 20 FF bytes for rows 06 to 10.
  const QByteArray spans = hex("02 FF 00 00  FF 00 00 00  02 00 1D 05  02 00 1D FF  09 00 00 01") + QByteArray(20, '\xff');
  fetch(spans);
  EXPECT_EQ(got(kMap, QStringLiteral("01")), "F|F|F");
  EXPECT_EQ(got(kMap, QStringLiteral("02")), "F|F|F");
  EXPECT_EQ(got(kMap, QStringLiteral("03")), "001|030|5");  // unknown mode as its number
  EXPECT_EQ(got(kMap, QStringLiteral("04")), "001|030|F");
  EXPECT_EQ(got(kMap, QStringLiteral("05")), "F|F|1");      // card 10 has no ports

  // Without a port table no port is found.
  DeleteSection(outPath, kPorts);
  fetch(spans, false);
  // With the ports gone from the output file, row 03 keeps its mode but loses both of its ends.
  EXPECT_EQ(got(kMap, QStringLiteral("03")), "F|F|5");
}

// The error names table 18 and the field whose port cannot be sent. A port missing from Port_Def
// and a port without a card both count.
TEST_F(E1RecordsTest, SpanOnAPortThatCannotBeSent) {
  const struct {
    const char *value, *where;
  } cases[] = {
      {"099|030|1", "key 02, field 1)"},  // no such port
      {"001|098|1", "key 02, field 2)"},
      {"050|001|1", "key 02, field 1)"},  // the port has no card
  };
  for (const auto& c : cases) {
    set(kMap, QStringLiteral("02"), QString::fromLatin1(c.value));
    const Built b = Build_E1Map(reader);
    EXPECT_FALSE(b.ok()) << c.value;
    EXPECT_TRUE(b.error.contains(QStringLiteral("table 18 (E1Map, ") + QLatin1String(c.where))) << b.error.toStdString();
  }
}

TEST_F(E1RecordsTest, NumberingRoundTrips) {
  const struct {
    const char* value;  // nullptr: key absent
    const char* bytes;
    const char* back;
  } cases[] = {
      {"02|1234*#|4", "12 34 BC 00 00 00 00 00 00 00 04 01", "2|1234*#|4"},
      {"10|F|F", "00 00 00 00 00 00 00 00 00 00 FF 09", "10|F|F"},
      {nullptr, "00 00 00 00 00 00 00 00 00 00 FF FF", "F|F|F"},
      {"0|100|12", "1A A0 00 00 00 00 00 00 00 00 12 FF", "F|100|12"},  // the digit check keeps its two digits
      {"1|123456789012345678901|99", "12 34 56 78 9A 12 34 56 78 9A 99 00", "1|12345678901234567890|99"},
      {"F|#0*|A", "CA B0 00 00 00 00 00 00 00 00 0A FF", "F|#0*|A"},
  };
  // Row 07 starts at 6 * 12. Row 01 is never set and must keep the bytes of an empty row, reading
  // back as "F|F|F". The number is cut to 20 digits, and a first field of 0 reads back as F. The
  // characters * and # in the number and a letter in the third field pass through.
  for (const auto& c : cases) {
    clear(kNumber, QStringLiteral("07"));
    if (c.value) set(kNumber, QStringLiteral("07"), QString::fromLatin1(c.value));
    const Built b = Build_E1Number(reader);
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    EXPECT_EQ(show(b.bytes.mid(6 * 12, 12)), show(hex(c.bytes))) << (c.value ? c.value : "absent");
    EXPECT_EQ(show(b.bytes.left(12)), show(hex("00 00 00 00 00 00 00 00 00 00 FF FF")));
    Get_E1Number(b.bytes, out);
    EXPECT_EQ(got(kNumber, QStringLiteral("07")), QString::fromLatin1(c.back)) << (c.value ? c.value : "absent");
    EXPECT_EQ(got(kNumber, QStringLiteral("01")), "F|F|F");
    EXPECT_EQ(got(kNumber, QStringLiteral("Max")), "20");
  }

  // A number that ends at once is "F", never an empty field that would move the digit check.
  Get_E1Number(hex("00 12 00 00 00 00 00 00 00 00 04 00"), out);
  EXPECT_EQ(got(kNumber, QStringLiteral("01")), "1|F|4");

  // Each value breaks one rule: a letter inside the number, a three-digit third field, a negative
  // first field, and a blank inside the number.
  for (const char* value : {"1|12x4|4", "1|123|123", "-1|123|1", "1|1 2|1"}) {
    set(kNumber, QStringLiteral("07"), QString::fromLatin1(value));
    const Built b = Build_E1Number(reader);
    EXPECT_FALSE(b.ok()) << value;
    EXPECT_TRUE(b.error.contains(QLatin1String("E1Number, key 07"))) << b.error.toStdString();
  }
}

}  // namespace
