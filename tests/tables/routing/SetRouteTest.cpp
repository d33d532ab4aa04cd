// The PBX link table window: section "TblRoute" shown in two selectors and a grid of 16 link
// entries, edited with two list editors, saved through Cancel's question or the shell.
#include <QComboBox>
#include <QLabel>
#include <QTableView>

#include "FullFixture.h"
#include "WindowFixture.h"
#include "records/LinkRecords.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "tables/routing/SetRouteFile.h"
#include "tables/routing/frmSetRoute.h"

using namespace tables;

TEST(SetRouteFileTest, StoredValuesAsTheWindowShowsThem) {
  const struct {
    const char* f1;
    const char* f2;
    const char* card;
  } cards[] = {
      {"4", "1", "4"}, {"", "1", ""}, {"0", "1", ""}, {"F", "F", ""}, {"F", "", ""},
      {"A", "0", "10"}, {"e", "1", "14"}, {"F", "1", "15"}, {"F", "0", "15"},  // hexadecimal card IDs
      {"X", "1", "X"}, {"12", "0", "12"}, {"20", "0", "20"},                   // shown as stored
  };
  for (const auto& c : cards) {
    SCOPED_TRACE(std::string(c.f1) + "|" + c.f2);
    // Card IDs are blank for an empty value or "0" in field 1, and for "F" with field 2 "F" or
    // empty. "F" with a device becomes 15. Letters A to E, in either case, read as 10 to 14. Any
    // other text shows as stored.
    EXPECT_EQ(cardCell(QString::fromLatin1(c.f1), QString::fromLatin1(c.f2)), QString::fromLatin1(c.card));
  }
  const struct {
    const char* stored;
    int pid, gw;
  } selectors[] = {
      {"", 0, 0}, {"0", 0, 0}, {"1", 1, 0}, {"14", 14, 13}, {"15", 0, 14}, {"16", 0, 0},
      {"7.4", 7, 0}, {"14.6", 0, 0}, {"-1", 0, 0}, {"03", 3, 2}, {"x", 0, 0}, {" 5 ", 5, 4},
      // Numbers read as every number of the file is read.
      {"1e1", 10, 9}, {"1e300", 0, 0}, {"1e-300", 0, 0}, {"&HA", 10, 9}, {"&O16", 14, 13}, {"0x5", 0, 0},
  };
  for (const auto& s : selectors) {
    SCOPED_TRACE(s.stored);
    // pidIndex gives the value itself from 0 to 14. gwIndex gives the value less one from 1 to 15.
    // Anything else falls back to 0. Leading zeros and spaces are ignored, "&H" and "&O" read as
    // hexadecimal and octal, and "0x5" is not read.
    EXPECT_EQ(pidIndex(QString::fromLatin1(s.stored)), s.pid);
    EXPECT_EQ(gwIndex(QString::fromLatin1(s.stored)), s.gw);
  }
}

class SetRouteTest : public WindowTest {
 protected:
  frmSetRoute* open() {
    auto* w = openWindow<frmSetRoute>(QStringLiteral("frmSetRoute"));
    EXPECT_NE(w, nullptr);
    return w;
  }
  // The Yes is queued before Cancel, whose question it answers, so the window saves and closes.
  void saveThroughCancel() {
    answerNext(platform::vbYes);
    clickButton(QStringLiteral("cmdCancel"));
    EXPECT_EQ(CurrentForm, QString());
  }
  // Reads the 16 entries under the keys "01" to "16".
  QStringList rows() const {
    QStringList out;
    for (int r = 1; r <= kLinkRows; ++r)
      out << readKey(QStringLiteral("TblRoute"), QString::number(r).rightJustified(2, u'0'));
    return out;
  }
};

TEST_F(SetRouteTest, WithoutTheSectionShowsDefaultsAndSavesEveryRow) {
  useFile({});
  frmSetRoute* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cmbPID->currentText(), QStringLiteral("0"));
  // PID offers 0 to 14 and GW offers 1 to 15, so each holds 15 items.
  EXPECT_EQ(w->cmbPID->count(), 15);
  EXPECT_EQ(w->cmbGW->currentText(), QStringLiteral("1"));
  EXPECT_EQ(w->cmbGW->count(), 15);
  EXPECT_EQ(grid().rows(), 17);
  EXPECT_EQ(cell(0, 1), QStringLiteral("Card ID"));
  EXPECT_EQ(cell(0, 2), QStringLiteral("Device"));
  EXPECT_EQ(cell(1, 0), QStringLiteral("0"));
  // Row headers count from 0, so the 16 rows are numbered 0 to 15.
  EXPECT_EQ(cell(16, 0), QStringLiteral("15"));
  for (int r = 1; r <= kLinkRows; ++r) EXPECT_TRUE(cell(r, 1).isEmpty() && cell(r, 2).isEmpty());
  EXPECT_FALSE(DataChanged);
  // The frame's reduced form: no text editor, no Save, sort or row buttons.
  for (const char* absent : {"txtMask", "cmbMask3", "cmdOK", "cmdSort", "cmdDelRow", "cmdTopRow", "cmdLastRow"})
    EXPECT_EQ(w->findChild<QWidget*>(QString::fromLatin1(absent)), nullptr) << absent;
  for (const char* label : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"})
    EXPECT_TRUE(control<QLabel>(QString::fromLatin1(label))->isVisible()) << label;

  // Choosing the value already shown still marks the window, and that is all this test needs for
  // Cancel to save.
  choose(QStringLiteral("cmbGW"), QStringLiteral("1"));  // picking a selector marks the window
  EXPECT_TRUE(DataChanged);
  saveThroughCancel();
  EXPECT_EQ(readKey(QStringLiteral("TblRoute"), QStringLiteral("PID")), QStringLiteral("0"));
  EXPECT_EQ(readKey(QStringLiteral("TblRoute"), QStringLiteral("GW")), QStringLiteral("1"));
  // Each of the 16 entries is written, as "F|F" when empty.
  EXPECT_EQ(rows(), QStringList(16, QStringLiteral("F|F")));
}

TEST_F(SetRouteTest, LoadEditAndSaveRows) {
  useFile({"[TblRoute]", "PID=14", "GW=15", "01=4|1", "02=A|0", "03=F|1", "04=F|F", "05=0|1", "06=4|7",
           "07=X|1", "08=3", "09=F|", "10=12|0"});
  frmSetRoute* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cmbPID->currentText(), QStringLiteral("14"));
  EXPECT_EQ(w->cmbGW->currentText(), QStringLiteral("15"));
  // "0|1" shows blank in both columns. "3" with no device shows the card only. "F|" shows nothing.
  const QStringList shown[] = {{"4", "1"}, {"10", "0"}, {"15", "1"}, {"", ""}, {"", ""},
                               {"4", "7"}, {"X", "1"}, {"3", ""}, {"", ""}, {"12", "0"}};
  for (int r = 1; r <= 10; ++r) {
    EXPECT_EQ(cell(r, 1), shown[r - 1][0]) << r;
    EXPECT_EQ(cell(r, 2), shown[r - 1][1]) << r;
  }

  // A card ID that is no item: the editor selects nothing, Enter and Esc leave the cell.
  clickCell(7, 1);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask"));
  EXPECT_EQ(list(QStringLiteral("cmbMask"))->currentIndex(), -1);
  // F2 moves the focus into the list editor. Return then leaves "X" in place and moves down to row
  // 8, with nothing marked.
  key(Qt::Key_F2);
  EXPECT_EQ(focused()->objectName(), QStringLiteral("cmbMask"));
  key(Qt::Key_Return);
  EXPECT_EQ(cell(7, 1), QStringLiteral("X"));
  EXPECT_EQ(grid().row(), 8);
  EXPECT_FALSE(DataChanged);

  // The device 7 is emptied when its editor opens over it, without marking the window.
  clickCell(6, 2);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask2"));
  EXPECT_EQ(cell(6, 2), QString());
  EXPECT_FALSE(DataChanged);

  clickCell(1, 1);
  EXPECT_EQ(list(QStringLiteral("cmbMask"))->currentText(), QStringLiteral("4"));
  choose(QStringLiteral("cmbMask"), QStringLiteral("12"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("12"));
  EXPECT_TRUE(DataChanged);
  saveThroughCancel();

  // "A" is written as "10" and the emptied device 7 as "F". A row with a blank card is written
  // "F|F" whatever its device held.
  EXPECT_EQ(rows(), (QStringList{"12|1", "10|0", "15|1", "F|F", "F|F", "4|F", "X|1", "3|F", "F|F", "12|0", "F|F",
                                 "F|F", "F|F", "F|F", "F|F", "F|F"}));
  EXPECT_EQ(readKey(QStringLiteral("TblRoute"), QStringLiteral("PID")), QStringLiteral("14"));
  EXPECT_EQ(readKey(QStringLiteral("TblRoute"), QStringLiteral("GW")), QStringLiteral("15"));
}

TEST_F(SetRouteTest, OutOfRangeSelectorsShowTheFirstItemAndAreWrittenSo) {
  useFile({"[TblRoute]", "PID=15", "GW=16", "01=2|1"});
  frmSetRoute* w = open();
  ASSERT_NE(w, nullptr);
  // Out-of-range values show the first item, and GW is written back as "1".
  EXPECT_EQ(w->cmbPID->currentText(), QStringLiteral("0"));
  EXPECT_EQ(w->cmbGW->currentText(), QStringLiteral("1"));
  choose(QStringLiteral("cmbPID"), QStringLiteral("3"));
  saveThroughCancel();
  EXPECT_EQ(readKey(QStringLiteral("TblRoute"), QStringLiteral("PID")), QStringLiteral("3"));
  EXPECT_EQ(readKey(QStringLiteral("TblRoute"), QStringLiteral("GW")), QStringLiteral("1"));
  EXPECT_EQ(rows().first(), QStringLiteral("2|1"));
}

TEST_F(SetRouteTest, KeysOnTheGridTypeNothingAndDeleteIsTheMenus) {
  useFile({"[TblRoute]", "01=5|1", "02=6|0"});
  ASSERT_NE(open(), nullptr);
  clickCell(1, 1);
  // Digits, Delete and Backspace on the grid change nothing and mark nothing.
  typeKeys(QStringLiteral("9"));
  key(Qt::Key_Delete);
  key(Qt::Key_Backspace);
  EXPECT_EQ(cell(1, 1), QStringLiteral("5"));
  EXPECT_FALSE(DataChanged);

  // The pop-up menu over a data row offers Delete alone; over the titles nothing.
  clickTitle(1, Qt::RightButton);
  EXPECT_EQ(popup(), nullptr);
  clickCell(1, 0);  // the whole row 1
  clickCell(1, 2, {}, Qt::RightButton);
  EXPECT_EQ(popupItems(), QStringList{"Delete"});
  answerNext(platform::vbNo);
  // No keeps the row. The second try answers Yes and empties only row 1.
  triggerPopupItem(QStringLiteral("mnu_delete"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("5"));
  clickCell(1, 2, {}, Qt::RightButton);
  answerNext(platform::vbYes);
  triggerPopupItem(QStringLiteral("mnu_delete"));
  EXPECT_EQ(cell(1, 1), QString());
  EXPECT_EQ(cell(1, 2), QString());
  EXPECT_EQ(cell(2, 1), QStringLiteral("6"));
  EXPECT_TRUE(DataChanged);

  // Opening another command saves without asking.
  const size_t boxes = dialogs.boxes.size();
  clickNode(2);
  EXPECT_EQ(dialogs.boxes.size(), boxes);
  EXPECT_EQ(readKey(QStringLiteral("TblRoute"), QStringLiteral("01")), QStringLiteral("F|F"));
  EXPECT_EQ(readKey(QStringLiteral("TblRoute"), QStringLiteral("02")), QStringLiteral("6|0"));
}

TEST_F(SetRouteTest, SaveWithoutAnOpenFileWritesNothingAndGoesOn) {
  useFile({"[TblRoute]", "01=5|1"});
  frmSetRoute* w = open();
  ASSERT_NE(w, nullptr);
  const QByteArray before = fileBytes();
  const QString path = ConfigFilePath;
  // The path is cleared only around the call and restored before the checks, so later steps use
  // the real file.
  ConfigFilePath.clear();
  EXPECT_FALSE(w->Save_File());
  ConfigFilePath = path;
  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Error File Name"));
  EXPECT_EQ(dialogs.boxes.back().style, platform::vbCritical);
  EXPECT_EQ(dialogs.boxes.back().title, QStringLiteral("Trellium"));
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(live(QStringLiteral("frmSetRoute")), w);
}

// On the full-size configuration an edit of one entry changes that key alone.
TEST_F(SetRouteTest, FullConfigurationKeepsEverythingElse) {
  useFullFixture(3);
  const fixture::Sections before = fixture::ReadSections(file);
  frmSetRoute* w = open();
  ASSERT_NE(w, nullptr);
  const auto& stored = before.value(QStringLiteral("TblRoute"));
  EXPECT_EQ(w->cmbPID->currentText(), stored.value(QStringLiteral("PID")));
  clickCell(16, 1);
  choose(QStringLiteral("cmbMask"), QStringLiteral("9"));
  clickCell(16, 2);
  choose(QStringLiteral("cmbMask2"), QStringLiteral("1"));
  saveThroughCancel();

  fixture::Sections after = fixture::ReadSections(file);
  EXPECT_EQ(after[QStringLiteral("TblRoute")][QStringLiteral("16")], QStringLiteral("9|1"));
  fixture::Sections expected = before;
  // Builds what the save should write for each row. The card is reread through cardCell. The
  // device is kept, trimmed, only beside a card, and an empty or "F" device is written "F".
  for (int r = 1; r <= kLinkRows; ++r) {  // rows the window writes in decimal with "F" for empty
    const QString k = QString::number(r).rightJustified(2, u'0');
    const QString rec = stored.value(k);
    const QString card = cardCell(GetField(rec, 1), GetField(rec, 2));
    const QString dev = card.isEmpty() ? QString() : GetField(rec, 2).trimmed();
    expected[QStringLiteral("TblRoute")][k] =
        (card.isEmpty() ? QStringLiteral("F") : card) + u'|' + (dev.isEmpty() || dev == QLatin1String("F") ? QStringLiteral("F") : dev);
  }
  // Entry 16 takes the edited card and device, and no other key may differ.
  expected[QStringLiteral("TblRoute")][QStringLiteral("16")] = QStringLiteral("9|1");
  EXPECT_EQ(after, expected);
  EXPECT_EQ(fixture::BrokenReferences(file), QStringList());
}

// Cards 10 to 15 written as letters (files received by older versions) send the same cards
// before the window saved them, and after, when they are written in decimal.
TEST_F(SetRouteTest, LetterCardsSendTheSameBeforeAndAfterASave) {
  useFullFixture(3);
  const struct {
    const char *key, *stored, *shown, *saved;
    char sent;
  } rows[] = {{"02", "B|1", "11", "11|1", 0x1B}, {"03", "e|0", "14", "14|0", 0x0E}, {"04", "F|1", "15", "15|1", 0x1F},
              {"05", "F|F", "", "F|F", 0x00}};
  for (const auto& r : rows)
    ASSERT_TRUE(WriteKey(file, QStringLiteral("TblRoute"), QString::fromLatin1(r.key), QString::fromLatin1(r.stored)));
  // Builds the table's bytes from the file before the window saves, then checks each edited row's
  // byte, found at one past its row number.
  const records::Built before = records::Build_TblRoute(records::KeyReader(file));
  ASSERT_TRUE(before.ok()) << before.error.toStdString();
  for (const auto& r : rows) EXPECT_EQ(before.bytes.at(1 + QByteArray(r.key).toInt()), r.sent) << r.key;

  frmSetRoute* w = open();
  ASSERT_NE(w, nullptr);
  for (const auto& r : rows) EXPECT_EQ(cell(QByteArray(r.key).toInt(), 1), QString::fromLatin1(r.shown)) << r.key;
  // Choosing GW's current value only marks the window, so Cancel's question leads to a save.
  choose(QStringLiteral("cmbGW"), w->cmbGW->currentText());
  saveThroughCancel();
  for (const auto& r : rows)
    EXPECT_EQ(readKey(QStringLiteral("TblRoute"), QString::fromLatin1(r.key)), QString::fromLatin1(r.saved)) << r.key;
  const records::Built after = records::Build_TblRoute(records::KeyReader(file));
  // The letter cards are rewritten in decimal, yet the built bytes match as a whole.
  EXPECT_EQ(after.bytes, before.bytes);
}

TEST_F(SetRouteTest, Screenshot) {
  useFile({"[TblRoute]", "PID=2", "GW=3", "01=1|0", "02=2|1", "03=11|0"});
  ASSERT_NE(open(), nullptr);
  // Selecting a cell first puts its list editor in the picture.
  clickCell(2, 1);
  EXPECT_FALSE(screenshot(QStringLiteral("frmSetRoute")).isEmpty());
}
