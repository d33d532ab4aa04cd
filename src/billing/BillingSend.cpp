#include "billing/BillingSend.h"

#include "billing/BillingFiles.h"
#include "link/CommandLayer.h"
#include "link/L3Serial.h"
#include "link/LinkGlobals.h"
#include "link/TransferCore.h"
#include "link/TransferState.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QFile>

namespace billing {
namespace {

namespace clk = platform::clock;
using pbxlink::TransferCore;
using pbxlink::TransferView;

// A failure box, unless the window was closed (then the transfer just ends).
void failBox(const QString& text) {
  if (!clk::abortRequested()) platform::MsgBox(text, platform::vbCritical);
}

}  // namespace

SendResult SendBillingFiles(TransferCore& core, TransferView& view, const QString& folder) {
  SendResult result;
  const auto line = [&view](const QString& text) { view.appendLog(QStringLiteral("\r\n") + text); };
  // Every end: the modem is hung up by the core's end of the transfer.
  const auto end = [&core] { core.EndTransfer(); };
  pbxlink::CommandLayer& layer = core.layer();
  const quint8 pid = core.exchangeId();
  const quint8 cid = core.cardId();

  // 1. The modem line is probed first.
  if (core.connectionType() == pbxlink::Modem && !pbxlink::l3Serial().SendIdle(pid, cid)) {
    if (!clk::abortRequested()) line(QStringLiteral("Cannot connect to PBX"));
    view.stopElapsedClock();
    failBox(QStringLiteral("Cannot connect to PBX"));
    end();
    return result;
  }
  // 2. Login in billing mode.
  if (!core.login() || clk::abortRequested()) {
    end();
    return result;
  }
  // 3 and 4. Billing mode once more, then the version.
  layer.SendSetMode(pbxlink::ModeBilling, pid, cid);
  pbxlink::TransferState& t = pbxlink::transfer();
  t.ReplyVersion = false;
  t.ReplyError = false;
  if (!layer.GetVersion(pid, cid)) {
    if (!clk::abortRequested()) line(QStringLiteral("Get version failed."));
    failBox(QStringLiteral("Get version failed (RE)"));
    end();
    return result;
  }
  // 5 and 6. The version gate.
  const int version = t.ConfigVersion;
  line(QStringLiteral("Version : ") + pbxlink::formatVersion(version));
  const int count = filesForVersion(version);
  if (count == 0) {
    layer.SendSetMode(pbxlink::ModeNormal, pid, cid);
    line(QStringLiteral("This software is old version, Please contact vender for upgrade this software."));
    end();
    return result;
  }
  // 7 and 8. The files, sector by sector.
  view.setProgressRange(0, count);
  view.setProgress(0);
  for (int table = 0; table < count; ++table) {
    const QString path = billingFilePath(folder, table);
    QByteArray data;
    QString error;
    if (!readBillingFile(path, table, &data, &error)) {
      if (!QFile::exists(path)) {
        line(QStringLiteral("File [") + path + QStringLiteral("] lost"));
        line(QStringLiteral("Trying to send next file...."));
        view.setProgress(table + 1);
        continue;
      }
      // A file that changed since the folder was checked: the send ends, the exchange goes
      // back to normal mode.
      line(error);
      view.stopElapsedClock();
      layer.SendSetMode(pbxlink::ModeNormal, pid, cid);
      failBox(error);
      end();
      return result;
    }
    const QList<QByteArray> sectors = sectorsOf(data, billingFile(table).sectorSize);
    for (int sector = 0; sector < sectors.size(); ++sector) {
      line(QStringLiteral("Sending Table ==>  %1 , Sector ==> %2").arg(table).arg(sector));
      const QByteArray& bytes = sectors[sector];
      if (!layer.SendBillingTable(bytes, static_cast<qint32>(bytes.size()), static_cast<quint8>(table),
                                  static_cast<quint8>(sector), pid, cid)) {
        if (!clk::abortRequested()) line(QStringLiteral("Cannot send data (RE)"));
        view.stopElapsedClock();
        failBox(QStringLiteral("Cannot send data (RE)"));
        end();
        return result;
      }
    }
    ++result.filesSent;
    view.setProgress(table + 1);
  }
  view.stopElapsedClock();
  // 9 and 10. Completion, then normal mode; no completion when nothing was sent.
  line(QString());
  if (result.filesSent == 0) {
    line(QStringLiteral("No billing file was sent."));
    layer.SendSetMode(pbxlink::ModeNormal, pid, cid);
    failBox(QStringLiteral("No Billing Files"));
    end();
    return result;
  }
  line(QStringLiteral("Send billing files completed."));
  layer.SendSetMode(pbxlink::ModeNormal, pid, cid);
  result.completed = true;
  if (!clk::abortRequested())
    platform::MsgBox(QStringLiteral("Send billing files completed."), platform::vbInformation);
  // 11. The end.
  end();
  return result;
}

}  // namespace billing
