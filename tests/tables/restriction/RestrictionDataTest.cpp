// The ban and allow numbers of the classes and the class groups as their windows load and save
// them, with the effects of a save on the groups and the port configuration profiles.
#include "ProfileTablesFixture.h"

#include "records/RestrictionRecords.h"
#include "tables/restriction/ClassDigitData.h"
#include "tables/restriction/CorGroupData.h"

using namespace tablestest;
using tables::ClassDigitData;
using tables::CorGroupData;

class RestrictionDataTest : public ProfileTablesTest {};

TEST_F(RestrictionDataTest, StoredNumbersLoadEntryByEntry) {
  const struct {
    const char* stored;
    QStringList items;
  } cases[] = {
      {"", {}},
      {"5", {s("5")}},
      {"123|456", {s("123"), s("456")}},
      {"123||456", {s("123"), s(""), s("456")}},
      {"12|", {s("12")}},
      {"*9# |0", {s("*9# "), s("0")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    writeFile({s("[COR]"), s("01=x"), s("A07=") + s(c.stored)});
    ClassDigitData data;
    data.load(path);
    EXPECT_EQ(data.lists(7).allows, c.items);
    EXPECT_EQ(data.lists(1).bans, QStringList{s("x")});
    EXPECT_TRUE(data.lists(2).bans.isEmpty());
  }
}

TEST_F(RestrictionDataTest, SaveWritesEveryListTrimmedWithoutGaps) {
  writeFile({s("[COR]"), s("Max=20"), s("01= 12||34"), s("A01=5"), s("03=777")});
  ClassDigitData data;
  data.load(path);
  data.lists(2).bans = {s("1"), s(" "), s("2 ")};
  ASSERT_TRUE(inOneWrite([&] { return data.save(path); }));
  for (int cls = 1; cls <= 20; ++cls) {
    SCOPED_TRACE(cls);
    EXPECT_TRUE(has(s("COR"), tables::twoDigits(cls)));
    EXPECT_TRUE(has(s("COR"), s("A") + tables::twoDigits(cls)));
  }
  EXPECT_EQ(key(s("COR"), s("01")), s("12|34"));  // the empty entry is no number on the exchange
  EXPECT_EQ(key(s("COR"), s("A01")), s("5"));
  EXPECT_EQ(key(s("COR"), s("02")), s("1|2"));
  EXPECT_EQ(key(s("COR"), s("03")), s("777"));
  EXPECT_EQ(key(s("COR"), s("Max")), s("20"));
  expectEveryTableBuilds();
}

// A class saved without numbers leaves every group (its first mention in each); a group left
// without classes is cleared from the profiles that name it.
TEST_F(RestrictionDataTest, EmptyClassLeavesItsGroups) {
  const struct {
    int emptied;
    const char* group3;
    const char* after;
  } cases[] = {
      {4, "01|04|07", "01|07"}, {7, "01|04|07", "01|04"}, {1, "01|04|07", "04|07"},
      {4, "04|01|04", "01|04"}, {4, "4|02", "02"},        {9, "01|04|07", "01|04|07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group3);
    SCOPED_TRACE(c.emptied);
    QStringList lines = {s("[COR]")};
    for (int cls = 1; cls <= 20; ++cls) lines << tables::twoDigits(cls) + s("=1") + QString::number(cls);
    lines << s("[COR_Group]") << s("Max=15") << s("03=") + s(c.group3) << s("05=09");
    writeFile(lines);
    ClassDigitData data;
    data.load(path);
    data.lists(c.emptied).bans.clear();
    ASSERT_TRUE(inOneWrite([&] { return data.save(path); }));
    EXPECT_EQ(key(s("COR_Group"), s("03")), s(c.after));
    EXPECT_EQ(key(s("COR_Group"), s("05")), c.emptied == 9 ? s("") : s("09"));
  }
}

// The chain of one save: class 4 was the only class of group 3, so group 3 is left empty and
// every profile naming group 3 by day or by night loses it; other references stay.
TEST_F(RestrictionDataTest, EmptyClassEmptiesGroupAndClearsProfiles) {
  writeFile({s("[COR]"), s("04=555"), s("A04=666"), s("01=1"),
             s("[COR_Group]"), s("Max=15"), s("01=01"), s("03=04"), s("06="),
             s("[PortConfig]"), s("Max=20"),
             s("01=03|03|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|3|8"),
             s("02=01|3|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"),
             s("05=06|01|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"),
             s("07=F|F|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8")});
  const QByteArray before = bytes();
  ClassDigitData data;
  data.load(path);
  data.lists(4) = {};
  const quint64 flushes = platform::ProfileFile::flushCount();
  {
    platform::ProfileBatch batch;
    ASSERT_TRUE(inOneWrite([&] { return data.save(path); }));
  }
  EXPECT_EQ(platform::ProfileFile::flushCount(), flushes + 1);
  EXPECT_NE(bytes(), before);
  EXPECT_EQ(key(s("COR"), s("04")), s(""));
  EXPECT_EQ(key(s("COR"), s("A04")), s(""));
  EXPECT_EQ(key(s("COR_Group"), s("03")), s(""));
  EXPECT_EQ(key(s("COR_Group"), s("01")), s("01"));
  EXPECT_EQ(key(s("PortConfig"), s("01")), s("F|F|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|3|8"));  // hold cut kept
  EXPECT_EQ(key(s("PortConfig"), s("02")), s("01|F|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"));
  // Group 6 was empty already: its references go at every save.
  EXPECT_EQ(key(s("PortConfig"), s("05")), s("F|01|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"));
  EXPECT_EQ(key(s("PortConfig"), s("07")), s("F|F|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"));
  expectEveryTableBuilds();
}

// Groups and profiles past the "Max" keys, or without them, are still repaired.
TEST_F(RestrictionDataTest, RepairsDoNotDependOnMaxKeys) {
  writeFile({s("[COR_Group]"), s("02=01|05"), s("12=05"),
             s("[PortConfig]"), s("18=12|02|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8")});
  ClassDigitData data;
  data.load(path);
  ASSERT_EQ(data.groupMembers().size(), 15);
  data.lists(1).bans = {s("100")};
  ASSERT_TRUE(inOneWrite([&] { return data.save(path); }));
  EXPECT_EQ(key(s("COR_Group"), s("02")), s("01"));
  EXPECT_EQ(key(s("COR_Group"), s("12")), s(""));
  EXPECT_EQ(key(s("PortConfig"), s("18")), s("F|02|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"));
}

// The numbers of one list kind share 1,024 bytes on the exchange: a save that would not fit is
// refused before anything is written, and the limit is the builder's own.
TEST_F(RestrictionDataTest, PoolOverflowRefusesTheSave) {
  const struct {
    bool allows;
    int extraDigits;  // a number added to 1,024 bytes' worth (0: none)
    bool fits;
  } cases[] = {{false, 0, true}, {false, 1, false}, {true, 0, true}, {true, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.allows);
    SCOPED_TRACE(c.extraDigits);
    writeFile({s("[COR]"), s("Max=20")});
    const QByteArray before = bytes();
    ClassDigitData data;
    data.load(path);
    // 170 numbers of 9 digits (6 bytes each) and one of 5 (4 bytes): 1,024 bytes.
    for (int i = 0; i < 171; ++i) {
      QStringList& list = c.allows ? data.lists(1 + i % 20).allows : data.lists(1 + i % 20).bans;
      list << (i == 170 ? s("12345") : s("123456789"));
    }
    if (c.extraDigits) (c.allows ? data.lists(20).allows : data.lists(20).bans) << QString(c.extraDigits, QLatin1Char('7'));
    EXPECT_EQ(data.poolOverflowMessage().isEmpty(), c.fits);
    EXPECT_EQ(inOneWrite([&] { return data.save(path); }), c.fits);
    if (!c.fits) {
      EXPECT_EQ(bytes(), before);
      EXPECT_TRUE(data.poolOverflowMessage().contains(c.allows ? s("allow numbers") : s("ban numbers")));
      continue;
    }
    const records::Built built = c.allows ? records::Build_COR_Allow(records::KeyReader(path))
                                          : records::Build_COR(records::KeyReader(path));
    EXPECT_TRUE(built.ok()) << built.error.toStdString();
    // One digit more and the builder refuses as well.
    WriteKey(path, s("COR"), c.allows ? s("A20") : s("20"), key(s("COR"), c.allows ? s("A20") : s("20")) + s("|5"));
    EXPECT_FALSE((c.allows ? records::Build_COR_Allow(records::KeyReader(path))
                           : records::Build_COR(records::KeyReader(path))).ok());
  }
}

TEST_F(RestrictionDataTest, GroupMembersLoadAsClasses) {
  const struct {
    const char* stored;
    QList<int> members;
  } cases[] = {
      {"", {}}, {"03", {3}}, {"01|05|12", {1, 5, 12}}, {"01||05", {1, 5}}, {"7|x|10", {7, 10}},
      {"01|02|03|04|05|06|07|08|09|10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    writeFile({s("[COR_Group]"), s("04=") + s(c.stored)});
    CorGroupData data;
    data.load(path);
    EXPECT_EQ(data.members(4), c.members);
    EXPECT_TRUE(data.members(15).isEmpty());
  }
}

TEST_F(RestrictionDataTest, ClassesWithNumbersAreChoosable) {
  writeFile({s("[COR]"), s("Max=2"), s("02=11"), s("A05=22"), s("07= "), s("20=9")});
  CorGroupData data;
  data.load(path);
  EXPECT_EQ(data.choosable(), (QList<int>{2, 5, 20}));
  EXPECT_EQ(CorGroupData::caption(12), s("COR 12"));
  EXPECT_EQ(CorGroupData::classOf(s("COR 12")), 12);
  EXPECT_EQ(CorGroupData::classOf(s("COR 5")), 5);
}

// Every group is written; one without classes is written empty and cleared from the profiles
// that name it by day or by night, by number ("4" and "04" alike).
TEST_F(RestrictionDataTest, GroupSaveWritesAllAndClearsEmptyGroupRefs) {
  writeFile({s("[COR_Group]"), s("04=02"), s("05=01|03"),
             s("[PortConfig]"), s("01=04|04|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|4|8"),
             s("02=05|4|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"), s("03=05|05")});
  CorGroupData data;
  data.load(path);
  data.members(4).clear();
  data.members(5) = {1, 10, 2};
  ASSERT_TRUE(inOneWrite([&] { return data.save(path); }));
  for (int g = 1; g <= 15; ++g) EXPECT_TRUE(has(s("COR_Group"), tables::twoDigits(g))) << g;
  EXPECT_EQ(key(s("COR_Group"), s("04")), s(""));
  EXPECT_EQ(key(s("COR_Group"), s("05")), s("01|10|02"));
  EXPECT_EQ(key(s("PortConfig"), s("01")), s("F|F|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|4|8"));
  EXPECT_EQ(key(s("PortConfig"), s("02")), s("05|F|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"));
  EXPECT_EQ(key(s("PortConfig"), s("03")), s("05|05"));
  expectEveryTableBuilds();
}
