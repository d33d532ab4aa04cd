#include "Trace.h"

namespace pbxsim {

QString hex(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QByteArray Trace::bytes(Dir dir) const {
  QByteArray all;
  for (const auto& e : entries_)
    if (e.dir == dir) all += e.bytes;
  return all;
}

bool Trace::contains(Dir dir, const QByteArray& bytes) const {
  for (const auto& e : entries_)
    if (e.dir == dir && e.bytes == bytes) return true;
  return false;
}

QString Trace::line(const TraceEntry& e) {
  const QString shown = e.secret ? QStringLiteral("** (%1 bytes)").arg(e.bytes.size()) : hex(e.bytes);
  return QStringLiteral("%1 #%2 %3 %4  %5")
      .arg(e.ms / 1000.0, 10, 'f', 3)
      .arg(e.connection)
      .arg(e.dir == Dir::In ? QStringLiteral("PC>EX") : QStringLiteral("EX>PC"))
      .arg(shown, e.text);
}

QString Trace::toText() const {
  QString out;
  for (const auto& e : entries_) out += line(e) + QLatin1Char('\n');
  return out;
}

}  // namespace pbxsim
