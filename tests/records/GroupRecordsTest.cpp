/*
 * Tests the hunt-group and outgoing-group records, which share one layout. It is a run of 16-bit
 * little-endian end offsets, one per group, followed by a run of 16-bit slots, each holding a
 * member row minus one; unused slots are 0xFFFF. kShapes runs every case once per table with that
 * table's own sizes and functions. Building turns each key's bar-separated rows into offsets and
 * slots. Parsing rebuilds one key per group, plus the Max and Now counters.
 */
#include "records/GroupRecords.h"

#include "RecordFixture.h"
#include "records/FieldRules.h"

#include <QStringList>

using namespace records;
using namespace records::test;

namespace {

const QString kHunt = QStringLiteral("HuntGroup");
const QString kOut = QStringLiteral("Group_Out");

QString key(int g) { return rowKey(g, 2); }

// Reads the little-endian 16-bit value at word position `index`; index must stay below b.size() /
// 2.
int word(const QByteArray& b, int index) {
  return static_cast<uchar>(b[2 * index]) | static_cast<uchar>(b[2 * index + 1]) << 8;
}

// Holds the sizes, the section and the build and parse functions of one group table, so the same
// cases run against both tables.
struct Shape {
  const char* name;
  QString section;
  int groups, slots, length;
  Built (*build)(const KeyReader&);
  void (*parse)(QByteArrayView, KeyWriter&);
};

const Shape kShapes[] = {
    {"hunt", kHunt, kHuntGroups, kHuntSlots, kHuntLength, Build_HuntGroup, Get_HuntGroup},
    {"outgoing", kOut, kGroupOutGroups, kGroupOutSlots, kGroupOutLength, Build_Group_Out, Get_Group_Out},
};

class GroupRecordsTest : public RecordFileTest {};

// In the worked example, group 1 holds rows 5 and 7 and group 3 holds row 10. The offsets are 2, 2
// and 3, and they stay at 3 for every later group. The slots hold 4, 6 and 9, and Now reads 3.
TEST_F(GroupRecordsTest, GroupsRoundTrip) {
  const struct {
    const char* name;
    std::vector<std::pair<int, const char*>> groups;
    std::vector<int> ends;   // the first entries; the rest repeat the last
    std::vector<int> slots;  // the first slots; the rest are 0xFFFF
  } cases[] = {
      {"all absent", {}, {0}, {}},
      {"worked example", {{1, "005|007"}, {3, "010"}}, {2, 2, 3}, {4, 6, 9}},
      {"blanks around", {{2, " 001|500 "}}, {0, 2}, {0, 499}},
      {"largest row", {{1, "65535"}}, {1}, {65534}},
  };
  for (const Shape& shape : kShapes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(shape.name) + ": " + c.name);
      clearSection(shape.section);
      for (const auto& [g, value] : c.groups) set(shape.section, key(g), QString::fromLatin1(value));
      const Built b = shape.build(reader);
      ASSERT_TRUE(b.ok()) << b.error.toStdString();
      ASSERT_EQ(b.bytes.size(), shape.length);
      // Groups past the listed ends repeat the last end, because they add no members.
      for (int g = 0; g < shape.groups; ++g)
        EXPECT_EQ(word(b.bytes, g), c.ends[qMin<size_t>(g, c.ends.size() - 1)]) << "entry " << g + 1;
      for (int s = 0; s < shape.slots; ++s)
        ASSERT_EQ(word(b.bytes, shape.groups + s), s < int(c.slots.size()) ? c.slots[s] : 0xFFFF) << "slot " << s;

      DeleteSection(outPath, shape.section);
      parse(shape.parse, b.bytes);
      // Max is the group count, and Now is the last offset, which equals the total number of
      // members.
      EXPECT_EQ(got(shape.section, QStringLiteral("Max")), QString::number(shape.groups));
      EXPECT_EQ(got(shape.section, QStringLiteral("Now")), QString::number(c.ends.back()));
      for (int g = 1; g <= shape.groups; ++g) {
        QString expected;
        // Values come back trimmed, so " 001|500 " reads back as "001|500".
        for (const auto& [k, value] : c.groups)
          if (k == g) expected = QString::fromLatin1(value).trimmed();
        EXPECT_EQ(got(shape.section, key(g)), expected) << g;
        EXPECT_TRUE(has(shape.section, key(g))) << "an empty group is written, not deleted";
      }
    }
  }
  // The outgoing parser also writes Max_Group_Out as 1024.
  EXPECT_EQ(got(kOut, QStringLiteral("Max_Group_Out")), "1024");
}

TEST_F(GroupRecordsTest, ReceivedEmptySlotsAndEntriesPastTheSlots) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    // Group 1 holds rows 4, none, 6; group 2 is empty; group 3 holds row 1.
    QByteArray record(shape.length, '\xff');
    // Group 1 ends at offset 3 and every later group at 4, and the next replaces write slots 3,
    // 0xFFFF, 5 and 0. Moving group 2's end to 3 as well leaves group 2 empty and gives group 3
    // slot 3, which is row 1.
    for (int g = 0; g < shape.groups; ++g) record.replace(2 * g, 2, g == 0 ? hex("03 00") : hex("04 00"));
    record.replace(2 * shape.groups, 8, hex("03 00 FF FF 05 00 00 00"));
    record.replace(2, 2, hex("03 00"));
    parse(shape.parse, record);
    EXPECT_EQ(got(shape.section, key(1)), "004|006");  // never "65536"
    EXPECT_EQ(got(shape.section, key(2)), "");
    EXPECT_EQ(got(shape.section, key(3)), "001");
    EXPECT_EQ(got(shape.section, QStringLiteral("Now")), "3");  // the members written

    // Every entry 0xFFFF: the hunt groups take the offsets as the end of the slots, the outgoing
    // groups as a table never programmed; either way no group has members.
    parse(shape.parse, QByteArray(shape.length, '\xff'));
    EXPECT_EQ(got(shape.section, QStringLiteral("Now")), "0");
    for (int g = 1; g <= shape.groups; ++g) EXPECT_EQ(got(shape.section, key(g)), "") << g;

    parse(shape.parse, QByteArray());  // nothing arrived: still no failure
    EXPECT_EQ(got(shape.section, QStringLiteral("Now")), "0");
  }
}

TEST_F(GroupRecordsTest, MembersThatDoNotFitStop) {
  for (const Shape& shape : kShapes) {
    const struct {
      QString value;
      const char* where;
    } cases[] = {
        {QStringLiteral("001|0"), "key 07, field 2"},
        {QStringLiteral("001||002"), "key 07, field 2"},
        {QStringLiteral("001|"), "key 07, field 2"},
        {QStringLiteral("65536"), "key 07, field 1"},  // 0xFFFF is an empty slot
        {QStringLiteral("F"), "key 07, field 1"},
    };
    // Row 0, an empty field, a trailing bar, 65536 and F are each refused, and the error names key
    // 07 and the field.
    for (const auto& c : cases) {
      clearSection(shape.section);
      set(shape.section, key(7), c.value);
      const Built b = shape.build(reader);
      EXPECT_FALSE(b.ok()) << shape.name << " " << c.value.toStdString();
      EXPECT_TRUE(b.error.contains(QStringLiteral("(%1, %2").arg(shape.section, QLatin1String(c.where))))
          << b.error.toStdString();
    }

    // The slots hold `slots` members in all; one more stops the build at the group it falls in.
    // (A key holds at most 1,999 characters, so the members are spread over a few groups.)
    clearSection(shape.section);
    // Uses 250 members per group for a 500-slot table and 256 otherwise. For the 500-slot table,
    // two full groups of 250 fill every slot.
    const int per = shape.slots == 500 ? 250 : 256;
    QStringList members;
    for (int m = 1; m <= per; ++m) members << rowKey(m, 3);
    int g = 1;
    for (; g <= shape.slots / per; ++g) set(shape.section, key(g), members.join(QLatin1Char('|')));
    const Built full = shape.build(reader);
    ASSERT_TRUE(full.ok()) << full.error.toStdString();
    // Once all slots are used, the last offset equals the slot count.
    EXPECT_EQ(word(full.bytes, shape.groups - 1), shape.slots);
    set(shape.section, key(g), QStringLiteral("001"));
    // Group g is the first group left unfilled, so the single member set there is one more than
    // the slots hold.
    const Built over = shape.build(reader);
    EXPECT_FALSE(over.ok());
    EXPECT_TRUE(over.error.contains(QStringLiteral("Index out of range"))) << over.error.toStdString();
    EXPECT_TRUE(over.error.contains(QStringLiteral("key ") + key(g))) << over.error.toStdString();
  }
}

}  // namespace
