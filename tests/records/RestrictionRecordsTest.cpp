/*
 * Round-trips the class-of-restriction records and their group record through build and parse. A
 * class record starts with twenty little-endian 16-bit end offsets, one per class, counted into a
 * pool of packed numbers that begins at byte 40. Each number is its digits packed (a trailing 0
 * nibble pads an odd count), followed by a 00 byte, and an empty class repeats the previous end.
 * The banned and allowed tables share the COR section, told apart by an "A" before the class key.
 * Group records hold eight one-byte members per group, each stored minus one, with FF for an
 * unused slot.
 */
#include "records/RestrictionRecords.h"

#include "RecordFixture.h"
#include "records/FieldRules.h"

using namespace records;
using namespace records::test;

namespace {

const QString kCor = QStringLiteral("COR");
const QString kGroup = QStringLiteral("COR_Group");

// key(3) gives "03" and key(3, true) gives "A03".
QString key(int n, bool allowed = false) {
  return (allowed ? QStringLiteral("A") : QString()) + rowKey(n, 2);
}

// The twenty end offsets of a record as numbers.
std::vector<int> ends(const QByteArray& record) {
  std::vector<int> e;
  for (int i = 0; i < 20; ++i)
    e.push_back(static_cast<uchar>(record[2 * i]) | static_cast<uchar>(record[2 * i + 1]) << 8);
  return e;
}

class RestrictionRecordsTest : public RecordFileTest {};

TEST_F(RestrictionRecordsTest, ClassNumbersRoundTrip) {
  const struct {
    const char* name;
    std::vector<std::pair<int, const char*>> classes;  // class number, value written
    std::vector<int> ends;                              // entries 1.. (the last repeats to 20)
    QByteArray pool;                                    // start of the pool
    std::vector<std::pair<int, const char*>> back;      // class number, value read back
  } cases[] = {
      {"all absent", {}, {0}, QByteArray(1024, '\0'), {{1, ""}, {20, ""}}},
      {"worked example", {{1, "0|123|*9"}}, {7}, hex("A0 00 12 30 00 B9 00 00"), {{1, "0|123|*9"}, {2, ""}}},
      {"even count has no pad", {{1, "12"}}, {2}, hex("12 00 00"), {{1, "12"}}},
      {"empty class between two", {{1, "12"}, {3, "#5"}}, {2, 2, 4}, hex("12 00 C5 00 00"),
       {{1, "12"}, {2, ""}, {3, "#5"}}},
      {"blanks around the value", {{2, "  12|34  "}}, {0, 4}, hex("12 00 34 00"), {{2, "12|34"}}},
      {"trailing bar is an empty number", {{1, "12|"}}, {3}, hex("12 00 00 00"), {{1, "12|"}}},
      {"last class", {{20, "9#0*"}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
       hex("9C AB 00"), {{20, "9#0*"}, {19, ""}}},
  };
  for (bool allowed : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (allowed ? " (allowed)" : " (banned)"));
      clearSection(kCor);
      for (const auto& [cls, value] : c.classes) set(kCor, key(cls, allowed), QString::fromLatin1(value));
      // The other table's keys must not leak in.
      set(kCor, key(1, !allowed), QStringLiteral("777"));
      const Built b = allowed ? Build_COR_Allow(reader) : Build_COR(reader);
      ASSERT_TRUE(b.ok()) << b.error.toStdString();
      ASSERT_EQ(b.bytes.size(), kCorLength);
      // The listed ends come first, and the last one fills the remaining classes: {2, 2, 4}
      // becomes 2, 2, 4, 4 ... 4.
      std::vector<int> expected(20, c.ends.back());
      std::copy(c.ends.begin(), c.ends.end(), expected.begin());
      EXPECT_EQ(ends(b.bytes), expected);
      EXPECT_EQ(show(b.bytes.mid(40, c.pool.size())), show(c.pool));

      // Clears the output so that has() sees only the keys this parse writes.
      DeleteSection(outPath, kCor);
      parse(allowed ? Get_COR_Allow : Get_COR, b.bytes);
      EXPECT_EQ(got(kCor, QStringLiteral("Max")), "20");
      for (const auto& [cls, value] : c.back) {
        EXPECT_EQ(got(kCor, key(cls, allowed)), QString::fromLatin1(value)) << cls;
        EXPECT_TRUE(has(kCor, key(cls, allowed))) << "an empty class is written, not deleted";
      }
      EXPECT_FALSE(has(kCor, key(1, !allowed)));
    }
  }
}

// The records here are written by hand, so the parser must cope with offsets a build would never
// make. A 0 nibble is never a digit, since zero goes as A. So 01 23 reads "123", 0A reads "0", and
// each 05 byte of the last case adds one "5". When ends go down from 4 to 2, class 2 is empty and
// class 3 still reads only 56. An end of 0x0500 is held to the 1024-byte pool.
TEST_F(RestrictionRecordsTest, ClassParserReadsAnyEntries) {
  const struct {
    const char* name;
    QByteArray head;  // the first end offsets; the rest repeat the last
    QByteArray pool;
    std::vector<std::pair<int, std::string>> back;
  } cases[] = {
      // An odd count padded in front of the digits reads back as the same number.
      {"pad in front", hex("07 00"), hex("01 23 00 0A 00 05 00"), {{1, "123|0|5"}, {2, ""}}},
      {"entries going down", hex("04 00 02 00 06 00"), hex("12 00 34 00 56 00"),
       {{1, "12|34"}, {2, ""}, {3, "56"}}},
      {"high byte FF reads as 0", hex("03 FF"), hex("12 00 00"), {{1, ""}}},
      {"number cut off by the class end", hex("02 00 04 00"), hex("12 34 56 00"), {{1, "1234"}, {2, "56"}}},
      {"entries past the pool", hex("00 05"), QByteArray(1024, '\x05'), {{1, std::string(1024, '5')}, {2, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray record(kCorLength, '\0');
    for (int i = 0; i < 20; ++i) {
      // With a 2-byte head, at stays 0 for every i, so all twenty ends copy the first pair.
      const int at = qMin<int>(2 * i, static_cast<int>(c.head.size()) - 2);
      record[2 * i] = c.head[at];
      record[2 * i + 1] = c.head[at + 1];
    }
    record.replace(40, c.pool.size(), c.pool);
    parse(Get_COR, record);
    for (const auto& [cls, value] : c.back) EXPECT_EQ(got(kCor, key(cls)), QString::fromStdString(value)) << cls;
  }
  // A 3-byte record is shorter than the offset table, yet parsing succeeds and class 1 comes back
  // empty.
  parse(Get_COR, QByteArray(3, '\xff'));  // a short record never fails
  EXPECT_EQ(got(kCor, key(1)), "");
}

// 102 × (9 packed bytes + 1 end) = 1020, and "1" and "2" take 2 bytes each, giving exactly 1024.
// One more digit in class 6 overflows the pool, and the error names key 06.
TEST_F(RestrictionRecordsTest, ClassPoolLimits) {
  // 102 numbers of 18 digits (10 bytes each with their end) and two of one digit fill the pool.
  QStringList numbers(102, QStringLiteral("123456789012345678"));
  numbers << QStringLiteral("1") << QStringLiteral("2");
  set(kCor, key(5), numbers.join(QLatin1Char('|')));
  Built b = Build_COR(reader);
  ASSERT_TRUE(b.ok()) << b.error.toStdString();
  EXPECT_EQ(ends(b.bytes)[19], 1024);
  parse(Get_COR, b.bytes);
  EXPECT_EQ(got(kCor, key(5)), numbers.join(QLatin1Char('|')));

  set(kCor, key(6), QStringLiteral("3"));
  b = Build_COR(reader);
  EXPECT_FALSE(b.ok());
  EXPECT_TRUE(b.bytes.isEmpty());
  EXPECT_TRUE(b.error.contains(QStringLiteral("key 06"))) << b.error.toStdString();
}

TEST_F(RestrictionRecordsTest, ClassNumberWithOtherCharactersStops) {
  // Only digits and the "*" and "#" symbols pack, so a letter, a blank or a plus sign stops the
  // build at that number.
  for (const char* value : {"12|3a4", "12|1 2", "12|+1"}) {
    set(kCor, key(3), QString::fromLatin1(value));
    const Built b = Build_COR(reader);
    EXPECT_FALSE(b.ok()) << value;
    EXPECT_TRUE(b.error.contains(QStringLiteral("table 5 (COR, key 03, field 2)"))) << b.error.toStdString();
  }
}

// Groups 1 and 15 cover both ends of the fifteen 8-byte slots. A member of 255 is stored as FE,
// one below the FF that marks an empty slot.
TEST_F(RestrictionRecordsTest, GroupsRoundTrip) {
  const struct {
    const char* value;  // nullptr: key absent
    QByteArray bytes;
    const char* back;
  } cases[] = {
      {nullptr, hex("FF FF FF FF FF FF FF FF"), ""},
      {"", hex("FF FF FF FF FF FF FF FF"), ""},
      {"03", hex("02 FF FF FF FF FF FF FF"), "03"},
      {"01|05|12", hex("00 04 0B FF FF FF FF FF"), "01|05|12"},
      {"01|02|03|04|05|06|07|20", hex("00 01 02 03 04 05 06 13"), "01|02|03|04|05|06|07|20"},
      {"255", hex("FE FF FF FF FF FF FF FF"), "255"},
  };
  for (const auto& c : cases) {
    for (int g : {1, 15}) {
      clearSection(kGroup);
      if (c.value) set(kGroup, key(g), QString::fromLatin1(c.value));
      const Built b = Build_COR_Group(reader);
      ASSERT_TRUE(b.ok()) << b.error.toStdString();
      ASSERT_EQ(b.bytes.size(), kCorGroupLength);
      EXPECT_EQ(show(b.bytes.mid((g - 1) * 8, 8)), show(c.bytes)) << (c.value ? c.value : "absent");
      parse(Get_COR_Group, b.bytes);
      EXPECT_EQ(got(kGroup, QStringLiteral("Max")), "15");
      EXPECT_EQ(got(kGroup, key(g)), QString::fromLatin1(c.back));
      EXPECT_TRUE(has(kGroup, key(g)));
    }
  }
  // Slots 2 and 4 are empty in the middle of group 1. The members after a gap move up, so the
  // group reads "02|04" with no empty field.
  QByteArray gap(kCorGroupLength, '\xff');
  gap[0] = 0x01, gap[2] = 0x03;
  parse(Get_COR_Group, gap);
  EXPECT_EQ(got(kGroup, key(1)), "02|04");  // the members close up
}

TEST_F(RestrictionRecordsTest, GroupValuesThatDoNotFitStop) {
  const struct {
    const char* value;
    const char* where;
  } cases[] = {
      {"01|02|03|04|05|06|07|08|09", "key 04)"},
      {"01||05", "key 04, field 2"},
      {"05|", "key 04, field 2"},
      {"0", "key 04, field 1"},
      {"256", "key 04, field 1"},  // would go as 0xFF, an empty slot
      {"01|300", "key 04, field 2"},
  };
  // Nine members exceed the eight slots, and that error names only the key. "0" would store -1 and
  // "256" would store FF, so both are refused.
  for (const auto& c : cases) {
    set(kGroup, key(4), QString::fromLatin1(c.value));
    const Built b = Build_COR_Group(reader);
    EXPECT_FALSE(b.ok()) << c.value;
    EXPECT_TRUE(b.error.contains(QString::fromLatin1(c.where))) << c.value << ": " << b.error.toStdString();
  }
}

}  // namespace
