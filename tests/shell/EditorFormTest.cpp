// The interface every table window keeps: Cancel, Save, the "PBX" menu, the close handler.
#include <QAction>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "ShellFixture.h"
#include "shell/CommandTable.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/ShellOps.h"
#include "tables/TableWindows.h"
#include <QToolBar>

namespace {
// Tree node of the Boss and Secretary window, which opens as the probe form until
// registerTableWindows is called.
constexpr int kBossNode = 5;

// The Yes/No save question as every table window asks it.
const QString kQuestion = QStringLiteral(
    "Data was change if you closed this windows data may be lost. \r\nDo you want to save?");
}  // namespace

// Every test starts with site.tov opened through the menu, so table windows can load and save it.
class EditorFormTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    file = configFile(QStringLiteral("site.tov"));
    openThroughMenu(file);
  }
  // Tree nodes sit one past the editor row numbers. Returns the window now named by CurrentForm,
  // or null if that window is not an EditorForm.
  EditorForm* openRow(int no) {
    clickNode(no + 1);
    return qobject_cast<EditorForm*>(live(CurrentForm));
  }
  void click(QWidget* form, const char* button) {
    auto* b = form->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
    // Processing events lets the close and any deferred work finish before CurrentForm and the
    // dialogs are checked.
    QCoreApplication::processEvents();
  }
  QString file;
};

// Without edits, Cancel closes at once: no question and no save, the node loses its highlight, and
// the form is gone.
TEST_F(EditorFormTest, CancelWithoutEditsAsksNothingAndCloses) {
  clickNode(kBossNode);
  click(probe(), "cmdCancel");
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(ProbeForm::saves, 0);
  EXPECT_FALSE(highlighted(kBossNode));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(probe(), nullptr);
}

// The queued answer feeds the next message box: Yes saves once and No discards. Either way the
// window closes with DataChanged reset and the answer kept in MsgAnswer.
TEST_F(EditorFormTest, CancelWithEditsAsksAndSavesOnlyOnYes) {
  const struct {
    int answer;
    const char* stored;
  } cases[] = {{platform::vbNo, ""}, {platform::vbYes, "42"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ProbeForm::saves = 0;
    clickNode(kBossNode);
    edit(QStringLiteral("42"));
    // Boxes shown while opening and editing are cleared, so only the close question is counted.
    dialogs.boxes.clear();
    dialogs.answers.push_back(c.answer);
    click(probe(), "cmdCancel");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, kQuestion);
    EXPECT_EQ(dialogs.boxes[0].style, platform::vbYesNo);
    EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("Trellium"));
    EXPECT_EQ(MsgAnswer.toInt(), c.answer);
    EXPECT_EQ(ProbeForm::saves, c.answer == platform::vbYes ? 1 : 0);
    EXPECT_EQ(stored(file), QString::fromLatin1(c.stored));
    EXPECT_EQ(CurrentForm, QString());
    EXPECT_FALSE(DataChanged);
    EXPECT_FALSE(highlighted(kBossNode));
  }
}

// The save question of each kind of window: its icon, and whether the answer is kept.
TEST_F(EditorFormTest, SaveQuestionVariants) {
  // Only the incoming list window adds the information icon, and only the extension and account
  // windows leave MsgAnswer unset.
  const struct {
    int row;
    int style;
    bool keepsAnswer;
  } cases[] = {
      {11, platform::vbYesNo + platform::vbInformation, true},  // frmIncomingLst
      {1, platform::vbYesNo, false},                            // frmExtension
      {9, platform::vbYesNo, false},                            // frmAccount
      {14, platform::vbYesNo, true},                            // frmRoute
      {24, platform::vbYesNo, true},                            // frmBillingMode
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EditorForm* form = openRow(c.row);
    ASSERT_NE(form, nullptr);
    DataChanged = true;
    // MsgAnswer is emptied first, so an answer that is kept shows as valid.
    MsgAnswer = QVariant();
    dialogs.boxes.clear();
    dialogs.answers.push_back(platform::vbNo);
    click(form, "cmdCancel");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].style, c.style);
    EXPECT_EQ(MsgAnswer.isValid(), c.keepsAnswer);
    EXPECT_EQ(CurrentForm, QString());
  }
}

// Save with no edits closes without saving; with edits it saves once, sets FormClosing and asks
// nothing.
TEST_F(EditorFormTest, SaveButtonWritesOnlyEditsAndCloses) {
  clickNode(kBossNode);
  click(probe(), "cmdOK");
  EXPECT_EQ(ProbeForm::saves, 0);
  EXPECT_EQ(CurrentForm, QString());

  clickNode(kBossNode);
  edit(QStringLiteral("8"));
  click(probe(), "cmdOK");
  EXPECT_EQ(ProbeForm::saves, 1);
  EXPECT_EQ(stored(file), QStringLiteral("8"));
  EXPECT_TRUE(FormClosing);
  EXPECT_FALSE(highlighted(kBossNode));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_TRUE(dialogs.boxes.empty());
}

// Which windows have a Save button, whether it sets FormClosing, and whether their load
// clears FormClosing.
TEST_F(EditorFormTest, ButtonsAndLoadFollowEachWindowsKind) {
  // The sets list rows with no Save button, rows whose Save leaves FormClosing false, and rows
  // whose load clears FormClosing. Each row starts with FormClosing true, which shows what its
  // load does.
  const QSet<int> withoutOk{3, 7, 8, 21, 23, 24, 26, 27, 28, 29};
  const QSet<int> okLeavesFormClosing{10, 12, 15};
  // The voice-mail and call-forward views (7, 8) are grid windows: the frame clears it too.
  const QSet<int> loadClears{1, 2, 4, 5, 6, 7, 8, 9, 11, 13, 14, 16, 17, 18, 19, 20, 22, 25, 27};
  tables::registerTableWindows();  // the real Boss and Secretary window, not the probe
  for (int row = 1; row <= kEditorRows; ++row) {
    SCOPED_TRACE(row);
    FormClosing = true;
    EditorForm* form = openRow(row);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(FormClosing, !loadClears.contains(row));
    EXPECT_EQ(form->cmdOK != nullptr, !withoutOk.contains(row));
    EXPECT_NE(form->cmdCancel, nullptr);
    if (form->cmdOK) {
      FormClosing = false;
      DataChanged = true;
      click(form, "cmdOK");
      EXPECT_EQ(FormClosing, !okLeavesFormClosing.contains(row));
    } else {
      click(form, "cmdCancel");
    }
    EXPECT_EQ(CurrentForm, QString());
  }
}

// The close and exit actions carry different object names from window to window, so code that
// finds them by name must use these exact strings; the new and open items stay hidden.
TEST_F(EditorFormTest, MenuItemsKeepTheirOwnNames) {
  const struct {
    int row;
    const char* close;
    const char* exit;
  } cases[] = {{27, "mnu_clsoe", "mnu_exit"}, {18, "mnu_clsoe", "mnu_exit"},
               {20, "mnu_close", "mnu_exti"}, {1, "mnu_close", "mnu_exit"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EditorForm* form = openRow(c.row);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->mnu_close->objectName(), QString::fromLatin1(c.close));
    EXPECT_EQ(form->mnu_exit->objectName(), QString::fromLatin1(c.exit));
    EXPECT_FALSE(form->mnu_new->isVisible());
    EXPECT_FALSE(form->mnu_open->isVisible());
  }
}

// The window's close menu saves, then closes the configuration file: the path is cleared, the main
// caption reset, and close disabled while new is enabled.
TEST_F(EditorFormTest, MenuCloseSavesWithoutAQuestionAndClosesTheFile) {
  clickNode(kBossNode);
  edit(QStringLiteral("31"));
  probe()->findChild<QAction*>(QStringLiteral("mnu_close"))->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(stored(file), QStringLiteral("31"));
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(ConfigFilePath, QString());
  EXPECT_EQ(main->windowTitle(), kMainCaption);
  EXPECT_FALSE(main->Toolbar1->findChild<QAction*>(QStringLiteral("close"))->isEnabled());
  EXPECT_TRUE(main->Toolbar1->findChild<QAction*>(QStringLiteral("new"))->isEnabled());
  EXPECT_FALSE(main->mnu_close->isEnabled());
}

// Exit saves in the same way, then hides the main window.
TEST_F(EditorFormTest, MenuExitSavesWithoutAQuestionAndEndsTheProgram) {
  clickNode(kBossNode);
  edit(QStringLiteral("32"));
  probe()->findChild<QAction*>(QStringLiteral("mnu_exit"))->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(stored(file), QStringLiteral("32"));
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_FALSE(main->isVisible());
}

// Each opening reloads from the file, so a saved value returns and a value dropped by answering No
// does not; loading leaves DataChanged false.
TEST_F(EditorFormTest, ReopeningReadsTheFileAnew) {
  clickNode(kBossNode);
  edit(QStringLiteral("saved"));
  click(probe(), "cmdOK");
  clickNode(kBossNode);
  EXPECT_EQ(probe()->txtValue->text(), QStringLiteral("saved"));
  EXPECT_FALSE(DataChanged);
  edit(QStringLiteral("dropped"));
  dialogs.answers.push_back(platform::vbNo);
  click(probe(), "cmdCancel");
  clickNode(kBossNode);
  EXPECT_EQ(probe()->txtValue->text(), QStringLiteral("saved"));
}

// Closing a table window by its frame's close button works like Cancel, so edits are not
// dropped without a word.
TEST_F(EditorFormTest, FrameCloseButtonAsksLikeCancel) {
  clickNode(kBossNode);
  edit(QStringLiteral("66"));
  auto* frame = qobject_cast<QMdiSubWindow*>(probe()->parentWidget());
  ASSERT_NE(frame, nullptr);
  dialogs.answers.push_back(platform::vbYes);
  frame->close();
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, kQuestion);
  EXPECT_EQ(stored(file), QStringLiteral("66"));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_FALSE(highlighted(kBossNode));
}

// With no open file path, Save_File shows a critical Error File Name box, returns false and leaves
// the window open; the path is put back right after the call.
TEST_F(EditorFormTest, SaveWithoutAnOpenFileIsRefused) {
  clickNode(kBossNode);
  ProbeForm* form = probe();
  const QString keep = ConfigFilePath;
  ConfigFilePath.clear();
  EXPECT_FALSE(form->Save_File());
  ConfigFilePath = keep;
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Error File Name"));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  EXPECT_EQ(ProbeForm::saves, 0);
  EXPECT_TRUE(form->isVisible());
}

// Rows 19 and 20 clear DataChanged inside Save_File itself, without the window closing.
TEST_F(EditorFormTest, ClassDigitAndCorGroupClearTheChangeFlagWhenTheySave) {
  for (int row : {19, 20}) {
    EditorForm* form = openRow(row);
    ASSERT_NE(form, nullptr);
    DataChanged = true;
    EXPECT_TRUE(form->Save_File());
    EXPECT_FALSE(DataChanged);
  }
}
