/*
 * Implements the system-window fixture helpers. Setup registers the real table windows and opens
 * an empty configuration file. The helpers drive controls the way a user would, and each ends by
 * pumping events, so the window's slots have run before the test checks anything. The two static
 * comparers turn two states of the file into readable change lists for assertions. openRow,
 * closeThroughShell and cancel all act through the shell's current form.
 */
#include "SysWindowFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>

#include "FullFixture.h"
#include "shell/Globals.h"
#include "shell/ShellOps.h"
#include "shell/WindowRegistry.h"
#include "tables/TableWindows.h"

namespace syswin {

// Every test starts from an empty configuration file; tests that need content call useFile again.
void SysWindowTest::SetUp() {
  WindowTest::SetUp();
  tables::registerTableWindows();  // the real windows, "frmBoss" too
  useFile({});
}

// The fixture is written into a temporary folder that is deleted when this method returns, so the
// file at f.path is only there while useFixture runs.
void SysWindowTest::useFullFixture(quint32 seed) {
  QTemporaryDir source;
  const fixture::FullFixture f = fixture::WriteFullFixture(source.filePath(QStringLiteral("full.tov")), seed);
  ASSERT_TRUE(f.written);
  useFixture(f.path);
}

// Sections and keys from both sides are merged, de-duplicated and sorted, so the output follows
// section then key order. A missing key compares as "(none)", e.g. Mon=0700 before and Mon=0830
// after gives "SystemConfig/Mon: 0700 -> 0830".
QStringList SysWindowTest::changes(const QMap<QString, QMap<QString, QString>>& before,
                                   const QMap<QString, QMap<QString, QString>>& after) {
  QStringList out;
  const QString none = QStringLiteral("(none)");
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

// Lines are compared as sets split on CRLF, so a moved or repeated line is not reported. An edited
// key shows as a pair, e.g. "-Mon=0700|1800" and "+Mon=0830|1800".
QStringList SysWindowTest::diff(const QByteArray& before, const QByteArray& after) {
  const QStringList a = QString::fromLatin1(before).split(QStringLiteral("\r\n"));
  const QStringList b = QString::fromLatin1(after).split(QStringLiteral("\r\n"));
  QStringList out;
  for (const QString& line : a)
    if (!b.contains(line)) out << QLatin1Char('-') + line;
  for (const QString& line : b)
    if (!a.contains(line)) out << QLatin1Char('+') + line;
  return out;
}

// Tree nodes are one past the row number, so row 21 is node 22. The result is null when the
// shell's current form is not an EditorForm.
EditorForm* SysWindowTest::openRow(int row) {
  clickNode(row + 1);
  return qobject_cast<EditorForm*>(live(CurrentForm));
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

// Check boxes and option buttons are clicked 6 pixels from the left at mid-height, on the box
// itself, rather than at the widget's centre.
void SysWindowTest::click(QWidget* button) {
  const bool box = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
  QTest::mouseClick(button, Qt::LeftButton, {}, box ? QPoint(6, button->height() / 2) : QPoint());
  QCoreApplication::processEvents();
}

// setCurrentIndex never emits activated, which Qt raises only for a user's choice, so it is
// emitted by hand to run the slots a real choice would.
void SysWindowTest::choose(QComboBox* list, int index) {
  list->setCurrentIndex(index);
  Q_EMIT list->activated(index);
  QCoreApplication::processEvents();
}

void SysWindowTest::closeThroughShell() {
  CloseForm(CurrentForm);
  pumpDeletes();
}

// A save question comes only when DataChanged is set, so the answer is queued only then.
void SysWindowTest::cancel(int answer) {
  auto* form = qobject_cast<EditorForm*>(live(CurrentForm));
  ASSERT_NE(form, nullptr);
  if (DataChanged) dialogs.answers.push_back(answer);
  click(form->cmdCancel);
  pumpDeletes();
}

// The parent is grabbed when there is one, so the picture includes the frame. A failed save counts
// as a non-fatal failure.
void SysWindowTest::snapshot(QWidget* window, const QString& name) {
  const QString folder = QStringLiteral(TRELLIUM_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
  EXPECT_TRUE(frame->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

}  // namespace syswin
