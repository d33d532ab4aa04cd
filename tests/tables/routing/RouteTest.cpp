// The route lists window ("14 - Route List"): the 50 lists held in the window, switching lists,
// the columns' keys and times, Delete, the pack, the save with its checks and repairs, and the
// route dump.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "FullFixture.h"
#include "SectionDiff.h"
#include "WindowFixture.h"
#include "shell/Globals.h"
#include "tables/routing/RouteText.h"
#include "tables/routing/frmRoute.h"

using tables::threeDigits;
using tables::twoDigits;

class RouteTest : public WindowTest {
 protected:
  frmRoute* open() {
    w = openWindow<frmRoute>(QStringLiteral("frmRoute"));
    EXPECT_NE(w, nullptr);
    return w;
  }
  // Takes the 1-based list number, so list n is item n - 1. It scrolls first so the item's
  // rectangle lies inside the viewport when the click lands on its centre. It needs w, which only
  // open sets.
  void pickList(int n) {
    QListWidgetItem* item = w->lsRoute->item(n - 1);
    w->lsRoute->scrollToItem(item);
    QTest::mouseClick(w->lsRoute->viewport(), Qt::LeftButton, {}, w->lsRoute->visualItemRect(item).center());
  }
  void gridFocus() const { control<QWidget>(QStringLiteral("mgTest"))->setFocus(); }
  // route(k) reads entry k of "Route" under a three-digit key. end(n) reads list n's value in
  // "Route_List" under a two-digit key.
  QString route(int k) const { return readKey(QStringLiteral("Route"), threeDigits(k)); }
  QString end(int n) const { return readKey(QStringLiteral("Route_List"), twoDigits(n)); }
  frmRoute* w = nullptr;
};

// Each "Route_List" value is one past the list's last entry in "Route". With ends 3, 3, 5, list 1
// holds entries 001 and 002, list 2 none, and list 3 holds 003 and 004. Group 07 has an empty
// value.
const QStringList kSmall{"[Group_Out]", "Max=32", "01=001", "02=002", "07=", "[Route_List]", "Max=50", "01=3", "02=3",
                         "03=5", "[Route]", "Max=200", "001=01|0|2|F|F|0800|1700|9|F", "002=07|1|0|05|F|F|F|F|F",
                         "003=02|2|0|F|F|F|F|F|F", "004=01|0|0|F|F|F|F|F|F"};

TEST_F(RouteTest, ShowsAListAndItsChoices) {
  useFile(kSmall);
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(w->lsRoute->count(), 50);
  EXPECT_EQ(w->lsRoute->item(49)->text(), QStringLiteral("List 50"));
  EXPECT_EQ(w->lsRoute->currentRow(), 0);
  EXPECT_EQ(w->cmdOK->text(), QStringLiteral("Save"));
  EXPECT_EQ(control<QPushButton>("cmdSort")->text(), QStringLiteral("&Sort"));
  // The 41 rows are the title row plus 40 entry rows.
  EXPECT_EQ(grid().rows(), 41);
  const QStringList titles{"", "Group", "Type Seek", "Day", "Date", "Month", "Start Time", "End Time", "Type Send", "Type Save"};
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(cell(0, c), titles[c]);
  EXPECT_EQ(cell(1, 1), QStringLiteral("Group Out 1"));
  EXPECT_EQ(cell(1, 3), QStringLiteral("MON"));
  EXPECT_EQ(cell(2, 1), QStringLiteral("Group Out 7"));  // an emptied group still shows its name
  EXPECT_EQ(cell(2, 4), QStringLiteral("05"));
  // The group choices leave out 07, whose value is empty, though row 2 still shows it as a name.
  EXPECT_EQ(items("cmbMask"), (QStringList{"Group Out 1", "Group Out 2"}));
  clickCell(1, 2);
  EXPECT_EQ(items("cmbMask2"), (QStringList{"Start", "End", "Cycle", "Link CO"}));
  clickCell(1, 3);
  // Day offers 7 choices, Date 31 and Month 12. Date and Month share cmbMask3, and Type Seek and
  // Day share cmbMask2.
  EXPECT_EQ(items("cmbMask2").size(), 7);
  clickCell(2, 4);
  EXPECT_EQ(items("cmbMask3").size(), 31);
  EXPECT_EQ(list(QStringLiteral("cmbMask3"))->currentIndex(), -1);  // "05" is no item
  clickCell(2, 5);
  EXPECT_EQ(items("cmbMask3").size(), 12);
  clickCell(1, 1, {}, Qt::RightButton);
  EXPECT_EQ(popupItems(), QStringList{"Delete"});
  EXPECT_FALSE(DataChanged);
  // Closing after looking only writes nothing.
  const QByteArray before = fileBytes();
  pickList(3);
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(fileBytes(), before);
}

TEST_F(RouteTest, SwitchingListsKeepsTheEditsOfTheListLeft) {
  useFile(kSmall);
  ASSERT_NE(open(), nullptr);
  clickCell(3, 1);
  choose(QStringLiteral("cmbMask"), QStringLiteral("Group Out 2"));  // row 2 stays filled, row 3 new
  clickCell(2, 1);
  // Selects all nine columns of row 2. The Yes answer is queued before the menu's Delete, which
  // asks to confirm.
  dragCells(2, 1, 2, 9);
  answerNext(platform::vbYes);
  clickCell(2, 2, {}, Qt::RightButton);
  triggerPopupItem(QStringLiteral("mnu_delete"));
  EXPECT_EQ(cell(2, 1), QString());
  EXPECT_EQ(cell(3, 1), QStringLiteral("Group Out 2"));
  pickList(1);  // the list shown: nothing is lost
  EXPECT_EQ(cell(3, 1), QStringLiteral("Group Out 2"));
  pickList(2);
  EXPECT_EQ(cell(1, 1), QString());
  // Coming back packs list 1. The deleted row 2 goes, and the new group moves up into its place.
  pickList(1);  // back: packed, with the edits
  EXPECT_EQ(cell(1, 1), QStringLiteral("Group Out 1"));
  EXPECT_EQ(cell(2, 1), QStringLiteral("Group Out 2"));
  EXPECT_EQ(cell(3, 1), QString());
  clickButton(QStringLiteral("cmdOK"));
  // List 1 keeps two entries, so list 3's first entry is written as 003 again. The ends stay 3, 3,
  // 5, and lists 4 to 50 end where list 3 ends. A new row gets Type Seek "F" and Day "0".
  EXPECT_EQ(route(1), QStringLiteral("01|0|2|F|F|0800|1700|9|F"));
  EXPECT_EQ(route(2), QStringLiteral("02|F|0|F|F|F|F|F|F"));
  EXPECT_EQ(route(3), QStringLiteral("02|2|0|F|F|F|F|F|F"));  // list 3 after it
  EXPECT_EQ(end(1), QStringLiteral("3"));
  EXPECT_EQ(end(2), QStringLiteral("3"));
  EXPECT_EQ(end(3), QStringLiteral("5"));
  EXPECT_EQ(end(50), QStringLiteral("5"));
  EXPECT_EQ(route(5), QString());
}

TEST_F(RouteTest, TimeKeys) {
  useFile({});
  ASSERT_NE(open(), nullptr);
  const struct {
    const char* keys;
    const char* cell;
  } cases[] = {{"2359", "2359"}, {"2400", "2400"}, {"2599", "2"}, {"1960", "190"}, {"23591", "2359"}, {"9", ""}, {"2401", "240"}};
  int r = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    clickCell(r, 6);
    DataChanged = false;
    typeKeys(QString::fromLatin1(c.keys));
    EXPECT_EQ(cell(r, 6), QString::fromLatin1(c.cell));
    EXPECT_TRUE(DataChanged);  // a refused first digit marks the table too
    ++r;
  }
  // A digit typed before the end still gives a time.
  clickCell(r, 7);
  typeKeys(QStringLiteral("235"));
  // The caret goes to the start. The "9" typed there is refused, so "235" stays.
  textEditor()->home(false);
  typeKeys(QStringLiteral("9"));
  EXPECT_EQ(cell(r, 7), QStringLiteral("235"));
}

TEST_F(RouteTest, AnUnfinishedTimeIsPointedOutAndRefusedAtSave) {
  useFile(kSmall);
  ASSERT_NE(open(), nullptr);
  const QByteArray before = fileBytes();
  clickCell(3, 6);
  typeKeys(QStringLiteral("93"));
  // Neither "9" nor "3" can be a first hour digit, so both keys are refused.
  EXPECT_EQ(cell(3, 6), QString());  // "9" cannot start an hour
  typeKeys(QStringLiteral("093"));
  // Only three digits are in the cell. Leaving it names the entry, and the save adds the list as
  // well.
  clickCell(3, 7);  // leaving it
  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.boxes.back().text,
            QStringLiteral("Entry 3: the start time \"093\" is not a time. Type four digits, hour and minute (0000 to 2359, or 2400)."));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(dialogs.boxes.back().text,
            QStringLiteral("List 1, entry 3: the start time \"093\" is not a time. Type four digits, hour and minute (0000 to 2359, or 2400)."));
  EXPECT_EQ(dialogs.boxes.back().style, platform::vbCritical);
  // The refused save leaves the file byte for byte as it was.
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmRoute"));  // still open with its edits
  clickCell(3, 6);
  textEditor()->setFocus();
  textEditor()->end(false);
  // Adding "0" at the end makes "0930", which is a full time, so the save goes through.
  typeKeys(QStringLiteral("0"));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(route(3), QStringLiteral("F|F|0|F|F|0930|F|F|F"));
}

// The exchange may hold a time from 2401 to 2459, which the time columns' digit rule lets
// through: entering and leaving such a cell says nothing, and the save keeps it.
TEST_F(RouteTest, TimesUpTo2459AreKept) {
  useFile({"[Group_Out]", "Max=32", "01=001", "[Route_List]", "Max=50", "01=2", "[Route]", "Max=200",
           "001=01|0|2|F|F|2401|2459|9|F"});
  ASSERT_NE(open(), nullptr);
  clickCell(1, 6);
  clickCell(1, 7);
  clickCell(1, 9);
  // A key in Type Save marks the table, so the save really writes. The stored times then pass the
  // save's checks unchanged.
  typeKeys(QStringLiteral("5"));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(dialogs.texts(), QStringList());
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(route(1), QStringLiteral("01|0|2|F|F|2401|2459|9|5"));
}

TEST_F(RouteTest, DialStringKeys) {
  useFile({});
  ASSERT_NE(open(), nullptr);
  clickCell(1, 8);
  // "X" and "n" are refused in Type Send, and so is "*". "P" is upper-cased, and digits and "#"
  // are taken.
  typeKeys(QStringLiteral("n"));  // refused in Type Send, also as a first key
  EXPECT_EQ(cell(1, 8), QString());
  typeKeys(QStringLiteral("12pXn*"));
  EXPECT_EQ(cell(1, 8), QStringLiteral("12P"));
  typeKeys(QStringLiteral("3#"));
  EXPECT_EQ(cell(1, 8), QStringLiteral("12P3#"));
  clickCell(1, 9);
  typeKeys(QStringLiteral("x9N"));
  EXPECT_EQ(cell(1, 9), QStringLiteral("X9N"));
  // Type Save stops at 19 characters, so only "1234567890123456" of the keys fits after "X9N".
  typeKeys(QStringLiteral("1234567890123456789"));
  EXPECT_EQ(cell(1, 9).size(), 19);
  // Delete: nothing on Group, Type Seek, Day, Date; Month and the text columns are emptied.
  clickCell(2, 4);
  choose(QStringLiteral("cmbMask3"), QStringLiteral("12"));
  clickCell(2, 5);
  choose(QStringLiteral("cmbMask3"), QStringLiteral("3"));
  clickCell(2, 4);
  gridFocus();
  key(Qt::Key_Delete);
  EXPECT_EQ(cell(2, 4), QStringLiteral("12"));
  clickCell(2, 5);
  gridFocus();
  key(Qt::Key_Delete);
  EXPECT_EQ(cell(2, 5), QString());
  clickCell(1, 8);
  gridFocus();
  key(Qt::Key_Delete);
  EXPECT_EQ(cell(1, 8), QString());
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(route(1), QStringLiteral("F|F|0|F|F|F|F|F|X9N1234567890123456"));
  EXPECT_EQ(route(2), QStringLiteral("F|F|0|12|F|F|F|F|F"));
  EXPECT_EQ(end(1), QStringLiteral("3"));
}

TEST_F(RouteTest, MoreEntriesThanTheExchangeTakesAreRefused) {
  // List 1 ends at 201 and so holds all 200 entries. One more in list 2 makes 201.
  QStringList lines{"[Group_Out]", "Max=32", "01=001", "[Route_List]", "Max=50", "01=201", "[Route]", "Max=200"};
  for (int k = 1; k <= 200; ++k) lines << threeDigits(k) + QStringLiteral("=01|0|0|F|F|F|F|F|F");
  useFile(lines);
  ASSERT_NE(open(), nullptr);
  // The grid grows past its 40 rows to show every entry of the list.
  EXPECT_EQ(grid().rows(), 201);  // the whole list, past 40 rows
  pickList(2);
  clickCell(1, 1);
  choose(QStringLiteral("cmbMask"), QStringLiteral("Group Out 1"));
  const QByteArray before = fileBytes();
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(dialogs.boxes.back().text,
            QStringLiteral("The route lists hold 201 entries, but the exchange takes only 200: remove 1 before you save."));
  EXPECT_EQ(fileBytes(), before);
  // Deleting list 2's only row brings the total back to 200. Both ends then stay 201, since list 2
  // is empty again.
  answerNext(platform::vbYes);
  clickCell(1, 1, {}, Qt::RightButton);
  triggerPopupItem(QStringLiteral("mnu_delete"));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(end(1), QStringLiteral("201"));
  EXPECT_EQ(end(2), QStringLiteral("201"));
}

TEST_F(RouteTest, RouteDumpGoesToTheUserDataFolderAndNeverBlocks) {
  useFile(kSmall);
  const QString dump = tables::routeDumpPath();
  EXPECT_TRUE(dump.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)));
  QFile::remove(dump);
  ASSERT_NE(open(), nullptr);
  QFile f(dump);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  // Splitting on '\n' leaves an empty piece after the last newline, so 1001 pieces are 1000 lines,
  // each ending in '\r'.
  EXPECT_EQ(lines.size(), 1001);
  // The line holds the list and entry numbers, then the shown fields joined by '-'. Fields stored
  // as "F" are left blank.
  EXPECT_EQ(lines[0], QByteArray("1, 1 =Group Out 1-Start-MON---0800-1700-9--\r"));
  f.close();
  clickButton(QStringLiteral("cmdCancel"));
  // A folder where the file should be: the window opens all the same.
  ASSERT_TRUE(QFile::remove(dump));
  // A folder at the dump's path stops the file from being written. The window must still open and
  // show no message.
  ASSERT_TRUE(QDir().mkpath(dump));
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(cell(1, 1), QStringLiteral("Group Out 1"));
  EXPECT_TRUE(dialogs.boxes.empty());
  clickButton(QStringLiteral("cmdCancel"));
  QDir(dump).removeRecursively();
}

TEST_F(RouteTest, FullSizeFileOpensAndSavesWithoutLoss) {
  const fixture::FullFixture f = fixture::WriteFullFixture(dir.filePath(QStringLiteral("full.tov")), 5);
  ASSERT_TRUE(f.written);
  useFixture(f.path);
  const fixture::Sections before = fixture::ReadSections(file);
  ASSERT_NE(open(), nullptr);
  pickList(7);
  clickCell(1, 1);
  EXPECT_FALSE(cell(1, 1).isEmpty());
  EXPECT_FALSE(screenshot(QStringLiteral("frmRoute")).isEmpty());
  clickButton(QStringLiteral("cmdSort"));
  pickList(1);
  // DataChanged is forced so the save really writes. The check is that sorting and saving a
  // full-size file change no key and break no reference.
  DataChanged = true;
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(changedKeys(before, fixture::ReadSections(file)), "");
  EXPECT_EQ(fixture::BrokenReferences(file), QStringList());
}
