#pragma once
// The fixture of the link tests against the exchange simulator: the link layers of the program
// on one side, pbxsim on the other, joined by a real transport (a pseudo-terminal for Serial,
// loopback TCP for LAN to Serial, LAN and Server). Program time runs faster on both sides by
// the same factor; every wait is a condition through the clock seam.

#include "Simulator.h"

#include "link/CommandLayer.h"
#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/LinkGlobals.h"
#include "link/ReceiveRouting.h"
#include "link/TransferState.h"
#include "link/TransferWindows.h"
#include "platform/Clock.h"
#include "platform/SerialLink.h"
#include "platform/TcpLink.h"
#include "shell/Globals.h"

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testlink {

namespace clk = platform::clock;
using namespace pbxlink;

// The name of a connection type in test names and messages.
inline std::string typeName(int type) {
  switch (type) {
    case Serial: return "Serial";
    case LanToSerial: return "LanToSerial";
    case Lan: return "Lan";
    default: return "Server";
  }
}

// A record of `size` bytes that walks through every byte value, DLE included.
inline QByteArray pattern(int size, int seed) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = char((i * 7 + seed + i / 251) & 0xFF);
  return b;
}

class SimLinkTest : public ::testing::Test {
 protected:
  // Fast enough for the 3- and 4-second waits, slow enough that the 10 ms poll (at least one
  // wall millisecond) still runs ten times per program 100 ms.
  static constexpr double kSpeed = 10;
  static constexpr quint8 kPid = 15, kCid = 15;  // direct

  void SetUp() override {
    QCoreApplication::processEvents();
    resetLinkLayers();
    windows::clear();
    clk::clearAbort();
    clk::setSpeed(speed_);
    sim = std::make_unique<pbxsim::Simulator>();
    sim->setSpeed(speed_);
    ASSERT_TRUE(sim->setPassword(QStringLiteral("123456")));
    CurrentForm = windows::kConnect;
  }

  void TearDown() override {
    poll_.reset();
    windows::clear();
    if (tcp) tcp->close();
    if (serial) serial->close();
    clk::pumpFor(20);  // let both sides see the close before they go
    tcp.reset();
    serial.reset();
    sim.reset();
    QCoreApplication::processEvents();
    resetLinkLayers();
    clk::setSpeed(1);
    clk::clearAbort();
    CurrentForm.clear();
  }

  // Opens the PC's end of a connection of `type` to the simulator and registers the transfer
  // window; for the data-link types starts the 10 ms poll and, with `establish`, establishes.
  // Returns whether the establish succeeded (true when there is none).
  bool open(int type, bool establish = true) {
    type_ = type;
    TransferPort port;
    port.formName = windows::kConnect;
    port.ConnectionType = type;
    if (type == Serial) {
      const QString tty = sim->startSerial();
      EXPECT_FALSE(tty.isEmpty()) << sim->errorString().toStdString();
      serial = std::make_unique<platform::QtSerialLink>();
      EXPECT_TRUE(serial->open(tty, 9600)) << serial->errorString().toStdString();
      QObject::connect(serial.get(), &platform::SerialLink::readyRead,
                       [this] { receiveSerialBytes(serial->readAll()); });
      port.serial = serial.get();
    } else {
      const quint16 listener = type == LanToSerial ? sim->listenLanSerial() : type == Lan ? sim->listenLan()
                                                                                          : sim->listenServer();
      EXPECT_NE(listener, 0) << sim->errorString().toStdString();
      tcp = std::make_unique<platform::QtTcpLink>();
      QObject::connect(tcp.get(), &platform::TcpLink::received,
                       [type](const QByteArray& b) { socketReceiver().arrival(type, b); });
      tcp->connectTo(QStringLiteral("127.0.0.1"), listener);
      EXPECT_TRUE(clk::pumpUntil([this] { return tcp->isConnected() && sim->connectionCount() > 0; }, 5000));
      port.socket = tcp.get();
    }
    windows::registerWindow(port);
    dataLink().ResetLink(1, 0);
    if (!usesDataLink()) return true;
    startPolling();
    return establish ? dataLink().SendEstablish() : true;
  }

  bool usesDataLink() const { return type_ == Serial || type_ == LanToSerial; }
  CommandLayer& layer() { return commandLayerFor(type_); }

  // Set mode 1 and the right password, as the login dialog does.
  bool login(quint8 mode = ModeConfig) {
    return layer().SendSetMode(mode, kPid, kCid) && layer().CheckPassword({0x12, 0x34, 0x56}, kPid, kCid);
  }

  // A table read: the request succeeds on the first piece; the rest follows on its own.
  bool getTable(qint16 code) {
    // As the caller of a read does: two answers that crossed are not taken, the table is asked
    // for again (three tries).
    TransferState& t = transfer();
    for (int tries = 0; tries < 3; ++tries) {
      t.DataArrived = t.AnswersCrossed = false;
      if (!layer().GetConfig(code, kPid, kCid)) return false;
      clk::pumpUntil([&t] { return t.DataArrived || t.AnswersCrossed; }, 20000);
      if (!t.AnswersCrossed) return t.DataArrived;
    }
    return false;
  }

  // Program milliseconds `body` took.
  template <class F>
  qint64 timed(F&& body) {
    const qint64 start = clk::nowMs();
    body();
    return clk::nowMs() - start;
  }

  // Commands of `code` the simulator took whole.
  int received(quint8 code) const { return static_cast<int>(sim->commands(code).size()); }

  // Pumps until `done` holds or the poll has ticked `ticks` more times, and returns `done()`.
  // The data link's own waits count the poll's ticks, and a busy machine spaces the ticks out
  // beyond their program time, so a wait for what the data link does is bounded in ticks.
  bool pumpUntilPolled(const std::function<bool()>& done, int ticks) {
    const int until = polls_ + ticks;
    clk::pumpUntil([&] { return done() || polls_ >= until; }, qint64(ticks) * 10 * 1000);
    return done();
  }

  std::unique_ptr<pbxsim::Simulator> sim;
  std::unique_ptr<platform::QtSerialLink> serial;
  std::unique_ptr<platform::QtTcpLink> tcp;
  int type_ = Serial;
  // Cases that only wait for time-outs may run faster than kSpeed (set before SetUp).
  double speed_ = kSpeed;

 private:
  void startPolling() {
    poll_ = std::make_unique<QTimer>();
    poll_->setTimerType(Qt::PreciseTimer);
    QObject::connect(poll_.get(), &QTimer::timeout, [this] {
      ++polls_;
      l3Serial().PollLink();
    });
    poll_->start(clk::timerInterval(10));
  }
  std::unique_ptr<QTimer> poll_;
  int polls_ = 0;  // ticks of the poll so far
};

// The same fixture for a test run once per connection type.
class SimLinkPerType : public SimLinkTest, public ::testing::WithParamInterface<int> {};

inline std::string paramTypeName(const ::testing::TestParamInfo<int>& info) { return typeName(info.param); }

}  // namespace testlink
