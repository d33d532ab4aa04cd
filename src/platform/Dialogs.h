#pragma once
// Message boxes, file dialogs, the folder picker and modal windows go through one service, so
// the program shows real dialogs and the tests answer them from a script and see every box.

#include <QString>

class QDialog;
class QWidget;

namespace platform {

// Style numbers of a message box: one button set plus one icon, added together.
enum MsgStyle : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbYesNo = 4,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
};

// Answers of a message box.
enum MsgResult : int { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

inline constexpr const char* kAppTitle = "Trellium";

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Shows a modal message box and returns the answer (vbOK, vbCancel, vbYes or vbNo).
  virtual int MsgBox(const QString& text, int style = vbOKOnly,
                     const QString& title = QString::fromLatin1(kAppTitle)) = 0;

  // File dialogs: the chosen path, or "" when the user cancels. `filter` uses the
  // "Description (*.ext)|*.ext" form of the configuration files.
  virtual QString openFileName(QWidget* parent, const QString& title, const QString& startPath,
                               const QString& filter) = 0;
  virtual QString saveFileName(QWidget* parent, const QString& title, const QString& startPath,
                               const QString& filter) = 0;

  // Folder picker: an existing folder, or "" when cancelled.
  virtual QString browseFolder(QWidget* parent, const QString& startFolder,
                               const QString& title) = 0;

  // Runs a modal window and returns its result (QDialog::Accepted or Rejected).
  virtual int exec(QDialog& dialog) = 0;

  // The service in use. Without one installed, the Qt dialogs are used.
  static Dialogs& get();
  // Installs `dialogs` (not owned); nullptr restores the Qt dialogs.
  static void set(Dialogs* dialogs);
};

// Shortcut for the common case.
inline int MsgBox(const QString& text, int style = vbOKOnly,
                  const QString& title = QString::fromLatin1(kAppTitle)) {
  return Dialogs::get().MsgBox(text, style, title);
}

// Turns "Desc (*.a)|*.a|Other (*.b)|*.b" into Qt's "Desc (*.a);;Other (*.b)".
QString qtFilter(const QString& filter);

}  // namespace platform
