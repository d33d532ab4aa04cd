// The billing mode window: the country table of the system file, key "Billing" with its clamps
// and key "CCode", through the command tree.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ControlRegistration.h"
#include "platform/ComponentRegistry.h"
#include "SysWindowFixture.h"
#include "shell/Globals.h"
#include "tables/system/BillingModeData.h"
#include "tables/system/NumEditSlot.h"
#include "shell/ConfigFile.h"
#include "tables/system/frmBillingMode.h"

namespace syswin {
namespace {

constexpr int kRow = 24;
const QString kSys = QStringLiteral("SystemConfig");
const QString kZeros24 = QStringLiteral("|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0");

TEST(BillingModeKeys, BoxFilters) {
  const struct {
    const char* before;
    bool money;
    char key;
    bool passes;
    const char* after;
  } cases[] = {
      {"25", false, '4', true, "25"},   {"25", false, '7', false, "25"}, {"26", false, '1', false, "26"},
      {"26", false, '\b', true, "26"},  {"254", false, '1', false, "254"}, {"1", false, '.', false, "1"},
      {"12.5", true, '.', false, "12.5"}, {"12", true, '.', true, "12"},  {"123.45", true, '6', false, "123.45"},
      {"1234567", true, '\b', true, "123456"}, {"", true, '-', false, ""}, {"", false, 'a', false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.key);
    QString text = QString::fromLatin1(c.before);
    bool marks = true;
    EXPECT_EQ(tables::BillingBoxKey(text, false, c.key, c.money, marks) != 0, c.passes);
    EXPECT_EQ(text, QString::fromLatin1(c.after));
    EXPECT_FALSE(marks);  // the box's change marks the window, not the key
  }
}

TEST(BillingModeKeys, BoxValuesAreClampedAndShortest) {
  const struct {
    const char* text;
    int limit;
    const char* stored;
  } cases[] = {{"300", 254, "254"}, {"700.5", 655, "655"}, {"655.35", 655, "655"}, {"12.50", 655, "12.5"},
               {"0.00", 254, "0"},  {"", 254, "0"},        {"abc", 254, "0"},     {"  -5.00", 254, "-5"},
               {"7", 254, "7"}};
  for (const auto& c : cases)
    EXPECT_EQ(tables::BillingRecord::boxValue(QString::fromLatin1(c.text), c.limit), QString::fromLatin1(c.stored))
        << c.text;
}

class BillingModeTest : public SysWindowTest {
 protected:
  frmBillingMode* openWindow() {
    auto* w = open<frmBillingMode>(kRow);
    EXPECT_NE(w, nullptr);
    return w;
  }
  QString saved() {
    DataChanged = true;
    closeThroughShell();
    return read(kSys, QStringLiteral("Billing"));
  }
  // Replaces the shipped system file's country table.
  void systemFile(const QStringList& lines) {
    QFile f(programFolder + QStringLiteral("/system.qxr"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QString& l : lines) f.write(l.toLatin1() + "\r\n");
  }
};

TEST_F(BillingModeTest, AnUnknownCountryIsRepairedAtOnce) {
  const char* cases[] = {nullptr, "000", "abc", "5", "-1"};
  for (const char* stored : cases) {
    SCOPED_TRACE(stored ? stored : "(missing)");
    QStringList lines{QStringLiteral("[SystemConfig]")};
    if (stored) lines << QStringLiteral("CCode=") + QLatin1String(stored);
    useFile(lines);
    frmBillingMode* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(read(kSys, QStringLiteral("CCode")), QStringLiteral("001"));
    EXPECT_EQ(w->cmbCountry->currentText(), QStringLiteral("Thailand"));
    EXPECT_EQ(w->cmbCountry->count(), 4);
    EXPECT_EQ(w->cmbLocalCode->count(), 6);
    EXPECT_EQ(w->lblUnit[0]->text(), QStringLiteral("Baht"));
    EXPECT_FALSE(DataChanged);
    cancel(platform::vbNo);
  }
}

TEST_F(BillingModeTest, EmptyRecordShowsZerosAndSavesThem) {
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=002")});
  frmBillingMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cmbLocalCode->currentText(), QStringLiteral("03"));
  for (QCheckBox* c : w->Check1) EXPECT_FALSE(c->isChecked());
  for (QLineEdit* t : w->Text1) EXPECT_EQ(t->text(), QStringLiteral("0"));
  EXPECT_EQ(w->lblUnit[3]->text(), QStringLiteral("RM"));
  EXPECT_FALSE(w->Check1[4]->isVisible());
  EXPECT_EQ(saved(), QStringLiteral("00") + kZeros24);
  EXPECT_EQ(read(kSys, QStringLiteral("CCode")), QStringLiteral("002"));
}

TEST_F(BillingModeTest, CountryCodeWithoutLeadingZerosShowsNoData) {
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=1")});
  frmBillingMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cmbCountry->currentIndex(), 0);
  EXPECT_EQ(w->cmbLocalCode->currentText(), QStringLiteral("No data"));
  EXPECT_EQ(w->lblUnit[0]->text(), QString());
  EXPECT_EQ(saved(), QStringLiteral("F") + kZeros24);
  EXPECT_EQ(read(kSys, QStringLiteral("CCode")), QStringLiteral("001"));
  w = openWindow();
  EXPECT_EQ(w->cmbLocalCode->count(), 6);
}

TEST_F(BillingModeTest, StoredRecordIsShownAndWrittenBackClamped) {
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=004"),
           QStringLiteral("Billing=02|1|0|1|0|12.50|3|4|300|9|10|700.5|655.35|14|15|16|17|18|19|20|21|22|1|7.5|1"),
           QStringLiteral("[Keep]"), QStringLiteral("a=b")});
  const QByteArray before = fileBytes();
  frmBillingMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cmbLocalCode->currentText(), QStringLiteral("071"));
  EXPECT_TRUE(w->Check1[0]->isChecked());
  EXPECT_FALSE(w->Check1[1]->isChecked());
  EXPECT_TRUE(w->Check1[4]->isChecked());
  EXPECT_EQ(w->Text1[3]->text(), QStringLiteral("300"));
  EXPECT_EQ(w->Text1[6]->text(), QStringLiteral("700.5"));
  EXPECT_EQ(w->lblUnit[5]->text(), QStringLiteral("Kip"));
  EXPECT_FALSE(DataChanged);
  EXPECT_EQ(saved(), QStringLiteral("02|1|0|1|0|12.5|3|4|254|9|10|655|655|14|15|16|17|18|19|20|21|22|1|7.5|1"));
  EXPECT_EQ(diff(before, fileBytes()).size(), 2);
}

TEST_F(BillingModeTest, ShortRecordAndAnIndexBeyondTheList) {
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=001"), QStringLiteral("Billing=09|1|1")});
  frmBillingMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cmbLocalCode->currentIndex(), -1);
  EXPECT_TRUE(w->Check1[1]->isChecked());
  EXPECT_FALSE(w->Check1[2]->isChecked());
  EXPECT_EQ(w->Text1[16]->text(), QStringLiteral("0"));
  EXPECT_EQ(saved(), QStringLiteral("09|1|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0"));
}

TEST_F(BillingModeTest, TypingAndClicksMarkTheWindowChanged) {
  frmBillingMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  type(w->Text1[13], QStringLiteral("5"));
  EXPECT_TRUE(DataChanged);
  DataChanged = false;
  click(w->Check1[3]);
  EXPECT_TRUE(DataChanged);
  DataChanged = false;
  choose(w->cmbLocalCode, 2);
  EXPECT_TRUE(DataChanged);
  w->Text1[9]->clear();
  type(w->Text1[9], QStringLiteral("12.3.45678"));
  EXPECT_EQ(w->Text1[9]->text(), QStringLiteral("12.345"));
  w->Text1[8]->clear();
  type(w->Text1[8], QStringLiteral("257"));
  EXPECT_EQ(w->Text1[8]->text(), QStringLiteral("25"));
  const QString record = saved();
  EXPECT_TRUE(record.startsWith(QStringLiteral("02|0|0|0|1|"))) << record.toStdString();
  EXPECT_EQ(GetField(record, 14), QStringLiteral("25"));
  EXPECT_EQ(GetField(record, 15), QStringLiteral("12.345"));
  EXPECT_EQ(GetField(record, 19), QStringLiteral("5"));
}

// Another country brings its own local codes and currency and keeps what was typed; the
// country reaches the file only with the save.
TEST_F(BillingModeTest, ChoosingACountryKeepsTheEdits) {
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=001"),
           QStringLiteral("Billing=01|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0")});
  frmBillingMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  w->Text1[12]->clear();
  type(w->Text1[12], QStringLiteral("30"));
  DataChanged = false;
  choose(w->cmbCountry, 1);
  EXPECT_TRUE(DataChanged);
  EXPECT_EQ(w->Text1[12]->text(), QStringLiteral("30"));
  EXPECT_EQ(w->cmbLocalCode->count(), 5);
  EXPECT_EQ(w->cmbLocalCode->currentText(), QStringLiteral("04"));  // the stored index 1
  EXPECT_EQ(w->lblUnit[0]->text(), QStringLiteral("RM"));
  EXPECT_EQ(read(kSys, QStringLiteral("CCode")), QStringLiteral("001"));
  choose(w->cmbCountry, 2);
  EXPECT_EQ(w->cmbLocalCode->currentText(), QStringLiteral("No data"));
  EXPECT_EQ(w->lblUnit[0]->text(), QStringLiteral("S$"));
  const QString record = saved();
  EXPECT_EQ(GetField(record, 1), QStringLiteral("F"));
  EXPECT_EQ(GetField(record, 18), QStringLiteral("30"));
  EXPECT_EQ(read(kSys, QStringLiteral("CCode")), QStringLiteral("003"));
}

// A country table with a country without a name lists fewer countries than it counts: the
// country is still found and stored by its own number, not by its place in the list.
TEST_F(BillingModeTest, TheStoredCountryIsItsNumberNotItsPlaceInTheList) {
  systemFile({QStringLiteral("[Country]"), QStringLiteral("Cnt=3"), QStringLiteral("001=Alpha"), QStringLiteral("002="),
              QStringLiteral("003=Gamma"), QStringLiteral("[003]"), QStringLiteral("Cnt=2"), QStringLiteral("000=11"),
              QStringLiteral("001=22"), QStringLiteral("UNIT=G")});
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=003")});
  frmBillingMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cmbCountry->count(), 2);
  EXPECT_EQ(w->cmbCountry->currentText(), QStringLiteral("Gamma"));
  EXPECT_EQ(w->lblUnit[0]->text(), QStringLiteral("G"));
  saved();
  EXPECT_EQ(read(kSys, QStringLiteral("CCode")), QStringLiteral("003"));

  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=002")});
  w = openWindow();
  EXPECT_EQ(w->cmbCountry->currentIndex(), -1);  // a country without a name is not offered
  choose(w->cmbCountry, 1);
  EXPECT_EQ(w->cmbLocalCode->currentText(), QStringLiteral("11"));
  saved();
  EXPECT_EQ(read(kSys, QStringLiteral("CCode")), QStringLiteral("003"));
}

// A value the exchange's billing record cannot carry is refused when the window saves, with
// the field's name, instead of stopping a later send of all tables; the file stays as it was.
TEST_F(BillingModeTest, ANegativeChargeIsRefusedAtSave) {
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=001"),
           QStringLiteral("Billing=00|0|0|0|0|-5|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0")});
  const QByteArray before = fileBytes();
  frmBillingMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  type(w->Text1[13], QStringLiteral("1"));
  dialogs.answers.push_back(platform::vbYes);
  click(w->cmdCancel);
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text,
            QStringLiteral("Long Distance Charge (%) cannot be less than 0.\r\nThe changes were not saved."));
  EXPECT_EQ(dialogs.boxes[1].style, platform::vbCritical);
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmBillingMode"));  // still open with its edits
  EXPECT_TRUE(DataChanged);
}

// A stored local-code index the exchange's record cannot carry shows no code; the save says
// which box to fix instead of a record overflow, and goes through once a code is picked.
TEST_F(BillingModeTest, AnIndexTheRecordCannotCarryAsksForACode) {
  for (const char* stored : {"-3", "65536", "1e20"}) {
    SCOPED_TRACE(stored);
    useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=001"),
             QStringLiteral("Billing=") + QLatin1String(stored) + kZeros24});
    const QByteArray before = fileBytes();
    frmBillingMode* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cmbLocalCode->currentIndex(), -1);
    dialogs.boxes.clear();
    type(w->Text1[13], QStringLiteral("1"));
    cancel(platform::vbYes);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].text,
              QStringLiteral("No local code is chosen, and the stored one (%1) cannot be sent to the exchange.\r\n"
                             "Please choose a code in \"Local Code :\".\r\nThe changes were not saved.")
                  .arg(QLatin1String(stored)));
    EXPECT_EQ(dialogs.boxes[1].style, platform::vbCritical);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(CurrentForm, QStringLiteral("frmBillingMode"));
    choose(w->cmbLocalCode, 2);
    EXPECT_EQ(saved(), QStringLiteral("02|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|1|0|0|0|0|0|0"));
  }
}

// The system file cannot be read when the window loads: it says so, opens with what it has,
// and later edits are still marked.
TEST_F(BillingModeTest, AnUnreadableSystemFileLeavesAUsableWindow) {
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=002"), QStringLiteral("Billing=F|1")});
  // Something that is there but cannot be read as a file.
  ASSERT_TRUE(QFile::remove(programFolder + QStringLiteral("/system.qxr")));
  ASSERT_TRUE(QDir(programFolder).mkdir(QStringLiteral("system.qxr")));
  frmBillingMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_TRUE(dialogs.boxes[0].text.startsWith(QStringLiteral("Cannot read system file ")));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  EXPECT_EQ(read(kSys, QStringLiteral("CCode")), QStringLiteral("002"));  // not repaired from a failed read
  EXPECT_TRUE(w->Check1[0]->isChecked());
  EXPECT_FALSE(DataChanged);
  click(w->Check1[1]);
  EXPECT_TRUE(DataChanged);
}

TEST_F(BillingModeTest, ARepairThatCannotBeWrittenIsReported) {
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=000")});
  QFile::setPermissions(file, QFileDevice::ReadOwner);
  frmBillingMode* w = openWindow();
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Cannot write file ") + file);
  EXPECT_EQ(w->cmbCountry->currentIndex(), 0);
}

// Without the numeric edit control the window still opens, says why, and keeps the four
// percentage charges as they are stored.
TEST_F(BillingModeTest, WithoutTheControlLibraryThePercentagesAreKept) {
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=001"),
           QStringLiteral("Billing=00|0|0|0|0|1.5|2.5|3.5|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|4.5|0")});
  runCtlreg({QStringLiteral("-u"), builtTallybox()});
  frmBillingMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->MaskEdNum[0]->live());
  snapshot(w, QStringLiteral("frmBillingMode-no-control"));
  EXPECT_TRUE(w->lblNumEdit->isVisible());
  const QString says = w->lblNumEdit->text();
  EXPECT_TRUE(says.contains(tables::kNumEditProgId)) << says.toStdString();
  // Where the program looked for the library, and the command that registers it.
  EXPECT_TRUE(says.contains(component::Registry::path())) << says.toStdString();
  EXPECT_TRUE(says.contains(QStringLiteral("build/tools/ctlreg/ctlreg /path/to/libtallybox.so"))) << says.toStdString();
  EXPECT_TRUE(w->lblNumEdit->text().endsWith(QStringLiteral("The percentage charges are shown but cannot be changed.")));
  EXPECT_EQ(w->MaskEdNum[0]->text(), QStringLiteral("1.5"));
  type(w->Text1[12], QStringLiteral("9"));
  EXPECT_EQ(saved(), QStringLiteral("00|0|0|0|0|1.5|2.5|3.5|0|0|0|0|0|0|0|0|0|9|0|0|0|0|0|4.5|0"));
}

// With the control library registered, the four percentages are numeric edit controls: typing
// in one marks the window changed (not only a click), and what it shows is saved.
TEST_F(BillingModeTest, KeyboardEditsOfThePercentagesAreSaved) {
  QString output;
  ASSERT_TRUE(registerTallybox(&output)) << output.toStdString();
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=001"),
           QStringLiteral("Billing=00|0|0|0|0|1.5|2.5|3.5|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|4.5|0")});
  frmBillingMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  for (tables::NumEditSlot* m : w->MaskEdNum) ASSERT_TRUE(m->live()) << m->createError().toStdString();
  EXPECT_FALSE(w->lblNumEdit->isVisible());
  EXPECT_EQ(w->MaskEdNum[0]->text().trimmed(), QStringLiteral("1.50"));
  EXPECT_EQ(w->MaskEdNum[1]->text().trimmed(), QStringLiteral("3.50"));  // mobile: field 8
  EXPECT_EQ(w->MaskEdNum[2]->text().trimmed(), QStringLiteral("2.50"));  // oversea: field 7
  EXPECT_EQ(w->MaskEdNum[3]->text().trimmed(), QStringLiteral("4.50"));
  snapshot(w, QStringLiteral("frmBillingMode"));
  EXPECT_FALSE(DataChanged);

  auto* inner = w->MaskEdNum[1]->widget()->findChild<QLineEdit*>(QStringLiteral("txtNumber"));
  ASSERT_NE(inner, nullptr);
  inner->setFocus();
  QTest::keyClick(inner, Qt::Key_7);
  QCoreApplication::processEvents();
  EXPECT_TRUE(DataChanged);
  const QString shown = w->MaskEdNum[1]->text();
  EXPECT_NE(shown.trimmed(), QStringLiteral("3.50"));
  const QString record = saved();
  EXPECT_EQ(GetField(record, 8), tables::BillingRecord::boxValue(shown, 254)) << shown.toStdString();
  EXPECT_EQ(GetField(record, 6), QStringLiteral("1.5"));
  EXPECT_EQ(GetField(record, 24), QStringLiteral("4.5"));
}

TEST_F(BillingModeTest, ClearedControlsOnAnEmptyRecord) {
  QString output;
  ASSERT_TRUE(registerTallybox(&output)) << output.toStdString();
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=001")});
  frmBillingMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->MaskEdNum[2]->live());
  EXPECT_EQ(w->MaskEdNum[2]->text(), QStringLiteral("  0.00"));
  EXPECT_EQ(saved(), QStringLiteral("00") + kZeros24);
}

// Tab (and so Enter in a box that moves on) walks the controls as they are laid out: down the
// left column, each row left to right, then down the right column, then Cancel, and from Cancel
// back to Country; Shift+Tab walks the same ring the other way. Twice round each way, so a
// control the ring loses after its first round is missed.
TEST_F(BillingModeTest, TabCyclesTheControlsInLayoutOrder) {
  QString output;
  ASSERT_TRUE(registerTallybox(&output)) << output.toStdString();
  frmBillingMode* w = openWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->MaskEdNum[0]->live()) << w->MaskEdNum[0]->createError().toStdString();
  const std::vector<QWidget*> order = {
      w->cmbCountry,  w->cmbLocalCode, w->Check1[0], w->Check1[1], w->Check1[2], w->Check1[3], w->Check1[5],
      w->MaskEdNum[3]->widget(), w->MaskEdNum[0]->widget(), w->Text1[3], w->MaskEdNum[1]->widget(), w->Text1[5],
      w->MaskEdNum[2]->widget(), w->Text1[4], w->Text1[6], w->Text1[7], w->Text1[8], w->Text1[9], w->Text1[12],
      w->Text1[13], w->Text1[14], w->Text1[15], w->Text1[16], w->cmdCancel};
  const size_t n = order.size();
  for (const bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "Shift+Tab" : "Tab");
    w->cmbCountry->setFocus();
    QCoreApplication::processEvents();
    size_t at = 0;
    for (size_t step = 0; step < 2 * n; ++step) {
      const size_t next = backwards ? (at + n - 1) % n : (at + 1) % n;
      if (backwards) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      else QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCoreApplication::processEvents();
      QWidget* now = QApplication::focusWidget();
      ASSERT_NE(now, nullptr);
      ASSERT_TRUE(now == order[next] || order[next]->isAncestorOf(now))
          << "step " << step + 1 << " from " << order[at]->objectName().toStdString() << ": expected "
          << order[next]->objectName().toStdString() << ", got " << now->objectName().toStdString() << " in "
          << (now->parentWidget() ? now->parentWidget()->objectName().toStdString() : std::string("-"));
      at = next;
    }
  }
  cancel(platform::vbNo);
}

}  // namespace
}  // namespace syswin
