#pragma once
// frmBilling ("Send Billing Files"): sends the billing table files of a folder to the exchange.
// The command "32 - Transfer File Billing" runs it modal under the form name "frmBilling". The
// folder is remembered in key "LastBil" of section "Chk_Tovrin". The link work is the shared
// transfer core's; the send itself is billing::SendBillingFiles.

#include "link/TransferForm.h"

class QGroupBox;
class QLineEdit;

class frmBilling : public TransferForm {
  Q_OBJECT

 public:
  explicit frmBilling(QWidget* parent = nullptr);

  // Registers the window under its form name (shell::registerWindow).
  static void registerWindow();

  void cmdWrite_Click();
  void cmdBrowse_Click();

  void done(int result) override;

  QString FolderPath;

  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame3 = nullptr;
  QGroupBox* Frame4 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* txtFolder = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QPushButton* cmdSetting = nullptr;
  QPushButton* cmdIdle = nullptr;
  QPushButton* cmdWrite = nullptr;
  QPushButton* cmdCancel = nullptr;

 protected:
  void Form_Load() override;
  QList<QPushButton*> commandButtons() const override;
  void showTransferState(bool receiving) override;
  void showIdleState() override;

 private:
  void loadSettings();
};
