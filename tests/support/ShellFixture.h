#pragma once
// The shell under test: a main window with every window of the tree registered, a program
// folder of its own holding the shipped system file, scripted dialogs, and a fresh recent-files
// store. A small table window ("frmBoss" replaced by ProbeForm) writes and reads one key, so
// the tests see what the shell saves and when.

#include <QLineEdit>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ScriptedDialogs.h"
#include "shell/EditorForm.h"

class MDIForm1;
class QTreeWidgetItem;

// A table window with one edit box, `txtValue`, stored in key "01" of section "BOSS".
class ProbeForm : public EditorForm {
  Q_OBJECT

 public:
  explicit ProbeForm(QWidget* parent = nullptr);

  QLineEdit* txtValue = nullptr;

  static inline int saves = 0;       // writeTables calls
  static inline bool decline = false;  // writeTables declines, as after a "repeat" question

 protected:
  void Load_File() override;
  bool writeTables() override;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file in the test folder with the given text (CR LF added to each line).
  QString writeFile(const QString& name, const QStringList& lines);
  // A valid configuration file in the test folder.
  QString configFile(const QString& name);
  // Opens `path` through File/Open.
  void openThroughMenu(const QString& path);
  // Clicks command-tree node `number` with the mouse (1 = root, row n = n + 1).
  void clickNode(int number);
  void trigger(const QString& actionName);
  QTreeWidgetItem* node(int number) const;
  bool highlighted(int number) const;
  // The open window of a form name, as the shell sees it.
  QWidget* live(const QString& formName) const;
  ProbeForm* probe() const;
  // Types into the probe window, which marks it changed.
  void edit(const QString& text);
  QString stored(const QString& path) const;  // key "01" of "BOSS"
  void pumpDeletes();

  QTemporaryDir dir;
  QString programFolder;
  ScriptedDialogs dialogs;
  MDIForm1* main = nullptr;
};
