#include "Trace.h"

#include "Protocol.h"

namespace pbxsim {

namespace {

// True when `bytes` hold a packet that carries a password anywhere in them: a whole packet, a
// data frame (its DLE bytes doubled), an envelope, or what is left of any of them after a
// fault, an ignored address or a broken head. Looked for from every position, so no way the
// bytes came in can show the password.
bool holdsPassword(const QByteArray& bytes) {
  QByteArray plain;  // DLE DLE as one DLE, as the frame carries it
  plain.reserve(bytes.size());
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    plain.append(bytes[i]);
    if (quint8(bytes[i]) == 0x10 && i + 1 < bytes.size() && quint8(bytes[i + 1]) == 0x10) ++i;
  }
  for (const QByteArray& b : {bytes, plain})
    for (qsizetype i = 0; i + 4 <= b.size(); ++i)
      if (proto::isSecret(b.mid(i))) return true;
  return false;
}

}  // namespace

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
  const bool secret = e.secret || (e.dir == Dir::In && holdsPassword(e.bytes));
  const QString shown = secret ? QStringLiteral("** (%1 bytes)").arg(e.bytes.size()) : hex(e.bytes);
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
