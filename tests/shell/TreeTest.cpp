// The command tree: its nodes, opening and switching windows, highlighting, CloseForm.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <cerrno>
#include <cstring>
#include <functional>

#include "ShellFixture.h"
#include "WindowFixture.h"
#include "billing/frmBilling.h"
#include "billing/frmMiniBarCon.h"
#include "shell/ConfigFile.h"
#include "shell/CommandTable.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/ShellOps.h"
#include "shell/SystemFile.h"

namespace {
// Node 1 is the root and command N sits at node N + 1. For example, command 4 (Boss and Secretary)
// is node 5, and the last command, 33 (About), is node 34.
constexpr int kBossNode = 5;        // 4 - Boss and Secretary (the probe window)
constexpr int kExtensionNode = 2;   // 1 - Setup Number
constexpr int kBillingModeNode = 25;
constexpr int kMiniBarNode = 26;
constexpr int kTransferMiniBarNode = 31;  // 30 - Transfer Mini Bar
constexpr int kConnectNode = 32;
constexpr int kTransferBillingNode = 33;  // 32 - Transfer File Billing
constexpr int kAboutNode = 34;
}  // namespace

// Each test starts with site.tov opened through the menu. The assertion on ConfigFilePath stops
// SetUp, so no test body runs against a tree that did not open.
class TreeTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    file = configFile(QStringLiteral("site.tov"));
    openThroughMenu(file);
    ASSERT_EQ(ConfigFilePath, file);
  }
  QString file;
};

// The 33 commands plus the root make 34 nodes, which is why the highlight loops here and below run
// from 1 to 34. A freshly opened file has none of them highlighted.
TEST_F(TreeTest, OpenFileShowsTheThirtyThreeCommandsUnderAnExpandedRoot) {
  QTreeWidgetItem* root = node(1);
  ASSERT_EQ(root->childCount(), 33);
  EXPECT_TRUE(root->isExpanded());
  EXPECT_EQ(node(2)->text(0), QStringLiteral("1 - Setup Number"));
  EXPECT_EQ(node(20)->text(0), QStringLiteral("19 - Ban/Allow Number"));
  EXPECT_EQ(node(34)->text(0), QStringLiteral("33- About"));
  for (int n = 1; n <= 34; ++n) EXPECT_FALSE(highlighted(n)) << n;
}

// Every command opens its own window, which names itself in CurrentForm, and the next
// command closes it again.
TEST_F(TreeTest, EveryCommandOpensAndClosesItsWindow) {
  // The table is walked in order, so each click also has to close the window left by the previous
  // row.
  for (const CommandRow& row : CommandTable()) {
    SCOPED_TRACE(row.caption);
    const QString formName = QString::fromLatin1(row.formName);
    // Modal rows run inside the click, so what they show can only be seen from a handler queued
    // before the click. The handler records CurrentForm while the dialog is up; once the click
    // returns, CurrentForm is empty again and no window of that name is live.
    if (row.modal) {
      QString seen;
      QString window;
      dialogs.modals.push_back([&](QDialog& d) {
        seen = CurrentForm;
        window = d.objectName();
      });
      // Command number no is clicked at node no + 1. For example, row 1 (Setup Number) is node 2.
      clickNode(row.no + 1);
      EXPECT_EQ(seen, formName);
      EXPECT_EQ(window, QString::fromLatin1(row.window));
      EXPECT_EQ(CurrentForm, QString());
      EXPECT_EQ(live(formName), nullptr);
    } else {
      clickNode(row.no + 1);
      EXPECT_EQ(CurrentForm, formName);
      QWidget* w = live(formName);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->objectName(), QString::fromLatin1(row.window));
      EXPECT_TRUE(w->isVisible());
    }
    // Whether the node stays highlighted comes from the row's flag. The Mini Bar test below
    // expects one non-modal window that opens unhighlighted.
    EXPECT_EQ(highlighted(row.no + 1), row.highlight);
    EXPECT_EQ(SelectedNode, row.no + 1);
  }
  EXPECT_TRUE(dialogs.boxes.empty());
  // The last row opens About at node 34. Clicking Setup Number afterwards checks that the last
  // window closes and loses its highlight like the others.
  clickNode(kExtensionNode);
  EXPECT_EQ(live(QStringLiteral("frmAbout")), nullptr);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmExtension"));
  EXPECT_FALSE(highlighted(kAboutNode));
}

// On a screen too low for a table window even at its smallest, the window scrolls into reach:
// the buttons at its foot (Cancel saves Setup Number) can be clicked.
TEST_F(TreeTest, AWindowTallerThanTheAreaScrollsIntoReach) {
  // At 300 pixels high, the Setup Number window is taller than the area's viewport; the assertion
  // below guards that precondition.
  main->resize(640, 300);
  clickNode(kExtensionNode);
  QCoreApplication::processEvents();
  QWidget* form = live(QStringLiteral("frmExtension"));
  ASSERT_NE(form, nullptr);
  QWidget* area = main->mdiArea->viewport();
  ASSERT_GT(form->height(), area->height());
  QScrollBar* bar = main->mdiArea->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  // Both scroll bars are pushed to their maximum, so the area shows the bottom and right end of
  // the window.
  bar->setValue(bar->maximum());
  main->mdiArea->horizontalScrollBar()->setValue(main->mdiArea->horizontalScrollBar()->maximum());
  QCoreApplication::processEvents();
  auto* cancel = form->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
  ASSERT_NE(cancel, nullptr);
  // The button's rectangle is mapped into viewport coordinates, so contains() passes only when the
  // whole button is visible.
  const QRect shown(cancel->mapTo(area, QPoint(0, 0)), cancel->size());
  EXPECT_TRUE(area->rect().contains(shown)) << shown.y() << " " << area->height();
}

// A root click clears the open node's highlight and moves SelectedNode to 1. CurrentForm and the
// window stay as they were.
TEST_F(TreeTest, RootClickRemovesTheHighlightAndKeepsTheWindow) {
  clickNode(kBossNode);
  ASSERT_TRUE(highlighted(kBossNode));
  clickNode(1);
  EXPECT_FALSE(highlighted(kBossNode));
  EXPECT_FALSE(highlighted(1));
  EXPECT_EQ(SelectedNode, 1);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmBoss"));
  EXPECT_NE(probe(), nullptr);
}

// Clicking the open window's node again returns the same object, not a fresh one. The unsaved
// text, DataChanged, the zero save count and the highlight all survive.
TEST_F(TreeTest, ClickingTheOpenWindowsNodeNeitherReloadsNorSaves) {
  clickNode(kBossNode);
  ProbeForm* first = probe();
  edit(QStringLiteral("12"));
  clickNode(1);
  clickNode(kBossNode);
  EXPECT_EQ(probe(), first);
  EXPECT_EQ(first->txtValue->text(), QStringLiteral("12"));
  EXPECT_TRUE(DataChanged);
  EXPECT_EQ(ProbeForm::saves, 0);
  EXPECT_TRUE(highlighted(kBossNode));
}

// Switching to another node stores the edit (stored() reads back "301") with no message box. It
// clears DataChanged and moves the highlight from node 5 to node 2.
TEST_F(TreeTest, SwitchingSavesUnsavedEditsWithoutAQuestion) {
  clickNode(kBossNode);
  edit(QStringLiteral("301"));
  clickNode(kExtensionNode);
  EXPECT_EQ(stored(file), QStringLiteral("301"));
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(CurrentForm, QStringLiteral("frmExtension"));
  EXPECT_FALSE(DataChanged);
  EXPECT_FALSE(highlighted(kBossNode));
  EXPECT_TRUE(highlighted(kExtensionNode));
}

// Without an edit there is no save at all: the file never gains a BOSS section.
TEST_F(TreeTest, SwitchingWithoutEditsDoesNotSave) {
  clickNode(kBossNode);
  clickNode(kExtensionNode);
  EXPECT_EQ(ProbeForm::saves, 0);
  EXPECT_EQ(probe(), nullptr);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_FALSE(f.readAll().contains("BOSS"));
}

// The handler runs while the Connect dialog is modal. A null probe there proves that the table
// window was closed, and its "77" saved, before the dialog started. Afterwards nothing is open,
// the node is selected but not lit, and exactly one dialog ran.
TEST_F(TreeTest, TransferConfigClosesTheTableFirstAndEndsWithNothingOpen) {
  clickNode(kBossNode);
  edit(QStringLiteral("77"));
  bool tableGone = false;
  QString inside;
  dialogs.modals.push_back([&](QDialog&) {
    tableGone = probe() == nullptr;
    inside = CurrentForm;
  });
  clickNode(kConnectNode);
  EXPECT_TRUE(tableGone);
  EXPECT_EQ(inside, QStringLiteral("frmConnect"));
  EXPECT_EQ(stored(file), QStringLiteral("77"));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(SelectedNode, kConnectNode);
  EXPECT_FALSE(highlighted(kConnectNode));
  EXPECT_EQ(dialogs.executed, QStringList{QStringLiteral("frmConnect")});
}

TEST_F(TreeTest, MiniBarOpensWithoutHighlight) {
  clickNode(kMiniBarNode);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmMiniBar"));
  EXPECT_FALSE(highlighted(kMiniBarNode));
}

// With the system file removed, opening Billing Mode gives one critical box and leaves Boss open.
// SelectedNode still moves to the new node, yet no node stays lit, not even Boss. Once the file is
// back, the same click opens the window.
TEST_F(TreeTest, BillingModeNeedsTheSystemFile) {
  clickNode(kBossNode);
  ASSERT_TRUE(QFile::remove(SystemFilePath()));
  clickNode(kBillingModeNode);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text,
            QStringLiteral("Cannot find system file !!\r\nPlease reinstall program and try again."));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("Trellium"));
  EXPECT_EQ(CurrentForm, QStringLiteral("frmBoss"));
  EXPECT_EQ(live(QStringLiteral("frmBillingMode")), nullptr);
  EXPECT_EQ(SelectedNode, kBillingModeNode);
  for (int n = 1; n <= 34; ++n) EXPECT_FALSE(highlighted(n)) << n;

  // This puts the system file back from the source tree's data folder before the retry.
  QFile::copy(QStringLiteral(TRELLIUM_SOURCE_DIR "/data/system.qxr"), SystemFilePath());
  clickNode(kBillingModeNode);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmBillingMode"));
  EXPECT_TRUE(highlighted(kBillingModeNode));
}

// Names match after trimming and without regard to case: "  FRMABOUT  " closes About. A name that
// differs in any other way closes nothing, for example a trailing dot, an extra digit, another
// form's name or an empty string.
TEST_F(TreeTest, CloseFormKnowsItsNamesWithoutCaseAndBlanks) {
  const struct {
    int node;
    const char* name;
    bool closes;
  } cases[] = {
      {kAboutNode, "  FRMABOUT  ", true},
      {kBossNode, "frmboss", true},
      {kExtensionNode, " FrmExtension", true},
      {3, "FRMPORTDEF", true},
      {kBossNode, "frmMiniBarCon", false},
      {kBossNode, "", false},
      {kBossNode, "frmBoss2", false},
      {kExtensionNode, "frmExtension.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clickNode(c.node);
    const QString open = CurrentForm;
    ASSERT_FALSE(open.isEmpty());
    // CloseForm returns true for every case, match or not; only the live window and CurrentForm
    // show whether it closed.
    EXPECT_TRUE(CloseForm(QString::fromLatin1(c.name)));
    pumpDeletes();
    EXPECT_EQ(live(open) == nullptr, c.closes);
    EXPECT_EQ(CurrentForm, c.closes ? QString() : open);
  }
}

// With no edits, CloseForm saves nothing and leaves the node highlighted, unlike a switch, which
// moves the highlight.
TEST_F(TreeTest, CloseFormWithoutEditsLeavesTheNodeColours) {
  clickNode(kBossNode);
  EXPECT_TRUE(CloseForm(CurrentForm));
  EXPECT_EQ(ProbeForm::saves, 0);
  EXPECT_TRUE(highlighted(kBossNode));
  EXPECT_EQ(CurrentForm, QString());
}

// With an edit, CloseForm saves exactly once, writes "5" to the file and clears the node's
// highlight.
TEST_F(TreeTest, CloseFormSavesEditsAndWhitensTheNode) {
  clickNode(kBossNode);
  edit(QStringLiteral("5"));
  EXPECT_TRUE(CloseForm(QStringLiteral("frmBoss")));
  EXPECT_EQ(ProbeForm::saves, 1);
  EXPECT_FALSE(highlighted(kBossNode));
  EXPECT_EQ(stored(file), QStringLiteral("5"));
}

// mnu_close strips the tree to a bare root and resets SelectedNode to 0. Reopening rebuilds all 33
// children, expanded, with no highlight left over from before.
TEST_F(TreeTest, AfterCloseAndReopenTheTreeIsWhiteAndExpanded) {
  clickNode(kBossNode);
  trigger(QStringLiteral("mnu_close"));
  EXPECT_EQ(main->tvCommand->topLevelItemCount(), 1);
  EXPECT_EQ(node(1)->childCount(), 0);
  EXPECT_EQ(SelectedNode, 0);
  openThroughMenu(file);
  EXPECT_EQ(node(1)->childCount(), 33);
  EXPECT_TRUE(node(1)->isExpanded());
  for (int n = 1; n <= 34; ++n) EXPECT_FALSE(highlighted(n)) << n;
}

// A save that does not happen keeps the window, its edits and its node, and stops what was
// about to close it.
TEST_F(TreeTest, DeclinedSaveStopsSwitchCloseAndExit) {
  clickNode(kBossNode);
  // This is the value stored before the edit, used to prove that the refused switch wrote nothing.
  const QString before = ReadKey(file, QStringLiteral("BOSS"), QStringLiteral("01"));
  edit(QStringLiteral("9"));
  ProbeForm::decline = true;

  clickNode(kExtensionNode);
  EXPECT_EQ(ReadKey(file, QStringLiteral("BOSS"), QStringLiteral("01")), before);  // nothing half-saved
  EXPECT_EQ(CurrentForm, QStringLiteral("frmBoss"));
  EXPECT_EQ(live(QStringLiteral("frmExtension")), nullptr);
  EXPECT_TRUE(DataChanged);
  EXPECT_EQ(probe()->txtValue->text(), QStringLiteral("9"));
  EXPECT_TRUE(highlighted(kBossNode));
  EXPECT_FALSE(highlighted(kExtensionNode));
  EXPECT_EQ(SelectedNode, kBossNode);

  // Closing the file is refused as well: ConfigFilePath keeps the file and the window stays.
  trigger(QStringLiteral("mnu_close"));
  EXPECT_EQ(ConfigFilePath, file);
  EXPECT_NE(probe(), nullptr);

  // Exiting through the menu and closing the main window are both stopped, so the main window
  // remains visible.
  trigger(QStringLiteral("mnu_exit"));
  EXPECT_TRUE(main->isVisible());
  EXPECT_NE(probe(), nullptr);

  main->close();
  EXPECT_TRUE(main->isVisible());

  // A root click still works and clears Boss's highlight. The next switch is still refused, so
  // SelectedNode stays at 1 and nothing is relit.
  clickNode(1);
  clickNode(kExtensionNode);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmBoss"));
  EXPECT_FALSE(highlighted(1));
  EXPECT_FALSE(highlighted(kBossNode));
  EXPECT_EQ(SelectedNode, 1);

  // Once saves are allowed again, the same switch stores the kept "9" and opens Setup Number.
  ProbeForm::decline = false;
  clickNode(kExtensionNode);
  EXPECT_EQ(stored(file), QStringLiteral("9"));
  EXPECT_EQ(CurrentForm, QStringLiteral("frmExtension"));
}

// A save that cannot be made (the file made read-only, moved away, or rewritten without its
// marker while the window was open) says why and that the changes were not saved; the window
// stays open with its edits and its node, the file stays as it is, and once the file is back
// the next switch saves the edits.
TEST_F(TreeTest, FailedWriteKeepsTheWindowAndSaysSo) {
  // The path the file is renamed to in the "moved away" and "rewritten" cases, and renamed back
  // from by undo.
  const QString aside = file + QStringLiteral(".aside");
  const struct {
    const char* what;
    std::function<void()> change;
    std::function<void()> undo;
    QString why;
  } cases[] = {
      {"made read-only", [&] { QFile::setPermissions(file, QFileDevice::ReadOwner); },
       [&] { QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner); },
       QStringLiteral("Cannot write file ") + file + QStringLiteral("\r\n") + QString::fromLocal8Bit(std::strerror(EACCES))},
      {"moved away", [&] { ASSERT_TRUE(QFile::rename(file, aside)); }, [&] { ASSERT_TRUE(QFile::rename(aside, file)); },
       QStringLiteral("The file %1 no longer exists.").arg(file)},
      {"rewritten without its marker",
       [&] {
         // The original file is moved aside and replaced by a file that has a BOSS section but no
         // marker section; undo deletes the substitute and moves the original back.
         ASSERT_TRUE(QFile::rename(file, aside));
         writeFile(QFileInfo(file).fileName(), {QStringLiteral("[BOSS]"), QStringLiteral("01=other")});
       },
       [&] {
         ASSERT_TRUE(QFile::remove(file));
         ASSERT_TRUE(QFile::rename(aside, file));
       },
       QStringLiteral("The file %1 is no longer a configuration file (its [Chk_Tovrin] marker is gone).").arg(file)},
  };
  // When the file cannot be opened this yields "(none)", so the moved-away case compares "(none)"
  // before and after.
  auto bytes = [this] {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case edits in a value of its own (11, 22, 33), so a stored value can only come from
    // that case's save.
    const QString value = QString::number(++n * 11);
    clickNode(kBossNode);
    edit(value);
    // Boxes are cleared before the change, so the count below covers only the failed switch.
    dialogs.boxes.clear();
    c.change();
    const QByteArray left = bytes();
    clickNode(kExtensionNode);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, c.why + QStringLiteral("\r\nThe changes were not saved."));
    EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
    // The snapshot was taken after the change, so equal bytes mean the failed save touched
    // nothing.
    EXPECT_EQ(bytes(), left);
    EXPECT_EQ(CurrentForm, QStringLiteral("frmBoss"));
    EXPECT_TRUE(DataChanged);
    ASSERT_NE(probe(), nullptr);
    EXPECT_EQ(probe()->txtValue->text(), value);
    EXPECT_TRUE(highlighted(kBossNode));

    c.undo();
    clickNode(kExtensionNode);
    // Still one box: the successful save after undo adds no message.
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(stored(file), value);
    EXPECT_EQ(CurrentForm, QStringLiteral("frmExtension"));
  }
}

// The billing and mini-bar transfer windows run modal under their form names; the billing
// window keeps its folder at the close.
TEST_F(TreeTest, BillingWindowFromTheTreeKeepsItsFolder) {
  // The stored folder is preset to the test directory. The handler checks that the dialog shows
  // it, types a new folder and presses Cancel. The read afterwards proves that the new folder is
  // written even on Cancel.
  WriteKey(file, QStringLiteral("Chk_Tovrin"), QStringLiteral("LastBil"), dir.path());
  QString shown;
  QString title;
  dialogs.modals.push_back([&](QDialog& d) {
    auto* w = qobject_cast<frmBilling*>(&d);
    ASSERT_NE(w, nullptr);
    title = w->windowTitle();
    shown = w->txtFolder->text();
    EXPECT_EQ(CurrentForm, QStringLiteral("frmBilling"));
    w->txtFolder->setText(dir.filePath(QStringLiteral("bills")));
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
  });
  clickNode(kTransferBillingNode);
  EXPECT_EQ(title, QStringLiteral("Send Billing Files"));
  EXPECT_EQ(shown, dir.path());
  EXPECT_EQ(ReadKey(file, QStringLiteral("Chk_Tovrin"), QStringLiteral("LastBil")), dir.filePath(QStringLiteral("bills")));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_TRUE(dialogs.boxes.empty());
}

// The mini-bar transfer window runs modal under frmMiniBarCon with its load button enabled, and
// CurrentForm is empty once it returns.
TEST_F(TreeTest, MiniBarWindowFromTheTree) {
  QString title;
  dialogs.modals.push_back([&](QDialog& d) {
    auto* w = qobject_cast<frmMiniBarCon*>(&d);
    ASSERT_NE(w, nullptr);
    title = w->windowTitle();
    EXPECT_EQ(CurrentForm, QStringLiteral("frmMiniBarCon"));
    EXPECT_TRUE(w->cmdLoad->isEnabled());
  });
  clickNode(kTransferMiniBarNode);
  EXPECT_EQ(title, QStringLiteral("Transfer Mini Bar"));
  EXPECT_EQ(CurrentForm, QString());
}

// The tree from the keyboard, on the full-size configuration: the arrows only move the current
// node; Enter (either key) and Space open it exactly as a click does, closing the open window
// first (saving its edits without a question) and highlighting the node.
class TreeKeysTest : public WindowTest {
 protected:
  // The tree gets the focus so that the first key reaches it.
  void SetUp() override {
    WindowTest::SetUp();
    useFullFixture(5);
    main->activateWindow();
    main->tvCommand->setFocus();
  }
  // A key pressed in the tree, given the focus first (an opened window takes it).
  void press(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    // Focus is set on every press because an opened window takes it, and a key sent elsewhere
    // would open nothing.
    main->tvCommand->setFocus();
    QTest::keyClick(main->tvCommand, key, mods);
    QCoreApplication::processEvents();
  }
  // Moves the current node with the arrow keys.
  void moveTo(int number) {
    // There are 34 nodes, so 40 presses reach any of them from anywhere. Each press steps Down
    // when the current number is below the target and Up otherwise; the loop fails when the target
    // never becomes current.
    for (int presses = 0; presses < 40; ++presses) {
      const int at = main->nodeNumber(main->tvCommand->currentItem());
      if (at == number) return;
      press(at < number ? Qt::Key_Down : Qt::Key_Up);
    }
    FAIL() << "the arrows did not reach node " << number;
  }
  int highlightedCount() const {
    int n = 0;
    // Each highlighted node adds 1, since the bool counts as 0 or 1.
    for (int k = 1; k <= 34; ++k) n += highlighted(k);
    return n;
  }
};

TEST_F(TreeKeysTest, EnterAndSpaceOpenTheCurrentNodeAsAClickDoes) {
  const struct {
    const char* what;
    int node;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* formName;  // CurrentForm afterwards
    bool highlight;        // the node's highlight afterwards
  } steps[] = {
      {"Return on 1 - Setup Number", kExtensionNode, Qt::Key_Return, {}, "frmExtension", true},
      {"Space on 4 - Boss and Secretary", kBossNode, Qt::Key_Space, {}, "frmBoss", true},
      {"keypad Enter on 25 - Mini Bar", kMiniBarNode, Qt::Key_Enter, Qt::KeypadModifier, "frmMiniBar", false},
      {"Return on the open window's node", kMiniBarNode, Qt::Key_Return, {}, "frmMiniBar", false},
      {"Space on the root", 1, Qt::Key_Space, {}, "frmMiniBar", false},
      {"Return on 29 - Setup Key Config", 30, Qt::Key_Return, {}, "frmSetupKey", true},
      {"Return on 33- About", kAboutNode, Qt::Key_Return, {}, "frmAbout", true},
  };
  // The steps run in sequence, each starting from the window the previous step left open. "Return
  // on the open window's node" and "Space on the root" must therefore keep frmMiniBar open without
  // reopening it.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    const QString before = CurrentForm;
    QWidget* window = live(before);
    const qint16 selected = SelectedNode;
    const int lit = highlightedCount();
    moveTo(s.node);
    // The arrows open, close and highlight nothing.
    EXPECT_EQ(CurrentForm, before);
    EXPECT_EQ(live(before), window);
    EXPECT_EQ(SelectedNode, selected);
    EXPECT_EQ(highlightedCount(), lit);

    // When the key opens the same form, the window object must be unchanged; otherwise the
    // previous window must be gone. At most one node is lit after any step.
    press(s.key, s.mods);
    EXPECT_EQ(CurrentForm, QString::fromLatin1(s.formName));
    EXPECT_NE(live(CurrentForm), nullptr);
    if (CurrentForm == before) EXPECT_EQ(live(CurrentForm), window) << "the open window was opened again";
    else EXPECT_EQ(live(before), nullptr);
    EXPECT_EQ(SelectedNode, s.node);
    EXPECT_EQ(highlighted(s.node), s.highlight);
    EXPECT_LE(highlightedCount(), 1);
  }
  EXPECT_TRUE(dialogs.boxes.empty());
}

// Edits of the open window are saved without a question before the next window opens; a
// transfer window opens modal and leaves nothing open behind it.
TEST_F(TreeKeysTest, EnterSavesTheOpenWindowFirstAndRunsTransferWindowsModal) {
  // Return opens Boss, and its edit must be saved, without a question, before the Connect dialog
  // runs on Space.
  moveTo(kBossNode);
  press(Qt::Key_Return);
  ASSERT_NE(probe(), nullptr);
  edit(QStringLiteral("4711"));
  bool tableGone = false;
  dialogs.modals.push_back([&](QDialog& d) {
    tableGone = probe() == nullptr;
    EXPECT_EQ(d.objectName(), QStringLiteral("frmConnect"));
  });
  moveTo(kConnectNode);
  press(Qt::Key_Space);
  EXPECT_TRUE(tableGone);
  EXPECT_EQ(stored(file), QStringLiteral("4711"));
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.executed, QStringList{QStringLiteral("frmConnect")});
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(SelectedNode, kConnectNode);
  // The modal transfer leaves no window open and no node lit.
  EXPECT_EQ(highlightedCount(), 0);
}

// Only Enter and Space open: other keys keep their work in the tree (a letter moves to the
// node it begins, a modified Enter opens nothing), and a held-down key opens once.
TEST_F(TreeKeysTest, OtherKeysAndRepeatsOpenNothing) {
  moveTo(kExtensionNode);
  // The letter moves the current node by type-ahead: "3" goes from node 2 to node 4, whose caption
  // begins with "3 - Port Config".
  press(Qt::Key_3);  // "3 - Port Config"
  EXPECT_EQ(main->nodeNumber(main->tvCommand->currentItem()), 4);
  // Return with Ctrl and Space with Shift open nothing, so no form and no highlight follow.
  press(Qt::Key_Return, Qt::ControlModifier);
  press(Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(highlightedCount(), 0);

  moveTo(kBossNode);
  press(Qt::Key_Return);
  ASSERT_NE(probe(), nullptr);
  edit(QStringLiteral("12"));
  moveTo(kExtensionNode);
  // The final argument marks the event as auto-repeated. Such a Return must neither open Setup
  // Number nor save Boss's edit.
  QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(main->tvCommand, &held);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmBoss"));
  EXPECT_EQ(ProbeForm::saves, 0);
}
