/*
 * Writes log lines to the send-log sink, or into the innermost live HeldLines; trace lines pass
 * only while TraceOn is set. The byte formatters star each index the secret bits mark.
 */
#include "link/LinkLog.h"

#include "link/LinkGlobals.h"
#include "link/TransferWindows.h"

namespace pbxlink::linelog {
namespace {
// Bits past the mask's end count as not secret, so an empty mask hides nothing.
bool isSecret(const QBitArray& secret, qsizetype i) { return i < secret.size() && secret.testBit(i); }
HeldLines* holding = nullptr;
}  // namespace

void logLine(const QString& line) {
  if (holding) {
    holding->held_.append(line);
    return;
  }
  if (LogSink* sink = windows::sendLog()) sink->writeLine(line);
}

HeldLines::HeldLines() : outer_(holding) { holding = this; }

HeldLines::~HeldLines() {
  // Restoring the outer holder first makes these lines land in it, or in the log when none is
  // left, first lines ahead of held ones.
  holding = outer_;
  for (const QString& line : first_) logLine(line);
  for (const QString& line : held_) logLine(line);
}

void traceLine(const QString& line) {
  if (TraceOn) logLine(line);
}

QString hexBytes(const QByteArray& bytes, const QBitArray& secret, const QString& suffix) {
  QString out;
  out.reserve(bytes.size() * 4);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    out += isSecret(secret, i) ? QStringLiteral("*")
                               : QString::number(static_cast<quint8>(bytes[i]), 16).toUpper();
    out += suffix;
  }
  return out;
}

QString decimalBytes(const QByteArray& bytes, const QBitArray& secret) {
  QString out;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    out += isSecret(secret, i) ? QStringLiteral("*") : QString::number(static_cast<quint8>(bytes[i]));
    out += QLatin1Char('-');
  }
  return out;
}

}  // namespace pbxlink::linelog
