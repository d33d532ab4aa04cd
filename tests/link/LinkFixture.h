#pragma once
// The fixture of the link tests: fresh link state, one open transfer window backed by the
// in-memory port and socket, a recording "send.log", and a scripted exchange wired to them.

#include "FakePeer.h"

#include "link/CommandLayer.h"
#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/L3Server.h"
#include "link/LinkGlobals.h"
#include "link/ReceiveRouting.h"
#include "link/TransferState.h"
#include "link/TransferWindows.h"
#include "platform/Clock.h"
#include "shell/Globals.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace testlink {

namespace clk = platform::clock;
using namespace pbxlink;

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    peer.reset();
    QCoreApplication::processEvents();  // answers still in flight from an earlier case
    resetLinkLayers();
    windows::clear();
    clk::clearAbort();
    clk::setSpeed(1);
    CurrentForm = windows::kConnect;
  }

  void TearDown() override {
    poll_.reset();
    windows::clear();
    clk::setSpeed(1);
    clk::clearAbort();
    CurrentForm.clear();
  }

  // Opens the transfer window `name` of `type` and, unless `withPeer` is false, puts a
  // scripted exchange at the other end of its port or socket.
  void openWindow(int type, const QString& name = windows::kConnect, bool withPeer = true) {
    TransferPort port;
    port.formName = name;
    port.serial = &serial;
    port.socket = &socket;
    port.ConnectionType = type;
    port.sendLog = &log;
    windows::registerWindow(port);
    if (!withPeer) return;
    using Wire = ScriptedExchange::Wire;
    const Wire wire = type == Lan ? Wire::Bare : isServerType(type) ? Wire::Server : Wire::Framed;
    peer = std::make_unique<ScriptedExchange>(wire, [type](const QByteArray& b) {
      if (type == Serial || type == Modem)
        receiveSerialBytes(b);
      else
        socketReceiver().arrival(type, b);
    });
    auto feed = [this](const QByteArray& b) { if (peer) peer->fromPc(b); };
    serial.onWrite = feed;
    socket.onWrite = feed;
  }

  // The window's 10 ms poll timer (program time).
  void startPolling() {
    poll_ = std::make_unique<QTimer>();
    poll_->setTimerType(Qt::PreciseTimer);
    QObject::connect(poll_.get(), &QTimer::timeout, [] { l3Serial().PollLink(); });
    poll_->start(clk::timerInterval(10));
  }

  // Program milliseconds `body` took.
  template <class F>
  qint64 timed(F&& body) {
    const qint64 start = clk::nowMs();
    body();
    return clk::nowMs() - start;
  }

  FakeSerial serial;
  FakeTcp socket;
  RecordingLog log;
  std::unique_ptr<ScriptedExchange> peer;

 private:
  std::unique_ptr<QTimer> poll_;
};

}  // namespace testlink
