#pragma once
// The transfer core shared by the transfer windows (configuration, billing, mini-bar): the
// working copy of the connection settings, the window's serial port and socket with their
// receive routing, BeginTransfer / EndTransfer, the opening of the link for the five
// connection types (serial, modem call, LAN to Serial, LAN, Server), the login, phase 2 up to
// the version gate and the ping. What runs after the gate is the window's: it hands a
// continuation to OpenLink and a handover to Phase2.
//
//   core.BeginTransfer();                       // after the confirmation
//   view.setLog(banner);
//   core.OpenLink([&] { core.Phase2([&](int version) { ...the work...; return stillRunning; }); });
//
// Every wait goes through the clock seam; closing the window calls abortTransfer() first, so
// every wait ends at once.

#include "link/ConnectSettings.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTimer;
class QWidget;

namespace platform {
class SerialLink;
class TcpLink;
}  // namespace platform

namespace pbxlink {

class CommandLayer;
class LogSink;

// What the core needs of its window.
class TransferView {
 public:
  virtual ~TransferView() = default;
  // The progress log Text1: `text` goes after the whole text (a new line passes its CR LF).
  virtual void appendLog(const QString& text) = 0;
  // The transfer state on (hourglass, command buttons off, the arrows of the direction) and
  // off again (pointer, buttons on, arrows and elapsed clock stopped, activity label empty).
  virtual void showTransferState(bool receiving) = 0;
  virtual void showIdleState() = 0;
  virtual void startArrows(bool receiving) = 0;
  virtual void startElapsedClock() = 0;
  virtual void stopElapsedClock() = 0;
  virtual void resetTimeLabel() = 0;
  virtual void setProgressRange(int minimum, int maximum) = 0;
  virtual void setProgress(int value) = 0;
  // The whole window off while the login dialog is open.
  virtual void setWindowEnabled(bool enabled) = 0;
  virtual QWidget* dialogParent() = 0;
};

class TransferCore : public QObject {
  Q_OBJECT
 public:
  // Bounded wait for a TCP connection (program milliseconds).
  static constexpr int kConnectWaitMs = 15000;
  // Seconds the modem watcher waits for a result of the dial command.
  static constexpr int kDialTicks = 90;

  TransferCore(const QString& formName, TransferView& view, QObject* parent = nullptr);
  ~TransferCore() override;

  // Replaces the port and the socket (tests); the core owns them. Default: the Qt ones.
  void setLinks(std::unique_ptr<platform::SerialLink> serial, std::unique_ptr<platform::TcpLink> socket);
  platform::SerialLink& serial() { return *serial_; }
  platform::TcpLink& socket() { return *socket_; }

  // Lists the window in the registry of transfer windows with its port, socket, fields, log
  // and "send.log"; withdraw() takes it out again.
  void attach(LogSink* sendLog, std::function<void(const QString&)> appendText1,
              std::function<void(const QString&)> setText1);
  void withdraw();

  // Reads the settings of the open configuration file into the working copy (and the link
  // values); returns the summary through settings().show1..3.
  void LoadConnectSetting();
  const ConnectSettings& settings() const { return settings_; }
  int connectionType() const { return settings_.ConnectionType; }
  quint8 exchangeId() const { return static_cast<quint8>(settings_.PbxID); }
  quint8 cardId() const { return static_cast<quint8>(settings_.CardID); }
  CommandLayer& layer() const;

  void BeginTransfer();
  // Idempotent: closes the port and the socket, stops the poll and the watcher, gives the
  // window back.
  void EndTransfer();
  bool transferRunning() const { return running_; }

  // Opens the link of the connection type for PendingCommand; `continuation` (the command's
  // phase 2) runs once the link is up, on a modem link from the watcher after CONNECT.
  void OpenLink(std::function<void()> continuation);
  // Phase 2 of PendingCommand: modem probe, set mode, login, version, gate; `handover` gets a
  // served version. "Load" and the single-table words leave the end of the transfer to their
  // work; "Write" ends it when the handover returns false, and leaves it to the work that still
  // runs (on its own timer) when the handover returns true. A Load runs `prepareLoad` in its
  // preparation, before set mode; a std::exception it throws ends the transfer on the
  // run-time error path.
  void Phase2(const std::function<bool(int version)>& handover, const std::function<void()>& prepareLoad = {});
  // The temporary output file of get-all, deleted by a Load before it starts.
  void setOutputConfigPath(const QString& path) { outputConfigPath_ = path; }

  // The ping of the cmdIdle button.
  void Ping();

  // Pieces of phase 2 for windows with a phase 2 of their own.
  bool probeModem();
  bool login();
  void HangUpModem();
  void closeSerialPort();
  // A modem line is hung up (DTR and RTS off, "ATH0") by every end of a transfer and by the
  // close, not only by the paths that say so.
  void setHangUpOnEveryEnd(bool on) { hangUpOnEveryEnd_ = on; }

  // The window closes: ends every wait, stops the watcher and the poll; while the serial port
  // is open the exchange gets idle and normal mode (once); then everything is closed.
  void closeHandler();

  // The modem watcher's tick (public for the window's timer and for tests).
  void tmrchkModem_Timer();
  // Serial input drained into the data-link receiver.
  void ReadComInput();

 private:
  // The variants of the opening: Load, Write (send-all), the PBX link table and new address
  // sends, the mini-bar send; the billing send and the mini-bar get of their own windows.
  enum class Opening { Load, Write, Single, MiniBar, Billing, MiniBarLoad };
  Opening openingFor(const QString& word) const;
  void establishForBilling();
  bool billingWindow() const;

  void Timer1_Timer();
  bool openSerial(int port, const QString& speed);
  bool connectSocket();
  void openSerialType(Opening how);
  void openModem(Opening how);
  void openTcp(Opening how);
  void establishAndProbe(Opening how, bool startClock);
  void continueAfterConnect();
  void refuse(const QString& message);
  void runtimeFailure(const QString& description);
  void ending();
  void log(const QString& text);
  bool aborted() const;

  QString formName_;
  TransferView& view_;
  ConnectSettings settings_;
  std::unique_ptr<platform::SerialLink> serial_;
  std::unique_ptr<platform::TcpLink> socket_;
  QTimer* timer1_ = nullptr;
  QTimer* modemWatch_ = nullptr;
  std::function<void()> continuation_;
  LogSink* sendLog_ = nullptr;
  std::function<void(const QString&)> appendText1_;
  std::function<void(const QString&)> setText1_;
  bool attached_ = false;
  bool running_ = false;
  bool hangUpOnEveryEnd_ = false;
  qint32 DialTicks = 0;
  QString outputConfigPath_;
};

// "WriteR", "WriteM" and "WriteIP": the commands that send one table on its own.
bool isSingleTableWord(const QString& word);

// Version texts: "##0.00" (Load) and "#,###.00" (the others), "." as the separator.
QString formatVersionLoad(int version);
QString formatVersion(int version);

}  // namespace pbxlink
