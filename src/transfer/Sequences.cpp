/*
 * Implements the helpers that send-all and get-all share. The command layer is looked up from the
 * host's connection type. The rate and the closing statistics are formatted from the link's shared
 * transfer counters as they stand at the moment of the call. The file replace reads its source
 * whole and then hands the bytes to the profile writer.
 */
#include "transfer/SequenceSupport.h"

#include "link/CommandLayer.h"
#include "link/TransferState.h"
#include "platform/ProfileFile.h"

#include <QFile>

namespace transfer {

pbxlink::CommandLayer& layerOf(const TransferHost& host) {
  return pbxlink::commandLayerFor(host.connectionType());
}

QString rateText(qint64 bytes, qint64 ms) {
  // 5000 bytes in 2000 ms give 2.5, shown as "2.500"; a zero or negative time gives "0.000"
  // instead of being divided by.
  const double rate = ms > 0 ? static_cast<double>(bytes) / static_cast<double>(ms) : 0.0;
  return QString::number(rate, 'f', 3);
}

QString sendStatistics() {
  const pbxlink::TransferState& t = pbxlink::transfer();
  return kLineBreak + kLineBreak + QStringLiteral("Byte Sent = ") + QString::number(t.BytesSent) +
         QStringLiteral(" Bytes") + kLineBreak + QStringLiteral("Packat Sent = ") + QString::number(t.PacketCount) +
         QStringLiteral(" PKTs") + kLineBreak + QStringLiteral("Response Error = ") + QString::number(t.ErrorCount) +
         QStringLiteral(" times") + kLineBreak + QStringLiteral("Enquiry = ") + QString::number(t.EnquiryCount) +
         QStringLiteral(" times") + kLineBreak + QStringLiteral("Average Transfer Rate : ") +
         rateText(t.BytesSent, t.TransferTime) + QStringLiteral(" KBps");
}

QString dots(int count, const QString& tail) { return QString(count, QLatin1Char('.')) + tail; }

bool replaceFile(const QString& source, const QString& target, QString* error) {
  QFile in(source);
  // A source that cannot be opened fails before the target is touched, and `error` gets the file's
  // own error text.
  if (!in.open(QIODevice::ReadOnly)) {
    if (error) *error = in.errorString();
    return false;
  }
  const QByteArray content = in.readAll();
  in.close();
  return platform::ProfileFile::replace(target, content, error);
}

}  // namespace transfer
