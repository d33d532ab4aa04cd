// The PABX mode window: the twenty fields of key "Pbx", the enable rules and the busy DID
// transfer number taken from the number table, through the command tree.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "SysWindowFixture.h"
#include "shell/Globals.h"
#include "tables/system/PabxModeData.h"
#include "tables/system/frmPABXMode.h"

namespace syswin {
namespace {

// Tree row that open() uses to reach the PABX mode window.
constexpr int kRow = 23;

// TrunkLimitKey returns nonzero when the key may go into the text, and sets marks for every case
// except '.'. Empty plus '0' is refused, so there is no leading zero. "25"+'5' would make 255 and
// is refused, while "25"+'4' makes 254 and passes. "254"+'1' is refused as a fourth digit.
// "26"+'9' passes when the text is selected, since the key would replace it.
TEST(PabxModeKeys, TrunkLimitTakesOneTo254) {
  const struct {
    const char* before;
    bool selected;
    char key;
    bool passes;
  } cases[] = {{"", false, '0', false}, {"", false, '1', true}, {"26", false, '0', false}, {"26", false, '\b', true},
               {"25", false, '5', false}, {"25", false, '4', true}, {"19", false, '9', true}, {"254", false, '1', false},
               {"26", true, '9', true},   {"", false, '.', false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.key);
    QString text = QString::fromLatin1(c.before);
    bool marks = false;
    EXPECT_EQ(tables::TrunkLimitKey(text, c.selected, c.key, marks) != 0, c.passes);
    EXPECT_EQ(marks, c.key != '.');
  }
}

class PabxModeTest : public SysWindowTest {
 protected:
  // Uses EXPECT, because ASSERT cannot be used in a function that returns a value. Each caller
  // then asserts on the returned pointer.
  frmPABXMode* openWindow() {
    auto* w = open<frmPABXMode>(kRow);
    EXPECT_NE(w, nullptr);
    return w;
  }
  // DataChanged is forced true so closing through the shell writes the key even when no control
  // was touched.
  QString saved() {
    DataChanged = true;
    closeThroughShell();
    return read(QStringLiteral("SystemConfig"), QStringLiteral("Pbx"));
  }
};

// With no Pbx key, all fifteen boxes are clear, Check1[7] is hidden, and the number combo is
// disabled with nothing chosen. The save writes 20 fields, with "F" for the empty trunk limit
// (field 10) and the empty number port (field 17).
TEST_F(PabxModeTest, WithoutAKeyShowsDefaultsAndSavesThem) {
  frmPABXMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  for (int i = 1; i <= 15; ++i) EXPECT_FALSE(w->Check1[i]->isChecked()) << i;
  EXPECT_FALSE(w->Check1[7]->isVisible());
  EXPECT_TRUE(w->Option1[0]->isChecked());
  EXPECT_TRUE(w->Option1[3]->isChecked());
  EXPECT_FALSE(w->Option1[3]->isEnabled());
  EXPECT_FALSE(w->cmbNum->isEnabled());
  EXPECT_EQ(w->cmbNum->currentIndex(), -1);
  EXPECT_EQ(w->txtT2T->text(), QString());
  EXPECT_EQ(w->cmbRevision->currentText(), QStringLiteral("Revision 1"));
  EXPECT_FALSE(DataChanged);
  snapshot(w, QStringLiteral("frmPABXMode"));
  EXPECT_EQ(saved(), QStringLiteral("0|0|0|0|0|0|0|0|0|F|0|0|0|0|0|0|F|0|0|0"));
}

TEST_F(PabxModeTest, StoredValuesComeBackAsTheRulesSay) {
  // Field 1 "2" checks (written back 1), field 7 round-trips hidden, field 11 "2" does not
  // check, 300 minutes is written 254, the port of the number is written back.
  useFile({QStringLiteral("[SystemConfig]"),
           QStringLiteral("Pbx=2|0|0|0|0|0|5|0|1|300|2|0|0|1|0|0|012|1|0|1"),
           QStringLiteral("[Assign]"), QStringLiteral("Max=4"), QStringLiteral("001=201|0|011|"),
           QStringLiteral("002=202|0|012|"), QStringLiteral("003=203|1|013|"), QStringLiteral("004=202|0|014|")});
  const QByteArray before = fileBytes();
  frmPABXMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  // The combo lists only the Assign rows whose second field is 0, which are 001, 002 and 004. The
  // duplicate 202 stays, so the count is 3. Port 012 is row 002, which is shown as 202.
  EXPECT_TRUE(w->Check1[1]->isChecked());
  EXPECT_TRUE(w->Check1[7]->isChecked());
  EXPECT_FALSE(w->Check1[9]->isChecked());
  EXPECT_TRUE(w->Option1[1]->isChecked());
  EXPECT_EQ(w->txtT2T->text(), QStringLiteral("300"));
  EXPECT_TRUE(w->Check1[12]->isChecked());
  EXPECT_TRUE(w->cmbNum->isEnabled());
  EXPECT_EQ(w->cmbNum->currentText(), QStringLiteral("202"));
  EXPECT_EQ(w->cmbNum->count(), 3);  // type-0 rows only
  EXPECT_EQ(w->cmbRevision->currentIndex(), 1);
  EXPECT_FALSE(DataChanged);
  // The written fields are traced here: field 1 "2" becomes 1, field 7 "5" becomes 1, field 10
  // "300" becomes 254 and field 11 "2" becomes 0, while port 012 is kept. diff reports the changed
  // line twice, once removed and once added.
  EXPECT_EQ(saved(), QStringLiteral("1|0|0|0|0|0|1|0|1|254|0|0|0|1|0|0|012|1|0|1"));
  EXPECT_EQ(diff(before, fileBytes()).size(), 2);  // only the Pbx line
}

TEST_F(PabxModeTest, EnableRulesFollowTheBoxes) {
  frmPABXMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  // Check1[3] disables both Option1[0] and Option1[1]. Check1[12] enables Option1[2] and the
  // combo. Choosing Option1[2] disables the combo again, and clearing Check1[12] disables
  // Option1[2].
  click(w->Check1[3]);
  EXPECT_TRUE(DataChanged);
  EXPECT_FALSE(w->Option1[0]->isEnabled());
  EXPECT_FALSE(w->Option1[1]->isEnabled());
  click(w->Check1[12]);
  EXPECT_TRUE(w->Option1[2]->isEnabled());
  EXPECT_TRUE(w->cmbNum->isEnabled());
  click(w->Option1[2]);
  EXPECT_FALSE(w->cmbNum->isEnabled());
  click(w->Check1[12]);
  EXPECT_FALSE(w->Option1[2]->isEnabled());
  // Values of disabled controls are written all the same.
  EXPECT_EQ(saved(), QStringLiteral("0|0|1|0|0|0|0|0|0|F|0|0|0|0|0|1|F|0|0|0"));
}

// Port 099 matches no Assign row, so the combo has no choice yet. Its items are sorted, 300 before
// 301. Choosing index 1 picks 301, and its port 021 becomes field 17.
TEST_F(PabxModeTest, ChosenNumberIsWrittenAsItsPortAndAnUnknownPortAsF) {
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("Pbx=0|0|0|0|0|0|0|0|0|F|0|0|0|1|0|0|099|0|0|7"),
           QStringLiteral("[Assign]"), QStringLiteral("Max=2"), QStringLiteral("001=301|0|021|"),
           QStringLiteral("002=300|0|022|")});
  frmPABXMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cmbNum->currentIndex(), -1);
  EXPECT_EQ(w->cmbNum->itemText(0), QStringLiteral("300"));  // ascending
  EXPECT_EQ(w->cmbRevision->currentIndex(), -1);               // a revision the list does not hold
  choose(w->cmbNum, 1);
  EXPECT_TRUE(DataChanged);
  // The stored revision 7 is kept, since no revision was chosen.
  EXPECT_EQ(saved(), QStringLiteral("0|0|0|0|0|0|0|0|0|F|0|0|0|1|0|0|021|0|0|7"));
}

TEST_F(PabxModeTest, TrunkLimitBoxTyping) {
  frmPABXMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  // Each pair is the keys typed into an empty box and the text left after the TrunkLimitKey rules.
  // "269" stops at "26" because 269 > 254, and "2541" stops at "254".
  const std::pair<const char*, const char*> cases[] = {{"0", ""}, {"269", "26"}, {"259", "25"}, {"254", "254"},
                                                       {"199", "199"}, {"2541", "254"}};
  for (const auto& [keys, shown] : cases) {
    SCOPED_TRACE(keys);
    w->txtT2T->clear();
    type(w->txtT2T, QString::fromLatin1(keys));
    EXPECT_EQ(w->txtT2T->text(), QString::fromLatin1(shown));
  }
  DataChanged = false;
  // Delete marks the window changed even on a box that is already filled.
  press(w->txtT2T, Qt::Key_Delete);
  EXPECT_TRUE(DataChanged);
}

}  // namespace
}  // namespace syswin
