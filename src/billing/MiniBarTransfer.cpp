#include "billing/MiniBarTransfer.h"

#include "link/CommandLayer.h"
#include "link/LinkGlobals.h"
#include "link/TransferCore.h"
#include "link/TransferState.h"
#include "link/frmPassword2.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ProfileFile.h"
#include "records/MiniBarRecords.h"
#include "records/RecordCodec.h"
#include "transfer/SingleSends.h"

namespace minibar {
namespace {

namespace clk = platform::clock;
using pbxlink::TransferCore;
using pbxlink::TransferView;

const QString kNoPbx = QStringLiteral("Cannot connect to PBX\r\nPlease checked your connection");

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

// Writes the 512 items at once; false when the file could not be written.
bool storeItems(const QString& configPath, const QList<QByteArray>& items) {
  platform::ProfileBatch batch;
  records::KeyWriter out(configPath);
  for (int item = 1; item <= items.size(); ++item) records::Get_MiniBarBlock(items[item - 1], item, out);
  return batch.commit() && out.ok();
}

}  // namespace

QString rateText(qint64 bytes, qint64 ms) {
  const double rate = ms > 0 ? double(bytes) / double(ms) : 0.0;
  return QStringLiteral("Averate Recieved Rate : ") + QString::number(rate, 'f', 3) + QStringLiteral(" KBps");
}

bool Load_SetMode(TransferCore& core, TransferView& view, const QString& configPath) {
  const auto line = [&view](const QString& text) { view.appendLog(QStringLiteral("\r\n") + text); };
  pbxlink::CommandLayer& layer = core.layer();
  const quint8 pid = core.exchangeId();
  const quint8 cid = core.cardId();

  // 1. The modem line is probed first.
  if (!core.probeModem()) {
    core.EndTransfer();
    return false;
  }
  // 2 to 4. Progress, login.
  view.setProgress(0);
  view.setProgressRange(0, 512);
  if (!loggedIn(core)) return false;
  // 5 and 6. The version.
  pbxlink::TransferState& t = pbxlink::transfer();
  t.ReplyVersion = false;
  t.ReplyError = false;
  if (!layer.GetVersion(pid, cid)) {
    if (!clk::abortRequested()) line(QStringLiteral("Check version failed."));
    failBox(QStringLiteral("Check version failed"));
    core.EndTransfer();
    return false;
  }
  const int version = t.ConfigVersion;
  line(QStringLiteral("Config Version = ") + pbxlink::formatVersionLoad(version));
  // 7 and 8. The gate.
  const qint64 start = clk::nowMs();
  if (version < 106) {
    line(QStringLiteral("This software is old version, Please contact vender for upgrade software."));
    layer.SendSetMode(pbxlink::ModeNormal, pid, cid);
    core.EndTransfer();
    return false;
  }

  // The records, 0 to 511, collected first.
  QList<QByteArray> items;
  items.reserve(512);
  qint64 received = 0;
  int retries = 0;
  for (int record = 0; record < 512;) {
    view.setProgress(record);
    t.ReplyError = false;
    t.DataArrived = false;
    if (!layer.GetMiniBar(static_cast<qint16>(record), pid, cid)) {
      if (!clk::abortRequested()) line(QStringLiteral("Request for Get MiniBar Error (RE)"));
      core.EndTransfer();
      return false;
    }
    t.DataArrived = false;
    // Only the versions 106 and 107 hold the items this program knows.
    if (version != 106 && version != 107) {
      line(QStringLiteral("Eprom is old version, Please contact vender for upgrade software."));
      layer.SendSetMode(pbxlink::ModeNormal, pid, cid);
      core.EndTransfer();
      return false;
    }
    // A reply for another record counts as an error reply: the record is asked for again.
    if (t.TableCounter != record || t.MiniBarItem.size() != 22) {
      if (++retries > kMaxRetries) {
        view.stopElapsedClock();
        view.appendLog(dots(26) + QStringLiteral("Failed"));
        core.EndTransfer();
        return false;
      }
      if (!layer.SendIdle(pid, cid)) {
        failBox(kNoPbx);
        core.EndTransfer();
        return false;
      }
      continue;
    }
    retries = 0;
    items << t.MiniBarItem;
    received += t.MiniBarItem.size();
    ++record;
  }
  view.setProgress(512);

  // The finish: the file is written once, with every item.
  view.stopElapsedClock();
  if (!storeItems(configPath, items)) {
    line(QStringLiteral("Cannot write the file ") + configPath);
    layer.SendSetMode(pbxlink::ModeNormal, pid, cid);
    failBox(QStringLiteral("Cannot write the file ") + configPath);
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
  const auto line = [&view](const QString& text) { view.appendLog(QStringLiteral("\r\n") + text); };
  pbxlink::CommandLayer& layer = core.layer();
  const quint8 pid = core.exchangeId();
  const quint8 cid = core.cardId();

  // 1. The modem line is probed first.
  if (!core.probeModem()) {
    core.EndTransfer();
    return false;
  }
  // 2. Mini-bar mode.
  if (!layer.SendSetMode(pbxlink::ModeMiniBar, pid, cid)) {
    if (!clk::abortRequested()) line(QStringLiteral("Change to set mode failed (RE)"));
    failBox(QStringLiteral("Change to set mode failed (RE)"));
    core.EndTransfer();
    return false;
  }
  // 3 and 4. Login.
  if (!loggedIn(core)) return false;
  // 5 and 6. The version.
  pbxlink::TransferState& t = pbxlink::transfer();
  t.ReplyVersion = false;
  t.ReplyError = false;
  if (!layer.GetVersion(pid, cid)) {
    if (!clk::abortRequested()) view.appendLog(QStringLiteral("Get version failed."));
    failBox(QStringLiteral("Get version failed (RE)"));
    core.EndTransfer();
    return false;
  }
  const int version = t.ConfigVersion;
  line(QStringLiteral("Version : ") + pbxlink::formatVersion(version));
  // 8. The gate.
  if (version < 106) {
    line(QStringLiteral("EPROM is old version, Please contact vender for upgrade."));
    layer.SendSetMode(pbxlink::ModeNormal, pid, cid);
    core.EndTransfer();
    return false;
  }
  // 7. The blocks.
  line(QStringLiteral("Sending Mini Bar data..."));
  const bool sent = transfer::SendMiniBarBlocks(blocks, core.connectionType(), pid, cid,
                                                [&view](int item) { view.setProgress(item); });
  if (sent) {
    view.appendLog(dots(17) + QStringLiteral("OK"));
    view.setProgress(512);
    line(QString());
    line(QStringLiteral("Send Mini Bar Data Config Finished !!!"));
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
