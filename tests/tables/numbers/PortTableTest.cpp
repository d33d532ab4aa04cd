// The port table: what a row shows, the record a row is saved as, whole-card insertion and the
// repair of references on small files.

#include "../common/SmallFile.h"

using namespace tables;
using namespace tables::test;

namespace {

// Builds a row with only card, channel and type set; every other cell and the origin keep
// PortRow's defaults.
PortRow rowOf(const QString& card, const QString& channel, const QString& type) {
  PortRow r;
  r.cell[kPortCard] = card;
  r.cell[kPortChannel] = channel;
  r.cell[kPortType] = type;
  return r;
}

// The text for a code can depend on the channel. Code "4" reads "4 DIGITAL" on channels 3 and 4
// but "SLIC 8 (4)" on channels 5 and 16. " 2 " with spaces still reads "TRUNK 16", while "01",
// "15" and "F" show nothing.
TEST(PortTypes, TextOfCodeAndCodeOfText) {
  struct Case { const char* code; const char* channel; const char* text; } cases[] = {
      {"4", "3", "4 DIGITAL"}, {"4", "4", "4 DIGITAL"}, {"4", "5", "SLIC 8 (4)"}, {"4", "16", "SLIC 8 (4)"},
      {"01", "1", ""},         {"15", "1", ""},         {"F", "1", ""},          {" 2 ", "1", "TRUNK 16"},
      {"14", "1", "12 DIGITAL"}, {"11", "1", "TRUNK 16(L)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(portTypeText(c.code, c.channel), QString::fromLatin1(c.text)) << c.code << " on " << c.channel;
  // Fifteen names, fourteen codes: both four-port names give 4; a name outside the list "F".
  QStringList codes;
  // Each type name is mapped back to its code. After duplicates are removed, 14 remain from the
  // choice list.
  for (const QString& name : portTypeChoices()) codes << portTypeCode(name);
  codes.removeDuplicates();
  EXPECT_EQ(codes.size(), 14);
  EXPECT_EQ(portTypeCode(QStringLiteral("SLIC 8 (4)")), QStringLiteral("4"));
  EXPECT_EQ(portTypeCode(QStringLiteral("4 DIGITAL")), QStringLiteral("4"));
  // The lower-case name is not matched, so the lookup of names is case-sensitive; it falls back to
  // "F", as the empty name does.
  EXPECT_EQ(portTypeCode(QStringLiteral("slic 16")), QStringLiteral("F"));
  EXPECT_EQ(portTypeCode(QString()), QStringLiteral("F"));
}

TEST(PortRecord, CellsAsTheyAreSaved) {
  PortSnapshot held;
  // Names of incoming lists by position. Index 1 and 2 both say "Day" and index 4 says "Night", so
  // the cases below show a typed name saved as the key of its first position ("001", "004").
  held.incomingName = {QString(), QStringLiteral("Day"), QStringLiteral("Day"), QString(), QStringLiteral("Night")};
  // Values outside a column's range are saved as the nearest that fits: config 25 becomes 20,
  // tenant 40 becomes 32, pickup 100 becomes 99. "07" is kept as typed, "USE" is saved as "1", an
  // empty cell as "F", and the channel is trimmed.
  struct Case { int column; const char* text; int fieldNo; const char* saved; } cases[] = {
      {kPortConfig, "25", 4, "20"}, {kPortConfig, "20", 4, "20"}, {kPortConfig, "", 4, "F"},
      {kPortTenant, "40", 5, "32"}, {kPortTenant, "3", 5, "3"},   {kPortPickup, "100", 6, "99"},
      {kPortPickup, "07", 6, "07"}, {kPortExpand, "USE", 23, "1"}, {kPortExpand, "", 23, "F"},
      {kPortType, "SLIC 8 (4)", 3, "4"}, {kPortType, "Foo", 3, "F"}, {kPortPassword, "", 17, "F"},
      {kPortIncomingDay, "Night", 7, "004"}, {kPortIncomingNight, "Day", 8, "001"},  // typed: the first list of that name
      {kPortIncomingDay, "", 7, "F"}, {kPortChannel, " 5 ", 2, "5"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh SLIC 16 row, so only the column under test differs from case
    // to case.
    PortRow r = rowOf(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("SLIC 16"));
    r.cell[c.column] = QString::fromLatin1(c.text);
    const QString rec = portRecord(r, held, QStringLiteral("F"));
    // Whatever the cell holds, the record keeps 23 fields, that is 22 separators.
    EXPECT_EQ(rec.count(QLatin1Char('|')), 22);
    EXPECT_EQ(GetField(rec, c.fieldNo), QString::fromLatin1(c.saved)) << "column " << c.column << " holding " << c.text;
  }
}

class PortLoad : public SmallFileTest {};

TEST_F(PortLoad, ShowsFieldsAsTheWindowDoes) {
  // The Incoming_List keys are written out of order. Record 03 is named "F", so its list shows no
  // name, and incomingChoices leaves it out while keeping both "Day" entries in key order.
  rows("Incoming_List", {{"Max", "4"}, {"03", "F|F|F|F|F"}, {"04", "Night|F|F|F|F"}, {"01", "Day|F|F|F|F"}, {"02", "Day|F|F|F|F"}});
  numbers({QStringLiteral("201|0|001|1|F")});
  ports(3, {QStringLiteral("1| 5 |4|25|3|07|003|004|0|F|F|F|F|F|F|001|1234|F|F|F|F|F|1"),
            QStringLiteral("1|2|01|F|F|F|002|F|0|F|F|F|F|F|F|F|F|F|F|F|F|F|0")});
  const PortTable t = readPortTable(path);
  ASSERT_EQ(t.rows.size(), 3);
  const PortRow& a = t.rows[0];
  EXPECT_EQ(a.cell[kPortChannel], QStringLiteral(" 5 "));  // as stored
  EXPECT_EQ(a.cell[kPortType], QStringLiteral("SLIC 8 (4)"));
  EXPECT_EQ(a.cell[kPortIncomingDay], QString());  // an unnamed list shows nothing
  EXPECT_EQ(a.cell[kPortIncomingNight], QStringLiteral("Night"));
  EXPECT_EQ(a.cell[kPortNumber], QStringLiteral("201"));
  EXPECT_EQ(a.cell[kPortExpand], QStringLiteral("USE"));
  EXPECT_EQ(a.held[7], QString());  // field 15 "F"
  EXPECT_EQ(t.rows[1].cell[kPortType], QString());
  EXPECT_EQ(t.rows[1].cell[kPortExpand], QString());
  EXPECT_TRUE(t.rows[2].cell[kPortCard].isEmpty());
  EXPECT_EQ(incomingChoices(t.held), (QStringList{QStringLiteral("Day"), QStringLiteral("Day"), QStringLiteral("Night")}));
}

TEST_F(PortLoad, CountsOutOfRangeAreTakenAsTheNearestThatFits) {
  // Without a Port_Def "Now" count no rows are read. 700 is cut to the 500 rows the table holds,
  // and -3 is raised to 0.
  EXPECT_EQ(readPortTable(path).rows.size(), 0);  // no Port_Def "Now": the title row only
  set("Port_Def", "Now", "700");
  EXPECT_EQ(readPortTable(path).rows.size(), 500);
  set("Port_Def", "Now", "-3");
  EXPECT_EQ(readPortTable(path).rows.size(), 0);
}

// A table of `used` rows holding SLIC 16 cards 1, 2, ... and `empty` empty rows after them.
QList<PortRow> table(int used, int empty) {
  // Row i gets card i / 16 + 1 and channel i % 16 + 1; for example i = 17 gives card 2, channel 2.
  QList<PortRow> rows;
  for (int i = 0; i < used; ++i) rows << rowOf(QString::number(i / 16 + 1), QString::number(i % 16 + 1), QStringLiteral("SLIC 16"));
  for (int i = 0; i < empty; ++i) rows << PortRow{};
  // Origins number the rows from 1, as keys read from the file would.
  for (int i = 0; i < rows.size(); ++i) rows[i].origin = i + 1;
  return rows;
}

// Values of one column for every row of `card`, in row order.
QStringList column(const QList<PortRow>& rows, const QString& card, int col) {
  QStringList out;
  for (const PortRow& r : rows)
    if (r.cell[kPortCard] == card) out << r.cell[col];
  return out;
}

TEST(CardInsert, RoomForTheCardIsTheEmptyRowsOfTheTable) {
  struct Case { int used, empty; const char* type; CardInsert::Result result; } cases[] = {
      {492, 8, "8 DIGITAL", CardInsert::Inserted},  // the 500th row is a port like any other
      {492, 8, "E & M", CardInsert::Inserted},
      {492, 8, "12 DIGITAL", CardInsert::NoRoom},
      {0, 0, "E & M", CardInsert::NoRoom},           // no Port_Def rows at all
  };
  for (const Case& c : cases) {
    QList<PortRow> rows = table(c.used, c.empty);
    const QList<PortRow> before = rows;
    const CardInsert r = insertCard(rows, QStringLiteral("40"), QString::fromLatin1(c.type), [] { return true; });
    EXPECT_EQ(r.result, c.result) << c.used << " + " << c.type;
    // A refused insert must leave the list the same size.
    if (r.result != CardInsert::Inserted) EXPECT_EQ(rows.size(), before.size());
  }
}

TEST(CardInsert, NewCardFollowsTheOthersWithItsChannels) {
  QList<PortRow> rows = table(16, 20);
  // The "4 DIGITAL 8 Ext" card becomes 12 ports in the 20 empty rows: channels 1-4 typed "4
  // DIGITAL" and channels 9-16 typed "SLIC 8 (4)".
  const CardInsert r = insertCard(rows, QStringLiteral("9"), QStringLiteral("4 DIGITAL 8 Ext"), [] { return false; });
  ASSERT_EQ(r.result, CardInsert::Inserted);
  // currentRow is index 27, the last of the twelve rows 16 to 27 the card took.
  EXPECT_EQ(r.currentRow, 16 + 11);
  EXPECT_EQ(column(rows, QStringLiteral("9"), kPortChannel).join(','), QStringLiteral("1,2,3,4,9,10,11,12,13,14,15,16"));
  EXPECT_EQ(column(rows, QStringLiteral("9"), kPortType).count(QStringLiteral("4 DIGITAL")), 4);
  EXPECT_EQ(column(rows, QStringLiteral("9"), kPortType).count(QStringLiteral("SLIC 8 (4)")), 8);
  EXPECT_EQ(rows[16].origin, 17);  // an inserted port keeps the key of the row it landed in
}

TEST(CardInsert, ReplacingACardResetsItsPortsAndAddsOrEmptiesRows) {
  QList<PortRow> rows = table(48, 100);  // cards 1, 2 and 3 of 16 ports
  // Every row is given config "5" and held[3] "x", so the replacement can be seen to reset both.
  for (PortRow& r : rows) r.cell[kPortConfig] = QStringLiteral("5"), r.held[3] = QStringLiteral("x");
  int asked = 0;
  // Card 2's 16 rows grow to 60 channels, taking 44 of the empty rows. The replace question is
  // asked exactly once, and currentRow ends on channel 60.
  CardInsert r = insertCard(rows, QStringLiteral("2"), QStringLiteral("E1 (2) 60"), [&] { return ++asked, true; });
  ASSERT_EQ(r.result, CardInsert::Inserted);
  EXPECT_EQ(asked, 1);
  QStringList want;
  for (int c = 1; c <= 60; ++c) want << QString::number(c);
  EXPECT_EQ(column(rows, QStringLiteral("2"), kPortChannel), want);
  EXPECT_EQ(column(rows, QStringLiteral("2"), kPortConfig).join(QString()), QString());
  EXPECT_EQ(rows[r.currentRow].cell[kPortChannel], QStringLiteral("60"));
  EXPECT_EQ(rows[r.currentRow].cell[kPortCard], QStringLiteral("2"));
  EXPECT_EQ(rows[16].origin, 17);  // the rewritten rows keep their keys
  EXPECT_TRUE(rows[16].held[3].isEmpty());

  // Shrinking card 2 to four E & M ports empties the other 56 rows rather than removing them, so
  // the list stays 148 long.
  r = insertCard(rows, QStringLiteral("2"), QStringLiteral("E & M"), [] { return true; });
  ASSERT_EQ(r.result, CardInsert::Inserted);
  EXPECT_EQ(column(rows, QStringLiteral("2"), kPortChannel).join(','), QStringLiteral("1,2,3,4"));
  EXPECT_EQ(rows.size(), 148);
}

TEST(CardInsert, AReplacementOnAFullTableNeedsOnlyItsExtraRows) {
  // A full table of 500 rows. Card 3 replaced by TRUNK 16 reuses its own 16 rows. SLIC 24 would
  // need 8 more, so it is refused and the TRUNK 16 ports stay.
  QList<PortRow> rows = table(500, 0);
  EXPECT_EQ(insertCard(rows, QStringLiteral("3"), QStringLiteral("TRUNK 16"), [] { return true; }).result, CardInsert::Inserted);
  EXPECT_EQ(column(rows, QStringLiteral("3"), kPortType).count(QStringLiteral("TRUNK 16")), 16);
  EXPECT_EQ(insertCard(rows, QStringLiteral("3"), QStringLiteral("SLIC 24"), [] { return true; }).result, CardInsert::NoRoom);
  EXPECT_EQ(column(rows, QStringLiteral("3"), kPortType).count(QStringLiteral("TRUNK 16")), 16);
}

TEST(CardInsert, DeclinedReplacementLeavesTheRowsAsTheyWere) {
  QList<PortRow> rows = table(32, 10);
  // Rows 0 and 20 are swapped so that any sort on the declined path would show up as changed
  // origins.
  std::swap(rows[0], rows[20]);  // not in card order: a declined insertion must not sort
  const QList<PortRow> before = rows;
  EXPECT_EQ(insertCard(rows, QStringLiteral("1"), QStringLiteral("SLIC 08"), [] { return false; }).result, CardInsert::Declined);
  for (int i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].origin, before[i].origin);
    EXPECT_EQ(rows[i].cell, before[i].cell);
  }
}

TEST(PortOrder, CardThenChannelByValueRowsWithoutCardLast) {
  // Expected order: card "0" first, then card 2 channel 2 before channel 12 (compared by value,
  // not as text), then card 10, and the cardless row last. kPortRowNo is renumbered to the new
  // position.
  QList<PortRow> rows = {rowOf("10", "1", "E1"), rowOf("", "3", "E1"), rowOf("2", "12", "E1"), rowOf("2", "2", "E1"),
                         rowOf("0", "1", "E1")};
  for (int i = 0; i < rows.size(); ++i) rows[i].origin = i + 1;
  sortPortRows(rows);
  QStringList order;
  for (const PortRow& r : rows) order << QString::number(r.origin);
  EXPECT_EQ(order.join(','), QStringLiteral("5,4,3,1,2"));  // card "0" keeps its card
  EXPECT_EQ(rows[0].cell[kPortCard], QStringLiteral("0"));
  EXPECT_EQ(rows[4].cell[kPortRowNo], QStringLiteral("5"));
}

}  // namespace
