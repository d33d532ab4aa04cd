// The key programming window: sections "Key" and "DSS" shown one key group at a time, keys
// edited through the two "Select Number" dialogs, values kept exactly as stored.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "FullFixture.h"
#include "WindowFixture.h"
#include "shell/Globals.h"
#include "tables/keys/KeyEntryBox.h"
#include "tables/keys/SetupKeyFile.h"
#include "tables/keys/frmInsertDss.h"
#include "tables/keys/frmInsertKey.h"
#include "tables/keys/frmSetupKey.h"

using namespace tables;

namespace {

// Repeats one record field, e.g. times("F|", 3) gives "F|F|F|", the form of three unset keys.
QString times(const char* field, int n) { return QString::fromLatin1(field).repeated(n); }

}  // namespace

// A stored "C" value shows as "Grp Out " followed by the number in its last two characters. "C123"
// reads "23", and "C5" and "CX" show 0 because their last two characters are not a number. Any
// other value is shown unchanged.
TEST(SetupKeyFileTest, ShownFormOfStoredValues) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"", ""},         {"TE123", "TE123"},       {"C05", "Grp Out 5"}, {"C12", "Grp Out 12"},
      {"C07", "Grp Out 7"}, {"C123", "Grp Out 23"}, {"C5", "Grp Out 0"}, {"CX", "Grp Out 0"},
      {"GO7,9", "GO7,9"}, {"cat", "cat"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shownKeyText(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown)) << c.stored;
  // The count is case-sensitive: "ML1" and "TEML" count, while "ml2", the empty cell and "Grp Out
  // 1" do not.
  EXPECT_EQ(multiLineCount({"ML1", "TEML", "ml2", "", "Grp Out 1"}), 2);
}

// A record writes every key of the group followed by "|", with "F" for an unset key. That gives 20
// key fields and 64 DSS fields. DSS values are cut to 8 characters, so "TE12345678X" is written as
// "TE123456".
TEST(SetupKeyFileTest, RecordsOfAGroup) {
  KeyGroup g;
  g.keys[0] = QStringLiteral("TE101");
  g.keys[2] = QStringLiteral("ML1");
  EXPECT_EQ(keyRecord(g), QStringLiteral("TE101|F|ML1|") + times("F|", 17));
  g.dss[1] = QStringLiteral("TE12345678X");
  EXPECT_EQ(dssRecord(g), QStringLiteral("F|TE123456|") + times("F|", 62));
  EXPECT_EQ(keyRecord(KeyGroup()), times("F|", 20));
}

// Each test opens the window on a file set by useFile or useFixture. Dialogs are answered through
// the queued handlers of the `dialogs` harness.
class SetupKeyTest : public WindowTest {
 protected:
  frmSetupKey* open() {
    auto* w = qobject_cast<frmSetupKey*>(openWidget(QStringLiteral("frmSetupKey")));
    EXPECT_NE(w, nullptr);
    return w;
  }
  QLabel* keyCell(int i) const { return control<QLabel>(QStringLiteral("lblNum_%1").arg(i)); }
  QLabel* dssCell(int i) const { return control<QLabel>(QStringLiteral("lblDSS_%1").arg(i)); }
  // List rows are zero-based while groups start at 1. The row is scrolled into view first, so its
  // rectangle lies inside the viewport when it is clicked.
  void showGroup(int g) {
    auto* list = control<QListWidget>(QStringLiteral("lsGrp"));
    list->scrollToItem(list->item(g - 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(g - 1)).center());
    EXPECT_EQ(w_->shownGroup(), g);
  }
  // Clicks a cell; `drive` runs on the dialog it opens.
  template <class Dialog>
  void clickCell(QLabel* c, std::function<void(Dialog&)> drive) {
    dialogs.modals.push_back([drive](QDialog& d) {
      auto* dialog = qobject_cast<Dialog*>(&d);
      ASSERT_NE(dialog, nullptr) << d.objectName().toStdString();
      drive(*dialog);
    });
    QTest::mouseClick(c, Qt::LeftButton);
    // An empty queue after the click shows that the dialog opened and its handler ran.
    EXPECT_TRUE(dialogs.modals.empty());
  }
  void editKey(int i, std::function<void(frmInsertKey&)> drive) { clickCell<frmInsertKey>(keyCell(i), drive); }
  void editDss(int i, std::function<void(frmInsertDss&)> drive) { clickCell<frmInsertDss>(dssCell(i), drive); }
  // The answer is queued before Cancel, because Cancel asks whether to save; an empty CurrentForm
  // shows that the window closed.
  void saveThroughCancel() {
    answerNext(platform::vbYes);
    clickButton(QStringLiteral("cmdCancel"));
    EXPECT_EQ(CurrentForm, QString());
  }
  // Records are keyed by the two-digit group number, e.g. group 3 is read as "03".
  QString keyRecordOf(int g) const { return readKey(QStringLiteral("Key"), QString::asprintf("%02d", g)); }
  QString dssRecordOf(int g) const { return readKey(QStringLiteral("DSS"), QString::asprintf("%02d", g)); }
  // Focus first, so the key clicks go through the box's own key filter as typed keys do.
  static void type(QWidget* w, const QString& text) {
    w->setFocus();
    QTest::keyClicks(w, text);
  }
  static void saveDialogPicture(QDialog& d, const QString& name) {
    const QString folder = QStringLiteral(TRELLIUM_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(d.grab().save(folder + u'/' + name + QStringLiteral(".png")));
  }

  // The window under test, reassigned by every open() because Cancel and Close end the previous
  // one.
  frmSetupKey* w_ = nullptr;
};

// An empty file has neither section: all 24 groups open unset. Saving still writes a record for
// every group of both sections.
TEST_F(SetupKeyTest, WithoutTheSectionsShowsEmptyGroupsAndSavesEveryRecord) {
  useFile({});
  w_ = open();
  ASSERT_NE(w_, nullptr);
  EXPECT_EQ(w_->windowTitle(), QStringLiteral("Setup Key Config"));
  auto* list = control<QListWidget>(QStringLiteral("lsGrp"));
  // Group captions carry a leading space, " 1" to " 24".
  ASSERT_EQ(list->count(), 24);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral(" 1"));
  EXPECT_EQ(list->item(23)->text(), QStringLiteral(" 24"));
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(w_->shownGroup(), 1);
  EXPECT_EQ(control<QLabel>(QStringLiteral("lblRemark"))->text(),
            QStringLiteral("* TE = Telephone Number\r\n   TR = Trunk, Map Digit Dial\r\n   EX = Extension number\r\n"
                           "   GO = Group Out, Map Digit Dial\r\n   ML = Multiline"));
  for (const char* name : {"Frame1", "Frame2", "Frame3", "cmdCancel", "Shape1_19", "Shape2_63", "lblNum_19", "lblDSS_63"})
    EXPECT_NE(w_->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  // The window has no OK button; Cancel with a Yes answer is the only way to save.
  EXPECT_EQ(w_->findChild<QWidget*>(QStringLiteral("cmdOK")), nullptr);
  EXPECT_EQ(control<QLabel>(QStringLiteral("Label2_20"))->text(), QStringLiteral("1"));   // DSS key 1
  EXPECT_EQ(control<QLabel>(QStringLiteral("Label2_24"))->text(), QStringLiteral("5"));   // row 1, column 0
  for (int i = 0; i < kGroupKeys; ++i) EXPECT_EQ(keyCell(i)->text(), QString());
  // The last group is shown as well, so unset DSS cells are checked beyond the first group.
  showGroup(24);
  for (int i = 0; i < kGroupDss; ++i) EXPECT_EQ(dssCell(i)->text(), QString());
  EXPECT_FALSE(DataChanged);

  // Cancel without an edit asks nothing and writes nothing.
  const QByteArray before = fileBytes();
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(fileBytes(), before);

  // Cancel closed the window, so it is opened again for the edit.
  w_ = open();
  editKey(0, [](frmInsertKey& d) {
    d.Option1[kKeyExt]->click();
    type(d.txtExt, QStringLiteral("201"));
    d.cmdApply->click();
  });
  EXPECT_TRUE(DataChanged);
  saveThroughCancel();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text,
            QStringLiteral("Data was change if you closed this windows data may be lost. \r\nDo you want to save?"));
  EXPECT_EQ(keyRecordOf(1), QStringLiteral("EX201|") + times("F|", 19));
  // Untouched groups are written too, every key as "F".
  for (int g = 2; g <= 24; ++g) EXPECT_EQ(keyRecordOf(g), times("F|", 20)) << g;
  for (int g = 1; g <= 24; ++g) EXPECT_EQ(dssRecordOf(g), times("F|", 64)) << g;
}

// Odd or unknown values survive viewing and saving as stored. Only the edited key changes, empty
// fields between separators are dropped, and DSS values are cut to 8 characters.
TEST_F(SetupKeyTest, ViewingAndSavingKeepsEveryStoredValue) {
  useFile({"[Key]", "01=F|TE123|", "02=TE1||TE2|", "03=C07|C123|C5|CX|GO40|ML|XY1|TE12,3|",
           "[DSS]", "01=TE12345678X|EX5|", "03=C05|TR5|TE|"});
  w_ = open();
  ASSERT_NE(w_, nullptr);
  EXPECT_EQ(keyCell(0)->text(), QString());
  EXPECT_EQ(keyCell(1)->text(), QStringLiteral("TE123"));
  for (int i = 2; i < kGroupKeys; ++i) EXPECT_EQ(keyCell(i)->text(), QString()) << i;
  EXPECT_EQ(dssCell(0)->text(), QStringLiteral("TE12345678X"));  // shown whole
  showGroup(2);
  EXPECT_EQ(keyCell(0)->text(), QStringLiteral("TE1"));
  // The empty field of "TE1||TE2|" is skipped, so TE2 moves to the second cell.
  EXPECT_EQ(keyCell(1)->text(), QStringLiteral("TE2"));  // runs of "|" are one separator
  showGroup(3);
  const QStringList shown{"Grp Out 7", "Grp Out 23", "Grp Out 0", "Grp Out 0", "GO40", "ML", "XY1", "TE12,3"};
  for (int i = 0; i < shown.size(); ++i) EXPECT_EQ(keyCell(i)->text(), shown[i]) << i;
  EXPECT_EQ(dssCell(0)->text(), QStringLiteral("Grp Out 5"));

  // Switching away and back changes nothing; only an edit marks the window.
  showGroup(5);
  showGroup(3);
  EXPECT_EQ(keyCell(1)->text(), QStringLiteral("Grp Out 23"));
  EXPECT_FALSE(DataChanged);
  // The last key of group 3 sits beyond every stored field, so its edit lands after 11 unset keys.
  editKey(19, [](frmInsertKey& d) {
    d.Option1[kKeyTel]->click();
    type(d.txtTel, QStringLiteral("9"));
    d.cmdApply->click();
  });
  EXPECT_EQ(keyCell(19)->text(), QStringLiteral("TE9"));
  saveThroughCancel();
  // The stored "F" reads back as an unset key and is written as "F" again.
  EXPECT_EQ(keyRecordOf(1), QStringLiteral("F|TE123|") + times("F|", 18));
  // The skipped empty field is gone from the saved record.
  EXPECT_EQ(keyRecordOf(2), QStringLiteral("TE1|TE2|") + times("F|", 18));
  EXPECT_EQ(keyRecordOf(3), QStringLiteral("C07|C123|C5|CX|GO40|ML|XY1|TE12,3|") + times("F|", 11) + "TE9|");
  EXPECT_EQ(dssRecordOf(1), QStringLiteral("TE123456|EX5|") + times("F|", 62));  // cut to 8 on save
  EXPECT_EQ(dssRecordOf(3), QStringLiteral("C05|TR5|TE|") + times("F|", 61));

  // A second save without edits writes the same records.
  const QByteArray first = fileBytes();
  w_ = open();
  ASSERT_TRUE(w_->Save_File());
  EXPECT_EQ(fileBytes(), first);
}

// Opening a key and pressing OK without a change, or editing and then cancelling, must leave every
// stored value as it was, even values the dialog cannot show.
TEST_F(SetupKeyTest, UntouchedOkAndCancelNeverChangeAKey) {
  useFile({"[Key]", "01=C05|XY1|GO0|GO|GO,5|GO40|TR12,|ML|", "[DSS]", "01=F|C05|TR5|"});
  w_ = open();
  ASSERT_NE(w_, nullptr);
  const QByteArray before = fileBytes();
  // The option each cell opens on: values the dialog cannot read open on 0, the four group-out
  // forms on 4, "TR12," on 2 and "ML" on 5.
  const QStringList options{"0", "0", "4", "4", "4", "4", "2", "5"};
  // Nine cells, so the unset ninth cell is also opened; it has no option listed and is not
  // checked.
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    editKey(i, [&](frmInsertKey& d) {
      if (i < options.size()) {
        EXPECT_TRUE(d.Option1[static_cast<size_t>(options[i].toInt())]->isChecked());
      }
      d.cmdApply->click();
    });
    editKey(i, [](frmInsertKey& d) {
      d.Option1[kKeyTel]->click();
      type(d.txtTel, QStringLiteral("55"));
      d.cmdCancel->click();
    });
  }
  // The first three DSS cells are the unset "F", "C05" and "TR5".
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    editDss(i, [](frmInsertDss& d) { d.cmdApply->click(); });
  }
  // The DSS trunk opens on the hidden option: no visible option is chosen.
  editDss(2, [](frmInsertDss& d) {
    EXPECT_TRUE(d.Option1[kDssTrunk]->isChecked());
    EXPECT_FALSE(d.Option1[kDssTrunk]->isVisible());
    EXPECT_FALSE(d.txtDialNum->isEnabled());
    EXPECT_FALSE(d.txtExt->isEnabled());
    QTest::keyClick(d.Option1[kDssTel], Qt::Key_Escape);  // Esc on an option is Cancel
    EXPECT_FALSE(d.isVisible());
  });
  // No message box was shown either, so Cancel closes without a question and the file is
  // unchanged.
  EXPECT_FALSE(DataChanged);
  EXPECT_TRUE(dialogs.boxes.empty());
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(fileBytes(), before);

  // Choosing "Not Set" on purpose does erase.
  w_ = open();
  editKey(0, [](frmInsertKey& d) {
    d.Option1[kKeyNotSet]->click();  // already chosen: clicking it is the user's choice
    d.cmdApply->click();
  });
  EXPECT_EQ(keyCell(0)->text(), QString());
  // An empty DSS telephone number leaves the key unset rather than storing a bare "TE".
  editDss(0, [](frmInsertDss& d) {
    d.Option1[kDssPort]->click();
    d.Option1[kDssTel]->click();
    d.cmdApply->click();
  });
  EXPECT_EQ(dssCell(0)->text(), QString());
  saveThroughCancel();
  // Only the first key changed; "GO0", "GO", "TR12," and the rest are written exactly as stored.
  EXPECT_EQ(keyRecordOf(1), QStringLiteral("F|XY1|GO0|GO|GO,5|GO40|TR12,|ML|") + times("F|", 12));
  EXPECT_EQ(dssRecordOf(1), QStringLiteral("F|C05|TR5|") + times("F|", 61));
}

// Key 2 holds "TR12,345"; three multiline keys are in use in the group.
TEST_F(SetupKeyTest, KeyDialogShowsTheValueAndComposesTheEdit) {
  useFile({"[Key]", "01=ML1|ML2|TR12,345|GO7,9|EX201|TE0812345678|ML3|"});
  w_ = open();
  ASSERT_NE(w_, nullptr);
  editKey(2, [](frmInsertKey& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Select Number"));
    EXPECT_TRUE(d.Option1[kKeyTrunk]->isChecked());
    EXPECT_EQ(d.txtTrunk->text(), QStringLiteral("12"));
    EXPECT_EQ(d.txtMapTrunk->text(), QStringLiteral("345"));
    EXPECT_TRUE(d.txtTrunk->isEnabled());
    EXPECT_FALSE(d.txtTel->isEnabled());
    EXPECT_FALSE(d.cmbGrpOut->isEnabled());
    QStringList captions;
    for (int k = 0; k < 6; ++k) captions << d.Option1[static_cast<size_t>(k)]->text();
    EXPECT_EQ(captions, (QStringList{"Not Set", "Tel. Number :", "Trunk :", "Extension :", "Group Out :", "Multiline :"}));
    EXPECT_EQ(d.cmbGrpOut->count(), 32);
    EXPECT_EQ(d.cmbMulti->count(), 2);  // 4 and 5: ML1, ML2 and ML3 are in use
    EXPECT_FALSE(d.List1->isVisible());
    EXPECT_EQ(d.List1->count(), 3);
    saveDialogPicture(d, QStringLiteral("frmInsertKey"));
    // Enter in the trunk box moves to the map as a Tab does (its text selected); the map's
    // Enter is OK.
    d.txtTrunk->setFocus();
    // Enter in the trunk box takes focus to the map box, not to OK.
    QTest::keyClick(d.txtTrunk, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.txtMapTrunk);
    d.txtMapTrunk->end(false);
    // The trunk boxes take digits only, so "*", "#" and "x" are swallowed and only "6" is added:
    // "345" becomes "3456".
    QTest::keyClicks(d.txtMapTrunk, QStringLiteral("6*#x"));
    QTest::keyClick(d.txtMapTrunk, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(keyCell(2)->text(), QStringLiteral("TR12,3456"));
  EXPECT_TRUE(DataChanged);

  editKey(3, [](frmInsertKey& d) {
    EXPECT_EQ(d.cmbGrpOut->currentText(), QStringLiteral("7"));
    EXPECT_EQ(d.txtMapGrpOut->text(), QStringLiteral("9"));
    // The last entry is group 32. With the map cleared, the value has no comma.
    d.cmbGrpOut->setCurrentIndex(31);
    d.txtMapGrpOut->clear();
    d.cmdApply->click();
  });
  EXPECT_EQ(keyCell(3)->text(), QStringLiteral("GO32"));

  editKey(5, [](frmInsertKey& d) {
    // Esc in a box or on a list does nothing, nor does Enter on a list; a 21st character is
    // swallowed.
    QTest::keyClick(d.txtTel, Qt::Key_Escape);
    // The list is enabled only for the moment, so it can take focus and the keys; it is disabled
    // again before the typing.
    d.cmbGrpOut->setEnabled(true);
    d.cmbGrpOut->setFocus();
    QTest::keyClick(d.cmbGrpOut, Qt::Key_Escape);
    QTest::keyClick(d.cmbGrpOut, Qt::Key_Return);
    d.cmbGrpOut->setEnabled(false);
    EXPECT_TRUE(d.isVisible());
    d.txtTel->setFocus();
    d.txtTel->end(false);
    // The stored number has 10 characters and the box takes 20, so "*#12345678" goes in and the
    // last four digits are swallowed.
    QTest::keyClicks(d.txtTel, QStringLiteral("*#123456789012"));
    EXPECT_EQ(d.txtTel->text(), QStringLiteral("0812345678*#12345678"));
    d.txtTel->setCursorPosition(5);
    // At the limit, Backspace removes the last character, not the one before the cursor at 5.
    QTest::keyClick(d.txtTel, Qt::Key_Backspace);  // at the limit: the last character goes
    EXPECT_EQ(d.txtTel->text(), QStringLiteral("0812345678*#1234567"));
    QTest::keyClick(d.txtTel, Qt::Key_Return);
  });
  EXPECT_EQ(keyCell(5)->text(), QStringLiteral("TE0812345678*#1234567"));

  // Multiline: the key's own number and the free ones.
  editKey(6, [](frmInsertKey& d) {
    EXPECT_TRUE(d.Option1[kKeyMulti]->isChecked());
    QStringList items;
    for (int i = 0; i < d.cmbMulti->count(); ++i) items << d.cmbMulti->itemText(i);
    EXPECT_EQ(items, (QStringList{"3", "4", "5"}));
    EXPECT_EQ(d.cmbMulti->currentText(), QStringLiteral("3"));
    d.cmbMulti->setCurrentIndex(2);
    d.cmdApply->click();
  });
  EXPECT_EQ(keyCell(6)->text(), QStringLiteral("ML5"));
  saveThroughCancel();
  EXPECT_EQ(keyRecordOf(1), QStringLiteral("ML1|ML2|TR12,3456|GO32|EX201|TE0812345678*#1234567|ML5|") + times("F|", 13));
}

// Five multiline keys fill the numbers 1 to 5. A multiline key may still keep its own number,
// while the other keys cannot choose multiline.
TEST_F(SetupKeyTest, FiveMultilineKeysDisableMultilineForTheOthers) {
  useFile({"[Key]", "01=ML1|ML2|ML3|ML4|ML5|TE7|"});
  w_ = open();
  ASSERT_NE(w_, nullptr);
  editKey(0, [](frmInsertKey& d) {
    // MultiLineCount is the value the window hands to the dialog, and it counts the clicked cell
    // too.
    EXPECT_EQ(MultiLineCount, 5);  // the clicked key counts too
    EXPECT_TRUE(d.Option1[kKeyMulti]->isEnabled());
    EXPECT_EQ(d.cmbMulti->count(), 1);
    d.cmdCancel->setFocus();
    QTest::keyClick(d.cmdCancel, Qt::Key_Return);  // Enter presses the focused button
    EXPECT_FALSE(d.isVisible());
  });
  // Key 5 holds "TE7", so the five multiline keys are all on other cells.
  editKey(5, [](frmInsertKey& d) {
    EXPECT_TRUE(d.Option1[kKeyTel]->isChecked());
    EXPECT_FALSE(d.Option1[kKeyMulti]->isEnabled());
    EXPECT_FALSE(d.cmbMulti->isEnabled());
  });
  EXPECT_FALSE(DataChanged);
}

// Group 2 holds one DSS port key; its last cell, 63, is unset.
TEST_F(SetupKeyTest, DssDialogComposesPortAndTelephoneNumbers) {
  useFile({"[DSS]", "02=EX201|"});
  w_ = open();
  ASSERT_NE(w_, nullptr);
  showGroup(2);
  editDss(0, [](frmInsertDss& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Select Number"));
    EXPECT_TRUE(d.Option1[kDssPort]->isChecked());
    EXPECT_EQ(d.Option1[kDssPort]->text(), QStringLiteral("Port Number :"));
    EXPECT_TRUE(d.txtExt->isEnabled());
    EXPECT_FALSE(d.txtDialNum->isEnabled());
    EXPECT_FALSE(d.txtTrunk->isVisible());
    EXPECT_EQ(d.focusWidget(), d.txtExt);
    // The dialog opens with the number selected, so End makes the typing append instead of
    // replacing it.
    QTest::keyClick(d.txtExt, Qt::Key_End);  // after the number, not over it
    // Port boxes take digits only and six at most: "*" and "#" are swallowed, and three nines fill
    // "201" up to six.
    QTest::keyClicks(d.txtExt, QStringLiteral("*#9999"));  // digits only, six at most
    EXPECT_EQ(d.txtExt->text(), QStringLiteral("201999"));
    d.cmdApply->click();
  });
  EXPECT_EQ(dssCell(0)->text(), QStringLiteral("EX201999"));
  editDss(63, [](frmInsertDss& d) {
    // An unset key opens as designed: "Tel. Number :" chosen, both boxes open.
    EXPECT_TRUE(d.Option1[kDssTel]->isChecked());
    EXPECT_TRUE(d.txtDialNum->isEnabled());
    EXPECT_TRUE(d.txtExt->isEnabled());
    saveDialogPicture(d, QStringLiteral("frmInsertDss"));
    d.txtDialNum->setFocus();
    // The telephone box accepts "*" and "#" but stops at six characters, so the final "5" is
    // swallowed.
    QTest::keyClicks(d.txtDialNum, QStringLiteral("*12#345"));
    EXPECT_EQ(d.txtDialNum->text(), QStringLiteral("*12#34"));
    QTest::keyClick(d.txtDialNum, Qt::Key_Return);  // the next control, not OK
    EXPECT_TRUE(d.isVisible());
    d.cmdApply->click();
  });
  EXPECT_EQ(dssCell(63)->text(), QStringLiteral("TE*12#34"));
  editDss(1, [](frmInsertDss& d) {
    d.txtExt->setFocus();
    QTest::keyClick(d.txtExt, Qt::Key_Escape);  // Esc in a DSS box is Cancel
    EXPECT_FALSE(d.isVisible());
  });
  saveThroughCancel();
  // The record of group 2 holds the port in the first field, 62 unset keys, and the new number in
  // field 64.
  EXPECT_EQ(dssRecordOf(2), QStringLiteral("EX201999|") + times("F|", 62) + "TE*12#34|");
}

// Both dialogs open with the focus in the field of the chosen option, its text selected, so the
// technician types the number at once; on the chosen option when it has no field.
TEST_F(SetupKeyTest, SelectNumberOpensWithTheFocusInItsField) {
  // A full configuration written to a fresh file; group 1 of its keys holds every kind that the
  // cases look up.
  const fixture::FullFixture f = fixture::WriteFullFixture(dir.filePath(QStringLiteral("full.tov")), 7);
  ASSERT_TRUE(f.written);
  useFixture(f.path);
  w_ = open();
  ASSERT_NE(w_, nullptr);
  // The first cell of group 1 whose text starts with `kind` ("" for an unset key).
  auto cellOf = [](const std::vector<QLabel*>& cells, const QString& kind) -> int {
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
      if (kind.isEmpty() ? cells[i]->text().isEmpty() : cells[i]->text().startsWith(kind)) return i;
    return -1;
  };
  std::vector<QLabel*> dss, keys;
  for (int i = 0; i < kGroupDss; ++i) dss.push_back(dssCell(i));
  for (int i = 0; i < kGroupKeys; ++i) keys.push_back(keyCell(i));
  // Returns the name of the dialog's focus widget, also checking that the dialog holds the
  // application's focus.
  auto focusOf = [](QDialog& d) {
    QWidget* f = d.focusWidget();
    EXPECT_EQ(QApplication::focusWidget(), f) << "the dialog is the active window";
    return f ? f->objectName() : QString();
  };
  // An unset DSS key opens on the telephone box, and a DSS trunk on OK, since its option is hidden
  // and has no box. An unset programmable key opens on its "Not Set" option.
  const struct {
    bool dss;
    const char* kind;
    const char* focus;
  } cases[] = {
      {true, "TE", "txtDialNum"}, {true, "EX", "txtExt"},       {true, "", "txtDialNum"},
      {true, "TR", "cmdApply"},   {false, "TE", "txtTel"},      {false, "GO", "cmbGrpOut"},
      {false, "TR", "txtTrunk"},  {false, "", "Option1_0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dss ? "DSS " : "key ") + c.kind);
    const int i = cellOf(c.dss ? dss : keys, QString::fromLatin1(c.kind));
    ASSERT_GE(i, 0) << "no such key in group 1 of the fixture";
    const QString want = QString::fromLatin1(c.focus);
    // A focused box must have its whole text selected, so typing replaces the old number.
    auto check = [&](QDialog& d) {
      EXPECT_EQ(focusOf(d), want);
      if (auto* box = qobject_cast<QLineEdit*>(d.focusWidget())) {
        EXPECT_EQ(box->selectedText(), box->text());
      }
    };
    if (c.dss)
      editDss(i, [&](frmInsertDss& d) { check(d); });
    else
      editKey(i, [&](frmInsertKey& d) { check(d); });
  }
  EXPECT_FALSE(DataChanged);

  // Typed digits and Enter: on a DSS key Enter goes on to the next control, and on to OK.
  const int tel = cellOf(dss, QStringLiteral("TE"));
  editDss(tel, [](frmInsertDss& d) {
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("201"));
    EXPECT_EQ(d.txtDialNum->text(), QStringLiteral("201"));
    for (int presses = 0; presses < 4 && d.isVisible(); ++presses) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
  });
  EXPECT_EQ(dssCell(tel)->text(), QStringLiteral("TE201"));
  // On a programmable key's number Enter is OK.
  const int key = cellOf(keys, QStringLiteral("TE"));
  editKey(key, [](frmInsertKey& d) {
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0812345678"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(keyCell(key)->text(), QStringLiteral("TE0812345678"));
  saveThroughCancel();
  // section() picks the field at the cell's index, the record being one "|"-separated field per
  // cell.
  EXPECT_EQ(readKey(QStringLiteral("DSS"), QStringLiteral("01")).section(u'|', tel, tel), QStringLiteral("TE201"));
  EXPECT_EQ(readKey(QStringLiteral("Key"), QStringLiteral("01")).section(u'|', key, key), QStringLiteral("TE0812345678"));
}

// The "PBX" menu shows New, Open, Close and Exit. New and Open do nothing in this window, nor
// does Edit/Delete: no dialog, no change to the file, the window open with its edits. Close
// still saves the edits without a question and closes the file.
TEST_F(SetupKeyTest, PbxMenuShowsNewAndOpenWhichDoNothing) {
  // One key is set, and a second is edited before the menus are tried, so the inert items must
  // keep an unsaved edit.
  useFile({"[Key]", "01=TE101|"});
  w_ = open();
  ASSERT_NE(w_, nullptr);
  QStringList shown;
  // Hidden items are left out, so the list is the menu as the user sees it.
  for (QAction* a : w_->mnu_system->actions())
    if (a->isVisible()) shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(shown, (QStringList{"New", "Open", "Close", "-", "Exit"}));
  EXPECT_EQ(w_->mnu_new->objectName(), QStringLiteral("mnu_new"));
  EXPECT_EQ(w_->mnu_open->objectName(), QStringLiteral("mnu_open"));

  editKey(1, [](frmInsertKey& d) {
    d.Option1[kKeyExt]->click();
    type(d.txtExt, QStringLiteral("202"));
    d.cmdApply->click();
  });
  ASSERT_TRUE(DataChanged);
  // Snapshots of the file and of the dialogs used so far, against which each inert item is
  // compared.
  const QByteArray before = fileBytes();
  const size_t fileAsks = dialogs.fileAsks.size();
  const QStringList executed = dialogs.executed;

  // Each item clicked as the user does: its menu opened from the window's menu bar.
  const struct {
    QMenu* menu;
    QAction* item;
  } inert[] = {{w_->mnu_system, w_->mnu_new}, {w_->mnu_system, w_->mnu_open}, {w_->mnu_edit, w_->mnu_delete}};
  for (const auto& c : inert) {
    SCOPED_TRACE(c.item->text().toStdString());
    QTest::mouseClick(w_->menuBar, Qt::LeftButton, {}, w_->menuBar->actionGeometry(c.menu->menuAction()).center());
    ASSERT_TRUE(c.menu->isVisible());
    if (c.item == w_->mnu_new) {
      const QString folder = QStringLiteral(TRELLIUM_BINARY_DIR "/screenshots");
      QDir().mkpath(folder);
      EXPECT_TRUE(c.menu->grab().save(folder + QStringLiteral("/frmSetupKey-PBX.png")));
    }
    bool triggered = false;
    // The handler only records that the click reached the item, so an item that does nothing
    // cannot pass by being missed.
    const auto seen = QObject::connect(c.item, &QAction::triggered, [&] { triggered = true; });
    QTest::mouseClick(c.menu, Qt::LeftButton, {}, c.menu->actionGeometry(c.item).center());
    QCoreApplication::processEvents();
    QObject::disconnect(seen);
    EXPECT_TRUE(triggered) << "the click missed the item";
    EXPECT_FALSE(c.menu->isVisible());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.fileAsks.size(), fileAsks);
    EXPECT_EQ(dialogs.executed, executed);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(ConfigFilePath, file);
    EXPECT_EQ(CurrentForm, QStringLiteral("frmSetupKey"));
    EXPECT_EQ(live(CurrentForm), w_);
    EXPECT_TRUE(DataChanged);
    EXPECT_EQ(keyCell(1)->text(), QStringLiteral("EX202"));
  }

  // Close saves the edit without a question and leaves no configuration file open.
  w_->mnu_close->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(ConfigFilePath, QString());
  EXPECT_EQ(keyRecordOf(1), QStringLiteral("TE101|EX202|") + times("F|", 18));
}

// Entering a cell highlights it. Moving the mouse over the window's background clears the
// highlight of one kind only: Frame3 clears the key highlight and Label2_3 the DSS highlight.
TEST_F(SetupKeyTest, HoverHighlightsOneCellOfEachKind) {
  useFile({});
  w_ = open();
  ASSERT_NE(w_, nullptr);
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(keyCell(4), &enter);
  QCoreApplication::sendEvent(dssCell(7), &enter);
  EXPECT_EQ(w_->highlightedKey(), 4);
  EXPECT_EQ(w_->highlightedDss(), 7);
  // The highlighted cell's shape turns to #0000C0, and back to #FFFFFF once the highlight is
  // cleared.
  EXPECT_TRUE(w_->Shape1[4]->styleSheet().contains(QStringLiteral("#0000C0")));
  auto moveOver = [](QWidget* target) {
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
  };
  moveOver(w_->Frame3);
  EXPECT_EQ(w_->highlightedKey(), -1);
  EXPECT_EQ(w_->highlightedDss(), 7);
  moveOver(control<QLabel>(QStringLiteral("Label2_3")));
  EXPECT_EQ(w_->highlightedDss(), -1);
  EXPECT_TRUE(w_->Shape1[4]->styleSheet().contains(QStringLiteral("#FFFFFF")));
}

// One key is edited in a full configuration. After the save, every other section and record must
// read back unchanged and all references of the file must still resolve.
TEST_F(SetupKeyTest, FullConfigurationKeepsEverythingElse) {
  const fixture::FullFixture f = fixture::WriteFullFixture(dir.filePath(QStringLiteral("full.tov")), 7);
  ASSERT_TRUE(f.written);
  useFixture(f.path);
  const fixture::Sections before = fixture::ReadSections(file);
  w_ = open();
  ASSERT_NE(w_, nullptr);
  // Every group is shown before the save, so showing groups alone must not change what is written.
  for (int g = 24; g >= 1; --g) showGroup(g);
  // An extension number of the file (every reference of the file must still hold).
  const QString number = f.digitsOf.value(f.numberOfPort.value(f.extensionPorts.first()));
  ASSERT_FALSE(number.isEmpty());
  editKey(0, [&](frmInsertKey& d) {
    d.Option1[kKeyExt]->click();
    d.txtExt->clear();
    type(d.txtExt, number);
    d.cmdApply->click();
  });
  screenshot(QStringLiteral("frmSetupKey"));
  saveThroughCancel();
  fixture::Sections after = fixture::ReadSections(file);
  const QString first = after[QStringLiteral("Key")][QStringLiteral("01")];

  const QString was = before[QStringLiteral("Key")][QStringLiteral("01")];
  // Only the first field changes; the rest of the record is kept from its first "|" on.
  EXPECT_EQ(first, QStringLiteral("EX") + number + was.mid(was.indexOf(u'|')));
  // With the edited record put back, the sections must equal those read before the window opened.
  after[QStringLiteral("Key")][QStringLiteral("01")] = was;
  EXPECT_EQ(after, before);
  EXPECT_EQ(fixture::BrokenReferences(file), QStringList());
}
