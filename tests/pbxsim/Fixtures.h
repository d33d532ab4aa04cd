#pragma once
// A simulator serving LAN (bare packets) with the PC's end connected, and helpers to talk
// to it as the PC does.

#include "Simulator.h"

#include "Peer.h"

#include <gtest/gtest.h>

#include <memory>

using peer::hx;

namespace fixtures {

inline QByteArray word(int v) { QByteArray b; b.append(char(v & 0xFF)).append(char(v >> 8)); return b; }

struct Lan : ::testing::Test {
  pbxsim::Simulator sim;
  std::unique_ptr<peer::TcpLine> pc;
  void TearDown() override { platform::clock::setSpeed(1); }
  void SetUp() override {
    platform::clock::setSpeed(50);  // the test's waits run at the simulator's pace
    sim.setSpeed(50);
    ASSERT_TRUE(sim.setPassword(QStringLiteral("123456")));
    const quint16 port = sim.listenLan();
    ASSERT_NE(port, 0);
    pc = std::make_unique<peer::TcpLine>(port);
  }
  // Sends one packet and returns the reply (empty when none comes).
  QByteArray ask(const QByteArray& packet, qint64 waitMs = 3000) {
    pc->buffer.clear();
    pc->write(packet);
    pc->waitBytes(4, waitMs);
    platform::clock::pumpFor(2);
    return pc->take();
  }
  QByteArray ask(const char* packet) { return ask(hx(packet)); }
  void login(int mode) {
    ASSERT_EQ(ask(hx("12 FF 00 0A") + char(mode)), hx("21 00 00 80"));
    ASSERT_EQ(ask("12 FF 00 0C 12 34 56"), hx("21 00 00 80"));
  }
  // Sends a command with a sequence byte in pieces as the PC does; returns the last reply.
  QByteArray sendPieces(quint8 code, const QByteArray& payload) {
    int seq = 0, at = 0;
    for (;;) {
      const QByteArray part = payload.mid(at, 59);
      QByteArray p = hx("12 FF 00");
      p.append(char(at == 0 ? code : 0x0E)).append(char(seq)).append(part);
      at += part.size();
      const QByteArray r = ask(p);
      if (at >= payload.size()) return r;
      if (r != hx("21 00 00 80")) return r;
      ++seq;
    }
  }
};

}  // namespace fixtures

using fixtures::Lan;
using fixtures::word;
