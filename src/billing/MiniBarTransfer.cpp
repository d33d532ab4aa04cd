#include "billing/MiniBarTransfer.h"

#include "link/CommandLayer.h"
#include "link/LinkGlobals.h"
#include "link/TransferCore.h"
#include "link/TransferState.h"
#include "link/frmPassword2.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "records/MiniBarRecords.h"
#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"
#include "transfer/SingleSends.h"

namespace minibar {
namespace {

namespace clk = platform::clock;
using pbxlink::TransferCore;
using pbxlink::TransferView;

const QString kNoPbx = QStringLiteral("Cannot connect to PBX\r\nPlease checked your connection");
// The step of the get's poll.
constexpr qint64 kPollStepMs = 10;

QString dots(int n) { return QString(n, QLatin1Char('.')); }

void failBox(const QString& text) {
  if (!clk::abortRequested()) platform::MsgBox(text, platform::vbCritical);
}

// The login; a refusal takes the exchange back to normal mode, a lost link or a close cannot.
bool loggedIn(TransferCore& core) {
  if (core.login() && !clk::abortRequested()) return true;
  if (!PasswordLinkLost && !clk::abortRequested())
    core.layer().SendSetMode(pbxlink::ModeNormal, core.exchangeId(), core.cardId());
  core.EndTransfer();
  return false;
}

// Writes the 512 items at once, as a window's save writes its tables: only into a configuration
// file that is still there. False when nothing was written; `refusal` then says why.
bool storeItems(const QString& configPath, const QList<QByteArray>& items, QString* refusal) {
  return SaveConfigFile(
      configPath,
      [&] {
        records::KeyWriter out(configPath);
        for (int item = 1; item <= items.size(); ++item) records::Get_MiniBarBlock(items[item - 1], item, out);
        return true;  // a write refused on the way fails the save at its end, with the reason
      },
      refusal);
}

// What both phases use: the window's log, the command layer and the exchange's address.
struct Steps {
  TransferCore& core;
  TransferView& view;
  pbxlink::CommandLayer& layer;
  quint8 pid;
  quint8 cid;

  Steps(TransferCore& c, TransferView& v)
      : core(c), view(v), layer(c.layer()), pid(c.exchangeId()), cid(c.cardId()) {}
  void line(const QString& text) const { view.appendLog(QStringLiteral("\r\n") + text); }
  // The modem line is probed first; an unanswered probe ends the transfer.
  bool probed() const {
    if (core.probeModem()) return true;
    core.EndTransfer();
    return false;
  }
  // The version into ConfigVersion; false once the failure is shown and the transfer ended.
  bool version(const QString& logText, bool ownLine, const QString& boxText) const {
    pbxlink::TransferState& t = pbxlink::transfer();
    t.ReplyVersion = false;
    t.ReplyError = false;
    if (layer.GetVersion(pid, cid)) return true;
    if (!clk::abortRequested()) view.appendLog((ownLine ? QStringLiteral("\r\n") : QString()) + logText);
    failBox(boxText);
    core.EndTransfer();
    return false;
  }
  // Normal mode again, then the end.
  void refuse(const QString& text) const {
    line(text);
    layer.SendSetMode(pbxlink::ModeNormal, pid, cid);
    core.EndTransfer();
  }
};

}  // namespace

QString rateText(qint64 bytes, qint64 ms) {
  const double rate = ms > 0 ? double(bytes) / double(ms) : 0.0;
  return QStringLiteral("Averate Recieved Rate : ") + QString::number(rate, 'f', 3) + QStringLiteral(" KBps");
}

bool Load_SetMode(TransferCore& core, TransferView& view, const QString& configPath) {
  const Steps st(core, view);
  const auto line = [&st](const QString& text) { st.line(text); };
  pbxlink::CommandLayer& layer = st.layer;
  const quint8 pid = st.pid;
  const quint8 cid = st.cid;

  // 1 to 4. The modem probe, the progress, the login.
  if (!st.probed()) return false;
  view.setProgress(0);
  view.setProgressRange(0, 512);
  if (!loggedIn(core)) return false;
  // 5 and 6. The version.
  if (!st.version(QStringLiteral("Check version failed."), true, QStringLiteral("Check version failed"))) return false;
  pbxlink::TransferState& t = pbxlink::transfer();
  const int version = t.ConfigVersion;
  line(QStringLiteral("Config Version = ") + pbxlink::formatVersionLoad(version));
  // 7 and 8. The gate.
  const qint64 start = clk::nowMs();
  if (version < 106) {
    st.refuse(QStringLiteral("This software is old version, Please contact vender for upgrade software."));
    return false;
  }

  // The records, 0 to 511, collected first.
  QList<QByteArray> items;
  items.reserve(512);
  qint64 received = 0;
  t.newSequence();
  for (int record = 0; record < 512;) {
    view.setProgress(record);
    if (!layer.GetMiniBar(static_cast<qint16>(record), pid, cid)) {
      if (!clk::abortRequested()) line(QStringLiteral("Request for Get MiniBar Error (RE)"));
      core.EndTransfer();
      return false;
    }
    // What follows the reply (the next request, an idle probe, or normal mode at the end or at
    // a refusal) waits for the get's poll step, as the reply is taken up on the step timer: the
    // acknowledgement of the reply and the next command reach the exchange apart, so an
    // exchange that takes one packet per arrival misses neither.
    clk::pumpFor(kPollStepMs);
    // Only the versions 106 and 107 hold the items this program knows.
    if (version != 106 && version != 107) {
      st.refuse(QStringLiteral("Eprom is old version, Please contact vender for upgrade software."));
      return false;
    }
    // A reply for another record counts as an error reply: the record is asked for again.
    const pbxlink::Verdict v = t.decide(22, 0);
    if (v.next == pbxlink::Next::Fail) {
      view.stopElapsedClock();
      view.appendLog(dots(26) + QStringLiteral("Failed"));
      core.EndTransfer();
      return false;
    }
    if (v.next != pbxlink::Next::Take) {
      if (!layer.SendIdle(pid, cid)) {
        failBox(kNoPbx);
        core.EndTransfer();
        return false;
      }
      continue;
    }
    items << t.MiniBarItem;
    received += t.MiniBarItem.size();
    ++record;
  }
  view.setProgress(512);

  // The finish: the file is written once, with every item, or the get ends with the reason.
  view.stopElapsedClock();
  if (QString refusal; !storeItems(configPath, items, &refusal)) {
    line(refusal);
    layer.SendSetMode(pbxlink::ModeNormal, pid, cid);
    failBox(refusal);
    core.EndTransfer();
    return false;
  }
  line(QString());
  line(rateText(received, clk::nowMs() - start));
  layer.SendSetMode(pbxlink::ModeNormal, pid, cid);
  if (core.connectionType() == pbxlink::Modem)
    core.HangUpModem();
  else
    core.closeSerialPort();
  if (!clk::abortRequested()) platform::MsgBox(QStringLiteral("Get All Config Finished."), platform::vbInformation);
  core.EndTransfer();
  return true;
}

bool WriteM_SetMode(TransferCore& core, TransferView& view, const QList<QByteArray>& blocks) {
  const Steps st(core, view);

  // 1. The modem probe.
  if (!st.probed()) return false;
  // 2. Mini-bar mode.
  if (!st.layer.SendSetMode(pbxlink::ModeMiniBar, st.pid, st.cid)) {
    if (!clk::abortRequested()) st.line(QStringLiteral("Change to set mode failed (RE)"));
    failBox(QStringLiteral("Change to set mode failed (RE)"));
    core.EndTransfer();
    return false;
  }
  // 3 to 6. Login and version.
  if (!loggedIn(core)) return false;
  if (!st.version(QStringLiteral("Get version failed."), false, QStringLiteral("Get version failed (RE)"))) return false;
  const int version = pbxlink::transfer().ConfigVersion;
  st.line(QStringLiteral("Version : ") + pbxlink::formatVersion(version));
  // 8. The gate.
  if (version < 106) {
    st.refuse(QStringLiteral("EPROM is old version, Please contact vender for upgrade."));
    return false;
  }
  // 7. The blocks.
  st.line(QStringLiteral("Sending Mini Bar data..."));
  const bool sent = transfer::SendMiniBarBlocks(blocks, core.connectionType(), st.pid, st.cid,
                                                [&view](int item) { view.setProgress(item); });
  if (sent) {
    view.appendLog(dots(17) + QStringLiteral("OK"));
    view.setProgress(512);
    st.line(QString());
    st.line(QStringLiteral("Send Mini Bar Data Config Finished !!!"));
    if (!clk::abortRequested())
      platform::MsgBox(QStringLiteral("Send Mini Bar Data Config Finished"), platform::vbInformation);
  } else if (!clk::abortRequested()) {
    view.appendLog(dots(18) + QStringLiteral("Failed"));
    platform::MsgBox(QStringLiteral("Sending Mini Bar Failed (RE)"), platform::vbCritical);
  }
  // No set mode follows: the link is closed in mini-bar mode.
  core.EndTransfer();
  return sent;
}

}  // namespace minibar
