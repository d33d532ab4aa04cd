// The hunt group window opened through the command tree: groups, candidates and members shown
// by object name, Add and Delete driven by clicks, the file compared before and after.
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "FeatureWindowTest.h"
#include "tables/features/frmGrpHunt.h"

using namespace tables;
using namespace tables::test;

namespace {

// Helpers shared by the hunt group tests: `open` finds the window by its form name, and `column`
// and `select` read and pick rows by index in either tree, the candidates (`ListView1`) or the
// members of the current group (`lvMember`).
class HuntGroupWindowTest : public FeatureWindowTest {
 protected:
  frmGrpHunt* open() { return openWindow<frmGrpHunt>(QStringLiteral("frmGroupOfHunt")); }
  static QStringList column(QTreeWidget* v, int c) {
    QStringList out;
    for (int r = 0; r < v->topLevelItemCount(); ++r) out << v->topLevelItem(r)->text(c);
    return out;
  }
  // The selection is cleared first so that rows picked by an earlier step do not ride along into
  // the next Add or Delete.
  static void select(QTreeWidget* v, std::initializer_list<int> rows) {
    v->clearSelection();
    for (int r : rows) v->topLevelItem(r)->setSelected(true);
  }
};

// The small file has no HuntGroup section at all, yet saving writes all twenty group keys, the
// empty ones included.
TEST_F(HuntGroupWindowTest, WithoutTheSectionAddWritesEveryGroup) {
  useFile(smallPorts());
  frmGrpHunt* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmGroupOfHunt"));
  EXPECT_EQ(w->lsGroup->count(), 20);
  EXPECT_EQ(w->lsGroup->item(19)->text(), QStringLiteral("Hunt Group 20"));
  EXPECT_EQ(w->lsGroup->currentRow(), 0);
  EXPECT_EQ(control<QPushButton>(QStringLiteral("cmdOK"))->text(), QStringLiteral("Save"));
  EXPECT_EQ(w->cmdAdd->toolTip(), QStringLiteral("Add Member"));
  EXPECT_EQ(w->cmdDel->toolTip(), QStringLiteral("Delete Member"));
  EXPECT_EQ(w->ListView1->headerItem()->text(2), QStringLiteral("Card - Ch"));
  // Rows 003 ("F") and 004 (not bound to a port) are no candidates.
  EXPECT_EQ(column(w->ListView1, 0), (QStringList{"201", "202"}));
  EXPECT_EQ(column(w->ListView1, 1), (QStringList{"Somchai", ""}));
  EXPECT_EQ(column(w->ListView1, 2), (QStringList{"1 - 1", "1 - 2"}));

  clickButton(QStringLiteral("cmdAdd"));  // nothing selected: nothing added, window marked
  EXPECT_TRUE(DataChanged);
  EXPECT_EQ(w->lvMember->topLevelItemCount(), 0);
  select(w->ListView1, {1});
  clickButton(QStringLiteral("cmdAdd"));
  clickButton(QStringLiteral("cmdAdd"));  // already a member: no message, no second entry
  EXPECT_EQ(column(w->lvMember, 0), QStringList{"202"});
  // Choosing group 5 (row 4) leaves row 1 of the candidates selected, so the next Add puts 202
  // into that group as well, and no message appears because one number may belong to several
  // groups.
  w->lsGroup->setCurrentRow(4);
  clickButton(QStringLiteral("cmdAdd"));  // the same number in another group
  EXPECT_TRUE(dialogs.boxes.empty());
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString());
  // "Now" is the count of memberships across all groups: 002 in group 01 plus 002 in group 05
  // gives 2.
  EXPECT_EQ(readKey("HuntGroup", "Now"), QStringLiteral("2"));
  EXPECT_EQ(readKey("HuntGroup", "01"), QStringLiteral("002"));
  EXPECT_EQ(readKey("HuntGroup", "05"), QStringLiteral("002"));
  EXPECT_EQ(readKey("HuntGroup", "20"), QString());
  // An empty group is still written as a key with no value, and the line ends in CRLF.
  EXPECT_TRUE(fileBytes().contains("\r\n20=\r\n"));
}

TEST_F(HuntGroupWindowTest, UnknownMembersShowAndDeleteRemovesTheRowsOwnEntry) {
  QStringList lines = smallPorts();
  // Assign 005 repeats the number 201 on port 2; group 1 holds both rows and a stale "F".
  lines.insert(lines.indexOf("[Name]"), "005=201|0|002|F|F");
  // The search starts at "[Assign]" so that the matching "Max=4" and "Now=4" of Port_Def, which
  // come first, are left alone.
  lines.replace(lines.indexOf("Max=4", lines.indexOf("[Assign]")), "Max=5");
  lines.replace(lines.indexOf("Now=4", lines.indexOf("[Assign]")), "Now=5");
  lines << "[HuntGroup]" << "Now=7" << "01=001|005|F";
  useFile(lines);
  frmGrpHunt* w = open();
  ASSERT_NE(w, nullptr);
  // Both rows carry the number 201. Only Name 001 has a name, so row 005 shows none, and the stale
  // "F" shows as "(unknown)".
  EXPECT_EQ(column(w->lvMember, 0), (QStringList{"201", "201", "F"}));
  EXPECT_EQ(column(w->lvMember, 1), (QStringList{"Somchai", "", "(unknown)"}));
  select(w->lvMember, {1, 2});  // the second 201 (row 005) and the stale entry
  // Delete removes the selected entries by their row, so the 201 of row 001 stays even though its
  // number matches the deleted 201 of row 005.
  clickButton(QStringLiteral("cmdDel"));
  EXPECT_EQ(column(w->lvMember, 1), QStringList{"Somchai"});
  saveThroughCancel();
  EXPECT_EQ(readKey("HuntGroup", "01"), QStringLiteral("001"));
  EXPECT_EQ(readKey("HuntGroup", "Now"), QStringLiteral("1"));  // recounted, not 7 - 2
}

TEST_F(HuntGroupWindowTest, TheLimitStopsAddAtFiveHundredMemberships) {
  QStringList lines = smallPorts();
  lines << "[HuntGroup]" << "Now=3";
  // 499 memberships in groups 2..20.
  QStringList groups(20);
  // The 499 entries go round-robin over groups 2..20 (indices 1..19), and `i / 19` gives each
  // group keys 100, 101, … in turn, so no key repeats within a group: groups 2..6 get 27 entries
  // and the rest get 26.
  for (int i = 0; i < 499; ++i) groups[1 + i % 19] += (groups[1 + i % 19].isEmpty() ? "" : "|") + key3(100 + i / 19);
  for (int g = 1; g < 20; ++g) lines << key2(g + 1) + "=" + groups[g];
  useFile(lines);
  frmGrpHunt* w = open();
  ASSERT_NE(w, nullptr);
  // With 499 memberships, the first selected candidate brings the total to 500 and the second is
  // refused with a single critical message, so group 1 ends up holding only 201; the stored
  // "Now=3" plays no part.
  select(w->ListView1, {0, 1});
  clickButton(QStringLiteral("cmdAdd"));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Over limit data you cannot add. "));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  EXPECT_EQ(column(w->lvMember, 0), QStringList{"201"});
  EXPECT_EQ(w->huntTable().total(), 500);
}

TEST_F(HuntGroupWindowTest, CancelAsksAndNoKeepsTheFile) {
  useFile(smallPorts() << "[HuntGroup]" << "Now=1" << "03=002");
  frmGrpHunt* w = open();
  ASSERT_NE(w, nullptr);
  w->lsGroup->setCurrentRow(2);
  EXPECT_FALSE(DataChanged);  // choosing a group changes nothing
  EXPECT_EQ(column(w->lvMember, 0), QStringList{"202"});
  // The bytes are taken after opening and before the Delete, so an equal result shows that
  // answering No wrote nothing.
  const QByteArray before = fileBytes();
  select(w->lvMember, {0});
  clickButton(QStringLiteral("cmdDel"));
  // The answer is queued before Cancel because Cancel asks its save question at once.
  answerNext(platform::vbNo);
  clickButton(QStringLiteral("cmdCancel"));
  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Data was change if you closed this windows data may be lost. \r\nDo you want to save?"));
  EXPECT_EQ(fileBytes(), before);
}

TEST_F(HuntGroupWindowTest, FullConfigurationSavesOnlyTheHuntGroups) {
  openFixture();
  const fixture::Sections before = fixture::ReadSections(fixturePath);
  frmGrpHunt* w = open();
  ASSERT_NE(w, nullptr);
  // The seed-5 fixture puts 25 members in group 1 and 500 memberships in all.
  EXPECT_EQ(w->lvMember->topLevelItemCount(), 25);
  EXPECT_EQ(w->huntTable().total(), 500);
  EXPECT_GE(w->ListView1->topLevelItemCount(), 384);
  // Two members are deleted from group 1 and one candidate is added to group 10: 500 − 2 + 1 =
  // 499, the count checked after the save.
  select(w->lvMember, {0, 3});
  clickButton(QStringLiteral("cmdDel"));
  w->lsGroup->setCurrentRow(9);
  select(w->ListView1, {0});
  clickButton(QStringLiteral("cmdAdd"));
  EXPECT_FALSE(screenshot(QStringLiteral("frmGrpHunt")).isEmpty());
  saveThroughCancel();
  const fixture::Sections after = fixture::ReadSections(fixturePath);
  expectOnlySectionChanged(before, after, QStringLiteral("HuntGroup"));
  EXPECT_EQ(after.value("HuntGroup").value("Now"), QStringLiteral("499"));
  EXPECT_EQ(fixture::BrokenReferences(fixturePath), QStringList());
}

}  // namespace
