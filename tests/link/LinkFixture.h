#pragma once
// The fixture of the link tests: fresh link state, one open transfer window backed by the
// in-memory port and socket, a recording "send.log", and a scripted exchange wired to them, on the
// real clock or on virtual time.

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
    realTime();
    QCoreApplication::processEvents();  // answers still in flight from an earlier case
    resetLinkLayers();
    windows::clear();
    clk::clearAbort();
    clk::setSpeed(1);
    CurrentForm = windows::kConnect;
  }

  void TearDown() override {
    realTime();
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
    peer = makePeer(wire, [type](const QByteArray& b) {
      if (type == Serial || type == Modem)
        receiveSerialBytes(b);
      else
        socketReceiver().arrival(type, b);
    });
    auto feed = [this](const QByteArray& b) { if (peer) peer->fromPc(b); };
    serial.onWrite = feed;
    socket.onWrite = feed;
  }

  // A scripted exchange on the fixture's clock: on virtual time its answers are events of it.
  std::unique_ptr<ScriptedExchange> makePeer(ScriptedExchange::Wire wire, std::function<void(const QByteArray&)> deliver) {
    return std::make_unique<ScriptedExchange>(wire, std::move(deliver), virtual_ ? &timeline : nullptr);
  }

  // Program time is virtual until the next SetUp: the scripted exchanges made from here on
  // (openWindow, makePeer) answer on it, and the window's poll runs on it (startPolling). Nothing
  // of the event loop runs meanwhile.
  void virtualTime() {
    virtual_ = true;
    clk::useVirtualTime(&timeline);
  }

  // The window's 10 ms poll timer (program time).
  void startPolling() {
    if (virtual_) {
      timeline.setPolling(true);
      return;
    }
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
  Timeline timeline;  // the virtual time's events (before the exchange, which drops its own from it)
  std::unique_ptr<ScriptedExchange> peer;

 private:
  // Program time on the wall clock again, from where it is; the scripted exchange is gone.
  void realTime() {
    clk::useVirtualTime(nullptr);
    peer.reset();
    timeline.clear();
    virtual_ = false;
  }

  std::unique_ptr<QTimer> poll_;
  bool virtual_ = false;
};

}  // namespace testlink
