#pragma once
// State shared by every part of one simulator: the exchange, the knobs, the trace, the record
// of commands and the simulator's own clock factor. The trace, the commands and the numbers
// dialled are kept only while `keepRecord` is on (the tests read them); the observers
// (onTrace, onCommand) hear of every entry either way.

#include "Exchange.h"
#include "Faults.h"
#include "Protocol.h"
#include "Trace.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>

namespace pbxsim {

struct Context {
  Exchange exchange;
  Faults faults;
  Trace trace;
  QList<Command> commands;
  QStringList dialled;  // numbers the modem was asked to dial
  bool keepRecord = true;
  double speed = 1.0;  // set through setSpeed
  QElapsedTimer started;
  int connections = 0;
  std::function<void(const TraceEntry&)> onTrace;
  std::function<void(const Command&)> onCommand;

  Context() { started.start(); }
  qint64 nowMs() const { return baseMs_ + qint64(double(started.elapsed() - wallBaseMs_) * speed); }
  void setSpeed(double factor) {  // program time goes on from where it is
    baseMs_ = nowMs();
    wallBaseMs_ = started.elapsed();
    speed = factor > 0 ? factor : 1.0;
  }
  // Wall milliseconds of a delay of `programMs`, rounded up: at least that much passes on this
  // clock (and at least 1 wall millisecond when there is a delay at all).
  int wallMs(qint64 programMs) const {
    return programMs <= 0 ? 0 : int(std::max(1.0, std::ceil(double(programMs) / speed)));
  }
  // The PC's login is due on a connection from the moment the exchange takes a set mode (to a
  // mode other than normal) until it accepts a password, is set back to normal or the line
  // starts anew. What the PC sends meanwhile is its login by its place in the exchange,
  // whatever the line made of its bytes: the trace withholds those bytes and whatever was
  // read from them.
  bool loginDue(int connection) const { return loginDue_.contains(connection); }
  void setLoginDue(int connection, bool due) {
    if (due)
      loginDue_.insert(connection);
    else
      loginDue_.remove(connection);
  }
  // What a packet from the PC is, for the trace.
  QString describeIn(int connection, const QByteArray& packet) const {
    if (loginDue(connection) && !proto::isSecret(packet)) return QStringLiteral("(login withheld)");
    return proto::describePacket(packet);
  }
  void log(int connection, Dir dir, const QByteArray& bytes, const QString& text, bool secret = false) {
    if (dir == Dir::In && !bytes.isEmpty() && loginDue(connection)) secret = true;
    TraceEntry e{nowMs(), connection, dir, bytes, text, secret};
    if (keepRecord) trace.add(e);
    if (onTrace) onTrace(e);
  }
  void dial(const QString& number) {
    if (keepRecord) dialled.append(number);
  }
  void record(const Command& c) {
    if (keepRecord) commands.append(c);
    if (onCommand) onCommand(c);
  }

 private:
  QSet<int> loginDue_;
  qint64 baseMs_ = 0;
  qint64 wallBaseMs_ = 0;
};

}  // namespace pbxsim
