/*
 * Builds the route records from the Route_Map_Digit, Route_List and Route sections of a
 * configuration file, then parses the bytes back. It checks the exact bytes at known row offsets
 * and the text each row reads back as. Each table has a fixed number of fixed-width rows, so key
 * NNN starts at (NNN - 1) times the row width. In the map and route tables, an absent key builds
 * as a filler row, and parsing a filler row deletes the key from the output file. A build that
 * meets a value out of range returns no bytes and an error naming the section, key and field.
 */
#include "records/RouteRecords.h"

#include "RecordFixture.h"
#include "records/FieldRules.h"

using namespace records;
using namespace records::test;

namespace {

const QString kMap = QStringLiteral("Route_Map_Digit");
const QString kList = QStringLiteral("Route_List");
const QString kRoute = QStringLiteral("Route");

// Pads the hex bytes of a dialled pattern with zeros to the 20-byte pattern field of a map row;
// pattern("39") gives 0x39 followed by 19 zero bytes.
QByteArray pattern(const char* text) {
  QByteArray p = hex(text);
  p.append(20 - p.size(), '\0');
  return p;
}

using RouteMapTest = RecordFileTest;

TEST_F(RouteMapTest, EmptySectionSendsEmptyRowsAndReadsBackNothing) {
  const Built v1 = Build_Route_Map_Digit_V1(reader);
  const Built v2 = Build_Route_Map_Digit_V2(reader);
  const Built limits = Build_Route_TimeLimit(reader);
  ASSERT_TRUE(v1.ok() && v2.ok() && limits.ok());
  // An empty section still yields all 200 rows: a zero pattern, then 0xFF in each remaining byte,
  // making 22 bytes a row in the first layout and 23 in the second.
  EXPECT_EQ(v1.bytes, repeat("0000000000000000000000000000000000000000 FFFF", 200));
  EXPECT_EQ(v2.bytes, repeat("0000000000000000000000000000000000000000 FFFFFF", 200));
  EXPECT_EQ(limits.bytes, QByteArray(200, '\xff'));

  set(kMap, "001", "stale");
  // Parsing rows with an empty pattern removes the stale key instead of leaving the old value,
  // while Max still reports 200.
  parse(Get_Route_Map_Digit_V2, v2.bytes);
  parse(Get_Route_TimeLimit, limits.bytes);
  EXPECT_EQ(got(kMap, "Max"), "200");
  EXPECT_FALSE(has(kMap, "001"));
}

TEST_F(RouteMapTest, RowsRoundTripInBothLayouts) {
  // Each case gives the layout (second picks V2), the key text, the expected row and the read-back
  // text. Field 3 mostly goes out one less (05 as 0x04, 50 as 0x31), but 101 goes out as 0x65 and
  // 0 as 0xFF. The second layout sends * and # as 0x3B and 0x3C.
  const struct {
    bool second;
    const char* value;
    QByteArray row;
    const char* back;
  } cases[] = {
      {false, "*12#|1|05", pattern("2A 31 32 23") + hex("01 04"), "*12#|1|05"},
      {true, "*12#|1|05|0", pattern("3B 31 32 3C") + hex("01 04 00"), "*12#|1|05|0"},
      {false, "9|0|5", pattern("39") + hex("00 04"), "9|0|05"},
      {true, "9|F|101|1", pattern("39") + hex("FF 65 01"), "9|F|101|1"},
      {true, "9|1|0|F", pattern("39") + hex("01 FF FF"), "9|1|F|F"},
      {false, "F|1|F", pattern("") + hex("01 FF"), "F|1|F"},
      {true, "F|1|F|F", pattern("") + hex("01 FF FF"), "F|1|F|F"},
      {true, "XN-1234567890123456789012|1|50|0", QByteArray("XN-12345678901234567") + hex("01 31 00"),
       "XN-12345678901234567|1|50|0"},
      {true, "  8x  |1|02|1", pattern("38 78 20 20") + hex("01 01 01"), "8x|1|02|1"},
      // A no-break space (0xA0) is a character of the row, not a blank.
      {true, "\u00A08x\u00A0|1|02|1", pattern("A0 38 78 A0") + hex("01 01 01"), "\u00A08x\u00A0|1|02|1"},
      {true, "\u00A0|1|02|1", pattern("A0") + hex("01 01 01"), "\u00A0|1|02|1"},
  };
  // Every case writes key 007, so its row starts at 6 times the row length: byte 132 in the first
  // layout and byte 138 in the second.
  for (const auto& c : cases) {
    set(kMap, "007", s(c.value));
    const Built b = c.second ? Build_Route_Map_Digit_V2(reader) : Build_Route_Map_Digit_V1(reader);
    ASSERT_TRUE(b.ok()) << c.value << ": " << b.error.toStdString();
    const int len = c.second ? 23 : 22;
    ASSERT_EQ(b.bytes.size(), 200 * len);
    EXPECT_EQ(b.bytes.mid(6 * len, len).toHex(' '), c.row.toHex(' ')) << c.value;
    if (c.second) parse(Get_Route_Map_Digit_V2, b.bytes);
    else parse(Get_Route_Map_Digit_V1, b.bytes);
    // The read-back text differs where the build changed it: surrounding blanks trimmed, the
    // pattern cut to 20 bytes, field 3 shown with two digits, and a field 3 of 0 returning as F.
    EXPECT_EQ(got(kMap, "007"), s(c.back)) << c.value;
  }
}

// Received patterns lose any zero, |, CR or LF byte and their surrounding blanks, so the rest
// still fits one key=value line with its | fields.
TEST_F(RouteMapTest, ReceivedPatternsKeepTheirRecordIntact) {
  const struct {
    QByteArray pattern;
    const char* back;
  } cases[] = {
      {pattern("31 00 32"), "12|1|F"},                   // a zero byte does not end the text
      {pattern("31 7C 32"), "12|1|F"},                   // "|" would add a field
      {pattern("31 0D 0A 5B 41 5D 32"), "1[A]2|1|F"},    // a line break would add a line to the file
      {pattern("20 20 3B 20"), ";|1|F"},                 // 0x3B is itself in the first layout
  };
  for (const auto& c : cases) {
    QByteArray record = repeat("0000000000000000000000000000000000000000 FFFF", 200);
    // Row 001 is the first 22 bytes: the pattern, then 0x01 for field 2 and 0xFF for field 3,
    // which reads back as F.
    record.replace(0, 22, c.pattern + hex("01 FF"));
    parse(Get_Route_Map_Digit_V1, record);
    EXPECT_EQ(got(kMap, "001"), s(c.back)) << c.pattern.toHex(' ').constData();
  }
}

// The time limit record holds one byte a row and fills field 5 of rows the map parse already
// wrote. A present row whose limit is F or missing is sent as 0, 255 as 0xFF, and an absent row as
// 0xFF, so keys 001 to 005 give 1E 00 00 FF FF.
TEST_F(RouteMapTest, TimeLimitsCompleteTheRowsOfTheMap) {
  set(kMap, "001", "123|1|03|0|30");
  set(kMap, "002", "456|0|101|1|F");
  set(kMap, "003", "789|0|101|1");
  set(kMap, "004", "F|1|F|F|255");
  const Built map = Build_Route_Map_Digit_V2(reader);
  const Built limits = Build_Route_TimeLimit(reader);
  ASSERT_TRUE(map.ok() && limits.ok());
  EXPECT_EQ(limits.bytes.left(5), hex("1E 00 00 FF FF"));

  parse(Get_Route_Map_Digit_V2, map.bytes);
  parse(Get_Route_TimeLimit, limits.bytes);
  EXPECT_EQ(got(kMap, "001"), "123|1|03|0|30");
  EXPECT_EQ(got(kMap, "002"), "456|0|101|1|0");
  EXPECT_EQ(got(kMap, "003"), "789|0|101|1|0");
  EXPECT_EQ(got(kMap, "004"), "F|1|F|F|255");
  EXPECT_FALSE(has(kMap, "005"));  // its byte 0xFF is dropped

  // A second pass replaces the limit instead of adding a field.
  parse(Get_Route_TimeLimit, hex("07"));
  // A one-byte record sets field 5 of row 001 to 7, written without a leading zero.
  EXPECT_EQ(got(kMap, "001"), "123|1|03|0|7");

  // Rows of the first layout have no release CO: the limit still lands in field 5.
  parse(Get_Route_Map_Digit_V1, Build_Route_Map_Digit_V1(reader).bytes);
  parse(Get_Route_TimeLimit, limits.bytes);
  // The V1 parse left 001 with three fields, so F is put in as field 4 ahead of the limit.
  EXPECT_EQ(got(kMap, "001"), "123|1|03|F|30");
}

// Field 5 is checked only by the time limit build; x in field 3 fails because it counts as 0 and
// is sent one less.
TEST_F(RouteMapTest, ValuesOutOfRangeStopTheBuild) {
  const struct {
    const char* value;
    bool timeLimit;
    const char* where;
  } cases[] = {
      {"1|256|01|0|5", false, "key 004, field 2"},
      {"1|1|x|0|5", false, "key 004, field 3"},     // not a route list key: 0 - 1
      {"1|1|257|0|5", false, "key 004, field 3"},
      {"1|1|01|-1|5", false, "key 004, field 4"},
      {"1|1|01|0|256", true, "key 004, field 5"},
  };
  for (const auto& c : cases) {
    set(kMap, "004", s(c.value));
    const Built b = c.timeLimit ? Build_Route_TimeLimit(reader) : Build_Route_Map_Digit_V2(reader);
    EXPECT_FALSE(b.ok()) << c.value;
    EXPECT_TRUE(b.bytes.isEmpty());
    EXPECT_TRUE(b.error.contains(QStringLiteral("Route_Map_Digit"))) << b.error.toStdString();
    EXPECT_TRUE(b.error.contains(QLatin1String(c.where))) << b.error.toStdString();
  }
}

using RouteListTest = RecordFileTest;

// Route list keys 01 to 50 each hold a 16-bit little-endian value sent one less, so 4 becomes
// 0x0003 and 201 becomes 0x00C8. Parsing adds one back, so 0xFFFF reads as 0.
TEST_F(RouteListTest, ListEndsRoundTrip) {
  set(kList, "01", "4");
  set(kList, "02", "4");
  for (int i = 3; i <= 49; ++i) set(kList, rowKey(i, 2), "6");
  set(kList, "50", "201");
  const Built b = Build_Route_List(reader);
  ASSERT_TRUE(b.ok()) << b.error.toStdString();
  EXPECT_EQ(b.bytes.left(8), hex("0300 0300 0500 0500"));
  EXPECT_EQ(b.bytes.right(2), hex("C800"));
  parse(Get_Route_List, b.bytes);
  EXPECT_EQ(got(kList, "Max"), "50");
  EXPECT_EQ(got(kList, "02"), "4");
  EXPECT_EQ(got(kList, "03"), "6");
  EXPECT_EQ(got(kList, "50"), "201");

  set(kList, "01", "0");
  clear(kList, "02");
  // A value of 0 and a cleared key both build as 0x0000.
  EXPECT_EQ(Build_Route_List(reader).bytes.left(4), hex("0000 0000"));

  parse(Get_Route_List, hex("0000 FFFF"));
  EXPECT_EQ(got(kList, "01"), "1");
  EXPECT_EQ(got(kList, "02"), "0");
  EXPECT_EQ(got(kList, "03"), "1");  // past the bytes that arrived: 0x0000

  set(kList, "07", "202");  // one past the last of 200 route rows is the most a list can end at
  const Built over = Build_Route_List(reader);
  EXPECT_FALSE(over.ok());
  EXPECT_TRUE(over.error.contains(QStringLiteral("Route_List, key 07"))) << over.error.toStdString();
}

using RouteTest = RecordFileTest;

// A 49-byte route row holds, in order: fields 1 and 3 sent one less, field 2 as given, fields 4
// and 5 as one BCD byte each, fields 6 and 7 as two BCD bytes each, and fields 8 and 9 as 20-byte
// texts. F gives 0xFF bytes or an all-zero text.
TEST_F(RouteTest, RowsRoundTrip) {
  const QByteArray twentyZeros(20, '\0');
  const struct {
    const char* value;
    QByteArray row;
    const char* back;
  } cases[] = {
      {"05|2|1|25|12|0830|1730|9|F", hex("04 02 00 25 12 08 30 17 30 39") + QByteArray(19, '\0') + twentyZeros,
       "05|2|1|25|12|0830|1730|9|F"},
      {"1|F|0|5|F|0905|F|*9#|12P3", hex("00 FF FF 05 FF 09 05 FF FF 2A 39 23") + QByteArray(17, '\0') +
       hex("31 32 50 33") + QByteArray(16, '\0'), "01|F|0|5|F|0905|F|*9#|12P3"},
      {"32|3|7|31|12|830|2359|F|F", hex("1F 03 06 31 12 83 30 23 59") + twentyZeros + twentyZeros,
       "32|3|7|31|12|8330|2359|F|F"},
  };
  // Key 010 is row 9, at byte 441. The third case shows a three-digit time, 830, going out as 83
  // 30 and reading back as 8330.
  for (const auto& c : cases) {
    set(kRoute, "010", s(c.value));
    const Built b = Build_Route(reader);
    ASSERT_TRUE(b.ok()) << c.value << ": " << b.error.toStdString();
    ASSERT_EQ(b.bytes.size(), 9800);
    EXPECT_EQ(b.bytes.mid(9 * 49, 49).toHex(' '), c.row.toHex(' ')) << c.value;
    parse(Get_Route, b.bytes);
    EXPECT_EQ(got(kRoute, "010"), s(c.back)) << c.value;
  }
  EXPECT_EQ(got(kRoute, "Max"), "200");
}

// A group byte of 0xFF marks an empty row. An absent key builds as nine 0xFF bytes and 40 zeros,
// and parsing deletes the key whatever its other bytes hold.
TEST_F(RouteTest, EmptyAndReceivedRows) {
  set(kRoute, "001", "F|1|2|3|4|0000|0000|5|6");
  const Built b = Build_Route(reader);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.bytes.at(0), '\xff');
  EXPECT_EQ(b.bytes.mid(49, 49), hex("FFFFFFFFFFFFFFFFFF") + QByteArray(40, '\0'));  // absent row
  set(kRoute, "002", "stale");
  parse(Get_Route, b.bytes);
  EXPECT_FALSE(has(kRoute, "001"));  // group 0xFF: deleted whatever the rest holds
  EXPECT_FALSE(has(kRoute, "002"));

  // One received row: 0xFF in field 3 reads as 0, 08 FF in field 6 gives F, and field 7 shows its
  // bytes as hex. The text of field 8 loses its zero, | and line feed bytes, and an all-blank
  // field 9 reads as F.
  QByteArray row = hex("00 01 FF 05 FF 08 FF 0A 3B 31 00 32 7C 0A 33") + QByteArray(14, '\0') +
                   hex("20 20") + QByteArray(18, '\0');
  parse(Get_Route, row);
  EXPECT_EQ(got(kRoute, "001"), "01|1|0|5|F|F|0A3B|123|F");
}

// Field 4 is a single BCD byte, so three digits do not fit; x is refused in fields 1 and 3.
TEST_F(RouteTest, ValuesOutOfRangeStopTheBuild) {
  const struct {
    const char* value;
    const char* where;
  } cases[] = {
      {"x|1|1|1|1|0800|0900|F|F", "field 1"},
      {"01|256|1|1|1|0800|0900|F|F", "field 2"},
      {"01|1|1|123|1|0800|0900|F|F", "field 4"},
      {"01|1|x|1|1|0800|0900|F|F", "field 3"},
  };
  for (const auto& c : cases) {
    set(kRoute, "123", s(c.value));
    const Built b = Build_Route(reader);
    EXPECT_FALSE(b.ok()) << c.value;
    EXPECT_TRUE(b.error.contains(QStringLiteral("Route, key 123, ") + QLatin1String(c.where))) << b.error.toStdString();
  }
}

}  // namespace
