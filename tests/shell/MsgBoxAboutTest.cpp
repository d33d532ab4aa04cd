// The transfer confirmation dialog and the About box.
#include <QCheckBox>
#include <QGroupBox>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ShellFixture.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "shell/frmAbout.h"
#include "shell/frmMsgBox.h"

namespace {
// Key in the marker section that holds the Compare Byte choice.
const QString kCompare = QStringLiteral("compare");
}

class MsgBoxTest : public ShellTest {
 protected:
  // Each test starts with a config file, so the dialog has somewhere to read and write the key.
  // TearDown clears the global path so later tests see no file open.
  void SetUp() override {
    ShellTest::SetUp();
    ConfigFilePath = configFile(QStringLiteral("site.tov"));
  }
  void TearDown() override {
    ConfigFilePath.clear();
    ShellTest::TearDown();
  }
  QString compareKey() const { return ReadKey(ConfigFilePath, kMarkerSection, kCompare); }
  // Looks for "compare=" in the raw text, so a missing key can be told apart from one with an
  // empty value.
  bool hasCompareKey() const {
    QFile f(ConfigFilePath);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("compare=");
  }
};

TEST_F(MsgBoxTest, AnswersSetDialogValueCompareModeAndTheKey) {
  const struct {
    const char* command;
    const char* stored;    // nullptr: no key
    bool shownChecked;
    bool tick;             // toggle the box before answering
    bool yes;
    const char* dialogValue;
    bool compareMode;
    const char* storedAfter;  // nullptr: key still missing
  } cases[] = {
      {"Write", " 1 ", true, false, true, "Yes", true, "1"},
      {"Write", "1", true, true, true, "Yes", false, ""},
      {"WriteR", nullptr, false, false, true, "Yes", false, ""},
      {"Write", "0", false, true, true, "Yes", true, "1"},
      {"Load", "1", false, false, true, "Yes", false, ""},
      {"Write", "1", true, true, false, "", true, "1"},
      {"Load", nullptr, false, false, false, "", true, nullptr},
  };
  // Yes writes "1" if the box ends checked and an empty value if not, and sets CompareMode the
  // same way. No only empties DialogValue. " 1 " shows checked while "0" does not, and Load shows
  // the box unchecked even with "1" stored.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + (c.stored ? c.stored : "-") + (c.yes ? " Yes" : " No"));
    ConfigFilePath = configFile(QStringLiteral("site.tov"));
    if (c.stored) WriteKey(ConfigFilePath, kMarkerSection, kCompare, QString::fromLatin1(c.stored));
    PendingCommand = QString::fromLatin1(c.command);
    // Preset values the dialog would not leave as they are, so a case that leaves them untouched
    // shows it.
    CompareMode = true;
    DialogValue = QStringLiteral("untouched");
    const bool load = PendingCommand == QLatin1String("Load");

    frmMsgBox box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Trellium"));
    EXPECT_EQ(box.Label1->text(), load ? QStringLiteral("Do you want to load data config?")
                                       : QStringLiteral("Do you want to send data config?"));
    // The checkbox is hidden for Load and shown for Write and WriteR.
    EXPECT_EQ(box.Check1->isVisibleTo(&box), !load);
    EXPECT_EQ(box.Check1->isChecked(), c.shownChecked);
    EXPECT_EQ(box.Check1->text(), QStringLiteral("Compare Byte"));
    // The queued handler runs while the dialog executes. It may toggle Check1, then presses
    // Command1 for Yes or Command2 for No.
    dialogs.modals.push_back([&](QDialog& d) {
      if (c.tick) QTest::mouseClick(d.findChild<QCheckBox*>(QStringLiteral("Check1")), Qt::LeftButton);
      QTest::mouseClick(d.findChild<QPushButton*>(c.yes ? "Command1" : "Command2"), Qt::LeftButton);
    });
    platform::Dialogs::get().exec(box);

    EXPECT_EQ(DialogValue, QString::fromLatin1(c.dialogValue));
    EXPECT_EQ(CompareMode, c.compareMode);
    if (c.storedAfter)
      EXPECT_EQ(compareKey(), QString::fromLatin1(c.storedAfter));
    else
      EXPECT_FALSE(hasCompareKey());
  }
}

TEST_F(MsgBoxTest, ClosedWithoutAnswerWritesNothing) {
  PendingCommand = QStringLiteral("Write");
  DialogValue = QStringLiteral("before");
  frmMsgBox box;
  platform::Dialogs::get().exec(box);  // closed by the window's own close
  // With neither button pressed, DialogValue keeps its value and no key is written.
  EXPECT_EQ(DialogValue, QStringLiteral("before"));
  EXPECT_FALSE(hasCompareKey());
}

class AboutTest : public ShellTest {};

TEST_F(AboutTest, HistoryRunsFromTheNewestVersionToTheFirst) {
  // Split on CRLF. The heading needs an empty line on each side, then the newest version.
  const QStringList lines = frmAbout::HistoryText().split(QStringLiteral("\r\n"));
  const int start = lines.indexOf(QStringLiteral("Version History :"));
  ASSERT_GT(start, 0);
  EXPECT_EQ(lines[start - 1], QString());
  EXPECT_EQ(lines[start + 1], QString());
  EXPECT_EQ(lines[start + 2], QStringLiteral("* Version 2.36 *"));
  EXPECT_TRUE(lines[start + 3].startsWith(QStringLiteral("\t- ")));
  EXPECT_EQ(lines.last(2).size(), 2);
  EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("\t- ")));
  EXPECT_TRUE(lines.last().startsWith(QStringLiteral("\t- ")));
  // The text ends with version 2.00 followed by exactly two "\t- " lines.
  EXPECT_EQ(lines[lines.size() - 3], QStringLiteral("* Version 2.00 *"));

  // Every version from 2.36 down to 2.00 once, in order, each after an empty line.
  int expected = 236;
  for (int i = start + 1; i < lines.size(); ++i) {
    if (!lines[i].startsWith(QStringLiteral("* Version"))) continue;
    EXPECT_EQ(lines[i - 1], QString());
    // Versions step down by 0.01, so 236 formats as "2.36". Ending at 199 proves all 37 versions
    // appeared, in order.
    EXPECT_EQ(lines[i], QStringLiteral("* Version %1 *").arg(expected / 100.0, 0, 'f', 2));
    --expected;
  }
  EXPECT_EQ(expected, 199);
}

TEST_F(AboutTest, AboutTakesPartInTheOneWindowRule) {
  openThroughMenu(configFile(QStringLiteral("site.tov")));
  // The About window opens at the top left of the area and highlights its node like any other
  // window.
  clickNode(34);
  auto* about = qobject_cast<frmAbout*>(live(QStringLiteral("frmAbout")));
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmAbout"));
  EXPECT_EQ(about->Frame1->title(), QStringLiteral("About this program"));
  EXPECT_TRUE(about->Text1->toPlainText().contains(QStringLiteral("* Version 2.36 *")));
  EXPECT_EQ(about->parentWidget()->pos(), QPoint(0, 0));
  EXPECT_TRUE(highlighted(34));

  // Cancel closes it, clears the current form, leaves DataChanged unset and removes the highlight.
  QTest::mouseClick(about->cmdCancel, Qt::LeftButton);
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_FALSE(DataChanged);
  EXPECT_FALSE(highlighted(34));

  clickNode(5);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmBoss"));
  // Opening another window after About saves nothing and asks nothing.
  EXPECT_EQ(ProbeForm::saves, 0);
  EXPECT_TRUE(dialogs.boxes.empty());
}
