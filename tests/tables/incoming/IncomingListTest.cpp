// The incoming list window: names, destinations and time-outs of the incoming lists, the pack
// behind "&Sort" and every save, and the ports' day and night lists following their lists.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "FullFixture.h"
#include "WindowFixture.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "tables/incoming/IncomingListFile.h"
#include "tables/incoming/frmIncomingLst.h"
#include "tables/numbers/TableRows.h"

using namespace tables;

TEST(IncomingListFileTest, DestinationsShownAndWritten) {
  // Assign rows 1..4: 2001, none, 2001 again, 2004.
  const QStringList numbers = {"", "2001", "", "2001", "2004"};
  const struct {
    const char* stored;
    const char* shown;
  } shown[] = {{"F", ""}, {"", ""}, {"1000", "DID"}, {"2000", "Map_Digit"}, {"3000", "Wait_Comp"},
               {"001", "2001"}, {"4", "2004"}, {"003", "2001"}, {"005", ""}, {"002", ""}, {"000", ""}, {"501", ""}, {"x", ""}};
  for (const auto& c : shown) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(destinationCell(QString::fromLatin1(c.stored), numbers), QString::fromLatin1(c.shown));
  }
  const struct {
    const char* cell;
    const char* heldKey;
    const char* heldShown;
    const char* key;
  } written[] = {
      {"", "004", "2001", "F"},          // emptied
      {"2001", "004", "2001", "004"},    // left as shown: keeps its row, not the first with that number
      {"2001", "", "", "001"},           // typed or chosen without a row: the first row with the number
      {"2004", "004", "2001", "004"},    // another number
      {"DID", "", "", "1000"}, {"Map_Digit", "", "", "2000"}, {"Wait_Comp", "001", "2001", "3000"},
      {"9999", "", "", "F"},             // no row holds it
      {"", "005", "", "005"},            // a row beyond the numbers, shown blank and left: kept
      {" ", "", "", "F"},
      {"", "", "", "F"},
  };
  for (const auto& c : written) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(destinationKey(QString::fromLatin1(c.cell), QString::fromLatin1(c.heldKey),
                             QString::fromLatin1(c.heldShown), numbers),
              QString::fromLatin1(c.key));
  }
  const struct {
    const char* cell;
    const char* field;
  } timeOuts[] = {{"", "F"}, {"30", "30"}, {"254", "254"}, {"255", "254"}, {"300", "254"}, {" 7 ", "7"}};
  for (const auto& c : timeOuts) EXPECT_EQ(timeOutField(QString::fromLatin1(c.cell)), QString::fromLatin1(c.field));
}

class IncomingListTest : public WindowTest {
 protected:
  frmIncomingLst* open() {
    auto* w = openWindow<frmIncomingLst>(QStringLiteral("frmIncomingLst"));
    EXPECT_NE(w, nullptr);
    return w;
  }
  void save() {
    clickButton(QStringLiteral("cmdOK"));
    EXPECT_EQ(CurrentForm, QString());
  }
  QString stored(int r) const { return readKey(QStringLiteral("Incoming_List"), key2(r)); }
  QString port(int p) const { return readKey(QStringLiteral("Port_Def"), key3(p)); }
  static QString portRec(const char* day, const char* night) {
    return QStringLiteral("1|%1|1|F|F|F|%2|%3|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F")
        .arg(QLatin1String("1"), QLatin1String(day), QLatin1String(night));
  }
};

TEST_F(IncomingListTest, LoadShowsListsAndSaveWritesThemBack) {
  useFile({"[Assign]", "Now=5", "001=2001|0|001", "002=F|0|F", "003=2003|0|003", "005=2005|0|005",
           "[Incoming_List]", "Max=4", "Now=1", "01=Incom1|1000|005|F|30", "02=Other|3000|2000|003|300",
           "03=F|F|F|F|F", "04=Odd|F|9|F|F"});
  frmIncomingLst* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(grid().rows(), 5);
  const QStringList titles = {"", "Name", "Num1", "Num2", "Num3", "Time Out"};
  for (int c = 0; c < titles.size(); ++c) EXPECT_EQ(cell(0, c), titles[c]);
  const QStringList shown[] = {{"Incom1", "DID", "2005", "", "30"},
                               {"Other", "Wait_Comp", "Map_Digit", "2003", "300"},
                               {"", "", "", "", ""},
                               {"Odd", "", "", "", ""}};
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(cell(r, c), shown[r - 1][c - 1]) << r << "," << c;
  EXPECT_EQ(control<QPushButton>(QStringLiteral("cmdSort"))->text(), QStringLiteral("&Sort"));
  clickCell(1, 3);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask"));
  EXPECT_EQ(items(QStringLiteral("cmbMask")),
            (QStringList{"DID", "Map_Digit", "Wait_Comp", "2001", "2003", "2005"}));
  choose(QStringLiteral("cmbMask"), QStringLiteral("Wait_Comp"));
  EXPECT_TRUE(DataChanged);
  save();
  EXPECT_EQ(stored(1), QStringLiteral("Incom1|1000|3000|F|30"));
  EXPECT_EQ(stored(2), QStringLiteral("Other|3000|2000|003|254"));
  EXPECT_EQ(stored(3), QStringLiteral("Odd|F|9|F|F"));  // packed; a row beyond the numbers shown blank, kept
  EXPECT_EQ(stored(4), QString());
  EXPECT_EQ(readKey(QStringLiteral("Incoming_List"), QStringLiteral("Now")), QStringLiteral("4"));
}

// Two lists in rows 2 and 5 of 50: the pack brings them to rows 1 and 2 and the ports follow,
// whether they name the list "005", "05" or "5".
TEST_F(IncomingListTest, PackMovesListsAndPortsFollow) {
  QStringList lines = {"[Incoming_List]", "Max=50", "02=Two|1000|F|F|F", "05=Five|F|F|F|10",
                       "07=F|2000|F|F|F",  // no name, still in use
                       "[Port_Def]", "Max=6"};
  const struct {
    const char* day;
    const char* night;
    const char* dayAfter;
    const char* nightAfter;
  } ports[] = {{"005", "002", "002", "001"}, {"003", "F", "F", "F"}, {"05", "5", "002", "002"},
               {"007", "050", "003", "F"}, {"002", "007", "001", "003"}, {"F", "F", "F", "F"}};
  for (int p = 1; p <= 6; ++p) lines << key3(p) + u'=' + portRec(ports[p - 1].day, ports[p - 1].night);
  useFile(lines);
  ASSERT_NE(open(), nullptr);
  clickButton(QStringLiteral("cmdSort"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("Two"));
  EXPECT_EQ(cell(2, 1), QStringLiteral("Five"));
  EXPECT_EQ(cell(3, 2), QStringLiteral("Map_Digit"));
  EXPECT_TRUE(DataChanged);
  clickButton(QStringLiteral("cmdSort"));  // twice: the ports still follow
  EXPECT_EQ(control<QPushButton>(QStringLiteral("cmdSort"))->text(), QStringLiteral("&Sort"));
  save();
  EXPECT_EQ(stored(1), QStringLiteral("Two|1000|F|F|F"));
  EXPECT_EQ(stored(2), QStringLiteral("Five|F|F|F|10"));
  EXPECT_EQ(stored(3), QStringLiteral("F|2000|F|F|F"));
  for (int r = 4; r <= 50; ++r) EXPECT_EQ(stored(r), QString()) << r;
  EXPECT_EQ(readKey(QStringLiteral("Incoming_List"), QStringLiteral("Now")), QStringLiteral("50"));
  for (int p = 1; p <= 6; ++p)
    EXPECT_EQ(port(p), portRec(ports[p - 1].dayAfter, ports[p - 1].nightAfter)) << p;
}

// Clearing a list's name keeps its ports while the list has destinations; emptying it frees them.
TEST_F(IncomingListTest, ClearedNameKeepsPortsEmptiedListFreesThem) {
  useFile({"[Incoming_List]", "Max=3", "01=A|1000|F|F|F", "02=B|F|F|F|20", "[Port_Def]", "Max=2",
           "001=" + portRec("001", "002"), "002=" + portRec("002", "001")});
  ASSERT_NE(open(), nullptr);
  clickCell(1, 1);
  answerNext(platform::vbYes);
  clickCell(1, 1, {}, Qt::RightButton);
  EXPECT_EQ(popupItems(), (QStringList{"Delete", "Add Row"}));
  triggerPopupItem(QStringLiteral("mnu_delete"));
  EXPECT_EQ(cell(1, 1), QString());
  clickCell(2, 1);
  dragCells(2, 1, 2, 5);
  answerNext(platform::vbYes);
  clickCell(2, 3, {}, Qt::RightButton);
  triggerPopupItem(QStringLiteral("mnu_delete"));
  EXPECT_EQ(cell(2, 5), QString());
  save();
  EXPECT_EQ(stored(1), QStringLiteral("F|1000|F|F|F"));
  EXPECT_EQ(stored(2), QString());
  EXPECT_EQ(port(1), portRec("001", "F"));
  EXPECT_EQ(port(2), portRec("F", "001"));
}

TEST_F(IncomingListTest, TypingNamesAndTimeOuts) {
  useFile({"[Incoming_List]", "Max=3", "01=A|F|F|F|F"});
  ASSERT_NE(open(), nullptr);
  // Time Out: at most 254, no leading zero typed into the editor.
  const struct {
    const char* keys;
    const char* cell;
  } cases[] = {{"254", "254"}, {"2559", "25"}, {"2699", "26"}, {"1234", "123"}, {"9", "9"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    clickCell(2, 5);
    key(Qt::Key_Delete);
    typeKeys(QString::fromLatin1(c.keys));
    EXPECT_EQ(cell(2, 5), QString::fromLatin1(c.cell));
  }
  clickCell(3, 5);
  key(Qt::Key_F2);
  DataChanged = false;
  typeKeys(QStringLiteral("0"));  // refused in the empty editor, yet marks the window
  EXPECT_EQ(cell(3, 5), QString());
  EXPECT_TRUE(DataChanged);
  clickCell(3, 5);
  typeKeys(QStringLiteral("0"));  // typed on the grid it starts the cell
  EXPECT_EQ(cell(3, 5), QStringLiteral("0"));
  // Names: ten characters, "|" refused.
  clickCell(3, 1);
  typeKeys(QStringLiteral("ab|cdefghijkl"));
  EXPECT_EQ(cell(3, 1), QStringLiteral("abcdefghij"));
  // Delete on a Num cell changes nothing.
  clickCell(1, 2);
  choose(QStringLiteral("cmbMask"), QStringLiteral("DID"));
  clickCell(1, 2);
  key(Qt::Key_Delete);
  EXPECT_EQ(cell(1, 2), QStringLiteral("DID"));
  save();
  EXPECT_EQ(stored(1), QStringLiteral("A|1000|F|F|F"));
  EXPECT_EQ(stored(2), QStringLiteral("F|F|F|F|9"));
  EXPECT_EQ(stored(3), QStringLiteral("abcdefghij|F|F|F|0"));
}

// Two Assign rows with one number: a list keeps the row it named, and a choice keeps its row.
TEST_F(IncomingListTest, RepeatedNumbersKeepTheirRows) {
  useFile({"[Assign]", "Now=3", "001=2001|0|001", "002=2002|0|002", "003=2001|0|003", "[Incoming_List]", "Max=2",
           "01=A|003|001|F|F"});
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(cell(1, 2), QStringLiteral("2001"));
  clickCell(1, 4);
  const QStringList offered = items(QStringLiteral("cmbMask"));
  EXPECT_EQ(offered, (QStringList{"DID", "Map_Digit", "Wait_Comp", "2001", "2002", "2001"}));
  chooseAt(QStringLiteral("cmbMask"), 5);  // the second 2001 (row 3)
  EXPECT_EQ(cell(1, 4), QStringLiteral("2001"));
  save();
  EXPECT_EQ(stored(1), QStringLiteral("A|003|001|003|F"));
}

TEST_F(IncomingListTest, WithoutMaxShowsNoRowsAndWritesNowZero) {
  useFile({"[Port_Def]", "Max=1", "001=" + portRec("001", "F")});
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(grid().rows(), 1);
  clickButton(QStringLiteral("cmdSort"));
  save();
  EXPECT_EQ(readKey(QStringLiteral("Incoming_List"), QStringLiteral("Now")), QStringLiteral("0"));
  EXPECT_EQ(port(1), portRec("001", "F"));
}

// On the full-size configuration a save without edits keeps every list and reference.
TEST_F(IncomingListTest, FullConfigurationSavesUnchanged) {
  useFullFixture(5);
  const fixture::Sections before = fixture::ReadSections(file);
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(cell(1, 1), before[QStringLiteral("Incoming_List")][QStringLiteral("01")].section(u'|', 0, 0));
  clickButton(QStringLiteral("cmdSort"));
  save();
  const fixture::Sections after = fixture::ReadSections(file);
  EXPECT_EQ(after, before);
  EXPECT_EQ(fixture::BrokenReferences(file), QStringList());
}

// Two Assign rows with one number: the pick list opens with the first of them highlighted. An
// Enter, or a click on that highlighted item, is no choice of another row, and Esc takes back a
// choice: the destination keeps the row it named through the next save.
TEST_F(IncomingListTest, TheHighlightedItemIsNoChoiceOfAnotherRow) {
  enum Action { kEnter, kClick, kOtherThenEsc };
  for (const Action action : {kEnter, kClick, kOtherThenEsc}) {
    SCOPED_TRACE(action);
    useFullFixture(5);
    const QString assign = QStringLiteral("Assign");
    const QString digits = GetField(readKey(assign, QStringLiteral("007")), 1);
    ASSERT_TRUE(WriteKey(file, assign, QStringLiteral("003"),
                         SetField(readKey(assign, QStringLiteral("003")), 1, digits)));
    ASSERT_TRUE(WriteKey(file, QStringLiteral("Incoming_List"), QStringLiteral("01"),
                         SetField(stored(1), 2, QStringLiteral("007"))));
    const fixture::Sections before = fixture::ReadSections(file);
    ASSERT_NE(open(), nullptr);
    clickCell(1, 2);
    EXPECT_EQ(cell(1, 2), digits);
    QComboBox* numbers = list(QStringLiteral("cmbMask"));
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->currentIndex(), numbers->findText(digits));  // row 003's item
    if (action == kClick) {
      chooseAt(QStringLiteral("cmbMask"), numbers->currentIndex());
    } else if (action == kEnter) {
      key(Qt::Key_F2);
      key(Qt::Key_Return);
    } else {
      choose(QStringLiteral("cmbMask"), QStringLiteral("DID"));
      key(Qt::Key_Escape);
      EXPECT_EQ(cell(1, 2), digits);
    }
    EXPECT_EQ(DataChanged, action == kOtherThenEsc);
    clickButton(QStringLiteral("cmdSort"));  // an unrelated change: the lists stay where they are
    save();
    EXPECT_EQ(fixture::ReadSections(file), before);
  }
}

// A list whose name is only blanks and whose other cells are emptied is deleted by the save;
// the ports that named it get none, not the row it left.
TEST_F(IncomingListTest, AListOfBlanksIsDeletedAndItsPortsGetNone) {
  useFullFixture(5);
  const fixture::Sections before = fixture::ReadSections(file);
  const auto ports = before.value(QStringLiteral("Port_Def"));
  int list = 0;
  for (auto it = ports.begin(); it != ports.end() && list == 0; ++it)
    if (it.key() != QLatin1String("Max")) list = GetField(it.value(), 7).toInt();
  ASSERT_GT(list, 0);
  ASSERT_NE(open(), nullptr);
  dragCells(list, 2, list, 5);
  answerNext(platform::vbYes);
  clickCell(list, 3, {}, Qt::RightButton);
  triggerPopupItem(QStringLiteral("mnu_delete"));
  clickCell(list, 1);
  key(Qt::Key_Delete);
  typeKeys(QStringLiteral("  "));
  EXPECT_EQ(cell(list, 1), QStringLiteral("  "));
  save();
  EXPECT_EQ(stored(list), QString());
  int freed = 0;
  for (auto it = ports.begin(); it != ports.end(); ++it) {
    if (it.key() == QLatin1String("Max")) continue;
    for (int f : {7, 8}) {
      if (GetField(it.value(), f).toInt() != list) continue;
      ++freed;
      EXPECT_EQ(GetField(readKey(QStringLiteral("Port_Def"), it.key()), f), QStringLiteral("F")) << it.key().toStdString();
    }
  }
  EXPECT_GT(freed, 0);
  EXPECT_EQ(fixture::BrokenReferences(file), QStringList());
}

TEST_F(IncomingListTest, Screenshot) {
  useFile({"[Assign]", "Now=2", "001=2001|0|001", "002=2002|0|002", "[Incoming_List]", "Max=50",
           "01=Incom1|1000|002|F|30", "02=Night|2000|001|3000|120"});
  ASSERT_NE(open(), nullptr);
  clickCell(2, 3);
  EXPECT_FALSE(screenshot(QStringLiteral("frmIncomingLst")).isEmpty());
}
