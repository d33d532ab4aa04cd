// The extension feature tables without their windows: hunt groups, boss and secretary pairs,
// account codes and tenant matrices, read from small files and written back.
#include "../common/SmallFile.h"
#include "tables/features/FeatureFile.h"
#include "tables/features/PortFeatureFile.h"

using namespace tables;
using tables::test::SmallFileTest;

namespace {

class FeatureFileTest : public SmallFileTest {
 protected:
  template <class Fn>
  void save(Fn fn) {
    platform::ProfileBatch batch;
    ASSERT_TRUE(fn());
    ASSERT_TRUE(batch.commit());
    platform::ProfileFile::dropCache();
  }
  // Ports 1..3 with numbers 201, 202 (row 2) and 201 again; port 4 has no number, port 5 names
  // Assign row 900; Assign 1 "201", 2 "202", 3 "F" (an emptied row), 4 "203" not bound.
  void numbersAndPorts() {
    ports(5, {port("1", "1", "1", "001"), port("1", "2", "1", "002"), port("1", "3", "1", "001"),
              port("1", "4", "1"), port("1", "5", "1", "900")});
    numbers({"201|0|001|F|001", "202|0|002|F|F", "F|F|F|F|F", "203|1|F|F|F"}, 4);
    rows("Name", {{"Now", "1"}, {"001", "Somchai"}});
  }
};

TEST_F(FeatureFileTest, LookupsTreatFAndOutOfRangeKeysAsNothing) {
  numbersAndPorts();
  const QStringList numbers = assignNumbers(path, "Max");
  EXPECT_EQ(numbers, (QStringList{"", "201", "202", "", "203"}));
  QStringList listed;
  const QStringList ports = portNumbers(path, "Max", numbers, true, &listed);
  EXPECT_EQ(ports.mid(1, 5), (QStringList{"201", "202", "201", "", ""}));
  EXPECT_EQ(listed, (QStringList{"201", "202", "201"}));  // no "F", no empty entry
  const struct {
    const char* key;
    const char* shown;
    const char* cell;
    const char* saved;
  } refs[] = {
      {"003", "201", "201", "003"},  // untouched: keeps the higher port that shares the number
      {"003", "201", "202", "002"},  // changed: looked up by its text
      {"004", "", "", "004"},        // a port without a number keeps its binding
      {"", "", "", "F"},     {"", "", "999", "F"},  {"001", "201", "", "F"},
  };
  for (const auto& r : refs) {
    SCOPED_TRACE(std::string(r.key) + "/" + r.cell);
    EXPECT_EQ(savedKey({r.key, r.shown}, r.cell, ports), QString::fromLatin1(r.saved));
  }
}

TEST_F(FeatureFileTest, HuntGroupsReadRecountAndWrite) {
  numbersAndPorts();
  rows("HuntGroup", {{"Now", "7"}, {"01", "001"}, {"02", "001|002|F"}, {"03", "|002||"}});
  HuntTable t = readHuntTable(path);
  ASSERT_EQ(t.candidates.size(), 2);  // rows 3 (no number) and 4 (type 1) are no candidates
  EXPECT_EQ(t.candidates[0].name, "Somchai");
  EXPECT_EQ(t.candidates[0].cardChannel, "1 - 1");
  EXPECT_EQ(t.candidates[1].name, "");
  EXPECT_EQ(t.members[0], QStringList{"001"});
  EXPECT_EQ(t.members[1], (QStringList{"001", "002", "F"}));
  EXPECT_EQ(t.members[2], QStringList{"002"});
  EXPECT_EQ(t.storedTotal, 7);
  EXPECT_EQ(t.total(), 5);
  const QList<HuntMember> shown = huntMembers(t, 1);
  ASSERT_EQ(shown.size(), 3);
  EXPECT_FALSE(shown[2].known);  // an entry that matches nothing is shown and can go
  EXPECT_EQ(shown[2].number, "F");
  EXPECT_TRUE(removeHuntMember(t, 1, "F"));
  EXPECT_EQ(addHuntMember(t, 0, 0), AddResult::AlreadyMember);
  EXPECT_EQ(addHuntMember(t, 0, 1), AddResult::Added);
  save([&] { return writeHuntTable(path, t); });
  EXPECT_EQ(get("HuntGroup", "Now"), "5");  // recounted, not 7 + 1 - 1
  EXPECT_EQ(get("HuntGroup", "01"), "001|002");
  EXPECT_EQ(get("HuntGroup", "02"), "001|002");
  EXPECT_EQ(get("HuntGroup", "20"), "");
}

TEST_F(FeatureFileTest, HuntLimitCountsMembershipsNotTheStoredCount) {
  numbersAndPorts();
  const struct {
    int members;      // memberships already in the lists
    const char* now;  // stored count
    AddResult result;
  } cases[] = {{0, "500", AddResult::Added}, {499, "7", AddResult::Added}, {500, "0", AddResult::OverLimit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.members);
    HuntTable t = readHuntTable(path);
    t.storedTotal = QString::fromLatin1(c.now).toInt();
    for (int i = 0; i < c.members; ++i) t.members[static_cast<size_t>(1 + i % 19)] << key3(100 + i);
    EXPECT_EQ(addHuntMember(t, 0, 0), c.result);
  }
}

TEST_F(FeatureFileTest, BossPairsKeepUntouchedBindings) {
  numbersAndPorts();
  rows("BOSS", {{"01", "003|001"}, {"02", "004|003"}, {"03", "777|-2"}, {"04", "F|F"}});
  BossTable t = readBossTable(path);
  EXPECT_EQ(t.secretaryChoices, (QStringList{"201", "202", "203"}));
  EXPECT_EQ(t.bossChoices, (QStringList{"201", "202", "201"}));
  EXPECT_EQ(t.pairs[0].boss.shown, "201");
  EXPECT_EQ(t.pairs[1].boss.shown, "");  // port without a number
  EXPECT_EQ(t.pairs[1].secretary.shown, "");
  EXPECT_EQ(t.pairs[2].boss.shown, "");  // beyond every table: nothing, and no crash
  QList<BossRow> rows;
  for (const BossPair& p : t.pairs) rows << BossRow{p, p.boss.shown, p.secretary.shown};
  rows[3].boss = "202";
  rows[3].secretary = "203";
  save([&] { return writeBossTable(path, t, rows); });
  EXPECT_EQ(get("BOSS", "Now"), "20");
  EXPECT_EQ(get("BOSS", "01"), "003|001");
  EXPECT_EQ(get("BOSS", "02"), "004|003");
  EXPECT_EQ(get("BOSS", "03"), "F|F");
  EXPECT_EQ(get("BOSS", "04"), "002|004");
  EXPECT_EQ(get("BOSS", "20"), "F|F");
}

// The number and port windows keep only "Now", so a file begun with File/New has no "Max", while
// a fetched file counts its 500 rows in "Max" whatever "Now" says: the boss lists look through
// the larger of the two counts.
TEST_F(FeatureFileTest, BossChoicesCountTheRowsUpToMaxOrNow) {
  const struct {
    const char* max;  // nullptr: no key
    const char* now;
    int rows;         // the Assign and Port_Def rows offered
  } cases[] = {{nullptr, "3", 3}, {"2", "3", 3}, {"3", "2", 3}, {"2", nullptr, 2}, {nullptr, nullptr, 0}};
  const QStringList numbers = {"201", "202", "203"};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.max ? c.max : "-") + "/" + (c.now ? c.now : "-"));
    const QString file = dir.filePath(QStringLiteral("counts%1.tov").arg(++n));
    for (const char* section : {"Assign", "Port_Def"}) {
      if (c.max) ASSERT_TRUE(WriteKey(file, QString::fromLatin1(section), "Max", QString::fromLatin1(c.max)));
      if (c.now) ASSERT_TRUE(WriteKey(file, QString::fromLatin1(section), "Now", QString::fromLatin1(c.now)));
    }
    for (int k = 1; k <= 3; ++k) {
      ASSERT_TRUE(WriteKey(file, "Assign", key3(k), numbers[k - 1] + "|0|" + key3(k) + "|F|F"));
      ASSERT_TRUE(WriteKey(file, "Port_Def", key3(k), port("1", QString::number(k), "1", key3(k))));
    }
    const BossTable t = readBossTable(file);
    EXPECT_EQ(t.secretaryChoices, numbers.mid(0, c.rows));
    EXPECT_EQ(t.bossChoices, numbers.mid(0, c.rows));
  }
}

TEST_F(FeatureFileTest, AccountsRepeatSortAndWrite) {
  numbersAndPorts();
  rows("Account", {{"001", "9|1234|003|1|2|30"}, {"002", "F|55|F|F|F|F"}, {"003", "100|F|F|21|17|F"},
                   {"004", "20|F|F|F|F|F"}, {"005", "100|F|F|F|F|F"}, {"006", "100|F|F|F|F|F"}});
  AccountTable t = readAccountTable(path);
  ASSERT_EQ(t.rows.size(), kAccounts);
  EXPECT_EQ(t.rows[0].cell[kAccNumber], "201");
  EXPECT_EQ(t.rows[2].cell[kAccConfig], "21");  // shown as loaded
  EXPECT_EQ(repeatedAccounts(t.rows), (QStringList{"100", "100"}));
  QList<AccountRow> rows = t.rows;
  sortAccounts(rows, false);
  EXPECT_EQ(rows[0].cell[kAccCode], "9");
  EXPECT_EQ(rows[1].cell[kAccCode], "20");
  EXPECT_EQ(rows[5].cell[kAccPassword], "55");  // rows without a code last
  sortAccounts(rows, true);
  QStringList codes;
  for (int i = 0; i < 6; ++i) codes << rows[i].cell[kAccCode];
  EXPECT_EQ(codes, (QStringList{"100", "100", "100", "20", "9", ""}));
  save([&] { return writeAccountTable(path, t, rows); });
  EXPECT_EQ(get("Account", "001"), "100|F|F|21|17|F");
  EXPECT_EQ(get("Account", "005"), "9|1234|003|1|2|30");  // port 3 keeps its key, not port 1's
  EXPECT_EQ(get("Account", "006"), "F|55|F|F|F|F");
  EXPECT_EQ(get("Account", "007"), "");
  EXPECT_EQ(ReadKey(path, "Account", "007"), QString());
}

TEST_F(FeatureFileTest, TenantKeysHoldColumnsFromTheHighestDown) {
  rows("Tenan", {{"101", "1000000000000000"}, {"302", "0000000000000001"}, {"232", "x1"}});
  TenantMatrix m = readTenantMatrix(path);
  const struct {
    int plan, row, column;
    bool set;
  } cells[] = {{0, 1, 16, true}, {0, 1, 1, false}, {0, 2, 17, true}, {0, 2, 32, false},
               {1, 32, 15, true}, {1, 32, 16, false}, {1, 32, 1, false}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c.plan * 10000 + c.row * 100 + c.column);
    EXPECT_EQ(m.isSet(c.plan, c.row, c.column), c.set);
  }
  EXPECT_EQ(m.cell[1][31][15], "x");  // kept as it stands
  m.set(0, 1, 1, true);
  save([&] { return writeTenantMatrix(path, m); });
  EXPECT_EQ(get("Tenan", "101"), "1000000000000001");
  EXPECT_EQ(get("Tenan", "232"), "x100000000000000");
  EXPECT_EQ(get("Tenan", "432"), "0000000000000000");
}

}  // namespace

namespace {

// Counts and keys from a hand-edited file: every one is checked before it indexes a table, so
// loading never stops and nothing beyond the tables is read.
TEST_F(FeatureFileTest, HostileCountsAndKeysLoadAsEmptyCells) {
  const struct {
    const char* max;
    const char* f16;
    const char* account3;
  } cases[] = {{"-5", "-1", "-7"}, {"99999", "abc", "70000"}, {"2.6", "0", "0"}, {"", "600", "F"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max);
    for (const char* s : {"Assign", "Port_Def"}) {
      set(s, "Max", c.max);
      set(s, "Now", c.max);
    }
    set("Assign", "001", "201|0|001|F|F");
    set("Port_Def", "001", port("1", "1", "1", QString::fromLatin1(c.f16)));
    set("Account", "001", QStringLiteral("55|F|%1|F|F|F").arg(QString::fromLatin1(c.account3)));
    set("BOSS", "01", QStringLiteral("%1|%1").arg(QString::fromLatin1(c.account3)));
    set("HuntGroup", "Now", c.max);
    EXPECT_LE(readPortFeatures(path).size(), 500);
    EXPECT_EQ(readAccountTable(path).rows[0].cell[kAccNumber], QString());
    EXPECT_EQ(readBossTable(path).pairs[0].boss.shown, QString());
    HuntTable hunt = readHuntTable(path);  // a stored count of any size does not lock Add
    EXPECT_NE(addHuntMember(hunt, 0, 0), AddResult::OverLimit);
  }
}

}  // namespace
