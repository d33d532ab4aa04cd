/*
 * Tests two record tables: the bytes built from the reader's values, and the values the parser
 * gives back. Incoming_List has 50 rows of 7 bytes (350 bytes) and DIDRedirect has 400 rows of 7
 * bytes (2800 bytes). Each case sets one section key, calls the Build function and checks that
 * row's bytes at its offset. It then parses the record and reads the key again, so a case fails on
 * either the sent bytes or the returned value. A value that cannot be encoded makes the build
 * fail, with an error naming the section, the key and the field.
 */
#include "records/IncomingRecords.h"

#include "RecordFixture.h"

using namespace records;
using namespace records::test;

namespace {

const QString kIncoming = QStringLiteral("Incoming_List");
const QString kDid = QStringLiteral("DIDRedirect");

using IncomingListTest = RecordFileTest;

// With no Incoming_List keys, every byte is 0xFF. Parsing that record writes Max and Now as 50 and
// leaves no row 01, even though one was set, so an all-empty row is read as no entry.
TEST_F(IncomingListTest, EmptySectionSendsAllFF) {
  const Built b = Build_Incoming_List(reader);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.bytes, QByteArray(350, '\xff'));
  set(kIncoming, "01", "stale");
  parse(Get_Incoming_List, b.bytes);
  EXPECT_EQ(got(kIncoming, "Max"), "50");
  EXPECT_EQ(got(kIncoming, "Now"), "50");
  EXPECT_FALSE(has(kIncoming, "01"));
}

// Row 03 starts at byte 14, two 7-byte rows in. The first field is not carried in the row: for key
// 03 it comes back as "Incom3", except when every field is F. The fifth field travels as one byte,
// so 30 becomes 0x1E, 254 becomes 0xFE and F becomes 0xFF.
TEST_F(IncomingListTest, ListsRoundTrip) {
  const struct {
    const char* value;
    QByteArray row;
    const char* back;
  } cases[] = {
      {"Sales|1000|012|3000|30", hex("01A0 0B00 00E0 1E"), "Incom3|1000|012|3000|30"},
      // The kind codes count in every destination, as the incoming lists window offers them.
      {"x|2000|2000|2000|F", hex("01B0 01B0 01B0 FF"), "Incom3|2000|2000|2000|F"},
      {"x|3000|1000|001|254", hex("00E0 01A0 0000 FE"), "Incom3|3000|1000|001|254"},
      {"x|0|F|500|0", hex("FFFF FFFF F301 00"), "Incom3|F|F|500|0"},
      {"x| 005 |F|F|F", hex("0400 FFFF FFFF FF"), "Incom3|005|F|F|F"},
      {"F|F|F|F|20", hex("FFFF FFFF FFFF 14"), "F|F|F|F|20"},
  };
  for (const auto& c : cases) {
    set(kIncoming, "03", s(c.value));
    const Built b = Build_Incoming_List(reader);
    ASSERT_TRUE(b.ok()) << c.value << ": " << b.error.toStdString();
    EXPECT_EQ(b.bytes.mid(14, 7).toHex(' '), c.row.toHex(' ')) << c.value;
    parse(Get_Incoming_List, b.bytes);
    EXPECT_EQ(got(kIncoming, "03"), s(c.back)) << c.value;
  }
  set(kIncoming, "03", "F|F|F|F|F");
  parse(Get_Incoming_List, Build_Incoming_List(reader).bytes);
  EXPECT_FALSE(has(kIncoming, "03"));
}

// Key 09 carries each bad value, and the error text must name both that key and the field that
// failed.
TEST_F(IncomingListTest, ValuesOutOfRangeStopTheBuild) {
  const struct {
    const char* value;
    const char* where;
  } cases[] = {
      {"x|1000|x|F|F", "key 09, field 3"},      // not an Assign key: 0 - 1
      {"x|65537|F|F|F", "key 09, field 2"},
      {"x|F|F|F|255.6", "key 09, field 5"},
      {"x|F|F|F|-1", "key 09, field 5"},
  };
  for (const auto& c : cases) {
    set(kIncoming, "09", s(c.value));
    const Built b = Build_Incoming_List(reader);
    EXPECT_FALSE(b.ok()) << c.value;
    EXPECT_TRUE(b.error.contains(QStringLiteral("Incoming_List, ") + QLatin1String(c.where))) << b.error.toStdString();
  }
}

using DidTest = RecordFileTest;

// Key 100 is row 100, so its bytes start at 99 * 7. Fields 2 and 3 go as 16-bit words, low byte
// first (2000 is D0 07). Field 1 goes as one byte, one lower (1 is 00, 255 is FE). Fields 4 and 5
// share the final word: type 0 holds the value less one (40960 gives 0x9FFF), and type 1 holds
// 0xA000 plus the value less one (4096 gives 0xAFFF). Types 2, 3 and 4 give 0xB000, 0xC000 and
// 0xD000. Type 0 or 1 without a value, or an unknown type, sends 0xFFFF and comes back as F.
TEST_F(DidTest, RowsRoundTrip) {
  const struct {
    const char* value;
    QByteArray row;
    const char* back;
  } cases[] = {
      {"1|2000|2099|0|015", hex("D007 3308 00 0E00"), "1|2000|2099|0|015"},
      {"2|100|199|1|05", hex("6400 C700 01 04A0"), "2|100|199|1|05"},
      {"F|5|5|3|F", hex("0500 0500 FF 00C0"), "F|5|5|3|F"},
      {"3|0|65279|2|F", hex("0000 FFFE 02 00B0"), "3|0|65279|2|F"},
      {"255|1|1|4|F", hex("0100 0100 FE 00D0"), "255|1|1|4|F"},
      {"1|1|1|0|F", hex("0100 0100 00 FFFF"), "1|1|1|F|F"},
      {"1|1|1|1|F", hex("0100 0100 00 FFFF"), "1|1|1|F|F"},
      {"1|1|1|9|F", hex("0100 0100 00 FFFF"), "1|1|1|F|F"},
      {"1|1|1|0|40960", hex("0100 0100 00 FF9F"), "1|1|1|0|40960"},
      {"1|1|1|1|4096", hex("0100 0100 00 FFAF"), "1|1|1|1|4096"},
      {"0|F|F|F|F", hex("FFFF FFFF FF FFFF"), nullptr},
  };
  for (const auto& c : cases) {
    set(kDid, "100", s(c.value));
    const Built b = Build_DIDRedirect(reader);
    ASSERT_TRUE(b.ok()) << c.value << ": " << b.error.toStdString();
    ASSERT_EQ(b.bytes.size(), 2800);
    EXPECT_EQ(b.bytes.mid(99 * 7, 7).toHex(' '), c.row.toHex(' ')) << c.value;
    parse(Get_DIDRedirect, b.bytes);
    // A first field of 0 makes the whole row 0xFF, so the key is gone after parsing.
    if (c.back) EXPECT_EQ(got(kDid, "100"), s(c.back)) << c.value;
    else EXPECT_FALSE(has(kDid, "100")) << c.value;
  }
  // Parsing the DIDRedirect record writes 400 as Max.
  EXPECT_EQ(got(kDid, "Max"), "400");
  // Once key 100 is cleared no row is left, so the whole record is 0xFF.
  clear(kDid, "100");
  EXPECT_EQ(Build_DIDRedirect(reader).bytes, QByteArray(2800, '\xff'));
}

// Each row is parsed as the first row, key 001. The high nibble of the map word picks the type.
// 0xAFFF is type 1 with 0xFFF + 1 = 4096, 0xD123 is type 4 with no value, and 0x12FF, whose nibble
// is below 0xA, is type 0 with 0x12FF + 1 = 4864.
TEST_F(DidTest, ReceivedMapWords) {
  const struct {
    QByteArray row;
    const char* back;
  } cases[] = {
      {hex("FFFF FFFF FF FFAF"), "F|F|F|1|4096"},
      {hex("FFFF FFFF FF 23D1"), "F|F|F|4|F"},
      {hex("FFFF FFFF FF FF12"), "F|F|F|0|4864"},
      {hex("12FF 00FF FF 12FF"), nullptr},  // a high byte of 0xFF is none
      {hex("FFFF FFFF 00 FFFF"), "1|F|F|F|F"},
  };
  for (const auto& c : cases) {
    parse(Get_DIDRedirect, c.row);
    if (c.back) EXPECT_EQ(got(kDid, "001"), s(c.back)) << c.row.toHex(' ').constData();
    else EXPECT_FALSE(has(kDid, "001")) << c.row.toHex(' ').constData();
  }
}

// Key 017 carries each value. With one taken away, the last three cases would encode as 0xFF,
// 0xA000 and 0xB000.
TEST_F(DidTest, ValuesOutOfRangeStopTheBuild) {
  const struct {
    const char* value;
    const char* where;
  } cases[] = {
      {"1|65536|1|0|001", "field 2"},
      {"1|1|-1|0|001", "field 3"},
      {"256|1|1|0|001", "field 1"},        // 0xFF would read back as no E1 row
      {"1|1|1|0|40961", "field 5"},        // would read back as a route list
      {"1|1|1|1|4097", "field 5"},         // would read back as another map type
  };
  for (const auto& c : cases) {
    set(kDid, "017", s(c.value));
    const Built b = Build_DIDRedirect(reader);
    EXPECT_FALSE(b.ok()) << c.value;
    EXPECT_TRUE(b.error.contains(QStringLiteral("DIDRedirect, key 017, ") + QLatin1String(c.where)))
        << b.error.toStdString();
  }
}

}  // namespace
