// The E1 mapping and E1 numbering windows: spans of E1 ports with their modes, saved in port
// order with the E1 numbering and DID redirection rows following their span; numbering rows
// with their E1, digits and digit check.
#include <QPushButton>

#include "FullFixture.h"
#include "WindowFixture.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "tables/incoming/E1Tables.h"
#include "tables/incoming/frmE1Map.h"
#include "tables/incoming/frmE1Numbering.h"
#include "tables/numbers/TableRows.h"

using namespace tables;

// Stored mode 7 shows as "Local" and is written back as "0". F and an empty mode show blank, and
// blank text is written as F.
TEST(E1TablesTest, ModesAndNumberingRecords) {
  const struct {
    const char* stored;
    const char* text;
    const char* code;
  } modes[] = {{"0", "Local", "0"}, {"1", "Network", "1"}, {"2", "Local Link", "2"}, {"3", "Network Link", "3"},
               {"7", "Local", "0"}, {"F", "", "F"}, {"", "", "F"}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.stored);
    EXPECT_EQ(e1ModeText(QString::fromLatin1(m.stored)), QString::fromLatin1(m.text));
    EXPECT_EQ(e1ModeCode(QString::fromLatin1(m.text)), QString::fromLatin1(m.code));
  }
  // Text that is no mode label is written as "0", the same as "Local".
  EXPECT_EQ(e1ModeCode(QStringLiteral("2/15")), QStringLiteral("0"));  // any other text
  const struct {
    const char* stored;
    const char* cell;
  } e1[] = {{"1", "1"}, {"01", "1"}, {"10", "10"}, {"F", ""}, {"", ""}, {"00", "0"}};
  for (const auto& c : e1) EXPECT_EQ(e1Cell(QString::fromLatin1(c.stored)), QString::fromLatin1(c.cell)) << c.stored;
  // The E1 is padded to two digits ("1" to "01"). Empty or blank-only fields, a single space
  // included, become F.
  EXPECT_EQ(e1NumberRecord(QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("5")), QStringLiteral("01|123|5"));
  EXPECT_EQ(e1NumberRecord(QString(), QStringLiteral(" "), QString()), QStringLiteral("F|F|F"));
  // Labels back to keys: a label left as shown keeps its port, an edited one takes the first.
  const QStringList labels = {"", "1/1", "", "1/1"};
  // labels is indexed by port number, so "1/1" names ports 1 and 3. An unchanged label keeps its
  // held port 003 instead of the first match, 001.
  EXPECT_EQ(e1PortKey(QStringLiteral("1/1"), QStringLiteral("003"), QStringLiteral("1/1"), labels), QStringLiteral("003"));
  // With no held port, the first port carrying the label wins: 001.
  EXPECT_EQ(e1PortKey(QStringLiteral("1/1"), QString(), QString(), labels), QStringLiteral("001"));
  // A cell shown blank at load and left blank keeps its held key, even one beyond the labels.
  EXPECT_EQ(e1PortKey(QString(), QStringLiteral("009"), QString(), labels), QStringLiteral("009"));  // shown blank, kept
  // Blanking a cell that showed "1/1" clears the port to F.
  EXPECT_EQ(e1PortKey(QString(), QStringLiteral("001"), QStringLiteral("1/1"), labels), QStringLiteral("F"));
  // A label no port carries gives F.
  EXPECT_EQ(e1PortKey(QStringLiteral("2/2"), QString(), QString(), labels), QStringLiteral("F"));
}

// Fixture for the E1 mapping window, with a port table in which some ports are E1 and some are
// not.
class E1MapTest : public WindowTest {
 protected:
  // The spans of a file, in sorted order (a save orders them by port).
  static QStringList spans(const fixture::Sections& s) {
    QStringList out;
    const auto map = s.value(QStringLiteral("E1Map"));
    for (auto it = map.begin(); it != map.end(); ++it)
      if (it.key() != QLatin1String("Max") && it.key() != QLatin1String("Now")) out << it.value();
    // Sorting makes the comparison ignore which key each span sits under, since a save may
    // renumber the spans.
    out.sort();
    return out;
  }
  // Field 3 is the port type, and fields 1 and 2 form the label (card 1, channel 10 gives "1/10").
  // The list offers ports 001–005: " 6 " counts as E1 while "06" and "0" do not, so ports 006 and
  // 007 are left out.
  static QStringList ports() {
    return {"[Port_Def]", "Max=7",
            "001=1|1|6|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F", "002=1|2|6|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F",
            "003=1|10|6|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F", "004=1|4| 6 |F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F",
            "005=1|1|6|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F", "006=2|1|0|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F",
            "007=1|7|06|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F"};
  }
};

// Spans 02–04 are in use, and 04 starts at port 006, which is no E1 port. DIDRedirect and E1Number
// name spans by number, with and without leading zeros.
TEST_F(E1MapTest, SaveOrdersByPortAndReferencesFollow) {
  QStringList lines = ports();
  lines << "[E1Map]" << "Max=4" << "Now=2" << "01=F|F|F" << "02=002|003|1" << "03=F|003|3" << "04=006|001|2"
        << "[DIDRedirect]" << "Max=4" << "001=2|100|199|0|F" << "002=01|200|299|2|F" << "003=04|300|399|2|F"
        << "004=9|400|499|2|F" << "[E1Number]" << "Max=3" << "01=1|123|5" << "02=02|456|F" << "03=F|789|F";
  useFile(lines);
  auto* w = openWindow<frmE1Map>(QStringLiteral("frmE1Map"));
  ASSERT_NE(w, nullptr);
  const QStringList shown[] = {{"", "", ""}, {"1/2", "1/10", "Network"}, {"", "1/10", "Network Link"},
                               {"", "1/1", "Local Link"}};  // port 006 is no E1 port: blank, kept
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(cell(r, c), shown[r - 1][c - 1]) << r << "," << c;
  // Index 4 is the second "1/1", which is port 005. An index choice keeps the port that a label
  // alone cannot.
  clickCell(1, 1);
  EXPECT_EQ(items(QStringLiteral("cmbMask")), (QStringList{"1/1", "1/2", "1/10", "1/4", "1/1"}));
  chooseAt(QStringLiteral("cmbMask"), 4);  // the second 1/1: port 005
  clickCell(3, 3);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask2"));
  EXPECT_EQ(items(QStringLiteral("cmbMask2")), e1ModeChoices());
  choose(QStringLiteral("cmbMask2"), QStringLiteral("Local"));

  // The Sort button orders the grid by start label; the save orders the file by port.
  auto* sort = control<QPushButton>(QStringLiteral("cmdSort"));
  ASSERT_NE(sort, nullptr);
  EXPECT_TRUE(sort->isVisible());
  // The caption toggles between "&Sort Desc" and "&Sort Asc". After one click the rows run 1/2,
  // 1/1, then the blank starts.
  EXPECT_EQ(sort->text(), QStringLiteral("&Sort Desc"));
  clickButton(QStringLiteral("cmdSort"));
  EXPECT_EQ(sort->text(), QStringLiteral("&Sort Asc"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("1/2"));
  EXPECT_EQ(cell(2, 1), QStringLiteral("1/1"));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString());

  const QString map = QStringLiteral("E1Map");
  // Now rises from 2 to 4, the count of spans saved.
  EXPECT_EQ(readKey(map, QStringLiteral("Now")), QStringLiteral("4"));
  // Spans are written in start-port order (002, 005, 006), with the span that has no start last.
  // Its mode, changed to Local, is written as 0.
  EXPECT_EQ(readKey(map, QStringLiteral("01")), QStringLiteral("002|003|1"));
  EXPECT_EQ(readKey(map, QStringLiteral("02")), QStringLiteral("005|F|F"));
  EXPECT_EQ(readKey(map, QStringLiteral("03")), QStringLiteral("006|001|2"));
  EXPECT_EQ(readKey(map, QStringLiteral("04")), QStringLiteral("F|003|0"));
  const QString did = QStringLiteral("DIDRedirect");
  // DIDRedirect E1 fields follow their spans without leading zeros: old span 2 becomes 1, old 01
  // becomes 2, old 04 becomes 3.
  EXPECT_EQ(readKey(did, QStringLiteral("001")), QStringLiteral("1|100|199|0|F"));
  EXPECT_EQ(readKey(did, QStringLiteral("002")), QStringLiteral("2|200|299|2|F"));
  EXPECT_EQ(readKey(did, QStringLiteral("003")), QStringLiteral("3|300|399|2|F"));
  EXPECT_EQ(readKey(did, QStringLiteral("004")), QStringLiteral("9|400|499|2|F"));  // names no span: unchanged
  const QString num = QStringLiteral("E1Number");
  // E1Number references follow as well, written with two digits: old 1 becomes 02 and old 02
  // becomes 01.
  EXPECT_EQ(readKey(num, QStringLiteral("01")), QStringLiteral("02|123|5"));
  EXPECT_EQ(readKey(num, QStringLiteral("02")), QStringLiteral("01|456|F"));
  EXPECT_EQ(readKey(num, QStringLiteral("03")), QStringLiteral("F|789|F"));
}

TEST_F(E1MapTest, DeleteEmptiesASpanAndItsReferencesBecomeNone) {
  QStringList lines = ports();
  lines << "[E1Map]" << "Max=2" << "01=001|002|0" << "02=003|004|1" << "[DIDRedirect]" << "Max=1"
        << "001=1|100|199|0|F" << "[E1Number]" << "Max=1" << "01=02|5|F";
  useFile(lines);
  auto* w = openWindow<frmE1Map>(QStringLiteral("frmE1Map"));
  ASSERT_NE(w, nullptr);
  // Delete Row stays disabled until a row header is clicked. The loop after it checks that the
  // top-row, last-row and Label7 controls do not exist on this window.
  EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdDelRow"))->isEnabled());
  for (const char* absent : {"cmdTopRow", "cmdLastRow", "Label7"})
    EXPECT_EQ(w->findChild<QWidget*>(QString::fromLatin1(absent)), nullptr) << absent;
  clickCell(1, 1);
  key(Qt::Key_Delete);  // the Delete key does nothing here
  EXPECT_EQ(cell(1, 1), QStringLiteral("1/1"));
  EXPECT_FALSE(DataChanged);
  // Clicking column 0 selects the whole row, which enables Delete Row.
  clickCell(1, 0);
  EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdDelRow"))->isEnabled());
  answerNext(platform::vbYes);
  clickButton(QStringLiteral("cmdDelRow"));
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Do you want to delete?"));
  // Deleting empties the span but leaves the row in place, with header 1.
  EXPECT_EQ(cell(1, 1), QString());
  EXPECT_EQ(cell(1, 0), QStringLiteral("1"));
  clickButton(QStringLiteral("cmdOK"));
  // The save packs the remaining span 003|004|1 into 01 and writes the emptied span as F|F|F.
  EXPECT_EQ(readKey(QStringLiteral("E1Map"), QStringLiteral("01")), QStringLiteral("003|004|1"));
  EXPECT_EQ(readKey(QStringLiteral("E1Map"), QStringLiteral("02")), QStringLiteral("F|F|F"));
  // The DIDRedirect row that named the deleted span gets F. The E1Number row that named span 02
  // follows it to 01.
  EXPECT_EQ(readKey(QStringLiteral("DIDRedirect"), QStringLiteral("001")), QStringLiteral("F|100|199|0|F"));
  EXPECT_EQ(readKey(QStringLiteral("E1Number"), QStringLiteral("01")), QStringLiteral("01|5|F"));
}

TEST_F(E1MapTest, Screenshot) {
  QStringList lines = ports();
  // Max=10 gives a grid with eight empty rows below the two spans.
  lines << "[E1Map]" << "Max=10" << "01=001|002|0" << "02=003|004|3";
  useFile(lines);
  ASSERT_NE(openWindow<frmE1Map>(QStringLiteral("frmE1Map")), nullptr);
  clickCell(2, 2);
  EXPECT_FALSE(screenshot(QStringLiteral("frmE1Map")).isEmpty());
}

class E1NumberingTest : public WindowTest {
 protected:
  // E1Number rows use two-digit keys.
  QString stored(int r) const { return readKey(QStringLiteral("E1Number"), key2(r)); }
};

TEST_F(E1NumberingTest, LoadTypeAndSaveInE1Order) {
  useFile({"[E1Map]", "Max=3", "01=001|002|0", "02=F|F|F", "03=003|F|1", "[E1Number]", "Max=5", "01=10|123|5",
           "02=F|99|F", "03=9|*1#|12", "05=1|F|F"});
  ASSERT_NE(openWindow<frmE1Numbering>(QStringLiteral("frmE1Numbering")), nullptr);
  // Stored E1 values show without leading zeros, and an F E1 shows blank. Row 4 has no key, so the
  // whole row shows blank.
  const QStringList shown[] = {{"10", "123", "5"}, {"", "99", ""}, {"9", "*1#", "12"}, {"", "", ""}, {"1", "", ""}};
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(cell(r, c), shown[r - 1][c - 1]) << r << "," << c;
  EXPECT_EQ(control<QPushButton>(QStringLiteral("cmdSort"))->text(), QStringLiteral("&Sort"));
  clickCell(1, 1);
  // The E1 list offers only "1", while the cell keeps showing "10".
  EXPECT_EQ(items(QStringLiteral("cmbMask")), QStringList{"1"});
  key(Qt::Key_Delete);
  EXPECT_EQ(cell(1, 1), QStringLiteral("10"));  // shown as stored, kept; Delete leaves E1 cells

  // Digits accept 0–9, * and #, and at most 20 characters. The digit check refuses * and keeps at
  // most two characters, so "*789" becomes "78".
  const struct {
    int row, col;
    const char* keys;
    const char* cell;
  } typed[] = {
      {2, 2, "12*#x", "12*#"},
      {1, 3, "*789", "78"},
      {5, 2, "123456789012345678901", "12345678901234567890"},
  };
  for (const auto& t : typed) {
    SCOPED_TRACE(t.keys);
    clickCell(t.row, t.col);
    typeKeys(QString::fromLatin1(t.keys));
    EXPECT_EQ(cell(t.row, t.col), QString::fromLatin1(t.cell));
  }
  clickCell(3, 2);
  // Backspace removes the last character: "*1#" becomes "*1".
  key(Qt::Key_Backspace);
  EXPECT_EQ(cell(3, 2), QStringLiteral("*1"));
  clickButton(QStringLiteral("cmdOK"));
  // Rows with an E1 are saved in numeric E1 order, 1, 9, 10 (as text "10" would come before "9").
  // Each is written with two digits.
  EXPECT_EQ(stored(1), QStringLiteral("01|12345678901234567890|F"));
  EXPECT_EQ(stored(2), QStringLiteral("09|*1|12"));
  EXPECT_EQ(stored(3), QStringLiteral("10|123|78"));
  EXPECT_EQ(stored(4), QStringLiteral("F|F|F"));  // rows without an E1 last, by numbering
  EXPECT_EQ(stored(5), QStringLiteral("F|12*#|F"));
  // Max stays 5 after the save.
  EXPECT_EQ(readKey(QStringLiteral("E1Number"), QStringLiteral("Max")), QStringLiteral("5"));
}

TEST_F(E1NumberingTest, Screenshot) {
  useFile({"[E1Map]", "Max=2", "01=001|002|0", "02=003|004|1", "[E1Number]", "Max=20", "01=1|02123|2", "02=2|*55#|1"});
  ASSERT_NE(openWindow<frmE1Numbering>(QStringLiteral("frmE1Numbering")), nullptr);
  // The shot is taken with the E1 list open over row 2.
  clickCell(2, 1);
  EXPECT_FALSE(screenshot(QStringLiteral("frmE1Numbering")).isEmpty());
}

// On the full-size configuration a sorted grid saves the same spans in port order, and every
// reference to a span still leads to one.
TEST_F(E1MapTest, FullConfigurationKeepsSpansAndReferences) {
  // The sort reorders the grid, but the save orders spans by port again, so only the set of spans
  // is compared.
  useFullFixture(4);
  const fixture::Sections before = fixture::ReadSections(file);
  ASSERT_NE(openWindow<frmE1Map>(QStringLiteral("frmE1Map")), nullptr);
  clickButton(QStringLiteral("cmdSort"));
  clickButton(QStringLiteral("cmdOK"));
  fixture::Sections after = fixture::ReadSections(file);
  EXPECT_EQ(spans(after), spans(before));
  // The save must leave the port, Assign and incoming-list sections untouched.
  for (const QString& other : {QStringLiteral("Port_Def"), QStringLiteral("Assign"), QStringLiteral("Incoming_List")})
    EXPECT_EQ(after.value(other), before.value(other)) << other.toStdString();
  EXPECT_EQ(fixture::BrokenReferences(file), QStringList());
}

// Two E1 ports with one label: the port list opens with the first of them highlighted, and an
// Enter or a click on that item is no choice of another port; the span keeps its start port.
TEST_F(E1MapTest, TheHighlightedItemIsNoChoiceOfAnotherPort) {
  // The same file setup runs twice: once choosing by Enter and once by clicking the highlighted
  // item.
  for (const bool byClick : {false, true}) {
    SCOPED_TRACE(byClick ? "click" : "Enter");
    useFullFixture(4);
    const QString portDef = QStringLiteral("Port_Def");
    // The scan finds the lowest-numbered port whose type field is "6".
    QString first;  // the first E1 port: it takes the card and channel of a span's start port
    for (int p = 1; first.isEmpty() && p <= 500; ++p)
      if (GetField(readKey(portDef, key3(p)), 3) == QLatin1String("6")) first = key3(p);
    // This finds the first span, among rows 1–9, whose start is not that first E1 port.
    int row = 1;
    while (row < 10 && GetField(readKey(QStringLiteral("E1Map"), key2(row)), 1) == first) ++row;
    const QString start = GetField(readKey(QStringLiteral("E1Map"), key2(row)), 1);
    ASSERT_NE(start, first);
    const QString startRec = readKey(portDef, start);
    QString rec = readKey(portDef, first);
    // The first E1 port gets the card and channel of the span's start port, so both ports share
    // one label.
    rec = SetField(SetField(rec, 1, GetField(startRec, 1)), 2, GetField(startRec, 2));
    ASSERT_TRUE(WriteKey(file, portDef, first, rec));
    const fixture::Sections before = fixture::ReadSections(file);

    ASSERT_NE(openWindow<frmE1Map>(QStringLiteral("frmE1Map")), nullptr);
    clickCell(row, 1);
    QComboBox* ports = list(QStringLiteral("cmbMask"));
    ASSERT_NE(ports, nullptr);
    // The list opens on item 0, the first E1 port's item, because the span's label is also that
    // port's label.
    EXPECT_EQ(ports->currentIndex(), 0);  // the first port's item
    if (byClick) {
      chooseAt(QStringLiteral("cmbMask"), 0);
    } else {
      key(Qt::Key_F2);
      key(Qt::Key_Return);
    }
    // Accepting the highlighted item marks no change.
    EXPECT_FALSE(DataChanged);
    // After a sort and save the spans are the same set, so the span still starts at its own port
    // and not at the first.
    clickButton(QStringLiteral("cmdSort"));
    clickButton(QStringLiteral("cmdOK"));
    EXPECT_EQ(spans(fixture::ReadSections(file)), spans(before));
  }
}

// Keys typed on the grid enter nothing: over Start and End a key or Backspace gives the port
// list the focus, over Mode nothing happens.
TEST_F(E1MapTest, TypedKeysGiveThePortListTheFocus) {
  useFullFixture(4);
  // The raw bytes are kept so that Cancel can be shown to leave the file unchanged.
  const QByteArray before = fileBytes();
  ASSERT_NE(openWindow<frmE1Map>(QStringLiteral("frmE1Map")), nullptr);
  const struct {
    int col;
    Qt::Key key;
    const char* focus;
  } cases[] = {{1, Qt::Key_5, "cmbMask"}, {2, Qt::Key_Backspace, "cmbMask"}, {1, Qt::Key_A, "cmbMask"},
               {3, Qt::Key_5, "mgTest"},  {3, Qt::Key_Backspace, "mgTest"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    clickCell(3, c.col);
    const QString shown = cell(3, c.col);
    // A click on a cell leaves the focus on the grid itself.
    ASSERT_EQ(focused()->objectName(), QStringLiteral("mgTest"));
    key(c.key);
    EXPECT_EQ(focused()->objectName(), QString::fromLatin1(c.focus));
    // No key writes into the cell; it still shows what it showed before the key.
    EXPECT_EQ(cell(3, c.col), shown);
  }
  EXPECT_FALSE(DataChanged);
  clickButton(QStringLiteral("cmdCancel"));
  // Cancel writes nothing, so the file keeps its bytes.
  EXPECT_EQ(fileBytes(), before);
}
