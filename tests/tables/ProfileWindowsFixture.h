#pragma once
// The main window with every window of the command tree, a configuration file opened through
// File/Open, and helpers to open a table window by its tree node, to find its controls by
// object name, and to keep a picture of it.

#include <QWidget>

#include "ProfileTablesFixture.h"
#include "ScriptedDialogs.h"

class MDIForm1;

namespace tablestest {

class ProfileWindowsTest : public ProfileTablesTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // Opens the configuration file written by writeFile through File/Open.
  void openFile();
  // Writes the full-size configuration of `seed` as the file.
  void writeFullFixture(quint32 seed = 7);
  // Clicks the command-tree node of table window row `row` ("3 - Port Config" is row 3) and
  // returns the window the shell opened.
  QWidget* openRow(int row);
  // The open window of a form name, as the shell sees it.
  QWidget* live(const QString& formName) const;
  // Saves a picture of the window as <build>/screenshots/<name>.png.
  static void picture(QWidget* window, const QString& name);

  template <class T>
  T* child(QWidget* window, const QString& name) const {
    T* found = window ? window->findChild<T*>(name) : nullptr;
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  // Mouse click on a push button, check box or option button by name.
  void click(QWidget* window, const QString& name);
  // Chooses the item with `text` of a drop-down list as the user does (keyboard).
  void choose(QWidget* window, const QString& listName, const QString& text);

  QTemporaryDir programDir;
  ScriptedDialogs dialogs;
  MDIForm1* main = nullptr;
};

}  // namespace tablestest
