#pragma once
// The lines the link layers write to "send.log": log lines always, trace lines only while
// TraceOn is set. Bytes marked secret (a password, a level-password record) are written as "*"
// in every line, whatever the switch says.

#include <QBitArray>
#include <QByteArray>
#include <QString>

namespace pbxlink::linelog {

void logLine(const QString& line);
void traceLine(const QString& line);

// Each byte as capital hexadecimal without leading zeros followed by `suffix` ("h " or "H "),
// or "*" and the suffix where `secret` marks it.
QString hexBytes(const QByteArray& bytes, const QBitArray& secret, const QString& suffix);
// Each byte in decimal followed by "-", or "*-" where `secret` marks it.
QString decimalBytes(const QByteArray& bytes, const QBitArray& secret);

}  // namespace pbxlink::linelog
