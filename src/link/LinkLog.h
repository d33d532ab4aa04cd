#pragma once
// The lines the link layers write to "send.log": log lines always, trace lines only while
// TraceOn is set. Bytes marked secret (a password, a level-password record) are written as "*"
// in every line, whatever the switch says.

#include <QBitArray>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pbxlink::linelog {

void logLine(const QString& line);
void traceLine(const QString& line);

// While one lives, the lines written are held back, in order, and written when it ends, after
// the lines given to `first()`: a line about bytes that is only complete once the work on them
// that writes the other lines is done (the trace of a read that the parse takes apart).
class HeldLines {
 public:
  HeldLines();
  ~HeldLines();
  HeldLines(const HeldLines&) = delete;
  HeldLines& operator=(const HeldLines&) = delete;
  // Written before what is held.
  void first(const QString& line) { first_.append(line); }

 private:
  friend void logLine(const QString& line);
  QStringList first_;
  QStringList held_;
  HeldLines* outer_;
};

// Each byte as capital hexadecimal without leading zeros followed by `suffix` ("h " or "H "),
// or "*" and the suffix where `secret` marks it.
QString hexBytes(const QByteArray& bytes, const QBitArray& secret, const QString& suffix);
// Each byte in decimal followed by "-", or "*-" where `secret` marks it.
QString decimalBytes(const QByteArray& bytes, const QBitArray& secret);

}  // namespace pbxlink::linelog
