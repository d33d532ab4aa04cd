// The window "3 - Port Config" opened from the command tree and driven by object name; each
// case compares the configuration file before and after.
#include "FullFixture.h"
#include "ProfileTablesFixture.h"
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "tables/restriction/frmPortConfig_Def.h"

using tablestest::s;

namespace {

const QString kEmptyShown = QStringLiteral("F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8");

}  // namespace

class PortConfigWindowTest : public WindowTest {
 public:
  frmPortConfig_Def* open(const QStringList& lines) {
    useFile(lines);
    before = fileBytes();
    auto* w = openWindow<frmPortConfig_Def>(QStringLiteral("frmPortConfigDefine"));
    EXPECT_NE(w, nullptr);
    return w;
  }
  void pickProfile(frmPortConfig_Def* w, int profile) {
    QListWidgetItem* item = w->lsPortConfig->item(profile - 1);
    const QRect rect = w->lsPortConfig->visualItemRect(item);
    QTest::mouseClick(w->lsPortConfig->viewport(), Qt::LeftButton, {}, rect.center());
    QCoreApplication::processEvents();
    ASSERT_EQ(w->CurrentProfile, profile);
  }
  // A check box or option button clicked with the mouse.
  void click(const QString& name) {
    auto* b = control<QAbstractButton>(name);
    ASSERT_NE(b, nullptr);
    // On the box itself: a check box stretched across the window takes clicks on its text only.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    QCoreApplication::processEvents();
  }
  // Empties a box as the user does, then types into it.
  void retype(QLineEdit* box, const QString& keys) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    while (!box->text().isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, keys);
  }
  // Switches to another window of the tree, which saves without asking when changed.
  void leaveThroughTree() {
    clickNode(2);
    EXPECT_EQ(CurrentForm, QStringLiteral("frmExtension"));
  }
  QString profile(int j) { return readKey(QStringLiteral("PortConfig"), tables::twoDigits(j)); }
  bool has(const QString& section, const QString& k) const { return tablestest::hasKey(file, section, k); }

  void chooseItem(const QString& listName, const QString& text) { choose(listName, text); }

  QByteArray before;
};

TEST_F(PortConfigWindowTest, OpensOnProfileOneWithItsControls) {
  auto* w = open({s("[COR_Group]"), s("02=01"), s("07=03|04"),
                  s("[PortConfig]"), s("01=02|07|1|2|1|3|10|20|4|5551234|0|2|0|1|12|1|30|7|255")});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmPortConfigDefine"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Port Config"));
  EXPECT_EQ(w->parentWidget()->pos(), QPoint(0, 0));
  EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("cmdOK")), nullptr);
  EXPECT_EQ(w->cmdCancel->text(), QStringLiteral("&Cancel"));
  ASSERT_EQ(w->lsPortConfig->count(), 20);
  EXPECT_EQ(w->lsPortConfig->item(0)->text(), QStringLiteral("1"));
  EXPECT_EQ(w->lsPortConfig->item(19)->text(), QStringLiteral("20"));
  EXPECT_EQ(w->lsPortConfig->currentRow(), 0);
  EXPECT_EQ(w->cmbClass_d->currentText(), QStringLiteral("COR Group 2"));
  EXPECT_EQ(w->cmbClass_n->currentText(), QStringLiteral("COR Group 7"));
  EXPECT_EQ(w->cmbClass_d->count(), 3);
  EXPECT_EQ(w->cmbTransfer->currentText(), QStringLiteral("ON"));
  EXPECT_EQ(w->cmbCID->currentText(), QStringLiteral("MDMF"));
  EXPECT_EQ(w->cmbConnect->currentText(), QStringLiteral("Yes"));
  EXPECT_EQ(w->cmbMusic->currentText(), QStringLiteral("VM only"));
  EXPECT_EQ(w->txtSetCO->text(), QStringLiteral("10"));
  EXPECT_EQ(w->txtSetTOIn->text(), QStringLiteral("20"));
  EXPECT_EQ(w->cmbOE->currentText(), QStringLiteral("4"));
  EXPECT_EQ(w->txtHotOper->text(), QStringLiteral("5551234"));
  EXPECT_TRUE(w->optReverse[2]->isChecked());
  EXPECT_TRUE(w->chkNotPrint->isChecked());
  EXPECT_TRUE(w->chkLinkTrunk->isChecked());
  EXPECT_TRUE(w->cmbTrunkType->isEnabled());
  EXPECT_EQ(w->cmbTrunkType->currentText(), QStringLiteral("12"));
  EXPECT_TRUE(w->chkWarning->isChecked());
  EXPECT_EQ(w->txtTOhangon->text(), QStringLiteral("30"));
  EXPECT_EQ(w->cmbHoldCOR->currentText(), QStringLiteral("COR Group 7"));
  EXPECT_EQ(w->cmbTransTO->currentText(), QStringLiteral("16 Rings Disc"));
  EXPECT_EQ(w->cmbTransTO->count(), 18);
  EXPECT_EQ(w->cmbOE->count(), 10);
  EXPECT_EQ(w->cmbTrunkType->count(), 30);
  QStringList labels;
  for (QLabel* l : w->findChildren<QLabel*>()) labels << l->text();
  for (const char* text : {"Class of Servrice Day :", "Class of Servrice Night :", "Ring Transfer Timeout:",
                           "Hotline Oper :", "Line Reverse", "Minute", "Second", "Hold Cut COR :"})
    EXPECT_TRUE(labels.contains(QString::fromLatin1(text))) << text;
  EXPECT_FALSE(DataChanged);

  // Nothing changed: Cancel asks nothing and the file stays as it was.
  click(QStringLiteral("cmdCancel"));
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(fileBytes(), before);
}

// On the full-size file: one setting changed in profile 5 changes that field of that record and
// nothing else in the file, though profile 1 (shown at the start) holds values the lists cannot
// show, such as a ring transfer time-out beyond 16.
TEST_F(PortConfigWindowTest, FullSizeFileChangesOnlyTheEditedSetting) {
  ASSERT_TRUE(fixture::WriteFullFixture(dir.filePath(QStringLiteral("full.tov")), 7).written);
  useFixture(dir.filePath(QStringLiteral("full.tov")));
  const fixture::Sections before = fixture::ReadSections(file);
  auto* w = openWindow<frmPortConfig_Def>(QStringLiteral("frmPortConfigDefine"));
  ASSERT_NE(w, nullptr);
  screenshot(QStringLiteral("frmPortConfig_Def"));
  pickProfile(w, 5);
  const QString music = w->cmbMusic->currentText() == QStringLiteral("VM on CO") ? QStringLiteral("Internal")
                                                                                  : QStringLiteral("VM on CO");
  choose(QStringLiteral("cmbMusic"), music);
  pickProfile(w, 9);
  leaveThroughTree();
  fixture::Sections after = fixture::ReadSections(file);
  const QString record = before[QStringLiteral("PortConfig")][QStringLiteral("05")];
  EXPECT_EQ(after[QStringLiteral("PortConfig")][QStringLiteral("05")],
            SetField(record, 6, music == QStringLiteral("Internal") ? QStringLiteral("0") : QStringLiteral("4")));
  after[QStringLiteral("PortConfig")][QStringLiteral("05")] = record;
  EXPECT_EQ(after, before);
  EXPECT_EQ(fixture::BrokenReferences(file), QStringList());
  tablestest::expectEveryTableBuilds(file);
}

// Edits in two profiles, then another tree command: both are written in one write of the file,
// and the profile left keeps its edit while the window is open.
TEST_F(PortConfigWindowTest, EditsOfSeveralProfilesAreKeptAndSavedTogether) {
  auto* w = open({s("[PortConfig]"), s("03=F|F|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8")});
  ASSERT_NE(w, nullptr);
  pickProfile(w, 3);
  choose(QStringLiteral("cmbMusic"), QStringLiteral("External 2"));
  EXPECT_TRUE(DataChanged);
  pickProfile(w, 7);
  EXPECT_EQ(w->cmbMusic->currentText(), QStringLiteral("Internal"));
  choose(QStringLiteral("cmbConnect"), QStringLiteral("10 PPS"));
  pickProfile(w, 3);
  EXPECT_EQ(w->cmbMusic->currentText(), QStringLiteral("External 2"));
  EXPECT_EQ(fileBytes(), before);  // nothing reaches the file before the save
  const quint64 flushes = platform::ProfileFile::flushCount();
  leaveThroughTree();
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(platform::ProfileFile::flushCount(), flushes + 1);
  EXPECT_EQ(profile(3), QStringLiteral("F|F|1|0|0|2|0|0|0|F|0|0|0|0|0|0|0|F|8"));
  EXPECT_EQ(profile(7), QStringLiteral("F|F|0|0|2|0|0|0|0|F|0|0|0|0|0|0|0|F|8"));
  EXPECT_EQ(profile(1), kEmptyShown);  // shown when the window opened
  for (int j : {2, 4, 5, 6, 8, 20}) EXPECT_FALSE(has(QStringLiteral("PortConfig"), tables::twoDigits(j))) << j;
  tablestest::expectEveryTableBuilds(file);
}

TEST_F(PortConfigWindowTest, VisitsWithoutEditsWriteNothing) {
  auto* w = open({s("[COR]"), s("01=5")});
  ASSERT_NE(w, nullptr);
  pickProfile(w, 2);
  pickProfile(w, 2);  // the profile already shown: nothing happens
  EXPECT_FALSE(DataChanged);
  leaveThroughTree();
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(fileBytes(), before);
}

// A shown profile with every setting empty is written as the empty record with "8" as its
// ring transfer time-out; the profiles never shown stay out of the file.
TEST_F(PortConfigWindowTest, CancelYesSavesTheProfilesShown) {
  auto* w = open({s("[COR]"), s("01=5")});
  ASSERT_NE(w, nullptr);
  click(QStringLiteral("chkWarning"));
  EXPECT_TRUE(w->chkWarning->isChecked());
  EXPECT_TRUE(DataChanged);
  pickProfile(w, 2);
  EXPECT_TRUE(DataChanged);
  dialogs.answers.push_back(platform::vbYes);
  click(QStringLiteral("cmdCancel"));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Data was change if you closed this windows data may be lost. \r\n"
                                                  "Do you want to save?"));
  EXPECT_EQ(profile(1), QStringLiteral("F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|1|0|F|8"));
  EXPECT_EQ(profile(2), kEmptyShown);
  for (int j = 3; j <= 20; ++j) EXPECT_FALSE(has(QStringLiteral("PortConfig"), tables::twoDigits(j))) << j;
  EXPECT_EQ(CurrentForm, QString());
}

// A stored ring transfer time-out of "0" shows "Default" and marks the window changed at once;
// an empty profile never shown is left out of the file.
TEST_F(PortConfigWindowTest, RingTransferZeroIsWrittenAsDefault) {
  auto* w = open({s("[PortConfig]"), s("04=F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|0"),
                  s("05=F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|0")});
  ASSERT_NE(w, nullptr);
  pickProfile(w, 4);
  EXPECT_EQ(w->cmbTransTO->currentText(), QStringLiteral("Default"));
  EXPECT_TRUE(DataChanged);
  leaveThroughTree();
  EXPECT_EQ(profile(4), kEmptyShown);
  EXPECT_FALSE(has(QStringLiteral("PortConfig"), QStringLiteral("05")));
}

// Settings the controls cannot show (a group without classes, codes outside the lists) keep
// their stored text when the user changes something else in the profile.
TEST_F(PortConfigWindowTest, UntouchedSettingsKeepTheirStoredText) {
  auto* w = open({s("[COR_Group]"), s("02=01"), s("04="),
                  s("[PortConfig]"), s("01=04|02|7|5|9|0|0|0|12|F|1|6|1|0|40|0|0|4|20")});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cmbClass_d->currentText(), QStringLiteral(" "));
  EXPECT_EQ(w->cmbTransfer->currentText(), QStringLiteral("OFF"));
  EXPECT_FALSE(w->chkLinkTrunk->isChecked());
  // Texts that are no item of their list are shown as they stand, for this profile only.
  EXPECT_EQ(w->cmbOE->currentText(), QStringLiteral("12"));
  EXPECT_EQ(w->cmbTransTO->currentText(), QStringLiteral("20"));
  pickProfile(w, 3);
  EXPECT_EQ(w->cmbOE->currentText(), QStringLiteral("None"));
  EXPECT_EQ(w->cmbOE->count(), 10);
  EXPECT_EQ(w->cmbTransTO->count(), 18);
  pickProfile(w, 1);
  choose(QStringLiteral("cmbMusic"), QStringLiteral("VM on CO"));
  pickProfile(w, 2);
  pickProfile(w, 1);
  choose(QStringLiteral("cmbClass_n"), QStringLiteral(" "));
  leaveThroughTree();
  EXPECT_EQ(profile(1), QStringLiteral("04|F|7|5|9|4|0|0|12|F|1|6|1|0|40|0|0|4|20"));
}

TEST_F(PortConfigWindowTest, LinkTrunkNumber) {
  const struct {
    void (*edit)(PortConfigWindowTest&, frmPortConfig_Def*);
    const char* field15;
  } cases[] = {
      {[](PortConfigWindowTest& t, frmPortConfig_Def* w) {
         t.click(QStringLiteral("chkLinkTrunk"));
         EXPECT_TRUE(w->cmbTrunkType->isEnabled());
         t.chooseItem(QStringLiteral("cmbTrunkType"), QStringLiteral("7"));
       },
       "7"},
      {[](PortConfigWindowTest& t, frmPortConfig_Def* w) { t.click(QStringLiteral("chkLinkTrunk")); }, "0"},
      {[](PortConfigWindowTest& t, frmPortConfig_Def* w) {
         t.click(QStringLiteral("chkLinkTrunk"));
         t.chooseItem(QStringLiteral("cmbTrunkType"), QStringLiteral("7"));
         t.click(QStringLiteral("chkLinkTrunk"));
         EXPECT_FALSE(w->cmbTrunkType->isEnabled());
       },
       "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field15);
    auto* w = open({s("[COR]"), s("01=5")});
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->cmbTrunkType->isEnabled());
    c.edit(*this, w);
    leaveThroughTree();
    EXPECT_EQ(GetField(profile(1), 15), QString::fromLatin1(c.field15));
    DeleteSection(file, QStringLiteral("PortConfig"));
    main->CloseFile();
  }
}

// The time-out boxes take 0 to 255 without a leading zero as typed at the end, and nothing
// outside 0 to 255 when typed inside the text or pasted.
TEST_F(PortConfigWindowTest, TimeoutBoxesHoldZeroTo255) {
  auto* w = open({s("[COR]"), s("01=5")});
  ASSERT_NE(w, nullptr);
  // A box showing "0" takes a digit after it as typed; the text is not normalised.
  EXPECT_EQ(w->txtSetCO->text(), QStringLiteral("0"));
  w->txtSetCO->setFocus();
  QTest::keyClick(w->txtSetCO, Qt::Key_End);
  QTest::keyClick(w->txtSetCO, Qt::Key_5);
  EXPECT_EQ(w->txtSetCO->text(), QStringLiteral("05"));
  const struct {
    const char* keys;
    const char* shown;
  } typed[] = {{"0255", "255"}, {"256", "25"}, {"263", "26"}, {"1999", "199"}, {"7a-", "7"}};
  for (const auto& c : typed) {
    SCOPED_TRACE(c.keys);
    retype(w->txtTOhangon, QString::fromLatin1(c.keys));
    EXPECT_EQ(w->txtTOhangon->text(), QString::fromLatin1(c.shown));
  }
  // A digit typed before the end.
  retype(w->txtSetTOIn, QStringLiteral("19"));
  QTest::keyClick(w->txtSetTOIn, Qt::Key_Home);
  QTest::keyClick(w->txtSetTOIn, Qt::Key_3);
  EXPECT_EQ(w->txtSetTOIn->text(), QStringLiteral("19"));
  QTest::keyClick(w->txtSetTOIn, Qt::Key_1);
  EXPECT_EQ(w->txtSetTOIn->text(), QStringLiteral("119"));
  // Pasted text.
  for (const char* pasted : {"300", "4x", "-1"}) {
    QApplication::clipboard()->setText(QString::fromLatin1(pasted));
    w->txtTOhangon->selectAll();
    w->txtTOhangon->paste();
    EXPECT_EQ(w->txtTOhangon->text(), QStringLiteral("7")) << pasted;
  }
  QApplication::clipboard()->setText(QStringLiteral("42"));
  w->txtTOhangon->selectAll();
  w->txtTOhangon->paste();
  EXPECT_EQ(w->txtTOhangon->text(), QStringLiteral("42"));
  leaveThroughTree();
  const QString record = profile(1);
  EXPECT_EQ(GetField(record, 7), QStringLiteral("05"));
  EXPECT_EQ(GetField(record, 8), QStringLiteral("119"));
  EXPECT_EQ(GetField(record, 17), QStringLiteral("42"));
  tablestest::expectEveryTableBuilds(file);
}

TEST_F(PortConfigWindowTest, HotlineBoxTakesTwelveDigits) {
  auto* w = open({s("[COR]"), s("01=5")});
  ASSERT_NE(w, nullptr);
  retype(w->txtHotOper, QStringLiteral("0123456789012345"));
  EXPECT_EQ(w->txtHotOper->text(), QStringLiteral("012345678901"));
  QTest::keyClicks(w->txtHotOper, QStringLiteral("*#A"));
  EXPECT_EQ(w->txtHotOper->text(), QStringLiteral("012345678901"));
  // The thirteenth digit goes only in place of a selection.
  w->txtHotOper->setSelection(11, 1);
  QTest::keyClick(w->txtHotOper, Qt::Key_9);
  EXPECT_EQ(w->txtHotOper->text(), QStringLiteral("012345678909"));
  leaveThroughTree();
  EXPECT_EQ(GetField(profile(1), 10), QStringLiteral("012345678909"));
  tablestest::expectEveryTableBuilds(file);
}

TEST_F(PortConfigWindowTest, DeleteInTheHotlineBoxMarksTheWindowChanged) {
  auto* w = open({s("[PortConfig]"), s("01=F|F|0|0|0|0|0|0|0|123|0|0|0|0|0|0|0|F|8")});
  ASSERT_NE(w, nullptr);
  w->txtHotOper->setFocus();
  QTest::keyClick(w->txtHotOper, Qt::Key_End);
  QTest::keyClick(w->txtHotOper, Qt::Key_Delete);  // at the end: nothing to delete
  EXPECT_TRUE(DataChanged);
  EXPECT_EQ(w->txtHotOper->text(), QStringLiteral("123"));
}

// File/Close saves the changed window without asking.
TEST_F(PortConfigWindowTest, CloseFileSavesWithoutAsking) {
  auto* w = open({s("[PortConfig]"), s("01=F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|255")});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cmbTransTO->currentText(), QStringLiteral("16 Rings Disc"));
  click(QStringLiteral("optReverse(3)"));
  choose(QStringLiteral("cmbTransTO"), QStringLiteral("Default"));
  w->mnu_close->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(ConfigFilePath, QString());
  EXPECT_EQ(profile(1), QStringLiteral("F|F|0|0|0|0|0|0|0|F|0|3|0|0|0|0|0|F|8"));
}
