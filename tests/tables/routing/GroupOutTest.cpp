// The outgoing trunk groups window ("15 - Group Out"): the trunk ports offered, the members of
// each group with Add and Del, the member limit, and the save with its repair of route entries.
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "FullFixture.h"
#include "SectionDiff.h"
#include "WindowFixture.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "tables/routing/RouteText.h"
#include "tables/routing/frmGroupOut.h"

using tables::threeDigits;
using tables::twoDigits;

// Fixture for the outgoing trunk groups window. Tests open it, click groups in lsGroup, pick port
// rows and read the member views as text. Saved groups are read back from the "Group_Out" section.
class GroupOutTest : public WindowTest {
 protected:
  // The EXPECT only records a failed cast. Each test wraps open() in ASSERT_NE, so the test stops
  // before a null w is used.
  frmGroupOut* open() {
    w = qobject_cast<frmGroupOut*>(openWidget(QStringLiteral("frmGroupOut")));
    EXPECT_NE(w, nullptr);
    return w;
  }
  // Groups are numbered from 1 and list rows from 0, so group n is row n - 1. Scrolling first puts
  // the row inside the viewport, so the click at its rectangle's centre lands on it even for low
  // rows such as group 32.
  void pickGroup(int n) {
    QListWidgetItem* item = w->lsGroup->item(n - 1);
    w->lsGroup->scrollToItem(item);
    QTest::mouseClick(w->lsGroup->viewport(), Qt::LeftButton, {}, w->lsGroup->visualItemRect(item).center());
  }
  // Selects rows of a port view (0-based), as Ctrl+clicks would.
  static void select(QTreeWidget* view, std::initializer_list<int> rows) {
    view->clearSelection();
    for (int r : rows) view->topLevelItem(r)->setSelected(true);
  }
  // Each row reads as "column 0/column 1", such as "2/1". Members that are no trunk port read as
  // "Port 077/(not a trunk port)".
  static QStringList shown(QTreeWidget* view) {
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
      out << view->topLevelItem(i)->text(0) + u'/' + view->topLevelItem(i)->text(1);
    return out;
  }
  // Group keys are two digits, so group 4 is read from key "04".
  QString group(int n) const { return readKey(QStringLiteral("Group_Out"), twoDigits(n)); }
  frmGroupOut* w = nullptr;
};

// Six ports under "Now=6". Each offered port shows as its first two fields, so 001 is "1/1" and
// 003 is "2/1". Of the six, only 002 is left out of the trunk list.
const QStringList kPorts{"[Port_Def]", "Now=6", "001=1|1|2|F", "002=1|2|1|F", "003=2|1|5|F", "004=2|2|6|F",
                         "005=3|1|9|F", "006=3|2|11|F"};

// "Max=32" gives 32 groups, while the stored "Now=40" is replaced at the save. Route 002 names
// group 02, which is emptied here. Routes 001 and 003 name group 01, which keeps members.
TEST_F(GroupOutTest, AddDelAndSave) {
  QStringList lines = kPorts;
  lines << "[Group_Out]" << "Max=32" << "Now=40" << "01=003" << "02=001|003" << "[Route]" << "Max=200"
        << "001=01|0|0|F|F|F|F|F|F" << "002=02|0|0|F|F|F|F|F|F" << "003=01|1|0|F|F|F|F|F|F";
  useFile(lines);
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(w->lsGroup->count(), 32);
  EXPECT_EQ(w->lsGroup->item(31)->text(), QStringLiteral("Group Out 32"));
  EXPECT_EQ(w->lsGroup->currentRow(), 0);
  EXPECT_EQ(shown(w->ListView1), (QStringList{"1/1", "2/1", "2/2", "3/1", "3/2"}));  // port 2 is no trunk
  EXPECT_EQ(shown(w->lvMember), QStringList{"2/1"});
  EXPECT_EQ(w->cmdAdd->text(), QStringLiteral("&Add"));
  EXPECT_EQ(w->cmdDel->text(), QStringLiteral("&Del"));
  EXPECT_EQ(w->cmdOK->text(), QStringLiteral("Save"));
  EXPECT_EQ(w->cmdAdd->toolTip(), QStringLiteral("Add Member"));
  EXPECT_EQ(w->cmdDel->toolTip(), QStringLiteral("Delete Member"));
  EXPECT_FALSE(DataChanged);

  // Add: a port already in the group is skipped, the others follow in list order.
  select(w->ListView1, {0, 1, 4});
  // Rows 0, 1 and 4 are 1/1, 2/1 and 3/2. Port 003 (2/1) is already in group 1, so only 1/1 and
  // 3/2 are appended after it.
  QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
  EXPECT_EQ(shown(w->lvMember), (QStringList{"2/1", "1/1", "3/2"}));
  EXPECT_TRUE(DataChanged);
  // Del removes the member of its own row; group 2 keeps the same port.
  select(w->lvMember, {0});
  // Removing 2/1 (port 003) changes group 1 only. Group 2's stored "001|003" still shows both
  // ports after pickGroup(2).
  QTest::mouseClick(w->cmdDel, Qt::LeftButton);
  EXPECT_EQ(shown(w->lvMember), (QStringList{"1/1", "3/2"}));
  pickGroup(2);
  EXPECT_EQ(shown(w->lvMember), (QStringList{"1/1", "2/1"}));
  select(w->lvMember, {0, 1});
  QTest::mouseClick(w->cmdDel, Qt::LeftButton);
  EXPECT_TRUE(shown(w->lvMember).isEmpty());
  // After Del, group 1 holds 1/1 and 3/2, which are ports 001 and 006. Group 2 is empty, so "Now"
  // becomes 2.
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(group(1), QStringLiteral("001|006"));
  EXPECT_EQ(group(2), QString());
  EXPECT_EQ(readKey(QStringLiteral("Group_Out"), QStringLiteral("Now")), QStringLiteral("2"));  // counted
  // Group 02 was saved without members, so the route entry that named it gets "F" in its first
  // field.
  EXPECT_EQ(readKey(QStringLiteral("Route"), QStringLiteral("002")), QStringLiteral("F|0|0|F|F|F|F|F|F"));
  EXPECT_EQ(readKey(QStringLiteral("Route"), QStringLiteral("001")), QStringLiteral("01|0|0|F|F|F|F|F|F"));
}

// 002 is in Port_Def but is not offered as a trunk, and 077 is not in Port_Def at all. Both still
// show, in stored order, so they can be selected and deleted.
TEST_F(GroupOutTest, MembersThatAreNoTrunkPortShowAndCanBeRemoved) {
  QStringList lines = kPorts;
  lines << "[Group_Out]" << "01=002|003|077" << "[Route]" << "001=01|0|0|F|F|F|F|F|F" << "150=01|2|0|F|F|F|F|F|F"
        << "200=01|3|0|F|F|F|F|F|F";
  useFile(lines);
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(shown(w->lvMember), (QStringList{"Port 002/(not a trunk port)", "2/1", "Port 077/(not a trunk port)"}));
  select(w->lvMember, {0, 1, 2});
  QTest::mouseClick(w->cmdDel, Qt::LeftButton);
  // Answers Yes to the box that Cancel raises. The empty group 1 read below shows that the edits
  // were saved.
  answerNext(platform::vbYes);
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(group(1), QString());
  EXPECT_EQ(readKey(QStringLiteral("Group_Out"), QStringLiteral("Now")), QStringLiteral("0"));
  // Every entry that named the group, not only the first.
  for (const char* k : {"001", "150", "200"})
    EXPECT_EQ(GetField(readKey(QStringLiteral("Route"), QString::fromLatin1(k)), 1), QStringLiteral("F")) << k;
}

// Groups 1 and 2 hold 500 keys each and group 3 holds 22, so there are 1,022 members and the
// stored "Now=5" is ignored. Of the three chosen ports, 1/1 and 2/1 bring the total to 1,024. The
// third, 2/2, would make 1,025, so the error box stops it.
TEST_F(GroupOutTest, TheMemberLimitCountsTheMembers) {
  // 1,022 members in all, "Now" saying otherwise; three ports chosen: two go in, then the box.
  QStringList lines = kPorts;
  lines << "[Group_Out]" << "Now=5";
  QStringList keys;
  for (int p = 1; p <= 500; ++p) keys << threeDigits(p);
  lines << "01=" + keys.join(u'|') << "02=" + keys.join(u'|') << "03=" + keys.mid(0, 22).join(u'|');
  useFile(lines);
  ASSERT_NE(open(), nullptr);
  pickGroup(4);
  select(w->ListView1, {0, 1, 2});
  QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Over limit data you cannot add. "));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("Trellium"));
  EXPECT_EQ(shown(w->lvMember), (QStringList{"1/1", "2/1"}));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(group(4), QStringLiteral("001|003"));
  EXPECT_EQ(readKey(QStringLiteral("Group_Out"), QStringLiteral("Now")), QStringLiteral("1024"));
}

// The file holds 500 + 500 + 30 = 1,030 members. Row 0 (port 001) is already in group 1, so Add
// adds nothing but marks the window changed. The save then checks the total, refuses it with 1,030
// - 1,024 = 6 to remove, leaves the file untouched and keeps the window open.
TEST_F(GroupOutTest, AFileWithMoreMembersThanTheExchangeTakesIsNotSavedAsItIs) {
  QStringList lines = kPorts;
  lines << "[Group_Out]";
  QStringList keys;
  for (int p = 1; p <= 500; ++p) keys << threeDigits(p);
  lines << "01=" + keys.join(u'|') << "02=" + keys.join(u'|') << "03=" + keys.mid(0, 30).join(u'|');
  useFile(lines);
  ASSERT_NE(open(), nullptr);
  const QByteArray before = fileBytes();
  select(w->ListView1, {0});
  QTest::mouseClick(w->cmdAdd, Qt::LeftButton);  // already a member: nothing to add, yet changed
  EXPECT_TRUE(dialogs.boxes.empty());
  clickButton(QStringLiteral("cmdOK"));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text,
            QStringLiteral("The groups hold 1030 members, but the exchange takes only 1024: remove 6 before you save."));
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmGroupOut"));
}

// An empty file gives no trunk ports. The save still writes "Now=0" and every group key from "01"
// to "32" empty, with CRLF line ends.
TEST_F(GroupOutTest, NoSectionGivesEmptyGroups) {
  useFile({});
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
  QTest::mouseClick(w->cmdAdd, Qt::LeftButton);  // nothing chosen still marks the window changed
  EXPECT_TRUE(DataChanged);
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(readKey(QStringLiteral("Group_Out"), QStringLiteral("Now")), QStringLiteral("0"));
  for (int n : {1, 32}) EXPECT_EQ(group(n), QString());
  EXPECT_TRUE(fileBytes().contains("\r\n32=\r\n") || fileBytes().endsWith("\r\n32=\r\n"));
}

// An empty changedKeys result means that picking group 3, adding two ports and saving changed no
// key in any section.
TEST_F(GroupOutTest, FullSizeFile) {
  const fixture::FullFixture f = fixture::WriteFullFixture(dir.filePath(QStringLiteral("full.tov")), 9);
  ASSERT_TRUE(f.written);
  useFixture(f.path);
  const fixture::Sections before = fixture::ReadSections(file);
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(w->lvMember->topLevelItemCount(), 32);
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 116);
  pickGroup(3);
  select(w->ListView1, {2, 3});
  select(w->lvMember, {1});
  EXPECT_FALSE(screenshot(QStringLiteral("frmGroupOut")).isEmpty());
  QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(changedKeys(before, fixture::ReadSections(file)), "");
}
