// Phase 2 of a transfer (mode, login, version gate), the login itself and the ping.
#include "link/CommandLayer.h"
#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/LinkGlobals.h"
#include "link/ReceiveRouting.h"
#include "link/TransferCore.h"
#include "link/TransferState.h"
#include "link/frmPassword2.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SerialLink.h"
#include "platform/TcpLink.h"
#include "shell/Globals.h"

#include <QFile>
#include <QFileInfo>
#include <exception>
#include <stdexcept>

namespace pbxlink {
namespace clk = platform::clock;

namespace {

// Padding for result lines, as in dots(30) + "OK".
QString dots(int n) { return QString(n, QLatin1Char('.')); }
const QString kNoPbx = QStringLiteral("Cannot connect to PBX\r\nPlease checked your connection");

// One row per command word: the set-mode value sent, and the range of versions served with both
// ends included. The version is in hundredths, so 100 to 110 is shown as 1.00 to 1.10.
struct Gate {
  QString word;
  quint8 mode;
  int lowest;
  int highest;  // -1: no upper limit
  const char* refusal;
};

// The table is static, so the returned pointer stays valid.
const Gate* gateOf(const QString& word) {
  static const Gate gates[] = {
      {QStringLiteral("Load"), ModeConfig, 100, 110,
       "This software is old version, Please contact vender for upgrade software."},
      {QStringLiteral("Write"), ModeConfig, 100, 110,
       "This software is old version, Please contact vender for upgrade this software."},
      {QStringLiteral("WriteR"), ModeConfig, 101, 110,
       "This software is old version, Please contact vender for upgrade this software."},
      {QStringLiteral("WriteM"), ModeMiniBar, 106, -1, "EPROM is old version, Please contact vender for upgrade."},
      {QStringLiteral("WriteIP"), ModeConfig, 101, 110,
       "This software is old version, Please contact vender for upgrade this software."},
  };
  for (const Gate& g : gates)
    if (g.word == word) return &g;
  // Any word not in the table is given the "Write" row.
  return &gates[1];
}

// The last two digits, zero-padded: 105 gives "05".
QString twoDecimals(int version) { return QStringLiteral("%1").arg(version % 100, 2, 10, QLatin1Char('0')); }

}  // namespace

// 105 gives "1.05" and -7 gives "-0.07".
QString formatVersionLoad(int version) {
  const int v = std::abs(version);
  return (version < 0 ? QStringLiteral("-") : QString()) + QString::number(v / 100) + QLatin1Char('.') + twoDecimals(v);
}

// The whole part is left out when it is zero and grouped by commas otherwise: 7 gives ".07", and
// 123456 gives "1,234.56".
QString formatVersion(int version) {
  const int v = std::abs(version);
  QString whole;
  if (v / 100 > 0) {
    whole = QString::number(v / 100);
    for (int at = int(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, QLatin1Char(','));
  }
  return (version < 0 ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') + twoDecimals(v);
}

bool TransferCore::probeModem() {
  // Only a modem link is probed; every other type passes.
  if (settings_.ConnectionType != Modem) return true;
  if (l3Serial().SendIdle(exchangeId(), cardId())) return true;
  // No message is shown when the failure came from an abort.
  if (!aborted()) platform::MsgBox(kNoPbx, platform::vbCritical);
  return false;
}

bool TransferCore::login() {
  // The dialog reports only through these two flags, so they are cleared before it opens.
  PasswordAccepted = false;
  PasswordLinkLost = false;
  view_.setWindowEnabled(false);
  {
    frmPassword2 dialog(view_.dialogParent());
    platform::Dialogs::get().exec(dialog);
  }
  view_.setWindowEnabled(true);
  return PasswordAccepted;
}

void TransferCore::ending() {
  // Modem lines are hung up before the transfer ends.
  if (settings_.ConnectionType == Modem) HangUpModem();
  EndTransfer();
}

void TransferCore::Phase2(const std::function<bool(int version)>& handover, const std::function<void()>& prepareLoad) {
  const QString word = PendingCommand;
  const bool load = word == QStringLiteral("Load");
  // The gate is chosen from PendingCommand, which decides the mode, the version range and the
  // refusal text.
  const Gate& gate = *gateOf(word);
  CommandLayer& l = layer();
  const quint8 pid = exchangeId();
  const quint8 cid = cardId();
  try {
    // 1. The modem link is probed first.
    if (!probeModem()) {
      EndTransfer();
      ending();
      return;
    }
    // 2. Preparation.
    if (load) {
      // A dangling symlink also counts, because QFile::exists is false for it. A file that cannot
      // be removed throws, which ends the transfer on the error path below.
      if (!outputConfigPath_.isEmpty() && (QFile::exists(outputConfigPath_) || QFileInfo(outputConfigPath_).isSymLink()) &&
          !QFile::remove(outputConfigPath_))
        throw std::runtime_error(("Cannot delete the file " + outputConfigPath_).toStdString());
      if (prepareLoad) prepareLoad();
    } else if (word == QStringLiteral("Write")) {
      view_.startElapsedClock();
    }
    // 3 to 5. Set mode.
    if (!load) log(QStringLiteral("\r\nSend set mode..."));
    const bool modeSet = l.SendSetMode(gate.mode, pid, cid);
    if (load) log(QStringLiteral("\r\nSend set mode..."));
    if (!modeSet) {
      // An aborted wait ends the transfer quietly, with no log line or message.
      if (aborted()) return EndTransfer();
      log(dots(28) + QStringLiteral("Failed"));
      platform::MsgBox(load ? QStringLiteral("Change to set mode failed") : QStringLiteral("Change to set mode failed (RE)"),
                       platform::vbCritical);
      EndTransfer();
      ending();
      return;
    }
    log(dots(30) + QStringLiteral("OK"));
    // 6 and 7. Login; a refusal takes the exchange back to normal mode, a lost link cannot.
    if (!login()) {
      // Normal mode is sent back only while the link is still there and no abort is under way.
      if (!PasswordLinkLost && !aborted()) l.SendSetMode(ModeNormal, pid, cid);
      EndTransfer();
      ending();
      return;
    }
    // 8. Version.
    TransferState& t = transfer();
    t.ReplyVersion = false;
    t.ReplyError = false;
    if (!l.GetVersion(pid, cid)) {
      if (aborted()) return EndTransfer();
      log(load ? QStringLiteral("\r\nCheck version failed.") : QStringLiteral("\r\nGet version failed."));
      platform::MsgBox(load ? QStringLiteral("Check version failed") : QStringLiteral("Get version failed (RE)"),
                       platform::vbCritical);
      EndTransfer();
      ending();
      return;
    }
    // 9. The version.
    const int version = t.ConfigVersion;
    log(load ? QStringLiteral("\r\nConfig Version = ") + formatVersionLoad(version)
             : QStringLiteral("\r\nVersion : ") + formatVersion(version));
    // 10. Gate and work.
    const bool served = version >= gate.lowest && (gate.highest < 0 || version <= gate.highest);
    if (load) {
      if (served) {
        // Stamps the start time, truncated to 32 bits, and resets the table count before the Load
        // work starts. That work ends the transfer itself, so the return value is ignored.
        t.TransferTime = static_cast<qint32>(clk::nowMs());
        t.TableCounter = 0;
        handover(version);
        return;
      }
      log(QStringLiteral("\r\n") + QString::fromLatin1(gate.refusal));
      l.SendSetMode(ModeNormal, pid, cid);
      ending();  // a modem hangs up with "ATH0" before its port closes
      return;
    }
    if (word == QStringLiteral("Write")) {
      if (served) {
        // False means the work is already over; true leaves the end to the work that is still
        // running.
        if (!handover(version)) EndTransfer();
        return;
      }
      l.SendSetMode(ModeNormal, pid, cid);
      log(QStringLiteral("\r\n") + QString::fromLatin1(gate.refusal));
      ending();
      return;
    }
    // The single-table words: their work does its own logging and ending.
    if (served) {
      handover(version);
      return;
    }
    log(QStringLiteral("\r\n") + QString::fromLatin1(gate.refusal));
    l.SendSetMode(ModeNormal, pid, cid);
    ending();
  } catch (const std::exception& e) {
    // Only Load and Write stop the elapsed clock here.
    if (load || word == QStringLiteral("Write")) view_.stopElapsedClock();
    log((load ? QStringLiteral("\r\nError: ") : QStringLiteral("\r\nError : ")) + QString::fromLocal8Bit(e.what()));
    platform::MsgBox(QString::fromLocal8Bit(e.what()), platform::vbCritical);
    EndTransfer();
  }
}

void TransferCore::Ping() {
  const int type = settings_.ConnectionType;
  try {
    // Any route but direct is a link; the IDs are checked on load (0 to 15), so this never
    // refuses a stored value that reached here.
    if (settings_.isLink() && (settings_.PbxID == 500 || settings_.CardID == 500)) {
      platform::MsgBox(QStringLiteral("PBX ID or Card ID didn't set"),
                       billingWindow() ? platform::vbInformation : platform::vbOKOnly);
      EndTransfer();
      return;
    }
    // BeginTransfer runs only after the ID check, and the ID refusal calls EndTransfer without
    // one.
    BeginTransfer();
    log(QStringLiteral("\r\nPING?"));
    clk::pumpOnce();
    if (type == Modem) {
      platform::MsgBox(billingWindow() ? QStringLiteral("This version didn't support ping by modem")
                                       : QStringLiteral("This version doesn't support ping by modem"),
                       platform::vbOKOnly);
      EndTransfer();
      return;
    }
    if (const QString problem = settings_.problemForTransfer(); !problem.isEmpty()) {
      refuse(problem);
      return;
    }
    // The socket receiver is cleared before any link opens.
    socketReceiver().reset();
    if (type == Serial) {
      if (!openSerial(settings_.SerialPort, settings_.PortSpeed)) {
        platform::MsgBox(QStringLiteral("Open COM Port Error"), platform::vbCritical);
        EndTransfer();
        return;
      }
    } else {
      if (settings_.HostAddress.isEmpty() || settings_.HostPort.isEmpty()) {
        log(QStringLiteral("\r\n\r\nError : Please insert IP or Port"));
        EndTransfer();
        return;
      }
      if (!connectSocket()) {
        if (aborted()) return EndTransfer();
        log(billingWindow() ? QStringLiteral("\r\nCannot connect to (") + settings_.HostAddress + QStringLiteral(")")
                            : QStringLiteral("\r\nCannot connect to ") + settings_.HostAddress);
        EndTransfer();
        return;
      }
    }
    view_.resetTimeLabel();
    // Waits one second before the data link is reset.
    clk::sleepMs(1000);
    dataLink().ResetLink(1, 0);
    // Only serial and LAN to Serial links send the establish; LAN and Server go straight to the
    // idle ping.
    if (type == Serial || type == LanToSerial) {
      if (!dataLink().SendEstablish()) {
        if (aborted()) return EndTransfer();
        log(QStringLiteral("\r\n\r\nCannot Established"));
        EndTransfer();
        return;
      }
    }
    // Only the idle exchange is timed: 1234 ms is logged as "Ping reply 1.234 Sec".
    const qint64 start = clk::nowMs();
    if (!layer().SendIdle(exchangeId(), cardId())) {
      if (aborted()) return EndTransfer();
      log(QStringLiteral("\r\n\r\nPING TIMEOUT"));
      EndTransfer();
      return;
    }
    const qint64 elapsed = clk::nowMs() - start;  // monotonic: never wraps
    log(QStringLiteral("\r\nPing reply ") + QString::number(double(elapsed) / 1000.0, 'f', 3) + QStringLiteral(" Sec"));
    EndTransfer();
  } catch (const std::exception& e) {
    log(QStringLiteral("\r\nErr : ") + QString::fromLocal8Bit(e.what()));
    // Only the socket types close their socket here, before EndTransfer.
    if (type != Serial && type != Modem) socket_->close();
    platform::MsgBox(QString::fromLocal8Bit(e.what()), platform::vbInformation);
    EndTransfer();
  }
}

}  // namespace pbxlink
