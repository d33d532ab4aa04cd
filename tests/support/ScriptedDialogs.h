#pragma once
// A scripted stand-in for platform::Dialogs: records every message box and answers boxes, file
// dialogs, folder pickers and modal windows from queues a test fills beforehand.
//
//   ScriptedDialogs dialogs;                 // installs itself; the destructor uninstalls it
//   dialogs.answers.push_back(platform::vbYes);          // the next Yes/No box says Yes
//   dialogs.files.push_back("/tmp/x/a.tov");             // the next file dialog picks a.tov
//   dialogs.modals.push_back([](QDialog& d) {            // the next modal window
//     QTest::mouseClick(d.findChild<QPushButton*>("Command1"), Qt::LeftButton);
//   });
//   ... run the code ...
//   EXPECT_EQ(dialogs.boxes.at(0).text, "File not found or File not correct.");
//
// Message boxes: each is recorded in `boxes` (text, style, title) and takes the front of
// `answers`. With `answers` empty an OK-only box answers vbOK; any other box counts as a
// test failure (an unexpected question) and answers vbNo (Yes/No) or vbCancel (OK/Cancel).
//
// File dialogs and the folder picker: each is recorded in `fileAsks` and takes the front of
// `files` (or `folders`); "" means the user cancelled. An empty queue is a test failure and
// answers "".
//
// Modal windows: exec() shows the dialog (its load runs), hands it to the front of `modals`
// and returns the dialog's result. The handler drives it by object name; when the handler
// leaves it open, it is closed with reject(). With `modals` empty the dialog is only shown
// and closed again (rejected), and the form is recorded in `executed` either way.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "platform/Dialogs.h"

class ScriptedDialogs : public platform::Dialogs {
 public:
  struct Box {
    QString text;
    int style;
    QString title;
  };
  struct FileAsk {
    QString kind;  // "open", "save" or "folder"
    QString title;
    QString startPath;
    QString filter;
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;

  std::vector<Box> boxes;
  std::deque<int> answers;
  std::vector<FileAsk> fileAsks;
  std::deque<QString> files;
  std::deque<QString> folders;
  std::deque<std::function<void(QDialog&)>> modals;
  QStringList executed;  // objectName of every dialog run modal

  // The texts of the boxes shown so far.
  QStringList texts() const;

  int MsgBox(const QString& text, int style, const QString& title) override;
  QString openFileName(QWidget* parent, const QString& title, const QString& startPath,
                       const QString& filter) override;
  QString saveFileName(QWidget* parent, const QString& title, const QString& startPath,
                       const QString& filter) override;
  QString browseFolder(QWidget* parent, const QString& startFolder, const QString& title) override;
  int exec(QDialog& dialog) override;
};
