/*
 * Installs itself as the platform's dialogs for its lifetime. Each override records the request
 * before answering from the front of a queue, so a test sees the request even when the queue was
 * empty. One queue entry is used per call.
 */
#include "ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <gtest/gtest.h>

ScriptedDialogs::ScriptedDialogs() { platform::Dialogs::set(this); }

ScriptedDialogs::~ScriptedDialogs() { platform::Dialogs::set(nullptr); }

QStringList ScriptedDialogs::texts() const {
  QStringList out;
  for (const Box& b : boxes) out << b.text;
  return out;
}

// `answers` serves every box, OK-only boxes included, so a queued answer goes to whatever box
// comes next. `style & 0x7` selects the button set.
int ScriptedDialogs::MsgBox(const QString& text, int style, const QString& title) {
  boxes.push_back({text, style, title});
  if (!answers.empty()) {
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  switch (style & 0x7) {
    case platform::vbOKOnly:
      return platform::vbOK;
    case platform::vbYesNo:
      ADD_FAILURE() << "Unexpected question: " << text.toStdString();
      return platform::vbNo;
    default:
      ADD_FAILURE() << "Unexpected question: " << text.toStdString();
      return platform::vbCancel;
  }
}

namespace {
// On an empty queue, the failure names the dialog's kind and title.
QString take(std::deque<QString>& queue, const ScriptedDialogs::FileAsk& ask) {
  if (queue.empty()) {
    ADD_FAILURE() << "Unexpected " << ask.kind.toStdString() << " dialog: " << ask.title.toStdString();
    return {};
  }
  QString path = queue.front();
  queue.pop_front();
  return path;
}
}  // namespace

// Open and save dialogs share the `files` queue, in the order they are called.
QString ScriptedDialogs::openFileName(QWidget*, const QString& title, const QString& startPath,
                                      const QString& filter) {
  fileAsks.push_back({QStringLiteral("open"), title, startPath, filter});
  return take(files, fileAsks.back());
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& title, const QString& startPath,
                                      const QString& filter) {
  fileAsks.push_back({QStringLiteral("save"), title, startPath, filter});
  return take(files, fileAsks.back());
}

QString ScriptedDialogs::browseFolder(QWidget*, const QString& startFolder, const QString& title) {
  fileAsks.push_back({QStringLiteral("folder"), title, startFolder, QString()});
  return take(folders, fileAsks.back());
}

// The result is preset to Rejected, and processing events after show() lets the dialog load before
// the handler runs. The second pass lets the close take effect before result() is read.
int ScriptedDialogs::exec(QDialog& dialog) {
  executed << dialog.objectName();
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  QCoreApplication::processEvents();
  if (!modals.empty()) {
    auto handler = std::move(modals.front());
    modals.pop_front();
    handler(dialog);
  }
  if (dialog.isVisible()) dialog.reject();
  QCoreApplication::processEvents();
  return dialog.result();
}
