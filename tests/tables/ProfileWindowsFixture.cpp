/*
 * Sets up the main window on top of the profile-tables fixture, so a test can drive real table
 * windows over the file that fixture writes. SetUp copies the shipped system file into a temporary
 * program folder, registers the windows and shows a fresh main window. openFile queues the file's
 * path in the scripted dialogs and triggers File/Open. openRow clicks a tree node and returns the
 * shell's current window, and the control helpers find widgets by object name and act as a user
 * would.
 */
#include "ProfileWindowsFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QTreeWidget>

#include "FullFixture.h"
#include "billing/frmBilling.h"
#include "billing/frmMiniBarCon.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/ShellOps.h"
#include "shell/SystemFile.h"
#include "shell/WindowRegistry.h"
#include "shell/frmAbout.h"
#include "tables/TableWindows.h"
#include "transfer/frmConnect.h"

namespace tablestest {

void ProfileWindowsTest::SetUp() {
  ASSERT_TRUE(programDir.isValid());
  ASSERT_TRUE(QFile::copy(QStringLiteral(TRELLIUM_SOURCE_DIR "/data/system.qxr"),
                          programDir.filePath(QStringLiteral("system.qxr"))));
  // The program folder must be set before any window registers or the main window reads the system
  // file.
  SetProgramFolder(programDir.path());
  tables::registerTableWindows();
  frmMiniBarCon::registerWindow();
  frmConnect::registerWindow();
  frmBilling::registerWindow();
  frmAbout::registerWindow();
  InitGlobals();
  FormClosing = false;
  main = new MDIForm1;
  main->show();
  QCoreApplication::processEvents();
}

void ProfileWindowsTest::TearDown() {
  delete main;
  // Runs the deletions the main window left pending before the program folder is cleared and the
  // base fixture tears down.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  SetProgramFolder(QString());
  ProfileTablesTest::TearDown();
}

void ProfileWindowsTest::openFile() {
  dialogs.files.push_back(path);
  main->findChild<QAction*>(QStringLiteral("mnu_open"))->trigger();
  QCoreApplication::processEvents();
  // Stops the test when File/Open did not take the file.
  ASSERT_EQ(ConfigFilePath, path);
}

void ProfileWindowsTest::writeFullFixture(quint32 seed) {
  ASSERT_TRUE(fixture::WriteFullFixture(path, seed).written);
}

QWidget* ProfileWindowsTest::openRow(int row) {
  // Node 1 is the root, so table row 3 is tree node 4.
  QTreeWidgetItem* item = main->node(row + 1);
  EXPECT_NE(item, nullptr) << "row " << row;
  if (!item) return nullptr;
  main->tvCommand->scrollToItem(item);
  const QRect rect = main->tvCommand->visualItemRect(item);
  QTest::mouseClick(main->tvCommand->viewport(), Qt::LeftButton, {}, rect.center());
  QCoreApplication::processEvents();
  return live(CurrentForm);
}

QWidget* ProfileWindowsTest::live(const QString& formName) const { return shell::liveWindow(formName); }

void ProfileWindowsTest::picture(QWidget* window, const QString& name) {
  const QString folder = QStringLiteral(TRELLIUM_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
  // Pending posted events are delivered before the grab, so the picture shows the window's latest
  // state.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(frame->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void ProfileWindowsTest::click(QWidget* window, const QString& name) {
  auto* button = child<QAbstractButton>(window, name);
  // A missing control has already failed the test through child, so there is nothing to click.
  if (!button) return;
  QTest::mouseClick(button, Qt::LeftButton);
  QCoreApplication::processEvents();
}

void ProfileWindowsTest::choose(QWidget* window, const QString& listName, const QString& text) {
  auto* box = child<QComboBox>(window, listName);
  if (!box) return;
  // The default flags of findText match exactly and case-sensitively.
  const int target = box->findText(text);
  ASSERT_GE(target, 0) << text.toStdString();
  box->setFocus();
  // Home, then Down to the item: each step is a choice of the user.
  QTest::keyClick(box, Qt::Key_Home);
  // Home selects item 0, and each Down selects the next item; a target of 2 is Home, Down, Down.
  for (int i = 0; i < target; ++i) QTest::keyClick(box, Qt::Key_Down);
  QCoreApplication::processEvents();
  // Confirms the key presses landed on the intended item.
  ASSERT_EQ(box->currentIndex(), target);
}

}  // namespace tablestest
