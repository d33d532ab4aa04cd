// The Port Define save on small files: each reference other tables hold to a port, and the
// number rows bound to ports.

#include "../common/SmallFile.h"

#include <functional>

using namespace tables;
using namespace tables::test;

namespace {

class PortRepair : public SmallFileTest {
 protected:
  // Three ports: card 2 SLIC (key 001), card 3 TRUNK 08 (002, 003); card 1 comes in below.
  void SetUp() override {
    SmallFileTest::SetUp();
    ports(8, {port("2", "1", "1", "001"), port("3", "1", "9"), port("3", "2", "9")});
    numbers({QStringLiteral("201|0|001|1|001")});
    rows("Name", {{"001", "Alice"}, {"Now", " 1"}});
    rows("Group_Out", {{"Max", "32"}, {"Now", "2"}, {"01", "002|003"}});
    rows("E1Map", {{"Max", "10"}, {"01", "002|003|0"}});
    rows("BOSS", {{"01", "003|001"}});
    rows("Account", {{"001", "123|45|002|F|F|F"}});
  }
  PortRow& row(PortTable& t, int key) { return t.rows[key - 1]; }
};

TEST_F(PortRepair, ACardInsertedBeforeTheOthersMovesEveryReference) {
  PortTable t = readPortTable(path);
  ASSERT_EQ(insertCard(t.rows, QStringLiteral("1"), QStringLiteral("E & M"), [] { return false; }).result, CardInsert::Inserted);
  t.rows[3].cell[kPortNumber] = QStringLiteral("300");  // card 1, channel 1
  savePorts(t);
  EXPECT_EQ(rd(path, "Assign", field(get("Port_Def", "001"), 16)), QStringLiteral("300|0|001|F|F"));
  // Card 1 takes keys 001-004; card 2 goes to 005, card 3 to 006 and 007.
  EXPECT_EQ(field(get("Port_Def", "005"), 1), QStringLiteral("2"));
  EXPECT_EQ(get("Group_Out", "01"), QStringLiteral("006|007"));
  EXPECT_EQ(get("E1Map", "01"), QStringLiteral("006|007|0"));
  EXPECT_EQ(field(get("BOSS", "01"), 1), QStringLiteral("007"));
  EXPECT_EQ(field(get("Account", "001"), 3), QStringLiteral("006"));
  // Alice's number follows her port, and the port names the row back.
  const QString alice = field(get("Port_Def", "005"), 16);
  EXPECT_EQ(rd(path, "Assign", alice), QStringLiteral("201|0|005|1|") + field(rd(path, "Assign", alice), 5));
  EXPECT_EQ(rd(path, "Name", field(rd(path, "Assign", alice), 5)), QStringLiteral("Alice"));
  EXPECT_EQ(refusedTables(path), QString());
}

// A table fetched from the exchange names ports without leading zeros ("2" for 002); those
// references follow their port like the ones the windows write.
TEST_F(PortRepair, ReferencesWithoutLeadingZerosFollowTheirPort) {
  rows("Group_Out", {{"01", "2|3"}});
  rows("BOSS", {{"01", "3|001"}});
  rows("Account", {{"001", "123|45|2|F|F|F"}});
  PortTable t = readPortTable(path);
  ASSERT_EQ(insertCard(t.rows, QStringLiteral("1"), QStringLiteral("E & M"), [] { return false; }).result, CardInsert::Inserted);
  savePorts(t);
  EXPECT_EQ(get("Group_Out", "01"), QStringLiteral("006|007"));
  EXPECT_EQ(field(get("BOSS", "01"), 1), QStringLiteral("007"));
  EXPECT_EQ(field(get("Account", "001"), 3), QStringLiteral("006"));
  EXPECT_EQ(refusedTables(path), QString());
}

TEST_F(PortRepair, AClearedCardLeavesNoReferenceToItsKeys) {
  PortTable t = readPortTable(path);
  for (int k : {2, 3}) row(t, k).cell[kPortCard].clear(), row(t, k).cell[kPortChannel].clear(), row(t, k).cell[kPortType].clear();
  row(t, 1).cell[kPortCard].clear(), row(t, 1).cell[kPortChannel].clear(), row(t, 1).cell[kPortType].clear();
  savePorts(t);
  EXPECT_EQ(get("Port_Def", "001"), QString());
  EXPECT_EQ(get("Group_Out", "01"), QString());
  EXPECT_EQ(get("Group_Out", "Now"), QStringLiteral("0"));
  EXPECT_EQ(get("E1Map", "01"), QStringLiteral("F|F|0"));
  EXPECT_EQ(field(get("BOSS", "01"), 1), QStringLiteral("F"));
  EXPECT_EQ(field(get("Account", "001"), 3), QStringLiteral("F"));
  EXPECT_EQ(get("Assign", "001"), QString());  // its number row emptied, then deleted
  EXPECT_EQ(field(get("BOSS", "01"), 2), QStringLiteral("F"));  // the secretary named that row
  EXPECT_EQ(refusedTables(path), QString());
}

TEST_F(PortRepair, ACountOfZeroStillDropsTheMembersOfClearedPorts) {
  set("Group_Out", "Now", "0");
  PortTable t = readPortTable(path);
  row(t, 2).cell[kPortCard].clear();
  savePorts(t);
  EXPECT_EQ(get("Group_Out", "01"), QStringLiteral("002"));  // 003 moved up, 002 (card cleared) dropped
  EXPECT_EQ(get("Group_Out", "Now"), QStringLiteral("0"));
}

TEST_F(PortRepair, AMemberWhoseTypeIsNoLongerATrunkIsDropped) {
  PortTable t = readPortTable(path);
  row(t, 3).cell[kPortType] = QStringLiteral("SLIC 08");
  savePorts(t);
  EXPECT_EQ(get("Group_Out", "01"), QStringLiteral("002"));
  EXPECT_EQ(get("Group_Out", "Now"), QStringLiteral("1"));
}

TEST_F(PortRepair, NumbersTypedForPorts) {
  set("Assign", key3(2), QStringLiteral("500|1|3|F|002"));   // a hunt group's number
  set("Assign", key3(3), QStringLiteral("F|F|F|2|F"));       // a row a dropped port left: company kept
  set("Assign", key3(4), QStringLiteral("700|7|1|F|F"));     // a boss number
  set("Name", "002", "Hunt");
  struct Case { int key; const char* typed; const char* f16; const char* entry; } cases[] = {
      {2, "222", "005", "222|0|002|F|F"},  // first free row; the orphan row 003 is not free
      {2, "500", "F", nullptr},             // a group's number binds nothing, and the port names no row
      {2, "700", "004", nullptr},           // a boss number is named by the port
      {1, "", "F", nullptr},                // the number cleared: its row goes
  };
  int n = 0;
  for (const Case& c : cases) {
    path = dir.filePath(QStringLiteral("case%1.tov").arg(++n));
    SetUp();
    set("Assign", key3(2), QStringLiteral("500|1|3|F|002"));
    set("Assign", key3(3), QStringLiteral("F|F|F|2|F"));
    set("Assign", key3(4), QStringLiteral("700|7|1|F|F"));
    PortTable t = readPortTable(path);
    row(t, c.key).cell[kPortNumber] = QString::fromLatin1(c.typed);
    savePorts(t);
    // The rows were rewritten in number order: find the entry by its number.
    const QString f16 = field(rd(path, "Port_Def", key3(c.key)), 16);
    if (QLatin1String(c.f16) == QLatin1String("F")) {
      EXPECT_EQ(f16, QStringLiteral("F")) << c.typed;
    } else {
      EXPECT_EQ(field(rd(path, "Assign", f16), 1), QString::fromLatin1(c.typed)) << c.typed;
      if (c.entry) EXPECT_EQ(field(rd(path, "Assign", f16), 3), key3(c.key));
    }
    if (QLatin1String(c.typed).isEmpty()) {
      for (int j = 1; j <= 10; ++j) EXPECT_NE(field(rd(path, "Assign", key3(j)), 1), QStringLiteral("201"));
    }
    EXPECT_EQ(refusedTables(path), QString());
  }
}

// PABX Mode sends busy DID calls to a number, named by its port: the reference follows the
// port, and names no port once the port or its number is gone.
TEST_F(PortRepair, ThePabxBusyTransferFollowsItsPortsNumber) {
  const QString pbx = QStringLiteral("0|0|0|0|0|0|0|0|0|F|0|0|0|1|0|0|%1|0|0|0");
  struct Case {
    const char* name;
    const char* target;
    std::function<void(PortTable&)> edit;
    const char* after;
  } cases[] = {
      {"moved by a card before it", "001",
       [](PortTable& t) { insertCard(t.rows, QStringLiteral("1"), QStringLiteral("E & M"), [] { return false; }); }, "005"},
      {"card cleared", "001",
       [this](PortTable& t) { row(t, 1).cell[kPortCard].clear(), row(t, 1).cell[kPortChannel].clear(), row(t, 1).cell[kPortType].clear(); },
       "F"},
      {"number cleared", "001", [this](PortTable& t) { row(t, 1).cell[kPortNumber].clear(); }, "F"},
      {"a port without a number", "002", [](PortTable&) {}, "F"},
      {"nothing changed", "001", [](PortTable&) {}, "001"},
      {"no target", "F", [](PortTable&) {}, "F"},
      {"no port row", "009", [](PortTable&) {}, "009"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    path = dir.filePath(QStringLiteral("pbx%1.tov").arg(++n));
    SetUp();
    set("SystemConfig", QStringLiteral("Pbx"), pbx.arg(QLatin1String(c.target)));
    PortTable t = readPortTable(path);
    c.edit(t);
    savePorts(t);
    EXPECT_EQ(get("SystemConfig", "Pbx"), pbx.arg(QLatin1String(c.after)));
  }
}

TEST_F(PortRepair, ABoundRowAfterAFreeOneStaysThePortsOnlyRow) {
  DeleteKey(path, QStringLiteral("Assign"), QStringLiteral("001"));
  numbers({QString(), QStringLiteral("201|0|001|1|001")});
  set("Port_Def", "001", port("2", "1", "1", "002"));
  PortTable t = readPortTable(path);
  ASSERT_EQ(row(t, 1).cell[kPortNumber], QStringLiteral("201"));
  row(t, 1).cell[kPortNumber] = QStringLiteral("209");
  savePorts(t);
  int rowsWith = 0;
  for (int j = 1; j <= 5; ++j) rowsWith += field(get("Assign", key3(j).toLatin1().constData()), 3) == QLatin1String("001");
  EXPECT_EQ(rowsWith, 1);
  EXPECT_EQ(field(rd(path, "Assign", field(get("Port_Def", "001"), 16)), 1), QStringLiteral("209"));
}

TEST_F(PortRepair, ANumberlessRowBoundToAPortIsNotTakenByAnother) {
  // Port 001 is bound to row 1, which holds no number yet; port 002 (trunk) gets one typed.
  numbers({QStringLiteral("F|0|001|F|F")});
  PortTable t = readPortTable(path);
  row(t, 1).cell[kPortNumber] = QStringLiteral("201");
  row(t, 2).cell[kPortNumber] = QStringLiteral("202");
  savePorts(t);
  const QString a = field(get("Port_Def", "001"), 16), b = field(get("Port_Def", "002"), 16);
  EXPECT_NE(a, b);
  EXPECT_EQ(rd(path, "Assign", a), QStringLiteral("201|0|001|F|F"));
  EXPECT_EQ(rd(path, "Assign", b), QStringLiteral("202|0|002|F|F"));
}

TEST_F(PortRepair, IncomingListsKeepTheirKeysUnlessEdited) {
  rows("Incoming_List", {{"Max", "3"}, {"01", "Same|F|F|F|F"}, {"02", "Same|F|F|F|F"}, {"03", "F|F|F|F|F"}});
  set("Port_Def", "001", QStringLiteral("2|1|1|F|F|F|002|003|0|F|F|F|F|F|F|001|F|F|F|F|F|F|F"));
  PortTable t = readPortTable(path);
  savePorts(t);
  EXPECT_EQ(field(get("Port_Def", "001"), 7), QStringLiteral("002"));
  EXPECT_EQ(field(get("Port_Def", "001"), 8), QStringLiteral("003"));
  t = readPortTable(path);
  row(t, 1).cell[kPortIncomingDay] = QStringLiteral("Same");  // chosen again: the first of that name
  row(t, 1).incomingShown[0] = QStringLiteral("(another)");
  savePorts(t);
  EXPECT_EQ(field(get("Port_Def", "001"), 7), QStringLiteral("001"));
}

TEST_F(PortRepair, NoEditsSaveTwiceToTheSameBytes) {
  PortTable t = readPortTable(path);
  savePorts(t);
  expectSecondSaveKeepsBytes(path, readPortTable, [&](PortTable& again) { savePorts(again); });
}

}  // namespace
