/*
 * Tests the Assign and Name records. An Assign row is 9 bytes, and F fields go as 0xFF. It holds
 * three bytes of packed number digits, a type byte, and the value as a 16-bit word less one. Then
 * comes field 4 as a byte and field 5 as a word less one; both words are low byte first. A Name
 * row is 15 bytes of text in the Thai code page, padded with zeros. Both builds send only rows up
 * to the section's "Now", and both parsers write Max as 500. A failed Assign build returns no
 * bytes and an error naming the table, section, key and field.
 */
#include "records/NumberRecords.h"

#include "platform/CodePage.h"
#include "RecordFixture.h"
#include "records/FieldRules.h"

using namespace records;
using namespace records::test;

namespace {

const QString kAssign = QStringLiteral("Assign");
const QString kName = QStringLiteral("Name");

// Row keys of both sections are three digits wide, as in "key 042".
QString row(int r) { return rowKey(r, 3); }

class NumberRecordsTest : public RecordFileTest {};

// Now is 3, so rows 1 and 3 are both sent. Each case goes into one row while the other is cleared
// and must stay nine FF bytes. For example, "2005|2|05|0|500" sends 2A A5 00 for the number, then
// type 02, then 5 - 1 = 4 as 04 00, then 00, then 500 - 1 = 499 as F3 01. Blanks around fields are
// trimmed.
TEST_F(NumberRecordsTest, AssignRowsRoundTrip) {
  const struct {
    const char* value;
    QByteArray bytes;
    const char* back;  // nullptr: the key is deleted
  } cases[] = {
      {"123|0|005|1|001", hex("12 30 00 00 04 00 01 00 00"), "123|0|005|1|001"},
      {"2005|2|05|0|500", hex("2A A5 00 02 04 00 00 F3 01"), "2005|2|05|0|500"},
      {"0|5|5|F|F", hex("A0 00 00 05 04 00 FF FF FF"), "0|5|5|F|F"},
      {"123456|3|99|4|002", hex("12 34 56 03 62 00 04 01 00"), "123456|3|99|4|002"},
      {"1234567|7|1|F|F", hex("12 34 56 07 00 00 FF FF FF"), "123456|7|1|F|F"},  // six digits travel
      // An empty number must not shift the fields after it on the way back.
      {"F|2|05|F|F", hex("00 00 00 02 04 00 FF FF FF"), "F|2|05|F|F"},
      {"F|F|F|F|F", hex("00 00 00 FF FF FF FF FF FF"), nullptr},
      {" 77 | 0 | 012 | 2 | 003 ", hex("77 00 00 00 0B 00 02 02 00"), "77|0|012|2|003"},
      {"1|1|32767|254|65535", hex("10 00 00 01 FE 7F FE FE FF"), "1|1|32767|254|65535"},
  };
  set(kAssign, QStringLiteral("Now"), QStringLiteral("3"));
  for (const auto& c : cases) {
    for (int r : {1, 3}) {
      SCOPED_TRACE(std::string(c.value) + " in row " + std::to_string(r));
      clear(kAssign, row(r == 1 ? 3 : 1));
      set(kAssign, row(r), QString::fromLatin1(c.value));
      const Built b = Build_Assign(reader);
      ASSERT_TRUE(b.ok()) << b.error.toStdString();
      ASSERT_EQ(b.bytes.size(), kAssignLength);
      EXPECT_EQ(show(b.bytes.mid((r - 1) * 9, 9)), show(c.bytes));
      EXPECT_EQ(show(b.bytes.mid((r == 1 ? 2 : 0) * 9, 9)), show(hex("FF FF FF FF FF FF FF FF FF")));
      parse(Get_Assign, b.bytes);
      EXPECT_EQ(got(kAssign, QStringLiteral("Max")), "500");
      EXPECT_EQ(got(kAssign, QStringLiteral("Now")), "500");
      EXPECT_EQ(has(kAssign, row(r)), c.back != nullptr);
      if (c.back) {
        EXPECT_EQ(got(kAssign, row(r)), QString::fromLatin1(c.back));
      }
    }
  }
}

// Rows 1 and 2 are set but Now is never above 1, so row 2 always goes as FF. Row 1 is sent only
// when numValue reads Now as at least 1.
TEST_F(NumberRecordsTest, AssignSendsRowsUpToNow) {
  set(kAssign, row(1), QStringLiteral("11|0|001|F|F"));
  set(kAssign, row(2), QStringLiteral("12|0|002|F|F"));
  const QByteArray empty = hex("FF FF FF FF FF FF FF FF FF");
  for (const char* now : std::initializer_list<const char*>{nullptr, "0", "1", " 1", "abc"}) {
    clear(kAssign, QStringLiteral("Now"));
    if (now) set(kAssign, QStringLiteral("Now"), QString::fromLatin1(now));
    const Built b = Build_Assign(reader);
    ASSERT_TRUE(b.ok());
    const bool first = now && numValue(QString::fromLatin1(now)) >= 1;
    EXPECT_EQ(b.bytes.left(9) == empty, !first) << (now ? now : "absent");
    EXPECT_EQ(b.bytes.mid(9, 9), empty) << (now ? now : "absent");  // above "Now"
  }
}

// The digits of field 3 on the way back depend on the type byte. Type 0 pads to three digits,
// types 2 and 3 pad to two, and any other type, 0xFF included, gives the bare number. Row 2 stays
// FF in the record, so it is not written.
TEST_F(NumberRecordsTest, AssignValueDigitsFollowTheType) {
  const struct {
    uchar type;
    const char* back;
  } cases[] = {{0, "005"}, {2, "05"}, {3, "05"}, {1, "5"}, {5, "5"}, {0xFF, "5"}};
  for (const auto& c : cases) {
    QByteArray record(kAssignLength, '\xff');
    record.replace(0, 9, hex("12 30 00 00 04 00 FF FF FF"));
    record[3] = static_cast<char>(c.type);
    parse(Get_Assign, record);
    EXPECT_EQ(GetField(got(kAssign, row(1)), 3), QString::fromLatin1(c.back)) << int(c.type);
    EXPECT_FALSE(has(kAssign, row(2)));
  }
}

// Row 42 is within Now 500, so every case reaches the encoder. The number takes digits only, and
// the type and field 4 must stay below 255. The value must be from 1 to 65535 and field 5 at least
// 1, since both go less one.
TEST_F(NumberRecordsTest, AssignValuesThatDoNotFitStop) {
  const struct {
    const char* value;
    const char* where;
  } cases[] = {
      {"12a|0|001|F|F", "field 1"},
      {"12*|0|001|F|F", "field 1"},  // no code for "*" in a directory number
      {"12|256|001|F|F", "field 2"},
      {"12|255|001|F|F", "field 2"},  // 0xFF would read back as no type
      {"12|0|0|F|F", "field 3"},
      {"12|0|65536|F|F", "field 3"},  // 0xFFFF would read back as no value
      {"12|0|001|255|F", "field 4"},
      {"12|0|001|F|0", "field 5"},
      {"12|0", "field 3"},  // a row without its value
  };
  set(kAssign, QStringLiteral("Now"), QStringLiteral("500"));
  for (const auto& c : cases) {
    set(kAssign, row(42), QString::fromLatin1(c.value));
    const Built b = Build_Assign(reader);
    EXPECT_FALSE(b.ok()) << c.value;
    EXPECT_TRUE(b.bytes.isEmpty());
    EXPECT_TRUE(b.error.contains(QStringLiteral("table 13 (Assign, key 042, ") + QString::fromLatin1(c.where)))
        << c.value << ": " << b.error.toStdString();
  }
}

// Now is 4, so rows 5 and 6 go as zeros. Blanks at both ends are trimmed, and a longer name is cut
// to 15 bytes, as raising Now to 6 shows at the end.
TEST_F(NumberRecordsTest, NamesRoundTrip) {
  const QString thai = QString::fromUtf8("สมชาย ใจดี");
  set(kName, QStringLiteral("Now"), QStringLiteral("4"));
  set(kName, row(1), QStringLiteral("Reception"));
  set(kName, row(3), QStringLiteral("  Sales desk 2  "));
  set(kName, row(4), thai);
  set(kName, row(5), QStringLiteral("above Now"));
  set(kName, row(6), QStringLiteral("A name longer than fifteen"));
  const Built b = Build_Name(reader);
  ASSERT_TRUE(b.ok()) << b.error.toStdString();
  ASSERT_EQ(b.bytes.size(), kNameLength);
  EXPECT_EQ(b.bytes.left(15), QByteArray("Reception\0\0\0\0\0\0", 15));
  EXPECT_EQ(b.bytes.mid(15, 15), QByteArray(15, '\0'));  // absent row
  EXPECT_EQ(b.bytes.mid(30, 15), QByteArray("Sales desk 2\0\0\0", 15));
  EXPECT_EQ(b.bytes.mid(45, 15), platform::toCp874(thai).leftJustified(15, '\0'));
  EXPECT_EQ(b.bytes.mid(60, 30), QByteArray(30, '\0'));  // rows above "Now"

  // On the way back each name ends at its first zero byte, and the Thai text is decoded from the
  // code page.
  parse(Get_Name, b.bytes);
  EXPECT_EQ(got(kName, QStringLiteral("Max")), "500");
  EXPECT_EQ(got(kName, row(1)), "Reception");
  EXPECT_EQ(got(kName, row(3)), "Sales desk 2");
  EXPECT_EQ(got(kName, row(4)), thai);
  EXPECT_TRUE(has(kName, row(2)));  // a row of 0x00 bytes is an empty value
  EXPECT_EQ(got(kName, row(2)), "");

  set(kName, QStringLiteral("Now"), QStringLiteral("6"));
  EXPECT_EQ(Build_Name(reader).bytes.mid(75, 15), QByteArray("A name longer t"));
}

// Only blanks and tabs are trimmed: a no-break space (0xA0) at either end is part of the name.
TEST_F(NumberRecordsTest, NoBreakSpaceAtTheEndsOfANameStays) {
  const QString name = QString::fromUtf8("\u00A0Front desk\u00A0");
  set(kName, QStringLiteral("Now"), QStringLiteral("1"));
  set(kName, row(1), QStringLiteral("\t ") + name + QStringLiteral(" "));
  const Built b = Build_Name(reader);
  ASSERT_TRUE(b.ok()) << b.error.toStdString();
  // In the code page the no-break space is the single byte 0xA0, so each one takes one of the 15
  // places.
  EXPECT_EQ(b.bytes.left(15), QByteArray("\xA0" "Front desk\xA0\0\0\0", 15));
  parse(Get_Name, b.bytes);
  EXPECT_EQ(got(kName, row(1)), name);
}

// The record is blanks except for names in rows 1, 2 and 5. A row of blanks is no name. Now
// becomes the highest row with a name, not the count of names.
TEST_F(NumberRecordsTest, NameCountCoversEveryNamedRow) {
  QByteArray record(kNameLength, ' ');
  record.replace(0, 15, QByteArray("One").leftJustified(15, '\0'));
  record.replace(15, 15, QByteArray("Two").leftJustified(15, '\0'));
  record.replace(60, 15, QByteArray("Five").leftJustified(15, '\0'));
  parse(Get_Name, record);
  EXPECT_EQ(got(kName, QStringLiteral("Now")), "5");  // three names, the last in row 5
  EXPECT_FALSE(has(kName, row(3)));                    // blanks: no name
  EXPECT_FALSE(has(kName, row(500)));
  EXPECT_EQ(got(kName, row(5)), "Five");

  // The next send carries row 5 again.
  for (int r = 1; r <= 5; ++r) set(kName, row(r), got(kName, row(r)));
  set(kName, QStringLiteral("Now"), got(kName, QStringLiteral("Now")));
  EXPECT_EQ(Build_Name(reader).bytes.mid(60, 15), QByteArray("Five").leftJustified(15, '\0'));

  // A record of blanks has no named row, so Now is 0.
  parse(Get_Name, QByteArray(kNameLength, ' '));
  EXPECT_EQ(got(kName, QStringLiteral("Now")), "0");
}

// Row 1 loses its line break, tab, "|" and 0x7F, so "[IP]" stays inside the value and no IP key
// appears in the output. Row 2 ends at its zero byte.
TEST_F(NumberRecordsTest, ReceivedNameCannotBreakTheFile) {
  QByteArray record(kNameLength, '\0');
  record.replace(0, 15, QByteArray("AB\r\n[IP]\tC|D\x7f" "E", 15));
  record.replace(15, 15, QByteArray("XY\0Z", 4));
  parse(Get_Name, record);
  EXPECT_EQ(got(kName, row(1)), "AB[IP]C|DE");
  EXPECT_EQ(got(kName, row(2)), "XY");
  EXPECT_EQ(ReadKey(outPath, QStringLiteral("IP"), QStringLiteral("IP")), "");
}

}  // namespace
