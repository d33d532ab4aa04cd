/*
 * Opens and closes the link of one transfer window and hands control on once the exchange answers.
 * It owns the serial and TCP links, opens the one the settings choose (serial port, modem dialled
 * with AT commands, or TCP, direct or through a LAN-to-serial converter), establishes and probes
 * the exchange where the serial link layer sits between, and then calls the continuation OpenLink
 * was given. Serial bytes are drained on the port's receive event and, for a serial connection, on
 * timer1_, which also polls the serial link layer; socket arrivals go to the socket receiver. A
 * modem opening returns after dialling and resumes from the one-second dial watch once DataLink
 * reports a result. attach registers the window with the link layers and runs again whenever the
 * links or settings change.
 */
#include "link/TransferCore.h"

#include "link/CommandLayer.h"
#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/LinkGlobals.h"
#include "link/ReceiveRouting.h"
#include "link/TransferState.h"
#include "link/TransferWindows.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SerialLink.h"
#include "platform/TcpLink.h"
#include "shell/Globals.h"
#include "shell/Utilities.h"

#include <QTimer>
#include <exception>

namespace pbxlink {
namespace clk = platform::clock;

namespace {
QString dots(int n) { return QString(n, QLatin1Char('.')); }
const QString kNoPbx = QStringLiteral("Cannot connect to PBX\r\nPlease checked your connection");
}  // namespace

TransferCore::TransferCore(const QString& formName, TransferView& view, QObject* parent)
    : QObject(parent), formName_(formName), view_(view) {
  timer1_ = new QTimer(this);
  timer1_->setTimerType(Qt::PreciseTimer);
  connect(timer1_, &QTimer::timeout, this, &TransferCore::Timer1_Timer);
  modemWatch_ = new QTimer(this);
  connect(modemWatch_, &QTimer::timeout, this, &TransferCore::tmrchkModem_Timer);
  // The links' signals are wired in setLinks, so links handed in later get the same wiring as
  // these.
  setLinks(std::make_unique<platform::QtSerialLink>(), std::make_unique<platform::QtTcpLink>());
}

TransferCore::~TransferCore() {
  // Unregistered first: the registered port holds raw pointers to the links closed below.
  withdraw();
  if (serial_) serial_->close();
  if (socket_) socket_->close();
}

// Replaces both links; the old ones are destroyed here, and their Qt connections with them.
void TransferCore::setLinks(std::unique_ptr<platform::SerialLink> serial, std::unique_ptr<platform::TcpLink> socket) {
  serial_ = std::move(serial);
  socket_ = std::move(socket);
  // The serial port's receive event and the socket's arrivals feed the link layers.
  connect(serial_.get(), &platform::SerialLink::readyRead, this, &TransferCore::ReadComInput);
  connect(socket_.get(), &platform::TcpLink::received, this,
          [this](const QByteArray& bytes) { socketReceiver().arrival(settings_.ConnectionType, bytes); });
  // The registered port points at the old links, so the window is registered again with the new
  // ones.
  if (attached_) attach(sendLog_, appendText1_, setText1_);
}

// The sink and both callbacks are kept so that setLinks and LoadConnectSetting can register again
// with the same ones; each registration takes the current link pointers and connection settings.
void TransferCore::attach(LogSink* sendLog, std::function<void(const QString&)> appendText1,
                          std::function<void(const QString&)> setText1) {
  sendLog_ = sendLog;
  appendText1_ = std::move(appendText1);
  setText1_ = std::move(setText1);
  attached_ = true;
  TransferPort port;
  port.formName = formName_;
  port.serial = serial_.get();
  port.socket = socket_.get();
  port.ConnectionType = settings_.ConnectionType;
  port.PbxID = settings_.PbxID;
  port.CardID = settings_.CardID;
  port.text1 = appendText1_;
  port.setText1 = setText1_;
  port.sendLog = sendLog_;
  windows::registerWindow(port);
}

void TransferCore::withdraw() {
  // Does nothing unless attached, so the destructor may call it after an explicit withdraw.
  if (!attached_) return;
  attached_ = false;
  windows::unregisterWindow(formName_);
}

void TransferCore::LoadConnectSetting() {
  settings_ = pbxlink::LoadConnectSetting(ConfigFilePath);
  // Registers again so the link layers see the new connection type, PbxID and CardID.
  if (attached_) attach(sendLog_, appendText1_, setText1_);
}

// Chosen anew at each call from the current connection type.
CommandLayer& TransferCore::layer() const { return commandLayerFor(settings_.ConnectionType); }

void TransferCore::log(const QString& text) { view_.appendLog(text); }

bool TransferCore::aborted() const { return clk::abortRequested(); }

void TransferCore::BeginTransfer() {
  clk::clearAbort();
  running_ = true;
  transfer().newTransfer();
  view_.showTransferState(PendingCommand == QStringLiteral("Load"));
  const int type = settings_.ConnectionType;
  // Only the connection types that go through the serial link layer need its poll; a direct LAN
  // link is driven by the socket's arrivals alone.
  if (type == Serial || type == Modem || type == LanToSerial) timer1_->start(clk::timerInterval(10));
}

void TransferCore::EndTransfer() {
  // Hangs up before the port is closed below, since HangUpModem sends its command only on an open
  // port.
  if (hangUpOnEveryEnd_ && settings_.ConnectionType == Modem && serial_->isOpen()) HangUpModem();
  if (serial_->isOpen()) serial_->close();
  view_.showIdleState();
  modemWatch_->stop();
  timer1_->stop();
  // Serial and Modem use no socket; every other type closes it.
  if (settings_.ConnectionType != Serial && settings_.ConnectionType != Modem) socket_->close();
  running_ = false;
}

void TransferCore::closeSerialPort() {
  if (serial_->isOpen()) serial_->close();
}

void TransferCore::ReadComInput() {
  // Every byte waiting, in order; a port that cannot be read ends the drain.
  for (int guard = 0; guard < 64 && serial_->isOpen() && serial_->bytesAvailable() > 0; ++guard) {
    const QByteArray bytes = serial_->readAll();
    if (bytes.isEmpty()) break;
    receiveSerialBytes(bytes);
  }
}

void TransferCore::Timer1_Timer() {
  // A plain serial connection is also drained on each tick, besides the receive event; every tick
  // then polls the serial link layer, for Modem and LanToSerial too.
  if (settings_.ConnectionType == Serial) ReadComInput();
  l3Serial().PollLink();
}

bool TransferCore::openSerial(int port, const QString& speed) {
  if (serial_->isOpen()) serial_->close();
  const QString device = serialDevice(port);
  // A port number with no device gives an empty name and fails without an open; a speed that is
  // not a number gives 0.
  return !device.isEmpty() && serial_->open(device, speed.toInt());
}

void TransferCore::refuse(const QString& message) {
  log(QStringLiteral("\r\nError : ") + message);
  platform::MsgBox(message, platform::vbCritical);
  EndTransfer();
}

void TransferCore::runtimeFailure(const QString& description) {
  // The Load command's error line has no space before the colon; the others have one.
  const bool load = PendingCommand == QStringLiteral("Load");
  view_.stopElapsedClock();
  log((load ? QStringLiteral("\r\nError: ") : QStringLiteral("\r\nError : ")) + description);
  platform::MsgBox(description, platform::vbCritical);
  EndTransfer();
}

bool isSingleTableWord(const QString& word) {
  return word == QStringLiteral("WriteR") || word == QStringLiteral("WriteM") || word == QStringLiteral("WriteIP");
}

bool TransferCore::billingWindow() const { return formName_ == windows::kBilling; }

// The billing window always gets Billing, whatever the word. For example "Load" from the mini-bar
// window gives MiniBarLoad, "WriteM" gives MiniBar because it is tested before isSingleTableWord
// (which also matches it), "WriteR" gives Single, and any word not listed gives Write.
TransferCore::Opening TransferCore::openingFor(const QString& word) const {
  if (billingWindow()) return Opening::Billing;
  if (word == QStringLiteral("Load")) return formName_ == windows::kMiniBar ? Opening::MiniBarLoad : Opening::Load;
  if (word == QStringLiteral("WriteM")) return Opening::MiniBar;
  if (isSingleTableWord(word)) return Opening::Single;
  return Opening::Write;
}

// The continuation runs only once the link is up; every failure path ends the transfer without it.
// Exceptions thrown while opening are reported by runtimeFailure.
void TransferCore::OpenLink(std::function<void()> continuation) {
  continuation_ = std::move(continuation);
  const Opening how = openingFor(PendingCommand);
  const bool load = how == Opening::Load || how == Opening::MiniBarLoad;
  const bool single = how == Opening::Single || how == Opening::MiniBar;
  try {
    // The single-table sends run the elapsed-time clock only once the exchange answered.
    if (!single) view_.startElapsedClock();
    const int type = settings_.ConnectionType;
    // Values of the file that do not fit are refused before anything is opened.
    if (const QString problem = settings_.problemForTransfer(); !problem.isEmpty()) {
      view_.stopElapsedClock();
      refuse(problem);
      return;
    }
    if (single) {
      if (how == Opening::MiniBar && (type == Serial || type == Modem)) log(QStringLiteral("\r\nInitial COM Port..."));
      view_.setProgress(0);
      view_.setProgressRange(0, how == Opening::MiniBar ? 512 : 1);
    } else {
      if (type == Serial || type == Modem) log(QStringLiteral("\r\nInitial COM Port..."));
      if (load) {
        view_.setProgressRange(0, how == Opening::MiniBarLoad ? 512 : 46);
        view_.setProgress(0);
      } else {
        view_.setProgress(0);
      }
      view_.resetTimeLabel();
    }
    // Cleared before any link is opened, so nothing held from an earlier connection is taken as
    // part of this one.
    socketReceiver().reset();
    if (type == Serial)
      openSerialType(how);
    else if (type == Modem)
      openModem(how);
    else
      openTcp(how);
  } catch (const std::exception& e) {
    runtimeFailure(QString::fromLocal8Bit(e.what()));
  }
}

void TransferCore::openSerialType(Opening how) {
  if (how == Opening::Single) log(QStringLiteral("\r\nInitial COM Port..."));
  // The dotted status texts of the openings differ by command.
  const int failDots = how == Opening::Load      ? 30
                       : how == Opening::MiniBar ? 31
                       : how == Opening::Billing ? 17
                                                 : 45;
  const int okDots = how == Opening::Single    ? 45
                     : how == Opening::MiniBar ? 31
                     : how == Opening::Billing ? 25
                                               : 33;
  if (!openSerial(settings_.SerialPort, settings_.PortSpeed)) {
    log(dots(failDots) + QStringLiteral("Failed"));
    view_.stopElapsedClock();
    platform::MsgBox(QStringLiteral("Initial COM Port failed"), platform::vbCritical);
    EndTransfer();
    return;
  }
  log(dots(okDots) + QStringLiteral("OK"));
  const bool single = how == Opening::Single || how == Opening::MiniBar;
  // The single-table, mini-bar and mini-bar load sends reset the time label only here, after the
  // port opened; the others did so in OpenLink.
  if (single || how == Opening::MiniBarLoad) view_.resetTimeLabel();
  // The data link is reset before the establish frame goes out, so no counter of an earlier
  // transfer remains.
  dataLink().ResetLink(1, 0);
  if (how == Opening::Billing) return establishForBilling();
  establishAndProbe(how, single);
}

// The billing send goes on whether or not the exchange answered the establish frame; the idle
// probe decides.
void TransferCore::establishForBilling() {
  // The result of the establish frame is not looked at here.
  dataLink().SendEstablish();
  if (aborted()) return EndTransfer();
  dataLink().ModemResult = 10;
  // Cleared so that the probe starts with no error left from before.
  transfer().ReplyError = false;
  log(QStringLiteral("\r\nCheck your connection..."));
  if (l3Serial().SendIdle(exchangeId(), cardId())) {
    log(dots(18) + QStringLiteral("OK"));
    if (continuation_) continuation_();
    return;
  }
  if (aborted()) return EndTransfer();
  log(QStringLiteral("\r\nCannot connect to PBX"));
  view_.stopElapsedClock();
  platform::MsgBox(QStringLiteral("Cannot connect to PBX"), platform::vbCritical);
  EndTransfer();
}

void TransferCore::establishAndProbe(Opening how, bool startClock) {
  // A failed establish after an abort ends quietly; otherwise it is logged, with no message box.
  if (!dataLink().SendEstablish()) {
    if (aborted()) return EndTransfer();
    log(QStringLiteral("\r\n\r\nCannot Established"));
    EndTransfer();
    return;
  }
  transfer().ReplyError = false;
  log(QStringLiteral("\r\nCheck your connection..."));
  if (how == Opening::Load) view_.startArrows(true);
  // True only for the single-table sends, whose clock waits for the exchange's answer.
  if (startClock) view_.startElapsedClock();
  if (l3Serial().SendIdle(exchangeId(), cardId())) {
    log(dots(17) + QStringLiteral("OK"));
    if (continuation_) continuation_();
    return;
  }
  if (aborted()) return EndTransfer();
  log(dots(17) + QStringLiteral("Failed"));
  platform::MsgBox(kNoPbx, platform::vbCritical);
  EndTransfer();
}

void TransferCore::openModem(Opening how) {
  if (settings_.DialNumber.isEmpty()) {
    log(QStringLiteral("\r\n\r\nError : Please input telephone number"));
    EndTransfer();
    return;
  }
  if (serial_->isOpen()) serial_->close();
  if (how == Opening::Single) log(QStringLiteral("\r\nInitial COM Port..."));
  const bool single = how == Opening::Single || how == Opening::MiniBar;
  const int statusDots = single ? 45 : 23;
  const QString device = serialDevice(settings_.ModemPort);
  // The modem port always opens at 57600, whatever PortSpeed says.
  if (device.isEmpty() || !serial_->open(device, 57600)) {
    log(dots(statusDots) + QStringLiteral("Failed"));
    platform::MsgBox(QStringLiteral("Initial COM Port failed"), platform::vbCritical);
    EndTransfer();
    return;
  }
  serial_->setDataTerminalReady(true);
  serial_->setRequestToSend(true);
  log(dots(statusDots) + QStringLiteral("OK"));
  DataLink& link = dataLink();
  // All modem state is cleared before the first command, so no answer of an earlier dial counts
  // for this one.
  link.ModemResult = 0;
  link.ModemAccumulator.clear();
  link.ModemOpen.clear();
  link.ModemAnswersDue = 0;
  link.ModemDialling = false;
  // Each command line is answered by one line of the modem's.
  const auto command = [this, &link](const QByteArray& line) {
    serial_->write(line + '\r');
    ++link.ModemAnswersDue;
  };
  log(QStringLiteral("\r\nDialing..."));
  // The billing send takes the modem as ready whatever it answers to the reset and the
  // initialisation, unless it answers the last of them with something other than "OK".
  const bool forceReady = how == Opening::Billing;
  command("ATH0");
  Delay(1);
  if (aborted()) return EndTransfer();
  if (forceReady) link.ModemResult = ModemOk;
  command("ATZ");
  Delay(1);
  if (aborted()) return EndTransfer();
  if (forceReady) link.ModemResult = ModemOk;
  // Sent back to back with the next command; both are judged after the one pause that follows.
  command("AT S7=45 S0=0 V1 X4");
  command("ATH1");
  Delay(1);
  if (aborted()) return EndTransfer();
  // Only "OK" as the latest result lets the dial go out; anything else, including no answer yet,
  // gives up.
  if (link.ModemResult == ModemOk) {
    // Written directly, not through command, so it is not counted among the answers due.
    serial_->write("ATDT" + settings_.DialNumber.toLatin1() + "\r");
    // The "OK" of the initialisation must not pass for the dial's result, neither the one
    // already come nor one still owed (see ModemAnswersDue).
    link.ModemResult = 0;
    link.ModemDialling = true;
    DialTicks = 0;
    modemWatch_->start(clk::timerInterval(1000));
    // Returns with the port open; tmrchkModem_Timer continues or ends the transfer.
    return;
  }
  log(QStringLiteral("\r\nCannot connect to modem"));
  HangUpModem();
  platform::MsgBox(QStringLiteral("Cannot connect to modem"), platform::vbInformation);
  EndTransfer();
}

void TransferCore::HangUpModem() {
  // The control lines drop even when the port is already closed; the hang-up command is sent only
  // on an open port.
  serial_->setDataTerminalReady(false);
  serial_->setRequestToSend(false);
  if (serial_->isOpen()) {
    serial_->write("ATH0");
    serial_->close();
  }
}

void TransferCore::tmrchkModem_Timer() {
  DataLink& link = dataLink();
  // 0 means no result yet: each tick counts, and after kDialTicks ticks without one the dial is
  // given up.
  if (link.ModemResult == 0) {
    ++DialTicks;
    if (DialTicks > kDialTicks) {
      DialTicks = 0;
      modemWatch_->stop();
      log(QStringLiteral("\r\nCannot connect to modem (CW)"));
      HangUpModem();
      EndTransfer();
    }
    return;
  }
  // A result is judged once: the watch stops before anything else runs.
  modemWatch_->stop();
  DialTicks = 0;
  try {
    switch (link.ModemResult) {
      case ModemConnect: {
        // The modem's own line, without its line ends or other control characters.
        QString line;
        for (QChar c : link.ModemLine)
          if (c.unicode() >= 32 && c.unicode() < 127) line += c;
        log(QStringLiteral("\r\n") + (line.isEmpty() ? QStringLiteral("MODEM CONNECTED") : line));
        view_.resetTimeLabel();
        // This runs from the dial watch, outside the button's handler: a close during these
        // pauses has lifted its abort again by the time they return, and leaves the transfer
        // no longer running.
        const auto closed = [this] { return aborted() || !running_; };
        if (billingWindow()) {
          // No pauses, and the establish frame's answer is not looked at.
          link.ResetLink(1, 0);
          link.SendEstablish();
          if (closed()) return EndTransfer();
          view_.startElapsedClock();
          continueAfterConnect();
          return;
        }
        Delay(1);
        if (closed()) return EndTransfer();
        link.ResetLink(1, 0);
        const bool established = link.SendEstablish();
        if (closed()) return EndTransfer();
        // Only the mini-bar window gives up when the establish frame goes unanswered; the other
        // windows go on.
        if (!established && formName_ == windows::kMiniBar) {
          log(QStringLiteral("\r\n\r\nCannot Established"));
          HangUpModem();
          EndTransfer();
          return;
        }
        Delay(1);
        if (closed()) return EndTransfer();
        view_.startElapsedClock();
        continueAfterConnect();
        return;
      }
      case ModemBusy:
        log(QStringLiteral("\r\nError : Line Busy"));
        platform::MsgBox(QStringLiteral("LINE BUSY"), platform::vbInformation);
        break;
      case ModemNoCarrier:
        log(QStringLiteral("\r\nError : No Carrier"));
        platform::MsgBox(QStringLiteral("NO CARRIER"), platform::vbInformation);
        break;
      case ModemNoDial:
        log(QStringLiteral("\r\nError : No Dial Tone"));
        platform::MsgBox(QStringLiteral("NO DIAL TONE"), platform::vbInformation);
        break;
      // Any other result (the initialisation's "OK" among them) logs it, hangs up and ends the
      // transfer like the failures above.
      default:
        log(QStringLiteral("\r\nMODEM OK"));
        break;
    }
    HangUpModem();
    EndTransfer();
  } catch (const std::exception& e) {
    runtimeFailure(QString::fromLocal8Bit(e.what()));
  }
}

void TransferCore::continueAfterConnect() {
  // For Load the continuation runs before the arrows start; for the other commands the arrows
  // start first.
  if (PendingCommand == QStringLiteral("Load")) {
    if (continuation_) continuation_();
    view_.startArrows(true);
    return;
  }
  view_.startArrows(false);
  if (continuation_) continuation_();
}

bool TransferCore::connectSocket() {
  socket_->connectTo(settings_.HostAddress, settings_.tcpPort(), 0);
  // Bounded: a peer that never answers ends like a refused connection.
  clk::pumpUntil([this] { return socket_->state() != platform::TcpLink::State::Connecting; }, kConnectWaitMs);
  if (socket_->isConnected()) return true;
  // Closed so that no half-made connection is left behind for the next attempt.
  socket_->close();
  return false;
}

void TransferCore::openTcp(Opening how) {
  // Both the address and the port must be given; the port text is read by tcpPort.
  if (settings_.HostAddress.isEmpty() || settings_.HostPort.isEmpty()) {
    log(QStringLiteral("\r\n\r\nError : Please insert IP or Port"));
    EndTransfer();
    return;
  }
  // The new-address send starts from a closed socket. The mini-bar send, like every other,
  // leaves the local port to the system: a fixed one fails while an earlier connection to the
  // same port lingers, or when it is a privileged number.
  if (PendingCommand == QStringLiteral("WriteIP")) socket_->close();
  if (!connectSocket()) {
    if (aborted()) return EndTransfer();
    log(QStringLiteral("\r\nCannot connect to ") + settings_.HostAddress);
    EndTransfer();
    return;
  }
  // The mini-bar send logs no "Connected" line.
  if (how != Opening::MiniBar) log(QStringLiteral("\r\nConnected [") + settings_.HostAddress + QStringLiteral("]"));
  // Every TCP opening starts the data link afresh; behind a LAN-to-serial converter the link
  // is established and probed for every command, so no counter of an earlier transfer lingers.
  if (how == Opening::MiniBarLoad) view_.resetTimeLabel();
  dataLink().ResetLink(1, 0);
  if (settings_.ConnectionType == LanToSerial) {
    if (how == Opening::Billing) return establishForBilling();
    establishAndProbe(how, false);
    return;
  }
  // A direct LAN connection needs no establish or probe; the continuation runs at once.
  if (continuation_) continuation_();
}

void TransferCore::closeHandler() {
  // Requested first so that any wait under way ends, and the timers stop so that no poll or dial
  // tick runs during the close.
  clk::requestAbort();
  timer1_->stop();
  modemWatch_->stop();
  // The billing window sends nothing to the exchange when it closes.
  if (serial_->isOpen() && !billingWindow()) {
    // The exchange is taken back to normal mode once; the interrupted waits stay ended.
    clk::clearAbort();
    CommandLayer& l = layer();
    // The normal mode is set only when the exchange answered the idle probe.
    if (l.SendIdle(exchangeId(), cardId())) l.SendSetMode(ModeNormal, exchangeId(), cardId());
    // Requested again so that the waits interrupted above stay ended.
    clk::requestAbort();
  }
  if (hangUpOnEveryEnd_ && settings_.ConnectionType == Modem) HangUpModem();
  if (serial_->isOpen()) serial_->close();
  socket_->close();
  // Read by the dial watch's pauses, which end the transfer when they find it no longer running.
  running_ = false;
}

}  // namespace pbxlink
