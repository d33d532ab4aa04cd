#pragma once
// The confirmation asked before a whole configuration is fetched from or sent to the exchange.
// The caller sets PendingCommand, runs the dialog modal (platform::Dialogs::exec) and goes on
// only when DialogValue is "Yes". For a send, the "Compare Byte" box chooses the verified send:
// Yes stores it in CompareMode and in key "compare" of section "Chk_Tovrin".

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class frmMsgBox : public QDialog {
  Q_OBJECT

 public:
  explicit frmMsgBox(QWidget* parent = nullptr);

  void Command1_Click();  // Yes
  void Command2_Click();  // No

  QLabel* Label1 = nullptr;
  QCheckBox* Check1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QLabel* Image1 = nullptr;
};
