#pragma once
// frmMiniBarCon ("Transfer Mini Bar"): gets the exchange's 512 mini-bar items into section
// "MiniBar" of the open configuration file ("&Load Data") and sends them ("Send &Data"). The
// command "30 - Transfer Mini Bar" runs it modal under the form name "frmMiniBarCon". The link
// work is the shared transfer core's; the get and the send are in minibar::.

#include "link/TransferForm.h"

class QGroupBox;

class frmMiniBarCon : public TransferForm {
  Q_OBJECT

 public:
  explicit frmMiniBarCon(QWidget* parent = nullptr);

  // Registers the window under its form name (shell::registerWindow).
  static void registerWindow();

  void cmdLoad_Click();
  void cmdWrite_Click();

  // Result of the last get or send.
  bool LastResult = false;

  QGroupBox* Frame2 = nullptr;
  QGroupBox* Frame4 = nullptr;
  QPushButton* cmdSetting = nullptr;
  QPushButton* cmdIdle = nullptr;
  QPushButton* cmdLoad = nullptr;
  QPushButton* cmdWrite = nullptr;
  QPushButton* cmdCancel = nullptr;

 protected:
  void Form_Load() override;
  QList<QPushButton*> commandButtons() const override;
};
