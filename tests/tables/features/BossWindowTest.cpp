// The boss and secretary window opened through the command tree: pairs chosen from the number
// lists by object name, saved as port and number row keys.
#include <QComboBox>
#include <QPushButton>

#include "FeatureWindowTest.h"
#include "shell/WindowRegistry.h"
#include "tables/features/frmBoss.h"

using namespace tables;
using namespace tables::test;

namespace {

class BossWindowTest : public FeatureWindowTest {
 protected:
  // The shell's fixture puts its probe window in the place of this one; take it back.
  void SetUp() override {
    FeatureWindowTest::SetUp();
    shell::registerWindowClass<frmBoss>(QStringLiteral("frmBoss"));
  }
  frmBoss* open() { return openWindow<frmBoss>(QStringLiteral("frmBoss")); }
  QStringList pairs() const {
    QStringList out;
    for (int k = 1; k <= kBossPairs; ++k) out << readKey("BOSS", key2(k));
    return out;
  }
};

TEST_F(BossWindowTest, EmptySectionSavesTwentyEmptyPairs) {
  useFile(smallPorts());
  frmBoss* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(grid().rows(), 21);
  EXPECT_EQ(cell(0, 1), QStringLiteral("BOSS"));
  EXPECT_EQ(cell(0, 2), QStringLiteral("SECRETARY"));
  EXPECT_EQ(cell(20, 0), QStringLiteral("20"));
  // "F" rows are no numbers; a number two ports share is offered once per port.
  EXPECT_EQ(items(QStringLiteral("cmbMask")), (QStringList{"201", "202", "201"}));
  EXPECT_EQ(items(QStringLiteral("cmbMask2")), (QStringList{"201", "202", "203"}));
  EXPECT_EQ(control<QPushButton>(QStringLiteral("cmdOK"))->text(), QStringLiteral("Save"));
  EXPECT_FALSE(control(QStringLiteral("cmdSort"))->isVisible());
  EXPECT_FALSE(control(QStringLiteral("cmdDelRow"))->isEnabled());
  clickRowNumber(3);
  EXPECT_TRUE(control(QStringLiteral("cmdDelRow"))->isEnabled());
  clickCell(4, 2);
  EXPECT_FALSE(control(QStringLiteral("cmdDelRow"))->isEnabled());
  clickCell(3, 1);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask"));
  EXPECT_EQ(list(QStringLiteral("cmbMask"))->currentIndex(), -1);
  key(Qt::Key_Return);  // Enter on a list that shows no choice leaves the cell empty
  EXPECT_EQ(cell(3, 1), QString());
  EXPECT_EQ(grid().row(), 4);
  clickCell(7, 2);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask2"));
  choose(QStringLiteral("cmbMask2"), QStringLiteral("203"));
  clickCell(7, 1);
  choose(QStringLiteral("cmbMask"), QStringLiteral("202"));
  EXPECT_TRUE(DataChanged);
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(readKey("BOSS", "Now"), QStringLiteral("20"));
  QStringList expected(20, QStringLiteral("F|F"));
  expected[6] = QStringLiteral("002|004");
  EXPECT_EQ(pairs(), expected);
}

TEST_F(BossWindowTest, UntouchedPairsKeepTheirKeysAndChangedOnesTakeTheFirstMatch) {
  useFile(smallPorts() << "[BOSS]" << "Now=3" << "01=003|001" << "02=004|003" << "03=001|002" << "04=999|-1");
  frmBoss* w = open();
  ASSERT_NE(w, nullptr);
  const struct {
    int row;
    const char* boss;
    const char* secretary;
  } shown[] = {{1, "201", "201"}, {2, "", ""}, {3, "201", "202"}, {4, "", ""}};
  for (const auto& s : shown) {
    EXPECT_EQ(cell(s.row, 1), QString::fromLatin1(s.boss)) << s.row;
    EXPECT_EQ(cell(s.row, 2), QString::fromLatin1(s.secretary)) << s.row;
  }
  clickCell(3, 1);
  choose(QStringLiteral("cmbMask"), QStringLiteral("202"));
  choose(QStringLiteral("cmbMask"), QStringLiteral("201"));  // chosen back: the stored port stays
  saveThroughCancel();
  EXPECT_EQ(pairs().mid(0, 4), (QStringList{"003|001", "004|003", "001|002", "F|F"}));
}

TEST_F(BossWindowTest, KeysOnTheGridAndTheEditMenu) {
  useFile(smallPorts() << "[BOSS]" << "01=001|002");
  ASSERT_NE(open(), nullptr);
  clickCell(1, 2);
  const QString caption = window()->windowTitle();
  EXPECT_EQ(caption, QStringLiteral("202"));  // the caption follows the cell
  key(Qt::Key_Backspace);
  key(Qt::Key_Delete);
  EXPECT_EQ(cell(1, 2), QStringLiteral("202"));
  EXPECT_FALSE(DataChanged);
  // A block from the SECRETARY column: a key puts back that column's own list (not BOSS).
  dragCells(1, 2, 2, 2);
  typeKeys(QStringLiteral("5"));
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask2"));
  clickCell(1, 1);
  clickCell(1, 1, {}, Qt::RightButton);
  EXPECT_EQ(popupItems(), QStringList{"Delete"});
  answerNext(platform::vbYes);
  triggerPopupItem(QStringLiteral("mnu_delete"));
  EXPECT_EQ(cell(1, 1), QString());
  EXPECT_TRUE(DataChanged);
}

TEST_F(BossWindowTest, FullConfigurationSavesOnlyTheBossSection) {
  openFixture();
  const fixture::Sections before = fixture::ReadSections(fixturePath);
  ASSERT_NE(open(), nullptr);
  for (int r = 1; r <= kBossPairs; ++r) EXPECT_FALSE(cell(r, 1).isEmpty() && cell(r, 2).isEmpty()) << r;
  clickCell(5, 2);
  const QString other = items(QStringLiteral("cmbMask2")).at(7);
  choose(QStringLiteral("cmbMask2"), other);
  EXPECT_FALSE(screenshot(QStringLiteral("frmBoss")).isEmpty());
  saveThroughCancel();
  const fixture::Sections after = fixture::ReadSections(fixturePath);
  expectOnlySectionChanged(before, after, QStringLiteral("BOSS"));
  for (int k = 1; k <= kBossPairs; ++k)
    if (k != 5) EXPECT_EQ(after.value("BOSS").value(key2(k)), before.value("BOSS").value(key2(k))) << k;
  EXPECT_EQ(fixture::BrokenReferences(fixturePath), QStringList());
}

}  // namespace
