#pragma once
// frmConnect ("Transfer Config"): the configuration transfer window. Load fetches the whole
// configuration from the exchange, Write sends it, Ping tests the link, Setting edits the
// connection settings. The link work is the shared transfer core's (link/TransferCore); this
// window turns clicks into its calls, shows the progress and hands the transfer over to the
// whole-configuration sequences, or to the send of one table (PBX link table, new address,
// mini-bar items), once the exchange's version is known.

#include "link/SendLogFile.h"
#include "link/TransferCore.h"
#include "shell/ModalForm.h"
#include "transfer/TransferHost.h"

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class frmConnect : public ModalForm, public transfer::TransferHost, public pbxlink::TransferView {
  Q_OBJECT

 public:
  explicit frmConnect(QWidget* parent = nullptr);
  ~frmConnect() override;

  // Registers the window under its form name (shell::registerWindow).
  static void registerWindow();

  void cmdLoad_Click();
  void cmdWrite_Click();
  void cmdSetting_Click();
  void cmdCancel_Click();
  void cmdIdle_Click();
  void cmdSendRoute_Click();
  void cmdSendMiniBar_Click();
  void cmdSendIP_Click();
  void WatchTraceWord(int keyAscii);
  void ResetTimeLabel();
  void tmrCntSend_Timer();
  void tmrRunPic_Timer();
  void tmrRunPic2_Timer();

  pbxlink::TransferCore& core() { return core_; }
  // The log exactly as written (line ends CR LF).
  const QString& logText() const { return log_; }
  QString sendLogPath() const { return sendLog_.path(); }

  // What runs once a served version is read: by default get-all for "Load", send-all for
  // "Write" and the table's send for the single-table words. Tests of the link opening put a
  // recorder here.
  using Handover = std::function<void(transfer::TransferHost& host, const QString& word, int version)>;
  void setHandover(Handover handover) { handover_ = std::move(handover); }

  void done(int result) override;

  // TransferHost.
  void appendLog(const QString& text) override;
  void setProgressRange(int minimum, int maximum) override;
  void setProgress(int value) override;
  int connectionType() const override { return core_.connectionType(); }
  quint8 exchangeId() const override { return core_.exchangeId(); }
  quint8 cardId() const override { return core_.cardId(); }
  const pbxlink::ConnectSettings& connectionSettings() const override { return core_.settings(); }
  void endTransfer() override;
  void stopElapsedClock() override;
  void hangUpModem() override;
  void closeSerialPort() override { core_.closeSerialPort(); }
  QWidget* dialogParent() override { return this; }

  // TransferView.
  void showTransferState(bool receiving) override;
  void showIdleState() override;
  void startArrows(bool receiving) override;
  void startElapsedClock() override;
  void resetTimeLabel() override { ResetTimeLabel(); }
  void setWindowEnabled(bool enabled) override { setEnabled(enabled); }

  QPushButton* cmdLoad = nullptr;
  QPushButton* cmdWrite = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdSetting = nullptr;
  QPushButton* cmdIdle = nullptr;
  QPushButton* cmdSendRoute = nullptr;
  QPushButton* cmdSendIP = nullptr;
  QPushButton* cmdSendMiniBar = nullptr;
  QPlainTextEdit* Text1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* lblTime = nullptr;
  QLabel* lblShow1 = nullptr;
  QLabel* lblShow2 = nullptr;
  QLabel* lblShow3 = nullptr;
  QLabel* lblRunpic = nullptr;
  QTimer* tmrRunPic = nullptr;
  QTimer* tmrRunPic2 = nullptr;
  QTimer* tmrCntSend = nullptr;

 protected:
  void Form_Load() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void runCommand(const QString& word);
  void runSingleSend(const QString& word, const QString& question, const QString& what);
  void phase2();
  void setLog(const QString& text);
  void LoadConnectSetting();
  void advanceArrows(const QString& cycle0, int seq);

  bool loaded_ = false;
  pbxlink::TransferCore core_;
  pbxlink::SendLogFile sendLog_;
  Handover handover_;
  QString log_;
  QString TraceKeys;
  int TraceKeyCount = 0;
  int ElapsedHours = 0;
  int ElapsedMinutes = 0;
  int ElapsedSeconds = 0;
  int ArrowSeq = 0;
  QString OutputConfigPath;
  int depth_ = 0;       // command procedures running (nested event loops included)
  bool closing_ = false;
};
