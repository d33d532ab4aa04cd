/*
 * Sets up the shell for each test and gives the tests ways to drive it. SetUp builds a program
 * folder holding a copy of the shipped system file. It registers the windows of the tree, resets
 * the probe counters, the shell globals and the recent-files store, and shows a fresh main window.
 * The helpers act through that window: a path is queued in the scripted dialogs before File/Open
 * is triggered, tree nodes are clicked with the mouse, and the probe window is typed into and its
 * key read back from the file. TearDown deletes the window, runs its pending deletions and drops
 * the profile-file cache.
 */
#include "ShellFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "billing/frmBilling.h"
#include "billing/frmMiniBarCon.h"
#include "platform/ProfileFile.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/ShellOps.h"
#include "shell/SystemFile.h"
#include "shell/WindowRegistry.h"
#include "shell/frmAbout.h"
#include "tables/TableWindows.h"
#include "transfer/frmConnect.h"

ProbeForm::ProbeForm(QWidget* parent)
    : EditorForm(QStringLiteral("frmBoss"), QStringLiteral("Boss and Secretary"), EditorTraits{},
                 parent) {
  setObjectName(QStringLiteral("frmBoss"));
  txtValue = new QLineEdit(body());
  txtValue->setObjectName(QStringLiteral("txtValue"));
  (new QVBoxLayout(body()))->addWidget(txtValue);
  // Every text change marks the window changed, including the one setText makes in Load_File when
  // the stored value differs from the box.
  connect(txtValue, &QLineEdit::textChanged, this, [this] { markChanged(); });
}

void ProbeForm::Load_File() {
  // Reads from whatever ConfigFilePath names at load time, so the value follows the file the shell
  // has open.
  txtValue->setText(ReadKey(ConfigFilePath, QStringLiteral("BOSS"), QStringLiteral("01")));
}

// Writes first, then declines when told to, as a window that asks its "repeat" question after
// part of its tables is written.
bool ProbeForm::writeTables() {
  // Counted before the write and before the decline, so a declined save still counts as one call
  // and still leaves its value in the file.
  ++saves;
  WriteKey(ConfigFilePath, QStringLiteral("BOSS"), QStringLiteral("01"), txtValue->text());
  return !decline;
}

void ShellTest::SetUp() {
  ASSERT_TRUE(dir.isValid());
  programFolder = dir.filePath(QStringLiteral("program"));
  QDir().mkpath(programFolder);
  ASSERT_TRUE(QFile::copy(QStringLiteral(TRELLIUM_SOURCE_DIR "/data/system.qxr"),
                          programFolder + QStringLiteral("/system.qxr")));
  SetProgramFolder(programFolder);

  tables::registerTableWindows();
  frmMiniBarCon::registerWindow();
  frmConnect::registerWindow();
  frmBilling::registerWindow();
  frmAbout::registerWindow();
  // Registered after the table windows, under the form name the probe's constructor uses.
  shell::registerWindowClass<ProbeForm>(QStringLiteral("frmBoss"));
  // Both are static and outlive a test within one test program, so each test starts them over.
  ProbeForm::saves = 0;
  ProbeForm::decline = false;

  // Clears the "Recent Files" group of this settings store, so no test sees files another test
  // opened.
  QSettings(QStringLiteral("Trelcfg"), QString()).remove(QStringLiteral("Recent Files"));
  // InitGlobals runs first, and the flags and scripted answers below are set after it, so they
  // hold whatever InitGlobals leaves.
  InitGlobals();
  FormClosing = false;
  CompareMode = false;
  DialogValue.clear();
  MsgAnswer = QVariant();
  PendingCommand.clear();

  main = new MDIForm1;
  main->show();
  // Lets the shown window finish its show and layout events before a test acts on it.
  QCoreApplication::processEvents();
}

void ShellTest::TearDown() {
  delete main;
  // Windows removed with deleteLater are destroyed here, before the program folder is cleared and
  // before the next test's window exists.
  pumpDeletes();
  SetProgramFolder(QString());
  platform::ProfileFile::dropCache();
}

QString ShellTest::writeFile(const QString& name, const QStringList& lines) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Each line is converted to Latin-1 and ends in CR LF; characters outside Latin-1 become '?'.
  for (const QString& line : lines) f.write(line.toLatin1() + "\r\n");
  return path;
}

QString ShellTest::configFile(const QString& name) {
  return writeFile(name, {QStringLiteral("[Chk_Tovrin]"), QStringLiteral("Chk=TOVRIN")});
}

void ShellTest::openThroughMenu(const QString& path) {
  // The path is queued before the action fires, so it is ready when File/Open asks the scripted
  // dialogs for a file.
  dialogs.files.push_back(path);
  trigger(QStringLiteral("mnu_open"));
}

QTreeWidgetItem* ShellTest::node(int number) const { return main->node(number); }

bool ShellTest::highlighted(int number) const {
  return node(number)->background(0).color() == kNodeHighlight;
}

void ShellTest::clickNode(int number) {
  QTreeWidgetItem* item = node(number);
  ASSERT_NE(item, nullptr) << "node " << number;
  // Scrolling first keeps the item's rectangle inside the viewport, so the click at its centre
  // lands on it.
  main->tvCommand->scrollToItem(item);
  const QRect rect = main->tvCommand->visualItemRect(item);
  QTest::mouseClick(main->tvCommand->viewport(), Qt::LeftButton, {}, rect.center());
  QCoreApplication::processEvents();
}

void ShellTest::trigger(const QString& actionName) {
  auto* action = main->findChild<QAction*>(actionName);
  ASSERT_NE(action, nullptr) << actionName.toStdString();
  action->trigger();
  QCoreApplication::processEvents();
}

QWidget* ShellTest::live(const QString& formName) const { return shell::liveWindow(formName); }

ProbeForm* ShellTest::probe() const {
  return qobject_cast<ProbeForm*>(live(QStringLiteral("frmBoss")));
}

void ShellTest::edit(const QString& text) {
  ProbeForm* form = probe();
  ASSERT_NE(form, nullptr);
  // Clearing first means the typed text replaces the old value rather than adding to it.
  form->txtValue->clear();
  QTest::keyClicks(form->txtValue, text);
}

QString ShellTest::stored(const QString& path) const {
  return ReadKey(path, QStringLiteral("BOSS"), QStringLiteral("01"));
}

void ShellTest::pumpDeletes() {
  // processEvents alone does not run deleteLater requests posted at this loop level, so deferred
  // deletions are sent explicitly first.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}
