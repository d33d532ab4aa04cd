// The window "20 - Ban Number Group" opened from the command tree and driven by object name;
// each case compares the configuration file before and after.
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "FullFixture.h"
#include "ProfileTablesFixture.h"
#include "WindowFixture.h"
#include "shell/Globals.h"
#include "tables/restriction/frmCORGroup.h"

using tablestest::s;

namespace {

// Classes 1, 2, 5, 10 and 20 hold numbers; class 7 holds none.
QStringList classes() {
  return {s("[COR]"), s("Max=20"), s("01=1"), s("02=2"), s("A05=5"), s("10=10"), s("20=20"), s("07=")};
}

}  // namespace

class CorGroupWindowTest : public WindowTest {
 protected:
  frmCORGroup* open(QStringList lines) {
    useFile(classes() + lines);
    before = fileBytes();
    auto* w = openWindow<frmCORGroup>(QStringLiteral("frmCORGroup"));
    EXPECT_NE(w, nullptr);
    return w;
  }
  void pickGroup(frmCORGroup* w, int group) {
    const QRect rect = w->lsCORGroup->visualItemRect(w->lsCORGroup->item(group - 1));
    QTest::mouseClick(w->lsCORGroup->viewport(), Qt::LeftButton, {}, rect.center());
    QCoreApplication::processEvents();
  }
  void put(int row, const QString& item) {
    clickCell(row, 1);
    choose(QStringLiteral("cmbMask"), item);
  }
  // The Edit menu's Delete on the cell (row, 1), answered Yes.
  void deleteCell(int row) {
    clickCell(row, 1);
    clickCell(row, 1, {}, Qt::RightButton);
    EXPECT_EQ(popupItems(), QStringList{QStringLiteral("Delete")});
    answerNext(platform::vbYes);
    triggerPopupItem(QStringLiteral("mnu_delete"));
  }
  QStringList members() const {
    QStringList out;
    for (int r = 1; r < grid().rows(); ++r) out << cell(r, 1);
    while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
  }
  QString group(int n) const { return readKey(QStringLiteral("COR_Group"), tables::twoDigits(n)); }

  QByteArray before;
};

TEST_F(CorGroupWindowTest, OpensOnGroupOneWithItsControls) {
  auto* w = open({s("[COR_Group]"), s("01=03"), s("02=01|07")});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmCORGroup"));
  ASSERT_EQ(w->lsCORGroup->count(), 15);
  EXPECT_EQ(w->lsCORGroup->item(14)->text(), QStringLiteral("COR Group 15"));
  EXPECT_EQ(cell(0, 1), QStringLiteral("COR Number"));
  EXPECT_EQ(grid().rows(), 9);
  EXPECT_EQ(members(), QStringList{s("COR 3")});
  EXPECT_EQ(items(QStringLiteral("cmbMask")),
            (QStringList{s("COR 1"), s("COR 2"), s("COR 5"), s("COR 10"), s("COR 20")}));
  EXPECT_EQ(w->cmdOK->text(), QStringLiteral("Save"));
  EXPECT_EQ(control<QPushButton>(QStringLiteral("cmdSort"))->text(), QStringLiteral("&Sort"));
  EXPECT_NE(w->findChild<QAction*>(QStringLiteral("mnu_exti")), nullptr);
  // A member whose class has no numbers is shown and kept; the list offers no item for it.
  pickGroup(w, 2);
  EXPECT_EQ(members(), (QStringList{s("COR 1"), s("COR 7")}));
  clickCell(2, 1);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask"));
  key(Qt::Key_Return);
  EXPECT_EQ(cell(2, 1), QStringLiteral("COR 7"));
  EXPECT_FALSE(DataChanged);
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(fileBytes(), before);
}

// Members are saved in the text order of their captions, every group is written, and the same
// class twice is kept.
TEST_F(CorGroupWindowTest, SaveWritesEveryGroupInCaptionOrder) {
  auto* w = open({s("[COR_Group]"), s("03=05")});
  ASSERT_NE(w, nullptr);
  put(1, s("COR 2"));
  put(2, s("COR 10"));
  put(3, s("COR 1"));
  pickGroup(w, 1);  // the group already shown keeps its grid
  EXPECT_EQ(members(), (QStringList{s("COR 2"), s("COR 10"), s("COR 1")}));
  pickGroup(w, 3);
  put(2, s("COR 5"));
  pickGroup(w, 1);  // edits kept while another group was shown
  EXPECT_EQ(members(), (QStringList{s("COR 1"), s("COR 10"), s("COR 2")}));
  EXPECT_EQ(fileBytes(), before);
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(group(1), QStringLiteral("01|10|02"));
  EXPECT_EQ(group(3), QStringLiteral("05|05"));
  for (int g = 1; g <= 15; ++g) EXPECT_TRUE(tablestest::hasKey(file, QStringLiteral("COR_Group"), tables::twoDigits(g))) << g;
  tablestest::expectEveryTableBuilds(file);
}

// A group saved without members is written empty and cleared from the profiles that name it by
// day or by night; a group that was empty already is cleared from them as well.
TEST_F(CorGroupWindowTest, EmptiedGroupIsClearedFromProfiles) {
  auto* w = open({s("[COR_Group]"), s("01=02|05"), s("04=10"),
                  s("[PortConfig]"), s("Max=20"),
                  s("01=04|04|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|4|8"),
                  s("02=01|4|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"),
                  s("03=06|01|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8")});
  ASSERT_NE(w, nullptr);
  pickGroup(w, 4);
  deleteCell(1);
  EXPECT_EQ(members(), QStringList());
  EXPECT_TRUE(DataChanged);
  const quint64 flushes = platform::ProfileFile::flushCount();
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(platform::ProfileFile::flushCount(), flushes + 1);
  EXPECT_EQ(group(4), QString());
  EXPECT_EQ(group(1), QStringLiteral("02|05"));
  EXPECT_EQ(readKey(QStringLiteral("PortConfig"), QStringLiteral("01")), QStringLiteral("F|F|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|4|8"));
  EXPECT_EQ(readKey(QStringLiteral("PortConfig"), QStringLiteral("02")), QStringLiteral("01|F|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"));
  EXPECT_EQ(readKey(QStringLiteral("PortConfig"), QStringLiteral("03")), QStringLiteral("F|01|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"));
  tablestest::expectEveryTableBuilds(file);
}

// The Delete key does nothing; the Edit menu's Delete empties the current cell only, also with
// a block selected; sorting alone saves nothing.
TEST_F(CorGroupWindowTest, DeleteAndSort) {
  auto* w = open({s("[COR_Group]"), s("01=10|02|01")});
  ASSERT_NE(w, nullptr);
  clickCell(1, 1);
  key(Qt::Key_Delete);
  EXPECT_EQ(cell(1, 1), QStringLiteral("COR 10"));
  EXPECT_FALSE(DataChanged);
  clickButton(QStringLiteral("cmdSort"));
  EXPECT_EQ(members(), (QStringList{s("COR 1"), s("COR 10"), s("COR 2")}));
  EXPECT_FALSE(DataChanged);
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(fileBytes(), before);

  w = open({s("[COR_Group]"), s("01=10|02|01")});
  ASSERT_NE(w, nullptr);
  dragCells(1, 1, 3, 1);  // the current cell stays on row 1
  clickCell(2, 1, {}, Qt::RightButton);
  answerNext(platform::vbYes);
  triggerPopupItem(QStringLiteral("mnu_delete"));
  EXPECT_EQ(members(), (QStringList{s(""), s("COR 2"), s("COR 1")}));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(group(1), QStringLiteral("01|02"));
}

// A group read with more than 8 classes shows them all; the exchange holds 8, so the save is
// refused with a message until one is removed.
TEST_F(CorGroupWindowTest, MoreThanEightMembersAreKeptButNotSaved) {
  auto* w = open({s("[COR_Group]"), s("02=01|02|03|04|05|06|07|08|09|10")});
  ASSERT_NE(w, nullptr);
  pickGroup(w, 2);
  EXPECT_EQ(grid().rows(), 11);
  EXPECT_EQ(members().size(), 10);
  deleteCell(10);
  clickButton(QStringLiteral("cmdOK"));
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("COR Group 2 holds 9 classes, but the exchange holds only 8 in a "
                                                  "group.\r\nRemove some classes before saving."));
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmCORGroup"));
  deleteCell(9);
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(group(2), QStringLiteral("01|02|03|04|05|06|07|08"));
  tablestest::expectEveryTableBuilds(file);
}

// On the full-size file: one member changed in group 1 changes that group (its members in the
// text order of their captions) and nothing else.
TEST_F(CorGroupWindowTest, FullSizeFileChangesOnlyTheEditedGroup) {
  const QString full = dir.filePath(QStringLiteral("full.tov"));
  ASSERT_TRUE(fixture::WriteFullFixture(full, 7).written);
  useFixture(full);
  const fixture::Sections was = fixture::ReadSections(file);
  auto* w = openWindow<frmCORGroup>(QStringLiteral("frmCORGroup"));
  ASSERT_NE(w, nullptr);
  screenshot(QStringLiteral("frmCORGroup"));
  const QStringList old = members();
  ASSERT_FALSE(old.isEmpty());
  const QString replacement = old.contains(s("COR 20")) ? s("COR 19") : s("COR 20");
  put(1, replacement);
  clickButton(QStringLiteral("cmdOK"));
  fixture::Sections expect = was;
  QStringList keys;
  QStringList now = old;
  now[0] = replacement;
  std::sort(now.begin(), now.end());
  for (const QString& m : now) keys << tables::twoDigits(m.mid(4).toInt());
  expect[QStringLiteral("COR_Group")][QStringLiteral("01")] = keys.join(QLatin1Char('|'));
  EXPECT_EQ(tablestest::differences(fixture::ReadSections(file), expect), QStringList());
  tablestest::expectEveryTableBuilds(file);
}
