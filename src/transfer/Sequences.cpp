#include "transfer/SequenceSupport.h"

#include "link/CommandLayer.h"

#include <QFile>
#include <QSaveFile>

namespace transfer {

pbxlink::CommandLayer& layerOf(const TransferHost& host) {
  return pbxlink::commandLayerFor(host.connectionType());
}

QString rateText(qint64 bytes, qint64 ms) {
  const double rate = ms > 0 ? static_cast<double>(bytes) / static_cast<double>(ms) : 0.0;
  return QString::number(rate, 'f', 3);
}

QString dots(int count, const QString& tail) { return QString(count, QLatin1Char('.')) + tail; }

bool replaceFile(const QString& source, const QString& target, QString* error) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    if (error) *error = in.errorString();
    return false;
  }
  const QByteArray content = in.readAll();
  in.close();
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
    if (error) *error = out.errorString();
    return false;
  }
  return true;
}

}  // namespace transfer
