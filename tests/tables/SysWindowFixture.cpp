/*
 * Drives the main shell window the way a user would, for the table window tests. SetUp copies the
 * system file into a fresh program folder, registers the table windows, clears the recent-file
 * list, shows the main form and opens a starting file. TearDown destroys the form before it clears
 * the program folder and the profile cache. useFile and useFullFixture close any open file, write
 * a new one, queue its path in dialogs.files and trigger the Open menu, then assert that
 * ConfigFilePath names it. Each input helper ends with processEvents so the slots the input set
 * off have run before the test checks the state.
 */
#include "SysWindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTreeWidget>

#include "FullFixture.h"
#include "platform/Dialogs.h"
#include "platform/ProfileFile.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/ShellOps.h"
#include "shell/SystemFile.h"
#include "shell/WindowRegistry.h"
#include "tables/TableWindows.h"

namespace syswin {

void SysWindowTest::SetUp() {
  ASSERT_TRUE(dir.isValid());
  programFolder = dir.filePath(QStringLiteral("program"));
  QDir().mkpath(programFolder);
  // QFile::copy never overwrites, so this succeeds only because each test gets a new temporary
  // directory.
  ASSERT_TRUE(QFile::copy(QStringLiteral(TRELLIUM_SOURCE_DIR "/data/system.qxr"),
                          programFolder + QStringLiteral("/system.qxr")));
  SetProgramFolder(programFolder);
  tables::registerTableWindows();
  // Removing the Recent Files group means no test starts with files a previous test remembered.
  QSettings(QStringLiteral("Trelcfg"), QString()).remove(QStringLiteral("Recent Files"));
  InitGlobals();
  main = new MDIForm1;
  main->show();
  QCoreApplication::processEvents();
  file = dir.filePath(QStringLiteral("site.tov"));
  // Every test begins with a file open that holds only the check section useFile writes.
  useFile({});
}

void SysWindowTest::TearDown() {
  delete main;
  // Objects queued by deleteLater are destroyed here, because processEvents alone does not deliver
  // DeferredDelete events at this loop level.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  SetProgramFolder(QString());
  platform::ProfileFile::dropCache();
}

void SysWindowTest::useFile(const QStringList& lines) {
  // An empty ConfigFilePath means no file is open, so Close is triggered only when there is
  // something to close.
  if (!ConfigFilePath.isEmpty()) {
    main->findChild<QAction*>(QStringLiteral("mnu_close"))->trigger();
    QCoreApplication::processEvents();
  }
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("[Chk_Tovrin]\r\nChk=TOVRIN\r\n");
  // Each line is written as Latin-1 and ends in CRLF. For example, {"[BOSS]", "01=001|002"} yields
  // the check section followed by those two lines.
  for (const QString& line : lines) f.write(line.toLatin1() + "\r\n");
  f.close();
  dialogs.files.push_back(file);
  main->findChild<QAction*>(QStringLiteral("mnu_open"))->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(ConfigFilePath, file);
}

void SysWindowTest::useFullFixture(quint32 seed) {
  if (!ConfigFilePath.isEmpty()) {
    main->findChild<QAction*>(QStringLiteral("mnu_close"))->trigger();
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(fixture::WriteFullFixture(file, seed).written);
  dialogs.files.push_back(file);
  main->findChild<QAction*>(QStringLiteral("mnu_open"))->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(ConfigFilePath, file);
}

QStringList SysWindowTest::changes(const QMap<QString, QMap<QString, QString>>& before,
                                   const QMap<QString, QMap<QString, QString>>& after) {
  QStringList out;
  const QString none = QStringLiteral("(none)");
  // The union of section and key names is sorted, and a key missing on one side reads as "(none)".
  // For example, adding Assign/005=x gives "Assign/005: (none) -> x".
  QStringList sections = before.keys() + after.keys();
  sections.removeDuplicates();
  sections.sort();
  for (const QString& section : sections) {
    const QMap<QString, QString> a = before.value(section), b = after.value(section);
    QStringList keys = a.keys() + b.keys();
    keys.removeDuplicates();
    keys.sort();
    for (const QString& key : keys)
      if (a.value(key, none) != b.value(key, none))
        out << QStringLiteral("%1/%2: %3 -> %4").arg(section, key, a.value(key, none), b.value(key, none));
  }
  return out;
}

EditorForm* SysWindowTest::openRow(int row) {
  QTreeWidgetItem* item = main->node(row + 1);
  EXPECT_NE(item, nullptr) << row;
  if (!item) return nullptr;
  // The item is scrolled into view first, so that the centre of its visual rectangle falls inside
  // the viewport that receives the click.
  main->tvCommand->scrollToItem(item);
  QTest::mouseClick(main->tvCommand->viewport(), Qt::LeftButton, {}, main->tvCommand->visualItemRect(item).center());
  QCoreApplication::processEvents();
  return qobject_cast<EditorForm*>(shell::liveWindow(CurrentForm));
}

void SysWindowTest::type(QLineEdit* box, const QString& keys) {
  box->setFocus();
  QTest::keyClicks(box, keys);
  QCoreApplication::processEvents();
}

void SysWindowTest::press(QWidget* w, Qt::Key key) {
  w->setFocus();
  QTest::keyClick(w, key);
  QCoreApplication::processEvents();
}

void SysWindowTest::click(QWidget* button) {
  // A check box or option button takes a click on its box, whatever room it is given.
  const bool box = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
  // With the box rule, a check box 20 pixels high is clicked at (6, 10). Other widgets get QTest's
  // default point, their centre.
  QTest::mouseClick(button, Qt::LeftButton, {}, box ? QPoint(6, button->height() / 2) : QPoint());
  QCoreApplication::processEvents();
}

void SysWindowTest::choose(QComboBox* list, int index) {
  list->setCurrentIndex(index);
  // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the handlers
  // that react to a user's pick.
  Q_EMIT list->activated(index);
  QCoreApplication::processEvents();
}

void SysWindowTest::closeThroughShell() {
  CloseForm(CurrentForm);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

void SysWindowTest::cancel(int answer) {
  auto* form = qobject_cast<EditorForm*>(shell::liveWindow(CurrentForm));
  ASSERT_NE(form, nullptr);
  // An answer is queued only while DataChanged is set, so that nothing is left in dialogs.answers
  // when no change is pending.
  if (DataChanged) dialogs.answers.push_back(answer);
  click(form->cmdCancel);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

QString SysWindowTest::read(const QString& section, const QString& key) const { return ReadKey(file, section, key); }

QByteArray SysWindowTest::fileBytes() const {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList SysWindowTest::diff(const QByteArray& before, const QByteArray& after) {
  // Lines are compared as sets, so a line that only moved, or a repeated line, shows no change.
  // For example, "A\r\nB" against "B\r\nC" gives -A and +C.
  const QStringList a = QString::fromLatin1(before).split(QStringLiteral("\r\n"));
  const QStringList b = QString::fromLatin1(after).split(QStringLiteral("\r\n"));
  QStringList out;
  for (const QString& line : a)
    if (!b.contains(line)) out << QLatin1Char('-') + line;
  for (const QString& line : b)
    if (!a.contains(line)) out << QLatin1Char('+') + line;
  return out;
}

void SysWindowTest::snapshot(QWidget* window, const QString& name) {
  const QString folder = QStringLiteral(TRELLIUM_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  // The parent is grabbed when there is one, so the picture takes in the frame around the window.
  QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
  EXPECT_TRUE(frame->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

}  // namespace syswin
