#pragma once
// The About box: the program's title and its version history, newest version first. It takes
// part in the one-window-at-a-time rule of the command tree under the form name "frmAbout".

#include <QString>

#include "shell/ChildForm.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmAbout : public ChildForm {
  Q_OBJECT

 public:
  explicit frmAbout(QWidget* parent = nullptr);

  // Registers the window under its form name.
  static void registerWindow();

  // The whole history text, lines separated by CR LF.
  static QString HistoryText();

  void cmdCancel_Click();

  QLabel* picIcon = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QPlainTextEdit* Text1 = nullptr;
  QPushButton* cmdCancel = nullptr;

 protected:
  void Form_Load() override;
};
