/*
 * Tests three link records built from the reader's values: RunScript, TblRoute and IP. The first
 * two are also parsed back into the output. RunScript is seven 16-bit words followed by 26 bytes
 * of 0xFF. TblRoute is two head bytes followed by sixteen one-byte entries. IP is two MAC bytes
 * followed by four address bytes. Each test compares the exact bytes and, where a parser is
 * called, the values it writes.
 */
#include "records/LinkRecords.h"

#include "RecordFixture.h"

using namespace records;
using namespace records::test;

namespace {

const QString kScript = QStringLiteral("RunScript");
const QString kLink = QStringLiteral("TblRoute");
const QString kIP = QStringLiteral("IP");

class LinkRecordsTest : public RecordFileTest {};

// Each word holds the value less one, low byte first: 1 is 0000 and 510 is 0x01FD. F, 0, 000 and
// missing fields all go as FFFF and come back as F, and a trailing "|" adds no field. Parsing
// writes all seven fields as bare numbers, without leading zeros.
TEST_F(LinkRecordsTest, RunScriptRoundTrips) {
  const QByteArray fill(26, '\xff');
  const struct {
    const char* value;  // nullptr: key absent
    QByteArray bytes;
    const char* back;
  } cases[] = {
      {"001|002|003|004|005|006|007|", hex("0000 0100 0200 0300 0400 0500 0600") + fill, "1|2|3|4|5|6|7"},
      {"510|F|0|000|1|2", hex("FD01 FFFF FFFF FFFF 0000 0100 FFFF") + fill, "510|F|F|F|1|2|F"},
      {nullptr, QByteArray(40, '\xff'), "F|F|F|F|F|F|F"},
  };
  for (const auto& c : cases) {
    clear(kScript, QStringLiteral("Data"));
    if (c.value) set(kScript, QStringLiteral("Data"), QString::fromLatin1(c.value));
    const Built b = Build_RunScript(reader);
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    EXPECT_EQ(show(b.bytes), show(c.bytes));
    Get_RunScript(b.bytes, out);
    EXPECT_EQ(got(kScript, QStringLiteral("Data")), QString::fromLatin1(c.back));
  }

  set(kScript, QStringLiteral("Data"), QStringLiteral("1|65537"));
  const Built b = Build_RunScript(reader);
  EXPECT_FALSE(b.ok());
  EXPECT_TRUE(b.error.contains(QLatin1String("key Data, field 2"))) << b.error.toStdString();
}

// Each entry byte holds the device in the high nibble and the card in the low one, so "3|1" is
// 0x13 and "12|0" is 0x0C. "F|F" sends 00. Keys 08 to 15 are never set and send 0x10. Parsing
// writes cards as decimal numbers.
TEST_F(LinkRecordsTest, LinkTableRoundTrips) {
  set(kLink, QStringLiteral("PID"), QStringLiteral("3"));
  set(kLink, QStringLiteral("GW"), QStringLiteral("0"));
  set(kLink, QStringLiteral("01"), QStringLiteral("3|1"));
  set(kLink, QStringLiteral("02"), QStringLiteral("12|0"));  // cards above 9 keep their number
  // Cards 10 to 15 written as hexadecimal letters (files received by older versions) are the
  // same cards; "F" beside no device is an entry not in use.
  set(kLink, QStringLiteral("03"), QStringLiteral("F|1"));
  set(kLink, QStringLiteral("04"), QStringLiteral("a|0"));
  set(kLink, QStringLiteral("05"), QStringLiteral("E|1"));
  set(kLink, QStringLiteral("06"), QStringLiteral("F|F"));
  set(kLink, QStringLiteral("07"), QStringLiteral("0|1"));
  set(kLink, QStringLiteral("16"), QStringLiteral("15|1"));
  const Built b = Build_TblRoute(reader);
  ASSERT_TRUE(b.ok()) << b.error.toStdString();
  EXPECT_EQ(show(b.bytes), show(hex("03 01 13 0C 1F 0A 1E 00 10 10 10 10 10 10 10 10 10 1F")));

  Get_TblRoute(b.bytes, out);
  const struct {
    const char *key, *value;
  } back[] = {{"PID", "3"}, {"GW", "1"}, {"01", "3|1"}, {"02", "12|0"}, {"03", "15|1"}, {"04", "10|0"},
              {"05", "14|1"}, {"06", "0|0"},  {"07", "0|1"},  {"08", "0|1"}, {"16", "15|1"}};
  for (const auto& k : back) EXPECT_EQ(got(kLink, QString::fromLatin1(k.key)), QString::fromLatin1(k.value)) << k.key;
}

// PID is the head byte at offset 0 and GW the one at offset 1; an empty value goes as 0.
TEST_F(LinkRecordsTest, LinkTableHeadValues) {
  const struct {
    const char *pid, *gw;
    const char* bytes;  // offsets 0 and 1
    const char *pidBack, *gwBack;
  } cases[] = {
      {"", "", "00 00", "0", "0"},
      {"14", "15", "0E 0F", "14", "15"},
      {"15", "16", "0F 10", "0", "0"},  // outside what the exchange accepts: read back as 0
      {"0", "300", "00 01", "0", "1"},
  };
  for (const auto& c : cases) {
    set(kLink, QStringLiteral("PID"), QString::fromLatin1(c.pid));
    set(kLink, QStringLiteral("GW"), QString::fromLatin1(c.gw));
    const Built b = Build_TblRoute(reader);
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    EXPECT_EQ(show(b.bytes.left(2)), show(hex(c.bytes))) << c.pid << "/" << c.gw;
    Get_TblRoute(b.bytes, out);
    EXPECT_EQ(got(kLink, QStringLiteral("PID")), QString::fromLatin1(c.pidBack));
    EXPECT_EQ(got(kLink, QStringLiteral("GW")), QString::fromLatin1(c.gwBack));
  }
}

// The card and the device each have one nibble, so 16 and -1 stop the build on key 05.
TEST_F(LinkRecordsTest, LinkEntryOutsideItsHalfByteStopsTheBuild) {
  for (const char* entry : {"16|0", "3|16", "-1|0"}) {
    set(kLink, QStringLiteral("05"), QString::fromLatin1(entry));
    const Built b = Build_TblRoute(reader);
    EXPECT_FALSE(b.ok()) << entry;
    EXPECT_TRUE(b.error.contains(QLatin1String("TblRoute, key 05"))) << b.error.toStdString();
  }
}

// The two MAC fields are hexadecimal and go in reverse order ("1A|2B" sends 2B 1A). The four
// address fields are decimal bytes in order. A field above 0xFF stops the build and leaves no
// bytes.
TEST_F(LinkRecordsTest, NetworkAddress) {
  const struct {
    const char *mac, *ip;
    bool ok;
    const char* bytes;
  } cases[] = {
      {"1A|2B|", "192|168|1|20|", true, "2B 1A C0 A8 01 14"},
      {"", "", true, "00 00 00 00 00 00"},
      {"FE|0|", "", true, "00 FE 00 00 00 00"},
      {"", "10|0|0|256|", false, ""},
      {"1FF|0|", "", false, ""},
  };
  for (const auto& c : cases) {
    set(kIP, QStringLiteral("MAC"), QString::fromLatin1(c.mac));
    set(kIP, QStringLiteral("IP"), QString::fromLatin1(c.ip));
    const Built b = Build_IP(reader);
    EXPECT_EQ(b.ok(), c.ok) << c.mac << " " << c.ip;
    EXPECT_EQ(show(b.bytes), show(hex(c.bytes))) << c.mac << " " << c.ip;
  }
}

}  // namespace
