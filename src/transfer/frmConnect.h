#pragma once
// frmConnect ("Transfer Config"): the configuration transfer window. Load fetches the whole
// configuration from the exchange, Write sends it, Ping tests the link, Setting edits the
// connection settings. The link work is the shared transfer core's (link/TransferCore); this
// window turns clicks into its calls, shows the progress and hands the transfer over to the
// whole-configuration sequences, or to the send of one table (PBX link table, new address,
// mini-bar items), once the exchange's version is known.

#include "link/TransferForm.h"
#include "transfer/TransferHost.h"

#include <functional>

class frmConnect : public TransferForm, public transfer::TransferHost {
  Q_OBJECT

 public:
  explicit frmConnect(QWidget* parent = nullptr);
  ~frmConnect() override;

  // Registers the window under its form name (shell::registerWindow).
  static void registerWindow();

  void cmdLoad_Click();
  void cmdWrite_Click();
  void cmdSendRoute_Click();
  void cmdSendMiniBar_Click();
  void cmdSendIP_Click();

  // What runs once a served version is read: by default get-all for "Load", send-all for
  // "Write" and the table's send for the single-table words. Tests of the link opening put a
  // recorder here.
  using Handover = std::function<void(transfer::TransferHost& host, const QString& word, int version)>;
  void setHandover(Handover handover) { handover_ = std::move(handover); }

  // TransferHost (the log, the progress and the clock are the window's, as for the core).
  void appendLog(const QString& text) override { TransferForm::appendLog(text); }
  void setProgressRange(int minimum, int maximum) override { TransferForm::setProgressRange(minimum, maximum); }
  void setProgress(int value) override { TransferForm::setProgress(value); }
  int connectionType() const override { return core_.connectionType(); }
  quint8 exchangeId() const override { return core_.exchangeId(); }
  quint8 cardId() const override { return core_.cardId(); }
  const pbxlink::ConnectSettings& connectionSettings() const override { return core_.settings(); }
  void endTransfer() override;
  void stopElapsedClock() override { TransferForm::stopElapsedClock(); }
  void hangUpModem() override;
  void closeSerialPort() override { core_.closeSerialPort(); }
  QWidget* dialogParent() override { return this; }

  QPushButton* cmdLoad = nullptr;
  QPushButton* cmdWrite = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdSetting = nullptr;
  QPushButton* cmdIdle = nullptr;
  QPushButton* cmdSendRoute = nullptr;
  QPushButton* cmdSendIP = nullptr;
  QPushButton* cmdSendMiniBar = nullptr;

 protected:
  void Form_Load() override;
  QList<QPushButton*> commandButtons() const override;
  void stopOwnWork() override;

 private:
  void runCommand(const QString& word);
  void runSingleSend(const QString& word, const QString& question, const QString& what);
  void phase2();

  Handover handover_;
  QString OutputConfigPath;
};
