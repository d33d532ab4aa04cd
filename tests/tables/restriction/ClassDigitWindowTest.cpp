// The window "19 - Ban/Allow Number" opened from the command tree and driven by object name;
// each case compares the configuration file before and after.
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "FullFixture.h"
#include "ProfileTablesFixture.h"
#include "WindowFixture.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "tables/restriction/frmClassDigit.h"

using tablestest::s;

class ClassDigitWindowTest : public WindowTest {
 protected:
  frmClassDigit* open(const QStringList& lines) {
    useFile(lines);
    return openHere();
  }
  frmClassDigit* openHere() {
    before = fileBytes();
    auto* w = openWindow<frmClassDigit>(QStringLiteral("frmClassDigit"));
    EXPECT_NE(w, nullptr);
    return w;
  }
  void pickClass(frmClassDigit* w, int cls) {
    const QRect rect = w->lsCOR->visualItemRect(w->lsCOR->item(cls - 1));
    QTest::mouseClick(w->lsCOR->viewport(), Qt::LeftButton, {}, rect.center());
    QCoreApplication::processEvents();
  }
  // Types a number into an empty cell.
  void typeInto(int row, int col, const QString& digits) {
    clickCell(row, col);
    typeKeys(digits);
  }
  // The Edit menu's Delete over the cells from (r1, c1) to (r2, c2), answered Yes.
  void deleteBlock(int r1, int c1, int r2, int c2) {
    dragCells(r1, c1, r2, c2);
    clickCell(r2, c2, {}, Qt::RightButton);
    EXPECT_EQ(popupItems(), QStringList{QStringLiteral("Delete")});
    answerNext(platform::vbYes);
    triggerPopupItem(QStringLiteral("mnu_delete"));
  }
  QStringList column(int col) const {
    QStringList out;
    for (int r = 1; r < grid().rows(); ++r) out << cell(r, col);
    while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
  }

  QByteArray before;
};

TEST_F(ClassDigitWindowTest, OpensOnClassOneWithItsControls) {
  auto* w = open({s("[COR]"), s("01=12|| 34"), s("A01=777")});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmClassDigit"));
  ASSERT_EQ(w->lsCOR->count(), 20);
  EXPECT_EQ(w->lsCOR->item(0)->text(), QStringLiteral("COR 1"));
  EXPECT_EQ(w->lsCOR->item(19)->text(), QStringLiteral("COR 20"));
  EXPECT_EQ(cell(0, 1), QStringLiteral("Ban Number"));
  EXPECT_EQ(cell(0, 2), QStringLiteral("Allow Number"));
  EXPECT_EQ(grid().rows(), 21);
  EXPECT_EQ(column(1), (QStringList{s("12"), s(""), s(" 34")}));
  EXPECT_EQ(column(2), QStringList{s("777")});
  EXPECT_EQ(w->cmdSort->text(), QStringLiteral("Sort Asc"));
  EXPECT_EQ(w->cmdOK->text(), QStringLiteral("Save"));
  for (const char* absent : {"cmdDelRow", "cmdTopRow", "cmdLastRow"}) {
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(absent));
    EXPECT_TRUE(!b || !b->isVisible()) << absent;
  }
  clickCell(2, 2, {}, Qt::RightButton);
  EXPECT_EQ(popupItems(), QStringList{QStringLiteral("Delete")});
  EXPECT_FALSE(DataChanged);
  // Saved as it was shown: the empty entry leaves, the blank before "34" too.
  typeInto(5, 2, QStringLiteral("8"));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(readKey(QStringLiteral("COR"), QStringLiteral("01")), QStringLiteral("12|34"));
  EXPECT_EQ(readKey(QStringLiteral("COR"), QStringLiteral("A01")), QStringLiteral("777|8"));
  EXPECT_EQ(CurrentForm, QString());
}

TEST_F(ClassDigitWindowTest, TypedNumbersTakeDialDigitsUpToNine) {
  auto* w = open({s("[COR]"), s("01=5")});
  ASSERT_NE(w, nullptr);
  const struct {
    const char* keys;
    const char* cell;
  } cases[] = {{"0*#9", "0*#9"}, {"1A-2", "12"}, {"1234567890", "123456789"}};
  int row = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    typeInto(row, 1, QString::fromLatin1(c.keys));
    EXPECT_EQ(cell(row, 1), QString::fromLatin1(c.cell));
    ++row;
  }
  // Esc with the grid in focus leaves the cell as it is (no control character reaches it).
  clickCell(2, 1);
  key(Qt::Key_Escape);
  EXPECT_EQ(cell(2, 1), QStringLiteral("0*#9"));
  EXPECT_TRUE(DataChanged);
  EXPECT_EQ(fileBytes(), before);
}

// Edits of a class are kept when another class is shown, and a click on the class already shown
// keeps the grid as it is; the save writes them, the ban numbers sorted.
TEST_F(ClassDigitWindowTest, EditsSurviveClassSwitches) {
  auto* w = open({s("[COR]"), s("01=50|7"), s("02=3")});
  ASSERT_NE(w, nullptr);
  typeInto(3, 1, QStringLiteral("123"));
  typeInto(1, 2, QStringLiteral("9"));
  pickClass(w, 1);  // the class already shown
  EXPECT_EQ(column(1), (QStringList{s("50"), s("7"), s("123")}));
  pickClass(w, 2);
  EXPECT_EQ(column(1), QStringList{s("3")});
  typeInto(2, 1, QStringLiteral("1"));
  pickClass(w, 1);
  EXPECT_EQ(column(1), (QStringList{s("7"), s("50"), s("123")}));  // sorted when it was left
  EXPECT_EQ(column(2), QStringList{s("9")});  // allow numbers are kept in order, without gaps
  EXPECT_EQ(fileBytes(), before);
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(readKey(QStringLiteral("COR"), QStringLiteral("01")), QStringLiteral("7|50|123"));
  EXPECT_EQ(readKey(QStringLiteral("COR"), QStringLiteral("A01")), QStringLiteral("9"));
  EXPECT_EQ(readKey(QStringLiteral("COR"), QStringLiteral("02")), QStringLiteral("1|3"));
  for (int cls = 3; cls <= 20; ++cls) {
    EXPECT_TRUE(tablestest::hasKey(file, QStringLiteral("COR"), tables::twoDigits(cls))) << cls;
    EXPECT_TRUE(tablestest::hasKey(file, QStringLiteral("COR"), QStringLiteral("A") + tables::twoDigits(cls))) << cls;
  }
}

// The sort button: ascending first, then descending; empty ban cells stay below, allow numbers
// move with their rows, a real "0" is kept, and sorting alone saves nothing.
TEST_F(ClassDigitWindowTest, SortKeepsRowsAndZero) {
  auto* w = open({s("[COR]"), s("01=12||0|5"), s("A01=a|b||d")});
  ASSERT_NE(w, nullptr);
  clickButton(QStringLiteral("cmdSort"));
  EXPECT_EQ(w->cmdSort->text(), QStringLiteral("Sort Desc"));
  EXPECT_EQ(column(1), (QStringList{s("0"), s("5"), s("12")}));
  EXPECT_EQ(column(2), (QStringList{s(""), s("d"), s("a"), s("b")}));
  clickButton(QStringLiteral("cmdSort"));
  EXPECT_EQ(w->cmdSort->text(), QStringLiteral("Sort Asc"));
  EXPECT_EQ(column(1), (QStringList{s("12"), s("5"), s("0")}));
  EXPECT_EQ(column(2), (QStringList{s("a"), s("d"), s(""), s("b")}));
  EXPECT_FALSE(DataChanged);
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(fileBytes(), before);
}

TEST_F(ClassDigitWindowTest, EditDeleteEmptiesTheBlock) {
  const struct {
    int c1, c2;
    QStringList bans, allows;
  } cases[] = {
      {1, 2, {s("1"), s(""), s(""), s("4")}, {s("a"), s(""), s(""), s("d")}},
      {1, 1, {s("1"), s(""), s(""), s("4")}, {s("a"), s("b"), s("c"), s("d")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.c2);
    auto* w = open({s("[COR]"), s("01=1|2|3|4"), s("A01=a|b|c|d")});
    ASSERT_NE(w, nullptr);
    deleteBlock(2, c.c1, 3, c.c2);
    EXPECT_EQ(column(1), c.bans);
    EXPECT_EQ(column(2), c.allows);
    EXPECT_TRUE(DataChanged);
    answerNext(platform::vbYes);  // to the save question
    clickButton(QStringLiteral("cmdCancel"));
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    dialogs.boxes.clear();
    EXPECT_EQ(readKey(QStringLiteral("COR"), QStringLiteral("01")), QStringLiteral("1|4"));
    main->CloseFile();
  }
}

// A class read with more numbers than the grid's 20 rows shows and keeps them all.
TEST_F(ClassDigitWindowTest, MoreThanTwentyNumbersAreKept) {
  QStringList numbers;
  for (int i = 1; i <= 23; ++i) numbers << QString::number(100 + i);
  auto* w = open({s("[COR]"), s("02=") + numbers.join(QLatin1Char('|'))});
  ASSERT_NE(w, nullptr);
  pickClass(w, 2);
  EXPECT_EQ(grid().rows(), 24);
  EXPECT_EQ(column(1), numbers);
  typeInto(1, 2, QStringLiteral("5"));
  pickClass(w, 3);
  EXPECT_EQ(grid().rows(), 21);
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(readKey(QStringLiteral("COR"), QStringLiteral("02")), numbers.join(QLatin1Char('|')));
  EXPECT_EQ(readKey(QStringLiteral("COR"), QStringLiteral("A02")), QStringLiteral("5"));
}

// The ban numbers of the 20 classes share 1,024 bytes on the exchange: a save past them is
// refused with a message, the window stays open with its edits and the file is not written.
TEST_F(ClassDigitWindowTest, PoolOverflowIsRefusedAtSave) {
  QStringList lines{s("[COR]")};
  // 170 numbers of 9 digits, 6 bytes each: 1,020 bytes.
  for (int cls = 1; cls <= 17; ++cls) {
    QStringList list;
    for (int i = 0; i < 10; ++i) list << QStringLiteral("123456789");
    lines << tables::twoDigits(cls) + QLatin1Char('=') + list.join(QLatin1Char('|'));
  }
  auto* w = open(lines);
  ASSERT_NE(w, nullptr);
  pickClass(w, 18);
  typeInto(1, 1, QStringLiteral("12345"));  // 4 bytes more: 1,024, it fits
  typeInto(2, 1, QStringLiteral("1"));      // 2 bytes more: too many
  clickButton(QStringLiteral("cmdOK"));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text,
            QStringLiteral("The ban numbers of the 20 classes need 1026 bytes, but the exchange holds only "
                           "1024.\r\nRemove some ban numbers before saving."));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmClassDigit"));
  EXPECT_TRUE(DataChanged);
  // Without the last number the save goes through and the builder takes the table.
  clickCell(1, 1);  // "1", sorted to the top by the refused save
  key(Qt::Key_Delete);
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(readKey(QStringLiteral("COR"), QStringLiteral("18")), QStringLiteral("12345"));
  tablestest::expectEveryTableBuilds(file);
}

// One save on the full-size file: class 1, the only class of group 3, is left without numbers, so it
// leaves every group that lists it, group 3 is left empty and every profile that names group 3
// by day or by night loses that reference; nothing else in the file changes.
TEST_F(ClassDigitWindowTest, EmptiedClassEmptiesItsGroupAndClearsProfilesInOneSave) {
  const QString full = dir.filePath(QStringLiteral("full.tov"));
  ASSERT_TRUE(fixture::WriteFullFixture(full, 7).written);
  WriteKey(full, QStringLiteral("COR_Group"), QStringLiteral("03"), QStringLiteral("01"));
  WriteKey(full, QStringLiteral("PortConfig"), QStringLiteral("06"), QStringLiteral("03|03|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|3|8"));
  platform::ProfileFile::dropCache();
  useFixture(full);
  const fixture::Sections was = fixture::ReadSections(file);
  auto* w = openHere();
  ASSERT_NE(w, nullptr);
  screenshot(QStringLiteral("frmClassDigit"));
  const int bans = static_cast<int>(column(1).size()), allows = static_cast<int>(column(2).size());
  deleteBlock(1, 1, std::max(bans, allows), 2);
  const quint64 flushes = platform::ProfileFile::flushCount();
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(platform::ProfileFile::flushCount(), flushes + 1);

  fixture::Sections expect = was;
  expect[QStringLiteral("COR")][QStringLiteral("01")] = QString();
  expect[QStringLiteral("COR")][QStringLiteral("A01")] = QString();
  auto& groups = expect[QStringLiteral("COR_Group")];
  for (auto g = groups.begin(); g != groups.end(); ++g) {
    if (g.key() == QLatin1String("Max")) continue;
    QStringList members = g.value().split(QLatin1Char('|'));
    if (members.removeOne(QStringLiteral("01"))) g.value() = members.join(QLatin1Char('|'));
  }
  ASSERT_EQ(groups[QStringLiteral("03")], QString());
  int cleared = 0;
  auto& profiles = expect[QStringLiteral("PortConfig")];
  for (auto p = profiles.begin(); p != profiles.end(); ++p) {
    for (int field = 1; field <= 2; ++field) {
      if (GetField(p.value(), field) == QLatin1String("03")) {
        p.value() = SetField(p.value(), field, QStringLiteral("F"));
        ++cleared;
      }
    }
  }
  EXPECT_GE(cleared, 2);
  EXPECT_EQ(tablestest::differences(fixture::ReadSections(file), expect), QStringList());
  EXPECT_EQ(readKey(QStringLiteral("PortConfig"), QStringLiteral("06")),
            QStringLiteral("F|F|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|3|8"));
  tablestest::expectEveryTableBuilds(file);
}
