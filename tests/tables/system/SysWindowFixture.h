#pragma once
// The system windows under test, on the window fixture (the shell, the shipped system file,
// scripted dialogs, a configuration file opened through File/Open): windows are opened by
// clicking their row of the command tree and driven through their controls by object name.

#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include "WindowFixture.h"

namespace syswin {

class SysWindowTest : public WindowTest {
 protected:
  void SetUp() override;

  // Makes the open file the full-size configuration of `seed` (every table at its capacity).
  void useFullFixture(quint32 seed = 7);
  // Every key whose value differs between two states of the file: "section/key: old -> new"
  // ("(none)" for a key that is missing on one side).
  static QStringList changes(const QMap<QString, QMap<QString, QString>>& before,
                             const QMap<QString, QMap<QString, QString>>& after);
  // Lines of the file that differ between two states ("+" added, "-" removed), in order.
  static QStringList diff(const QByteArray& before, const QByteArray& after);

  // Clicks row `row` of the command tree ("21 - System Configuration" is 21) and returns the
  // window it opened.
  EditorForm* openRow(int row);
  template <class W>
  W* open(int row) {
    return qobject_cast<W*>(openRow(row));
  }

  // Types `keys` into a box, character by character (focus first).
  void type(QLineEdit* box, const QString& keys);
  void press(QWidget* w, Qt::Key key);
  // Clicks a button (a check box or option button on its box).
  void click(QWidget* button);
  // Chooses item `index` of a list the way a user does (activated).
  void choose(QComboBox* list, int index);
  // Closes the window through the shell, as another command of the tree would: it is saved
  // without a question when it holds edits.
  void closeThroughShell();
  // Cancel, answering the save question (when one comes) with `answer`.
  void cancel(int answer);

  QString read(const QString& section, const QString& key) const { return readKey(section, key); }
  // Saves a picture of the window (with its frame) into the build's screenshots folder.
  void snapshot(QWidget* window, const QString& name);
};

}  // namespace syswin
