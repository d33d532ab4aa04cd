#pragma once
// A real LAN-to-serial converter in front of a device: ser2net bridging a free loopback TCP
// port to a serial device path, as a converter in front of the exchange does in the field.
//
//   Ser2net ser2net;
//   sim.startSerial(ser2net.linkPath());     // the device, e.g. the simulator's pty
//   ASSERT_TRUE(ser2net.start(ser2net.linkPath())) << ser2net.errorString().toStdString();
//   ... connect to 127.0.0.1:ser2net.port() ...
//   EXPECT_TRUE(ser2net.stop());             // the destructor stops it too
//
// It forwards every read at once (no character delay, no Nagle), so it adds well under a
// millisecond. But it is a process of its own, which a busy machine may keep waiting longer than
// a wait of the program cut short by a fast test clock: transfers through it run at the
// program's own speed.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class Ser2net {
 public:
  Ser2net() = default;
  ~Ser2net() { stop(); }
  Ser2net(const Ser2net&) = delete;
  Ser2net& operator=(const Ser2net&) = delete;

  // A path in its own temporary folder, free for the device's link.
  QString linkPath() const { return dir_.filePath(QStringLiteral("ttyEX")); }

  // Writes the configuration, starts ser2net bridging a free loopback port to `device` and
  // waits until the port accepts; false (see errorString()) when it does not come up.
  bool start(const QString& device);
  // Stops it by its own pid; false when it did not end.
  bool stop();

  quint16 port() const { return port_; }
  QString errorString() const { return error_; }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  quint16 port_ = 0;
  QString error_;
};
