#pragma once
// Stand-ins for a window's port and socket where no peer can show the case: a socket whose
// connection never comes, and a serial port that never opens.

#include "platform/SerialLink.h"
#include "platform/TcpLink.h"

namespace e2e {

// A socket whose connection never comes.
class HangingTcp : public platform::TcpLink {
 public:
  void connectTo(const QString&, quint16, quint16) override { state_ = State::Connecting; }
  void close() override { state_ = State::Closed; }
  State state() const override { return state_; }
  qint64 send(const QByteArray&) override { return -1; }
  State state_ = State::Closed;
};

class NoSerial : public platform::SerialLink {
 public:
  bool open(const QString&, qint32) override { return opened = true, false; }
  void close() override {}
  bool isOpen() const override { return false; }
  qint64 write(const QByteArray&) override { return -1; }
  qint64 bytesAvailable() const override { return 0; }
  QByteArray readAll() override { return {}; }
  void setDataTerminalReady(bool) override {}
  void setRequestToSend(bool) override {}
  bool opened = false;
};

}  // namespace e2e
