// The routing tables without windows: how stored records show and are written back, the
// Timeout key rule, the time check, the route lists' load, save and repairs, the route dump,
// and the outgoing trunk groups' load and save with their repair of route entries.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/ProfileFile.h"
#include "shell/ConfigFile.h"
#include "tables/routing/GroupOutFile.h"
#include "tables/routing/RouteListFile.h"
#include "tables/routing/RouteMapFile.h"
#include "tables/routing/RouteText.h"

using namespace tables;

namespace {

// write() always uses the same "t.tov", so each call replaces the file that the previous call
// wrote. Lines are joined with CRLF, the last one ends with CRLF too, and the text is stored as
// Latin-1.
class RouteFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString write(const QStringList& lines) {
    const QString p = dir.filePath(QStringLiteral("t.tov"));
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    return p;
  }
  QTemporaryDir dir;
};

// Builds a RouteEntry of kRouteCells cells and fills the given values from the first cell on.
// Cells not given keep what the RouteEntry constructor put in them.
RouteEntry entry(std::initializer_list<const char*> cells) {
  RouteEntry e(kRouteCells);
  int i = 0;
  for (const char* c : cells) e[i++] = QString::fromLatin1(c);
  return e;
}

}  // namespace

// Stored fields become shown cells and are written back. "05" shows as "List 5" and "255" as "No
// Limit". A Timeout above 254 shows as stored but is written as 254. Unknown codes such as Send
// "7" or list "0" show blank and are written "F".
TEST(RouteMapFileTest, StoredRecordsShowAndAreWrittenBack) {
  const struct {
    const char *stored, *shown, *written;
  } cases[] = {
      {"", "||||", "F|F|F|F|0"},
      {"F|F|F|F|0", "||||", "F|F|F|F|0"},
      {"9X|1|05|1|255", "9X|DID Ext|List 5|1|No Limit", "9X|1|05|1|255"},
      {"0|0|101|2|F", "0|DID Grp|Extension|0|", "0|0|101|0|0"},
      {"12|7|0|F|300", "12||||300", "12|F|F|F|254"},  // Send "7" blank, list "0" blank, Timeout above 254
      {"5|1|3|0|12", "5|DID Ext|List 3|0|12", "5|1|03|0|12"},  // "3" keeps its list, written in two digits
      {"5|1|F|0|0", "5|DID Ext||0|", "5|1|F|0|0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const QStringList cells = routeMapCells(QString::fromLatin1(c.stored));
    EXPECT_EQ(cells.join(u'|'), QString::fromLatin1(c.shown));
    EXPECT_EQ(routeMapRecord(cells), QString::fromLatin1(c.written));
  }
  const struct {
    const char *cell, *field;
  } timeouts[] = {{"", "0"}, {"No Limit", "255"}, {"254", "254"}, {"255", "254"}, {"999", "254"},
                  {"12", "12"}, {"1", "1"}, {"No", "0"}, {"12a", "12"}, {"123456", "254"}};
  // Only leading digits count ("12a" gives 12). A cell with none, such as "" or "No", gives 0. "No
  // Limit" gives 255, and any number above 254 gives 254.
  for (const auto& t : timeouts) EXPECT_EQ(timeoutField(QString::fromLatin1(t.cell)), QString::fromLatin1(t.field)) << t.cell;
}

// timeoutKey returns whether a keystroke is taken and the text that follows. "25"+'5' would make
// 255, so it is refused. A first or leading '0' is refused, a fourth digit is refused, and "1234"
// comes back cut to "123".
TEST(RouteMapFileTest, TimeoutBoxKeys) {
  const struct {
    const char* text;
    int selStart, selLength;
    char key;
    bool accept;
    const char* after;
  } cases[] = {
      {"25", 2, 0, '4', true, "254"},  {"25", 2, 0, '5', false, "25"}, {"26", 2, 0, '0', false, "26"},
      {"26", 2, 0, '9', false, "26"},  {"", 0, 0, '0', false, ""},     {"", 0, 0, '7', true, "7"},
      {"7", 0, 1, '0', false, "7"},    {"1", 1, 0, '0', true, "10"},   {"0", 1, 0, '0', false, "0"},
      {"123", 3, 0, '4', false, "123"}, {"1234", 4, 0, '5', false, "123"}, {"123", 3, 0, '\b', true, "12"},
      {"254", 0, 1, '9', true, "954"},  // over a selection the limit is not tested; the save writes 254
      // A digit typed over "No Limit" replaces it, wherever the caret stands.
      {"No Limit", 8, 0, '7', true, "7"}, {"No Limit", 3, 0, '1', true, "1"}, {"No Limit", 8, 0, '0', false, "No Limit"},
      {"12", 2, 0, 'x', false, "12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + c.key);
    const TimeoutKey k = timeoutKey(QString::fromLatin1(c.text), c.selStart, c.selLength, QChar(c.key));
    EXPECT_EQ(k.accept, c.accept);
    EXPECT_EQ(k.text, QString::fromLatin1(c.after));
  }
}

TEST_F(RouteFiles, RouteListChoicesAreTheListsWithEntries) {
  // Each list value is one past its last record, counting on from the previous list's value. So
  // list 2 holds records 1-3, list 4 holds records 4-5 and list 6 holds record 6. Lists 1, 3 and 5
  // get no record. "Extension" is always the first choice.
  const QString p = write({"[Route_List]", "Max=6", "01=0", "02=4", "03=4", "04=6", "05=2", "06=7"});
  EXPECT_EQ(routeListChoices(p), (QStringList{"Extension", "List 2", "List 4", "List 6"}));
  EXPECT_EQ(routeListChoices(write({})), QStringList{"Extension"});
  // As the route lists window reads them: "Max" aside, and a list ending at record 1 is empty.
  EXPECT_EQ(routeListChoices(write({"[Route_List]", "01=1", "02=0", "07=3"})), (QStringList{"Extension", "List 7"}));
}

// The 32 is passed as the group count. A first cell above it ("33") or not two digits ("7") shows
// blank and is written "F". " 2" with its space matches no code, so it shows blank.
TEST(RouteListFileTest, StoredEntriesShowAndAreWrittenBack) {
  const struct {
    const char *stored, *shown, *written;
  } cases[] = {
      {"05|0|2|12|3|0800|1700|9*|81", "Group Out 5|Start|MON|12|3|0800|1700|9*|81", "05|0|2|12|3|0800|1700|9*|81"},
      {"7|3|7|F|F|F|F|F|F", "|Link CO|SAT||||||", "F|3|7|F|F|F|F|F|F"},   // "7" is no group key
      {"33|1|0|05|F|F|F|F|F", "|End||05|||||", "F|1|0|05|F|F|F|F|F"},     // above "Max"; "05" kept
      {"F|F|0|F|F|F|F|F|F", "||||||||", "F|F|0|F|F|F|F|F|F"},
      {"02| 2|9|F|F|F|F|F|F", "Group Out 2||||||||", "02|F|0|F|F|F|F|F|F"},  // seek compared as read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const RouteEntry e = routeCells(QString::fromLatin1(c.stored), 32);
    EXPECT_EQ(e.join(u'|'), QString::fromLatin1(c.shown));
    EXPECT_EQ(routeRecord(e), QString::fromLatin1(c.written));
  }
  EXPECT_EQ(routeRecord(entry({"", "", "MON"})), QStringLiteral("F|F|2|F|F|F|F|F|F"));
  EXPECT_EQ(routeRecord(entry({"", "", "", "5"})), QStringLiteral("F|F|0|5|F|F|F|F|F"));
  // An entry counts as filled when a cell holds a code it knows, such as "MON". Unknown text such
  // as "Sometimes" or "MOON" does not count.
  EXPECT_TRUE(entryFilled(entry({"", "", "MON"})));
  EXPECT_FALSE(entryFilled(entry({"", "Sometimes", "MOON"})));
}

// validTime accepts four digits from "0000" up, with hours up to 24 and minutes up to 59 ("2460"
// fails). validTimeStart tells whether typed text can still become such a time. "", "1" and "093"
// can, but "9" and "930" cannot, because hours take two digits.
TEST(RouteListFileTest, WholeTimes) {
  const struct {
    const char* text;
    bool whole, start;
  } cases[] = {
      {"0000", true, true}, {"2359", true, true}, {"2400", true, true}, {"2401", true, false},
      {"2459", true, false}, {"2460", false, false}, {"2500", false, false}, {"0960", false, false}, {"930", false, false}, {"093", false, true},
      {"9", false, false}, {"1", false, true}, {"", false, true}, {"12345", false, false}, {"12a4", false, false},
      {"9235", false, false},  // a digit typed before the end of "235"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(validTime(QString::fromLatin1(c.text)), c.whole);
    EXPECT_EQ(validTimeStart(QString::fromLatin1(c.text)), c.start);
  }
}

// Only groups with members are offered as choices: 1 and 5. At the save, lists 4 to 50 all end at
// list 4's "6", and records past record 5 are cleared.
TEST_F(RouteFiles, ListsLoadFromTheirRangesAndSaveNumberedOn) {
  const QString p = write({"[Group_Out]", "Max=32", "01=001", "05=002", "[Route_List]", "Max=50", "01=0", "02=4", "03=4",
                           "04=6", "[Route]", "Max=200", "001=01|0|0|F|F|F|F|F|F", "002=05|1|0|F|F|F|F|F|F",
                           "003=01|2|0|F|F|F|F|F|F", "004=05|0|2|F|F|F|F|F|F", "005=01|0|0|F|F|0800|1700|9|F",
                           "006=01|0|0|F|F|F|F|F|F", "150=01|0|0|F|F|F|F|F|F"});
  const RouteLists r = readRouteLists(p);
  EXPECT_EQ(r.groupChoices, (QStringList{"Group Out 1", "Group Out 5"}));
  EXPECT_EQ(r.lists[0].size(), 0);
  EXPECT_EQ(r.lists[1].size(), 3);
  EXPECT_EQ(r.lists[3].size(), 2);
  EXPECT_EQ(r.lists[3][1][5], QStringLiteral("0800"));
  ASSERT_TRUE(writeRouteLists(p, r, r.lists));
  EXPECT_EQ(ReadKey(p, "Route_List", "01"), "0");
  EXPECT_EQ(ReadKey(p, "Route_List", "02"), "4");
  EXPECT_EQ(ReadKey(p, "Route_List", "03"), "4");
  for (const char* k : {"04", "25", "50"}) EXPECT_EQ(ReadKey(p, "Route_List", k), "6") << k;
  EXPECT_EQ(ReadKey(p, "Route", "004"), "05|0|2|F|F|F|F|F|F");
  EXPECT_EQ(ReadKey(p, "Route", "006"), QString());  // past the last list's records
  EXPECT_EQ(ReadKey(p, "Route", "150"), QString());
}

// After the save, list 1 ends at 4 and list 2 at 6. Records 1-5 hold groups 01-05 in their stored
// order and record 6 is empty, so the gap is closed and no entry is dropped.
TEST_F(RouteFiles, AGapInAListNeverShownDropsNoEntryAfterIt) {
  // List 1 runs over records 1 to 4; record 2 went (a get-all deletes records without a group).
  const QString p = write({"[Route_List]", "01=5", "02=7", "[Route]", "001=01|0|0|F|F|F|F|F|F",
                           "003=02|0|0|F|F|F|F|F|F", "004=03|0|0|F|F|F|F|F|F", "005=04|0|0|F|F|F|F|F|F",
                           "006=05|0|0|F|F|F|F|F|F", "[Group_Out]", "Max=32"});
  const RouteLists r = readRouteLists(p);
  ASSERT_EQ(r.lists[0].size(), 4);
  ASSERT_TRUE(writeRouteLists(p, r, r.lists));
  EXPECT_EQ(ReadKey(p, "Route_List", "01"), "4");
  EXPECT_EQ(ReadKey(p, "Route_List", "02"), "6");
  QStringList groups;
  for (int k = 1; k <= 6; ++k) groups << GetField(ReadKey(p, "Route", threeDigits(k)), 1);
  EXPECT_EQ(groups, (QStringList{"01", "02", "03", "04", "05", ""}));
}

// List 1 ends at 46, so it holds records 1-45. List 2 ends at 206, so it holds records 46-205,
// which is 160 entries. The total of 205 is reported, and cutting list 2 to 155 gives 200 entries,
// for which no problem is reported.
TEST_F(RouteFiles, MoreEntriesThanTheGridOrTheExchangeHold) {
  QStringList lines{"[Group_Out]", "Max=32", "01=001", "[Route_List]", "Max=50", "01=46", "02=206", "[Route]", "Max=200"};
  for (int k = 1; k <= 205; ++k) lines << threeDigits(k) + QStringLiteral("=01|0|0|F|F|F|F|F|") + QString::number(k);
  const QString p = write(lines);
  const RouteLists r = readRouteLists(p);
  EXPECT_EQ(r.lists[0].size(), 45);   // all of list 1, past the grid's 40 rows
  EXPECT_EQ(r.lists[1].size(), 160);
  EXPECT_EQ(r.lists[0][44][8], QStringLiteral("45"));
  EXPECT_TRUE(routeListsProblem(r.lists).contains(QStringLiteral("205 entries")));
  auto fewer = r.lists;
  fewer[1] = fewer[1].mid(0, 155);
  EXPECT_EQ(routeListsProblem(fewer), QString());
}

TEST_F(RouteFiles, ASaveNamesTheFirstTimeThatIsNoTime) {
  std::array<QList<RouteEntry>, kRouteLists> lists;
  // lists[2] is reported as "List 3", and its second entry's end time "930" has only three digits.
  lists[2] = {entry({"Group Out 1", "", "", "", "", "0800", "1700"}), entry({"Group Out 1", "", "", "", "", "0800", "930"})};
  EXPECT_EQ(routeListsProblem(lists),
            QStringLiteral("List 3, entry 2: the end time \"930\" is not a time. Type four digits, hour and minute (0000 to 2359, or 2400)."));
}

// The list ends at 2, so only record 1 is kept. Records 002, 150 and 200 are cleared even though
// [Route] has no "Max".
TEST_F(RouteFiles, StaleRecordsGoUpToTheTableCapacityWithoutMax) {
  const QString p = write({"[Route_List]", "01=2", "[Route]", "001=01|0|0|F|F|F|F|F|F", "002=01|0|0|F|F|F|F|F|F",
                           "150=01|0|0|F|F|F|F|F|F", "200=01|0|0|F|F|F|F|F|F", "[Group_Out]", "Max=32"});
  const RouteLists r = readRouteLists(p);
  ASSERT_TRUE(writeRouteLists(p, r, r.lists));
  EXPECT_EQ(ReadKey(p, "Route", "001"), "01|0|0|F|F|F|F|F|F");
  for (const char* k : {"002", "150", "200"}) EXPECT_EQ(ReadKey(p, "Route", k), QString()) << k;
}

TEST_F(RouteFiles, AListSavedEmptyClearsTheRowsThatNamedIt) {
  // No "Max" in either table: the repair still covers their capacity.
  const QString p = write({"[Route_List]", "01=2", "02=2", "03=3", "[Route]", "001=01|0|0|F|F|F|F|F|F",
                           "002=01|0|0|F|F|F|F|F|F", "[Group_Out]", "Max=32", "01=001", "[Route_Map_Digit]",
                           "012=9|1|03|0|0", "013=8|1|3|0|0", "014=7|1|01|0|0", "199=6|0|03|F|0", "[DIDRedirect]",
                           "040=1|F|F|1|03", "041=1|F|F|0|03", "042=1|F|F|1|01", "399=1|F|F|1|03"});
  // List 3 ends at 3 after list 2 ends at 2, so it holds record 2 alone. Emptying it blanks the
  // list cell only where it is exactly "03". In DIDRedirect, only records whose fourth field is
  // "1" lose it.
  RouteLists r = readRouteLists(p);
  auto lists = r.lists;
  ASSERT_EQ(lists[2].size(), 1);
  lists[2].clear();
  ASSERT_TRUE(writeRouteLists(p, r, lists));
  EXPECT_EQ(ReadKey(p, "Route_Map_Digit", "012"), "9|1|F|0|0");
  EXPECT_EQ(ReadKey(p, "Route_Map_Digit", "199"), "6|0|F|F|0");
  EXPECT_EQ(ReadKey(p, "Route_Map_Digit", "013"), "8|1|3|0|0");  // "3" is not the key of list 3
  EXPECT_EQ(ReadKey(p, "Route_Map_Digit", "014"), "7|1|01|0|0");
  EXPECT_EQ(ReadKey(p, "DIDRedirect", "040"), "1|F|F|1|F");
  EXPECT_EQ(ReadKey(p, "DIDRedirect", "399"), "1|F|F|1|F");
  EXPECT_EQ(ReadKey(p, "DIDRedirect", "041"), "1|F|F|0|03");  // another map type
  EXPECT_EQ(ReadKey(p, "DIDRedirect", "042"), "1|F|F|1|01");
  EXPECT_EQ(ReadKey(p, "Route_List", "03"), "2");
}

TEST_F(RouteFiles, RouteDump) {
  std::array<QList<RouteEntry>, kRouteLists> lists;
  lists[1] = {entry({"Group Out 3", "Start"})};
  lists[1].resize(25, RouteEntry(kRouteCells));
  lists[1][24] = entry({"Group Out 4"});
  const QList<QByteArray> lines = routeDump(lists).split('\n');
  ASSERT_EQ(lines.size(), 1001);
  EXPECT_EQ(lines[0], QByteArray("1, 1 =---------\r"));
  EXPECT_EQ(lines[20], QByteArray("2, 1 =Group Out 3-Start--------\r"));
  EXPECT_EQ(lines[999], QByteArray("50, 20 =---------\r"));
  EXPECT_FALSE(routeDump(lists).contains("Group Out 4"));  // entry 25 is not in the dump

  const QString path = dir.filePath(QStringLiteral("data/out.log"));
  EXPECT_TRUE(writeRouteDump(path, lists));
  // The written file must not be readable by group or others, or writable by others.
  EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup), 0);
  // A folder that cannot take the file is reported, not fatal.
  QFile blocker(dir.filePath(QStringLiteral("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(writeRouteDump(dir.filePath(QStringLiteral("file/out.log")), lists));
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("d/out.log"))));
  EXPECT_FALSE(writeRouteDump(dir.filePath(QStringLiteral("d/out.log")), lists));
}

TEST_F(RouteFiles, GroupsLoadTheirMembersAndTrunkPorts) {
  // Port_Def "Now=6" stops the read before 007. Ports 002 and 003 are not offered as trunks. Empty
  // member keys ("001||006", a trailing "|") are dropped. Route refs pair a record number with the
  // group key it names: 001 with 01, and 004 with 03. Records with "F" or nothing are skipped.
  const QString p = write({"[Port_Def]", "Now=6", "001=1|1|2|F", "002=1|2|1|F", "003=F|F|2|F", "004=2|1|6|F", "005=2|2|11",
                           "006=3|1|9", "007=3|2|2", "[Group_Out]", "Now=999", "01=004", "02=001|005|", "03=001||006",
                           "04=", "[Route]", "Max=200", "001=01|0|0", "002=F|0|0", "003=", "004=03|0|0"});
  const GroupOut g = readGroupOut(p);
  QStringList keys;
  for (const TrunkPort& t : g.candidates) keys << t.key;
  EXPECT_EQ(keys, (QStringList{"001", "004", "005", "006"}));  // 007 is past "Now"
  EXPECT_EQ(g.members[0], QStringList{"004"});
  EXPECT_EQ(g.members[1], (QStringList{"001", "005"}));
  EXPECT_EQ(g.members[2], (QStringList{"001", "006"}));
  EXPECT_TRUE(g.members[3].isEmpty());
  EXPECT_EQ(memberCount(g.members), 5);
  ASSERT_EQ(g.routeRefs.size(), 2);
  EXPECT_EQ(g.routeRefs[1], qMakePair(4, QStringLiteral("03")));
}

// Emptying group 02 puts "F" into every Route record that named it, up to record 199. Record 002,
// which names 01, is kept. "Now" is counted again as 2 members.
TEST_F(RouteFiles, AGroupSavedEmptyClearsEveryRouteEntryThatNamedIt) {
  const QString p = write({"[Group_Out]", "Max=32", "Now=7", "01=001|002", "02=003", "[Route]", "Max=200",
                           "001=02|0|0|F|F|F|F|F|F", "002=01|0|0|F|F|F|F|F|F", "003=02|1|0|F|F|F|F|F|F",
                           "199=02|2|0|F|F|F|F|F|F", "[Port_Def]", "Now=0"});
  const GroupOut g = readGroupOut(p);
  auto members = g.members;
  members[1].clear();
  ASSERT_TRUE(writeGroupOut(p, g, members));
  EXPECT_EQ(ReadKey(p, "Group_Out", "Now"), "2");  // counted, not the stored 7
  EXPECT_EQ(ReadKey(p, "Group_Out", "01"), "001|002");
  EXPECT_EQ(ReadKey(p, "Group_Out", "02"), QString());
  EXPECT_EQ(ReadKey(p, "Group_Out", "32"), QString());
  EXPECT_EQ(ReadKey(p, "Route", "001"), "F|0|0|F|F|F|F|F|F");
  EXPECT_EQ(ReadKey(p, "Route", "003"), "F|1|0|F|F|F|F|F|F");
  EXPECT_EQ(ReadKey(p, "Route", "199"), "F|2|0|F|F|F|F|F|F");
  EXPECT_EQ(ReadKey(p, "Route", "002"), "01|0|0|F|F|F|F|F|F");

  std::array<QStringList, kGroups> many;
  // 1,025 keys are dealt round-robin across the groups, and keys may repeat across groups.
  // Removing one member leaves 1,024, which is accepted.
  for (int i = 0; i < 1025; ++i) many[static_cast<size_t>(i % kGroups)] << threeDigits(i % 500 + 1);
  EXPECT_EQ(groupOutProblem(many), QStringLiteral("The groups hold 1025 members, but the exchange takes only 1024: remove 1 before you save."));
  many[0].removeLast();
  EXPECT_EQ(groupOutProblem(many), QString());
}
