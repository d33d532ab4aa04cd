/*
 * Sends one part of the open configuration on its own. The link table and the network address
 * share one path: it looks up the table's codec, builds the record from ConfigFilePath and sends
 * it under the table's number. The mini-bar items are all built first and then sent one by one.
 * SendSingleTable picks its texts and its sender by command word, logs the outcome and shows it in
 * a box, then hangs up and ends the transfer.
 */
#include "transfer/SingleSends.h"

#include "link/CommandLayer.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "records/Codecs.h"
#include "records/MiniBarRecords.h"
#include "shell/Globals.h"

#include <QList>
#include <stdexcept>

namespace transfer {
namespace {

constexpr int kLinkTable = 37;
constexpr int kAddressTable = 44;

QString dots(int n) { return QString(n, QLatin1Char('.')); }

// Turns a failed build into an exception carrying its description, so the send after it never runs
// with a partial record.
QByteArray buildOrThrow(const records::Built& built) {
  if (!built.ok()) throw std::runtime_error(built.error.toStdString());
  return built.bytes;
}

// Throws when the table has no codec or no build function. Otherwise it returns the command
// layer's SendConfig answer, with the table number passed as the record's code.
bool sendTable(TransferHost& host, int code, int version) {
  const records::TableCodec* codec = records::FindCodec(code);
  if (!codec || !codec->build) throw std::runtime_error(QStringLiteral("No record for table %1").arg(code).toStdString());
  const QByteArray record = buildOrThrow(codec->build(records::KeyReader(ConfigFilePath), version));
  return pbxlink::commandLayerFor(host.connectionType())
      .SendConfig(record, static_cast<qint32>(record.size()), static_cast<qint16>(code), host.exchangeId(), host.cardId());
}

struct Texts {
  const char* word;
  const char* sending;
  const char* finishedLog;
  const char* finishedBox;
  const char* failedBox;
};

// Looked up by `word` in SendSingleTable, so the order of the rows does not matter.
const Texts kTexts[] = {
    {"WriteR", "Sending PBX Link Table...", "Sending All Data Config Finished !!!", "Send All Data Config Finished",
     "Sending PBX Link Table (RE)"},
    {"WriteM", "Sending Mini Bar data...", "Send Mini Bar Data Config Finished !!!", "Send Mini Bar Data Config Finished",
     "Sending Mini Bar Failed (RE)"},
    {"WriteIP", "Sending New PBX IP Address...", "Send  Data Finished !!!", "Send Data Finished",
     "Sending new PBX IP Address  (RE)"},
};

}  // namespace

bool Send_TblRoute(TransferHost& host, int version) { return sendTable(host, kLinkTable, version); }

bool Send_IP(TransferHost& host, int version) { return sendTable(host, kAddressTable, version); }

bool BuildMiniBarBlocks(const QString& configPath, QList<QByteArray>* blocks, QString* error) {
  const records::KeyReader in(configPath);
  // Cleared first and again on failure, so the caller finds either every item or none.
  blocks->clear();
  blocks->reserve(records::kMiniBarItems);
  for (int item = 1; item <= records::kMiniBarItems; ++item) {
    const records::Built built = records::Build_MiniBarBlock(in, item);
    if (!built.ok()) {
      if (error) *error = built.error;
      blocks->clear();
      return false;
    }
    blocks->append(built.bytes);
  }
  return true;
}

bool SendMiniBarBlocks(const QList<QByteArray>& blocks, int connectionType, quint8 pid, quint8 cid,
                       const std::function<void(int item)>& progress) {
  pbxlink::CommandLayer& layer = pbxlink::commandLayerFor(connectionType);
  for (int item = 1; item <= blocks.size(); ++item) {
    // Item 1 goes out as block index 0; the index passed to SendMiniBar is always item - 1.
    const QByteArray& block = blocks[item - 1];
    if (progress) progress(item);  // the item under way, while it waits for its acknowledgement
    // A block that is not acknowledged ends the loop; the blocks after it are never sent and the
    // caller gets false.
    if (!layer.SendMiniBar(block, static_cast<qint32>(block.size()), static_cast<qint16>(item - 1), pid, cid))
      return false;
    if (progress) progress(item);
  }
  return true;
}

bool Send_MiniBar(TransferHost& host) {
  // Every item is built before the first one goes out: a value that does not fit leaves the
  // exchange's items as they were instead of half replaced.
  QList<QByteArray> blocks;
  QString error;
  if (!BuildMiniBarBlocks(ConfigFilePath, &blocks, &error)) throw std::runtime_error(error.toStdString());
  return SendMiniBarBlocks(blocks, host.connectionType(), host.exchangeId(), host.cardId(),
                           [&host](int item) { host.setProgress(item); });
}

void SendSingleTable(TransferHost& host, const QString& word, int version) {
  const Texts* texts = nullptr;
  for (const Texts& t : kTexts)
    if (word == QLatin1String(t.word)) texts = &t;
  // An unknown word returns with nothing logged and without ending the transfer.
  if (!texts) return;

  host.appendLog(QStringLiteral("\r\n") + QString::fromLatin1(texts->sending));
  bool sent = false;
  // A word matched in kTexts that is neither WriteR nor WriteM can only be WriteIP here.
  if (word == QStringLiteral("WriteR"))
    sent = Send_TblRoute(host, version);
  else if (word == QStringLiteral("WriteM"))
    sent = Send_MiniBar(host);
  else
    sent = Send_IP(host, version);

  if (sent) {
    host.appendLog(dots(17) + QStringLiteral("OK"));
    // On success the bar is set to 1, even after the mini-bar send has moved it through the item
    // numbers.
    host.setProgress(1);
    host.appendLog(QStringLiteral("\r\n\r\n") + QString::fromLatin1(texts->finishedLog));
    platform::MsgBox(QString::fromLatin1(texts->finishedBox), platform::vbInformation);
  } else if (!platform::clock::abortRequested()) {
    // A window closed mid-send ends without a box.
    host.appendLog(dots(18) + QStringLiteral("Failed"));
    platform::MsgBox(QString::fromLatin1(texts->failedBox), platform::vbCritical);
  }
  // The exchange keeps the mode it was put in for the send.
  host.hangUpModem();
  // Runs after the hang-up, because the hang-up needs the port still open and EndTransfer closes
  // it. A thrown build failure skips both steps and leaves the ending to the caller.
  host.endTransfer();
}

}  // namespace transfer
