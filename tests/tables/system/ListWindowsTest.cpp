// The list windows on the grid editor: link trunk and key dial phone numbers, voice-mail
// call-back rules and mini-bar items, opened from the tree and driven by their cells.
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "FullFixture.h"
#include "WindowFixture.h"
#include "shell/Globals.h"
#include "tables/system/frmDialPhone.h"
#include "tables/system/frmLinkTrunk.h"
#include "tables/system/frmMiniBar.h"
#include "tables/system/frmVMCallBack.h"

namespace {

// Every test edits one window, saves it by answering Yes to the question cmdCancel raises, and
// then reads the keys back from the file.
class ListWindowsTest : public WindowTest {
 protected:
  void saveThroughCancel() {
    // The Yes is queued before the click, since the question is asked during it. An empty
    // CurrentForm afterwards shows the window closed, which happens only after a successful save.
    answerNext(platform::vbYes);
    clickButton(QStringLiteral("cmdCancel"));
    EXPECT_EQ(CurrentForm, QString());
  }
  // Two-digit key of a row, for example 3 gives "03" and 30 gives "30". It matches the number
  // lists, not the three-digit mini-bar keys.
  static QString key2(int n) { return QString::number(n).rightJustified(2, u'0'); }
};

// Describes one number list window: its form, its file section, how many rows it keeps and how
// many digits a row takes.
struct ListCase {
  const char* form;
  const char* section;
  int rows;
  int digits;
};
const ListCase kLists[] = {{"frmLinkTrunk", "LinkTrunk", 30, 16}, {"frmDialPhone", "DialPhone", 24, 8}};

// Both windows share one grid, with a title row above the data, so rowCount is rows+1 and grid row
// n shows key n. The stored "F" of key 05 shows as an empty cell.
TEST_F(ListWindowsTest, NumberListsStayInPlaceAndStopAtTheirLength) {
  for (const ListCase& c : kLists) {
    SCOPED_TRACE(c.form);
    const QString section = QString::fromLatin1(c.section);
    useFile({QLatin1Char('[') + section + QLatin1Char(']'), QStringLiteral("03=123"), QStringLiteral("05=F"),
             QStringLiteral("07=456")});
    auto* w = openWindow<GridForm>(QString::fromLatin1(c.form));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->table().rowCount(), c.rows + 1);
    EXPECT_EQ(cell(0, 1), QStringLiteral("Number"));
    EXPECT_EQ(cell(5, 0), QStringLiteral("5"));
    EXPECT_EQ(cell(5, 1), QString());
    EXPECT_EQ(cell(7, 1), QStringLiteral("456"));
    EXPECT_FALSE(w->cmdOK->isVisible());
    screenshot(QString::fromLatin1(c.form));

    // One digit past the limit is refused, yet marks the list changed; letters never pass.
    clickCell(1, 1);
    // Fill the cell up to its limit (16 nines on LinkTrunk, 8 on DialPhone). DataChanged is
    // cleared first so the next, refused digit alone must set it.
    typeKeys(QString(c.digits, QLatin1Char('9')));
    DataChanged = false;
    typeKeys(QStringLiteral("9"));
    EXPECT_EQ(cell(1, 1), QString(c.digits, QLatin1Char('9')));
    EXPECT_TRUE(DataChanged);
    clickCell(2, 1);
    // Letters and the "*" and "#" signs are all dropped here, leaving the cell empty.
    typeKeys(QStringLiteral("a*#"));
    EXPECT_EQ(cell(2, 1), QString());

    saveThroughCancel();
    EXPECT_EQ(readKey(section, QStringLiteral("01")), QString(c.digits, QLatin1Char('9')));
    EXPECT_EQ(readKey(section, QStringLiteral("03")), QStringLiteral("123"));
    EXPECT_EQ(readKey(section, QStringLiteral("05")), QString());
    EXPECT_EQ(readKey(section, QStringLiteral("07")), QStringLiteral("456"));
    const QByteArray text = fileBytes();
    // For LinkTrunk this looks for "\r\n30=\r\n" and makes sure "\r\n31=" is absent. The last row
    // is written even though it is empty.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n%1=\r\n").arg(key2(c.rows)).toLatin1()));
    EXPECT_FALSE(text.contains(QStringLiteral("\r\n%1=").arg(key2(c.rows + 1)).toLatin1()));
  }
}

// The title row gives no popup. Rows 1 to 2 are then dragged as a block, and the right click on
// row 2 offers only Delete. The loop answers No, then Yes, and each time checks the question was
// asked. After both, rows 1 and 2 are empty and row 3 is untouched.
TEST_F(ListWindowsTest, DeleteFromThePopUpEmptiesTheBlockAfterTheQuestion) {
  useFile({QStringLiteral("[DialPhone]"), QStringLiteral("01=11"), QStringLiteral("02=22"), QStringLiteral("03=33")});
  openWindow<frmDialPhone>(QStringLiteral("frmDialPhone"));
  clickTitle(1, Qt::RightButton);
  EXPECT_EQ(popup(), nullptr);  // no menu on the title row
  dragCells(1, 1, 2, 1);
  for (int answer : {platform::vbNo, platform::vbYes}) {
    clickCell(2, 1, {}, Qt::RightButton);
    EXPECT_EQ(popupItems(), QStringList{QStringLiteral("Delete")});
    answerNext(answer);
    triggerPopupItem(QStringLiteral("mnu_delete"));
    EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Do you want to delete?"));
  }
  EXPECT_EQ(cell(1, 1), QString());
  EXPECT_EQ(cell(2, 1), QString());
  EXPECT_EQ(cell(3, 1), QStringLiteral("33"));
  EXPECT_TRUE(DataChanged);
  saveThroughCancel();
  EXPECT_EQ(readKey(QStringLiteral("DialPhone"), QStringLiteral("02")), QString());
  EXPECT_EQ(readKey(QStringLiteral("DialPhone"), QStringLiteral("03")), QStringLiteral("33"));
}

// Esc puts the cell's earlier text back but the list stays changed, so closing still asks.
TEST_F(ListWindowsTest, EscRestoresTheTextAndKeepsTheListChanged) {
  // Row 1 starts as "123" and "98" is typed over it. Esc brings back "123" but leaves DataChanged
  // set, so cmdCancel still asks. Answering No closes with exactly that one box and leaves key 01
  // as it was.
  useFile({QStringLiteral("[LinkTrunk]"), QStringLiteral("01=123")});
  openWindow<frmLinkTrunk>(QStringLiteral("frmLinkTrunk"));
  clickCell(1, 1);
  typeKeys(QStringLiteral("98"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("98"));
  key(Qt::Key_Escape);
  EXPECT_EQ(cell(1, 1), QStringLiteral("123"));
  EXPECT_TRUE(DataChanged);
  answerNext(platform::vbNo);
  clickButton(QStringLiteral("cmdCancel"));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(readKey(QStringLiteral("LinkTrunk"), QStringLiteral("01")), QStringLiteral("123"));
}

// The file has no VMCallBack section, yet the grid shows all 10 rules under its title row. The
// check column stops at four digits ("12345" shows "1234"). The insert column keeps only digits
// ("*9#a" shows "9").
TEST_F(ListWindowsTest, CallBackRulesAreAllWrittenInTheirRows) {
  useFile({QStringLiteral("[Other]"), QStringLiteral("x=1")});
  auto* w = openWindow<frmVMCallBack>(QStringLiteral("frmVMCallBack"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(cell(0, 1), QStringLiteral("Check digit"));
  EXPECT_EQ(cell(0, 2), QStringLiteral("Insert digit"));
  EXPECT_EQ(w->table().rowCount(), 11);
  screenshot(QStringLiteral("frmVMCallBack"));
  clickCell(7, 1);
  typeKeys(QStringLiteral("12345"));
  clickCell(8, 2);
  typeKeys(QStringLiteral("*9#a"));
  EXPECT_EQ(cell(7, 1), QStringLiteral("1234"));
  EXPECT_EQ(cell(8, 2), QStringLiteral("9"));
  saveThroughCancel();
  // Rows never touched, 1 and 10, are still written, as "F|F".
  EXPECT_EQ(readKey(QStringLiteral("VMCallBack"), QStringLiteral("07")), QStringLiteral("1234|F"));
  EXPECT_EQ(readKey(QStringLiteral("VMCallBack"), QStringLiteral("08")), QStringLiteral("F|9"));
  for (int r : {1, 10}) EXPECT_EQ(readKey(QStringLiteral("VMCallBack"), key2(r)), QStringLiteral("F|F")) << r;
}

// The grid holds 512 items plus the title row, and the number shown is the key minus one. Grid row
// 1 is key 001 shown "000", and row 512 is key 512 shown "511".
TEST_F(ListWindowsTest, MiniBarItemsKeepTheirRecordNumbers) {
  useFile({QStringLiteral("[MiniBar]"), QStringLiteral("003=Cola|25"), QStringLiteral("007=Nuts|F")});
  auto* w = openWindow<frmMiniBar>(QStringLiteral("frmMiniBar"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->table().rowCount(), 513);
  EXPECT_EQ(cell(1, 0), QStringLiteral("000"));
  EXPECT_EQ(cell(512, 0), QStringLiteral("511"));
  EXPECT_EQ(cell(0, 0), QStringLiteral("*"));
  EXPECT_EQ(cell(3, 1), QStringLiteral("Cola"));
  EXPECT_EQ(cell(7, 2), QString());
  screenshot(QStringLiteral("frmMiniBar"));

  clickCell(5, 2);
  typeKeys(QStringLiteral("12345"));
  clickCell(5, 1);
  // The name drops the "|" and keeps 16 characters, so "Ice | Tea with lemon and ginger" becomes
  // "Ice  Tea with le" with the two spaces around the "|" left in place.
  typeKeys(QStringLiteral("Ice | Tea with lemon and ginger"));
  EXPECT_EQ(cell(5, 2), QStringLiteral("1234"));
  EXPECT_EQ(cell(5, 1), QStringLiteral("Ice  Tea with le"));  // no "|", 16 characters
  clickCell(6, 1);
  for (QChar c : QStringLiteral("Caf\u00e9 \u0e01")) {  // Thai passes, what the exchange cannot show does not
    // Each character is sent as event text with Key_unknown, so the name filter decides by the
    // character itself and not by a key code.
    QTest::sendKeyEvent(QTest::Press, focused(), Qt::Key_unknown, QString(c), {});
    QTest::sendKeyEvent(QTest::Release, focused(), Qt::Key_unknown, QString(c), {});
  }
  EXPECT_EQ(cell(6, 1), QStringLiteral("Caf \u0e01"));
  saveThroughCancel();
  EXPECT_EQ(readKey(QStringLiteral("MiniBar"), QStringLiteral("003")), QStringLiteral("Cola|25"));
  EXPECT_EQ(readKey(QStringLiteral("MiniBar"), QStringLiteral("005")), QStringLiteral("Ice  Tea with le|1234"));
  EXPECT_EQ(readKey(QStringLiteral("MiniBar"), QStringLiteral("007")), QStringLiteral("Nuts|F"));
  EXPECT_EQ(readKey(QStringLiteral("MiniBar"), QStringLiteral("006")), QStringLiteral("Caf \u0e01|F"));
  // Row 1 was never filled, so key 001 is not written.
  EXPECT_FALSE(fileBytes().contains("001="));
}

// A name of "F" alone would read back as no name: the save says so and keeps the window.
TEST_F(ListWindowsTest, MiniBarRefusesANameOfFAlone) {
  // Grid row 2 is key 002, which the window shows as item 001. Yes is answered to the save
  // question. The second box then reports the problem, the window stays and the file bytes are
  // unchanged.
  useFile({QStringLiteral("[MiniBar]"), QStringLiteral("001=Cola|25")});
  openWindow<frmMiniBar>(QStringLiteral("frmMiniBar"));
  const QByteArray before = fileBytes();
  clickCell(2, 1);
  typeKeys(QStringLiteral("F"));
  answerNext(platform::vbYes);
  clickButton(QStringLiteral("cmdCancel"));
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text,
            QStringLiteral("Item 001: a name cannot be \"F\" alone.\r\nThe changes were not saved."));
  EXPECT_EQ(CurrentForm, QStringLiteral("frmMiniBar"));
  EXPECT_EQ(fileBytes(), before);
}

// A price from the file that is no number: the save names the item by the number the window
// shows beside it (key 005 is the exchange's record 004).
TEST_F(ListWindowsTest, MiniBarNamesABadPriceByTheNumberItShows) {
  // The bad price sits untouched in key 005. Typing "Tea" in row 1 only makes the list changed, so
  // the save has to check every item, not just the edited one.
  useFile({QStringLiteral("[MiniBar]"), QStringLiteral("005=Cola|1a")});
  openWindow<frmMiniBar>(QStringLiteral("frmMiniBar"));
  const QByteArray before = fileBytes();
  EXPECT_EQ(cell(5, 0), QStringLiteral("004"));
  clickCell(1, 1);
  typeKeys(QStringLiteral("Tea"));
  answerNext(platform::vbYes);
  clickButton(QStringLiteral("cmdCancel"));
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("Item 004: the price must be a number.\r\nThe changes were not saved."));
  EXPECT_EQ(fileBytes(), before);
}

// On the full-size configuration a changed row is the only change in the file.
TEST_F(ListWindowsTest, OnTheFullConfigurationOnlyTheEditedRowChanges) {
  // WriteFullFixture builds one full-size file that every case starts from. useFixture is called
  // on each pass so an earlier save cannot leak into the next window.
  QTemporaryDir source;
  const fixture::FullFixture f = fixture::WriteFullFixture(source.filePath(QStringLiteral("full.tov")), 11);
  ASSERT_TRUE(f.written);
  const struct {
    const char* form;
    const char* section;
    int row, col;
    const char* typed;
    const char* key;
    const char* stored;
  } cases[] = {
      {"frmLinkTrunk", "LinkTrunk", 4, 1, "5551234", "04", "5551234"},
      {"frmDialPhone", "DialPhone", 24, 1, "777", "24", "777"},
      {"frmVMCallBack", "VMCallBack", 10, 2, "42", "10", nullptr},
      {"frmMiniBar", "MiniBar", 512, 2, "35", "512", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    useFixture(f.path);
    const fixture::Sections before = fixture::ReadSections(file);
    openWindow<GridForm>(QString::fromLatin1(c.form));
    clickCell(c.row, c.col);
    typeKeys(QString::fromLatin1(c.typed));
    saveThroughCancel();
    fixture::Sections after = fixture::ReadSections(file);
    const QString section = QString::fromLatin1(c.section), key = QString::fromLatin1(c.key);
    const QString value = after[section][key];
    if (c.stored) EXPECT_EQ(value, QString::fromLatin1(c.stored));
    else EXPECT_EQ(value.section(QLatin1Char('|'), 1), QString::fromLatin1(c.typed)) << value.toStdString();
    // Putting the old value back under the edited key must make the whole file equal to before, so
    // no other section or key was rewritten.
    after[section][key] = before[section][key];
    EXPECT_TRUE(after == before);
  }
}

}  // namespace
