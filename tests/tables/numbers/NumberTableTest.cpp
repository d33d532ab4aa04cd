// The number table: loading as Setup Number shows it, the Value lists, the repeat checks, the
// number order, and the Setup Number save with its repairs on small files.

#include "../common/SmallFile.h"
#include "tables/numbers/NumberRepair.h"

using namespace tables;
using namespace tables::test;

namespace {

// Builds a row with only the number, type and value cells filled; every other cell keeps what a
// default NumberRow holds.
NumberRow num(const char* number, const char* type, const char* value = "") {
  NumberRow r;
  r.cell[kNumNumber] = QString::fromLatin1(number);
  r.cell[kNumType] = QString::fromLatin1(type);
  r.cell[kNumValue] = QString::fromLatin1(value);
  return r;
}

// Slot 0 stays a default PortLabel, and slots 1 to 4 hold the labels that the Port values below
// use. valueChoices lists only the four filled slots (see NumberValues).
QList<PortLabel> portList() {
  QList<PortLabel> p(5);
  p[1] = {QStringLiteral("1"), QStringLiteral("1/1"), QString()};   // SLIC 16
  p[2] = {QStringLiteral("2"), QStringLiteral("2/1"), QString()};   // TRUNK 16
  p[3] = {QStringLiteral("9"), QStringLiteral("3/1"), QString()};   // TRUNK 08
  p[4] = {QStringLiteral("1"), QStringLiteral("1/2"), QString()};
  return p;
}

// Renders each row as "number:type" joined by commas, so a whole order compares as one string; a
// fully empty row shows as ":".
QString order(const QList<NumberRow>& rows) {
  QStringList out;
  for (const NumberRow& r : rows) out << r.cell[kNumNumber] + QLatin1Char(':') + r.cell[kNumType];
  return out.join(',');
}

TEST(NumberOrder, TheOrderRowsAreWrittenIn) {
  // The input mixes a boss number, group types, ports whose labels are listed, a port value 9/9
  // that portList lacks, number 300 under two types, and rows without a number.
  QList<NumberRow> rows = {num("201", "Port", "1/1"), num("202", "Port", "2/1"), num("0", "Hunting Terminate"),
                           num("1001", "Call Group", "01"), num("", ""), num("99", "Port", "1/2"),
                           num("300", "Port", "3/1"), num("300", "Hunting Terminate", "4"),
                           num("250", "Port", "9/9"), num("", "Call Group"), num("1234567", "Boss Number", "1")};
  sortForSave(rows, portList());
  // The expected order is the boss number first, then the group rows in their input order (0,
  // 1001, 300). Next come the ports, with the unlisted 9/9 ahead of the listed ones. The rows
  // without a number come last, the one with a type ahead of the fully empty row.
  EXPECT_EQ(order(rows), QStringLiteral("1234567:Boss Number,0:Hunting Terminate,1001:Call Group,300:Hunting Terminate,"
                                        "250:Port,201:Port,300:Port,202:Port,99:Port,:Call Group,:"));
  // sortForSave also writes the row number cells, starting at 1 for the first row.
  EXPECT_EQ(rows[0].cell[kNumRowNo], QStringLiteral("1"));
  // Sorting again changes nothing.
  const QString once = order(rows);
  // A second sort of already sorted rows must keep the order, so repeated saves do not reshuffle.
  sortForSave(rows, portList());
  EXPECT_EQ(order(rows), once);
}

TEST(NumberRepeats, ListedOncePerRepeatInTextOrder) {
  // Each extra copy of a number is listed once: three 7s give "7,7". The result is in text order,
  // so "100" comes before "20". The untrimmed "20 " does not match "20". Only Port rows count as
  // repeated ports; two Call Group rows with value 05 give nothing.
  struct Case { QList<NumberRow> rows; const char* numbers; const char* ports; } cases[] = {
      {{num("201", ""), num("201", ""), num("202", "")}, "201", ""},
      {{num("201", "Port", "1/1"), num("202", "Port", "1/1")}, "", "1/1"},
      {{num("7", ""), num("7", ""), num("7", "")}, "7,7", ""},
      {{num("20", ""), num("100", ""), num("20", ""), num("100", "")}, "100,20", ""},
      {{num("20", ""), num("20 ", "")}, "", ""},  // untrimmed
      {{num("1", "Call Group", "05"), num("2", "Call Group", "05")}, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(repeatedNumbers(c.rows).join(','), QString::fromLatin1(c.numbers));
    EXPECT_EQ(repeatedPorts(c.rows).join(','), QString::fromLatin1(c.ports));
  }
}

TEST(NumberValues, ListFollowsTheType) {
  NumberSnapshot held;
  held.ports = portList();
  // An empty type offers no values.
  EXPECT_TRUE(valueChoices(valueKindFor(QString()), held).isEmpty());
  const QStringList groups = valueChoices(valueKindFor(QStringLiteral("Call Group All")), held);
  // Group types offer the 99 two-digit groups 01 to 99.
  EXPECT_EQ(groups.size(), 99);
  EXPECT_EQ(groups.first(), QStringLiteral("01"));
  EXPECT_EQ(valueChoices(valueKindFor(QStringLiteral("Boss Number")), held).join(','),
            QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"));
  // Port values come from held.ports in slot order, with the empty slot 0 skipped.
  EXPECT_EQ(valueChoices(valueKindFor(QStringLiteral("Port")), held).join(','), QStringLiteral("1/1,2/1,3/1,1/2"));
  EXPECT_EQ(numberTypeChoices().size(), 8);
  // Each of the eight type texts must survive text to code to text unchanged.
  for (const QString& t : numberTypeChoices()) EXPECT_EQ(numberTypeText(numberTypeCode(t)), t);
}

class NumberFile : public SmallFileTest {
 protected:
  void SetUp() override {
    SmallFileTest::SetUp();
    // The first two arguments make the labels 1/5 and 2/1 (see the load test). The port on card F
    // gets no label.
    ports(500, {port("1", "5", "1", "001"), port("2", "1", "1", "002"), port("F", "3", "1")});
    // Assign records read number|type|value|company|name key. For example, 201 is type 0 (port) on
    // port 001 with company 1 and name 003, and 300 is type 2 with group 05.
    numbers({QStringLiteral("201|0|001|1|003"), QStringLiteral("202|0|002|7|001"), QStringLiteral("300|2|05|F|007")});
    // Now has a leading space, and name 008 is not referenced by any number row.
    rows("Name", {{"Now", " 3"}, {"001", "Bob"}, {"003", "Alice"}, {"007", "Group"}, {"008", "Old"}});
  }
};

// Adds odd rows: 004 has type "00", value "f" and name key "12"; 005 has company "x" and an empty
// name key; 006 points to port 700.
TEST_F(NumberFile, LoadShowsTextsAndKeepsTheTablesTheSaveRepairsWith) {
  set("Assign", "Now", "6");
  set("Assign", "004", "f|00|f|5|12");
  set("Assign", "005", "203|0|f|x|");
  set("Assign", "006", "204|0|700|0|F");
  set("Name", "012", "Twelve");
  set("Name", "000", "Zero");
  rows("DIDRedirect", {{"Max", "3"}, {"001", "F|1|2|0|002"}, {"002", "F|1|2|1|002"}});
  const NumberTable t = readNumberTable(path);
  ASSERT_EQ(t.rows.size(), 500);
  EXPECT_EQ(t.rows[0].cell[kNumValue], QStringLiteral("1/5"));
  // Company 7 of row 202 loads as an empty cell.
  EXPECT_EQ(t.rows[1].cell[kNumCompany], QString());  // above 4
  EXPECT_EQ(t.rows[2].cell[kNumType], QStringLiteral("Call Group"));
  EXPECT_EQ(t.rows[2].cell[kNumValue], QStringLiteral("05"));
  const NumberRow& odd = t.rows[3];
  EXPECT_EQ(odd.cell[kNumNumber], QStringLiteral("f"));
  EXPECT_EQ(odd.cell[kNumType], QString());
  EXPECT_EQ(odd.cell[kNumValue], QString());
  // The name key "12" finds Name 012, and in the next row an empty key finds Name 000.
  EXPECT_EQ(odd.cell[kNumName], QStringLiteral("Twelve"));
  EXPECT_EQ(t.rows[4].cell[kNumValue], QString());
  EXPECT_EQ(t.rows[4].cell[kNumCompany], QStringLiteral("x"));
  EXPECT_EQ(t.rows[4].cell[kNumName], QStringLiteral("Zero"));
  EXPECT_EQ(t.rows[5].cell[kNumValue], QString());  // port 700: no such port
  EXPECT_EQ(t.rows[5].cell[kNumCompany], QStringLiteral("0"));
  // origin keeps the Assign key the row came from. The rows past Now have origin 0 and no row
  // number.
  EXPECT_EQ(t.rows[5].origin, 6);
  EXPECT_EQ(t.rows[6].origin, 0);
  EXPECT_TRUE(t.rows[6].cell[kNumRowNo].isEmpty());
  // A DID record whose fourth field is 0 keeps its number row key, here "002". A record with 1
  // there is a route list, so its slot stays empty.
  EXPECT_EQ(t.held.did[1], QStringLiteral("002"));
  EXPECT_EQ(t.held.did[2], QString());  // a route list
  // Only ports with a card label are offered, so the card F port is left out.
  EXPECT_EQ(portLabelChoices(t.held).join(','), QStringLiteral("1/5,2/1"));
}

TEST_F(NumberFile, SaveRenumbersRowsNamesAndEveryReference) {
  rows("HuntGroup", {{"Max", "20"}, {"Now", "3"}, {"01", "002|001"}, {"02", "003"}});
  rows("Incoming_List", {{"Max", "2"}, {"01", "A|001|1000|002|F"}, {"02", "B|2000|3000|F|F"}});
  rows("DIDRedirect", {{"Max", "3"}, {"001", "F|1|2|0|001"}, {"002", "F|1|2|1|001"}});
  rows("BOSS", {{"01", "002|001"}});
  NumberTable t = readNumberTable(path);
  t.rows[0].cell[kNumNumber] = QStringLiteral("9");    // 201 becomes 9: sorts after 202
  t.rows[1].cell[kNumCompany] = QStringLiteral("7");
  // The rows become 300 at 001, 202 at 002 and 9 at 003. The old-to-new row map is 001→003,
  // 002→002 and 003→001.
  saveNumbers(t);
  // Order: 300 (group), 202, 9.
  EXPECT_EQ(get("Assign", "001"), QStringLiteral("300|2|05|F|001"));
  // The company set to 7 is written back as 4.
  EXPECT_EQ(get("Assign", "002"), QStringLiteral("202|0|002|4|002"));
  EXPECT_EQ(get("Assign", "003"), QStringLiteral("9|0|001|1|003"));
  EXPECT_EQ(get("Name", "001"), QStringLiteral("Group"));
  EXPECT_EQ(get("Name", "002"), QStringLiteral("Bob"));
  EXPECT_EQ(get("Name", "003"), QStringLiteral("Alice"));
  // Name is rewritten in row order: Now loses its leading space, and the unreferenced name 008 is
  // removed.
  EXPECT_EQ(ReadKey(path, QStringLiteral("Name"), QStringLiteral("Now")), QStringLiteral("3"));
  EXPECT_EQ(get("Name", "008"), QString());
  // Every number row reference is remapped. For example, HuntGroup "002|001" becomes "002|003".
  EXPECT_EQ(get("HuntGroup", "01"), QStringLiteral("002|003"));
  EXPECT_EQ(get("HuntGroup", "02"), QStringLiteral("001"));
  EXPECT_EQ(get("Incoming_List", "01"), QStringLiteral("A|003|1000|002|F"));
  EXPECT_EQ(get("Incoming_List", "02"), QStringLiteral("B|2000|3000|F|F"));
  EXPECT_EQ(get("DIDRedirect", "001"), QStringLiteral("F|1|2|0|003"));
  // A route-list DID (fourth field 1) keeps 001, because that field is not a number row.
  EXPECT_EQ(get("DIDRedirect", "002"), QStringLiteral("F|1|2|1|001"));
  // In BOSS only the second field is a number row; the port key 002 stays as it was.
  EXPECT_EQ(get("BOSS", "01"), QStringLiteral("002|003"));
  // Field 16 of each port follows its number row: port 001, which held 201, now points to 003.
  EXPECT_EQ(field(get("Port_Def", "001"), 16), QStringLiteral("003"));
  EXPECT_EQ(field(get("Port_Def", "002"), 16), QStringLiteral("002"));
  EXPECT_EQ(refusedTables(path), QString());
}

TEST_F(NumberFile, ARowWithoutNumberLosesItsReferencesWhateverTheCount) {
  rows("HuntGroup", {{"Max", "20"}, {"Now", "0"}, {"01", "001|002"}});
  rows("BOSS", {{"01", "002|001"}});
  NumberTable t = readNumberTable(path);
  // Clearing the number of row 201 (old row 001) turns it into a numberless row that sorts last.
  t.rows[0].cell[kNumNumber].clear();
  saveNumbers(t);
  // References to the cleared row are dropped while HuntGroup's Now is left as it was.
  EXPECT_EQ(get("HuntGroup", "01"), QStringLiteral("002"));  // 202 stays second; the cleared row dropped
  EXPECT_EQ(get("HuntGroup", "Now"), QStringLiteral("0"));
  EXPECT_EQ(field(get("BOSS", "01"), 2), QStringLiteral("F"));
  // The cleared row keeps its port and its name at the last key, and port 001 still points to it.
  EXPECT_EQ(get("Assign", "003"), QStringLiteral("F|0|001|1|003"));  // still the port's row, without a number
  EXPECT_EQ(field(get("Port_Def", "001"), 16), QStringLiteral("003"));
}

TEST_F(NumberFile, AMovedNumberIsNamedByItsNewPortOnly) {
  NumberTable t = readNumberTable(path);
  t.rows[0].cell[kNumValue] = QStringLiteral("2/1");  // 201 moves from port 1/5 to 2/1
  t.rows[1].cell[kNumType] = QStringLiteral("Hunt ACD");  // 202 leaves port 2/1
  t.rows[1].cell[kNumValue] = QStringLiteral("3");
  saveNumbers(t);
  // The old port of 201 loses its binding (F). The new port's field 16 leads to the Assign row of
  // 201.
  EXPECT_EQ(field(get("Port_Def", "001"), 16), QStringLiteral("F"));
  const QString f16 = field(get("Port_Def", "002"), 16);
  EXPECT_EQ(rd(path, "Assign", f16).left(10), QStringLiteral("201|0|002|"));
}

TEST_F(NumberFile, APortRowLeftAsItWasKeepsAPortWithoutLabel) {
  set("Assign", "001", "201|0|003|1|003");  // port 003 has no card
  NumberTable t = readNumberTable(path);
  // Port 003 has no card label, so the value cell loads empty. The save must still keep port 003
  // in the row.
  EXPECT_EQ(t.rows[0].cell[kNumValue], QString());
  saveNumbers(t);
  bool found = false;
  // Three rows are scanned because the save may renumber the row.
  for (int j = 1; j <= 3; ++j) found = found || get("Assign", key3(j).toLatin1().constData()).startsWith(QLatin1String("201|0|003|"));
  EXPECT_TRUE(found);
  // A group row whose type became "Port" with a group value gets no port.
  t = readNumberTable(path);
  for (NumberRow& r : t.rows)
    if (r.cell[kNumNumber] == QLatin1String("300")) r.cell[kNumType] = QStringLiteral("Port");
  saveNumbers(t);
  for (int j = 1; j <= 3; ++j)
    if (field(get("Assign", key3(j).toLatin1().constData()), 1) == QLatin1String("300"))
      EXPECT_EQ(field(get("Assign", key3(j).toLatin1().constData()), 3), QStringLiteral("F"));
}

TEST_F(NumberFile, NoEditsSaveTwiceToTheSameBytes) {
  NumberTable t = readNumberTable(path);
  saveNumbers(t);
  expectSecondSaveKeepsBytes(path, readNumberTable, [&](NumberTable& again) { saveNumbers(again); });
}

// Row 400 has no port, and row 401 points to port 003, which is deleted before the rebuild.
TEST_F(NumberFile, RebuildAfterPortsMovedDropsNumbersOfPortsThatAreGone) {
  set("Assign", "004", "400|0|F|2|008");
  set("Assign", "Now", "500");
  set("Port_Def", "003", port("3", "3", "1"));
  set("Assign", "005", "401|0|003|F|F");
  DeleteKey(path, QStringLiteral("Port_Def"), QStringLiteral("003"));
  {
    platform::ProfileBatch batch;
    // The rebuild and the port binding run inside one batch, and the file is checked only after
    // the commit.
    rebuildNumberTable(path);
    bindPortNumbers(path);
    ASSERT_TRUE(batch.commit());
  }
  platform::ProfileFile::dropCache();
  // 400 (no port) keeps company and name, 401 (port gone) is emptied and deleted.
  QStringList all;
  for (int j = 1; j <= 6; ++j) all << get("Assign", key3(j).toLatin1().constData());
  // Row 400 ends as "F|F|F|2|004", keeping company 2 while its name "Old" moves to key 004.
  EXPECT_TRUE(all.contains(QStringLiteral("F|F|F|2|004"))) << all.join(' ').toStdString();
  EXPECT_EQ(get("Name", "004"), QStringLiteral("Old"));
  EXPECT_EQ(ReadKey(path, QStringLiteral("Name"), QStringLiteral("Now")), QStringLiteral("3"));  // not rewritten
  for (const QString& r : all) EXPECT_FALSE(r.startsWith(QLatin1String("401")));
}

}  // namespace
