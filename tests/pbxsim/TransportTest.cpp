// Every transport end to end: pseudo-terminals (serial and modem), the three TCP listeners,
// a real ser2net in front of the serial line, and the pbxsim program as a child process.
#include "Simulator.h"

#include "Peer.h"
#include "Ser2net.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using namespace pbxsim;
using peer::hx;

namespace {

const QByteArray Ok = hx("21 00 00 80");

struct Transports : ::testing::Test {
  Simulator sim;
  void SetUp() override {
    platform::clock::setSpeed(50);
    sim.setSpeed(50);
    sim.setPassword(QStringLiteral("123456"));
  }
  void TearDown() override { platform::clock::setSpeed(1); }

  // Establish, idle and set mode 1 over a data-link line, as the PC opens a transfer.
  void establishAndIdle(peer::Line& pc) {
    pc.write(hx("10 02 01 10 03 15"));
    auto items = pc.waitItems(1);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].kind, "A0");
    pc.write(peer::pcFrame(hx("12 FF 00 00")));
    items = pc.waitItems(2);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].kind, "A1");
    EXPECT_EQ(items[1].packet, Ok);
    pc.write(hx("10 30 01"));  // the PC acknowledges the reply (its first accepted frame)
  }
};

}  // namespace

TEST_F(Transports, SerialLineOnAPseudoTerminal) {
  const QString tty = sim.startSerial();
  ASSERT_FALSE(tty.isEmpty()) << sim.errorString().toStdString();
  peer::PtyLine pc(tty);
  ASSERT_GE(pc.fd, 0);
  establishAndIdle(pc);
  // The PC closes and opens the port again: a fresh link.
  pc.close();
  ASSERT_TRUE(platform::clock::pumpUntil([&] {
    for (const auto& e : sim.trace().entries())
      if (e.text == QLatin1String("line closed by the PC")) return true;
    return false;
  }, 2000));
  ASSERT_TRUE(pc.open(tty));
  platform::clock::pumpFor(100);
  establishAndIdle(pc);
}

TEST_F(Transports, PtyLinkNeverReplacesAFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("notes.txt"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("keep");
  f.close();
  EXPECT_TRUE(sim.startSerial(file).isEmpty());
  EXPECT_TRUE(sim.errorString().contains(QStringLiteral("not replaced")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("keep"));
  // A link left by an earlier run is replaced, and removed again on stop.
  const QString link = dir.filePath(QStringLiteral("ttyEX"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent"), link));
  EXPECT_EQ(sim.startSerial(link), link);
  EXPECT_TRUE(QFileInfo(link).exists());
  sim.stop();
  EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST_F(Transports, LanToSerialCarriesFramesAndPiecesOfATable) {
  peer::TcpLine pc(sim.listenLanSerial());
  establishAndIdle(pc);
  pc.write(peer::pcFrame(hx("12 FF 00 0A 01")));
  EXPECT_EQ(pc.waitItems(2)[1].packet, Ok);
  pc.write(hx("10 31 01"));
  pc.write(peer::pcFrame(hx("12 FF 00 0C 12 34 56")));
  EXPECT_EQ(pc.waitItems(2)[1].packet, Ok);
  pc.write(hx("10 30 01"));
  // Table 2 (20 bytes) in one piece; table 19 (240 bytes) in five.
  sim.exchange().setTable(19, QByteArray(240, '\x10'));  // every byte doubled on the wire
  pc.write(peer::pcFrame(hx("12 FF 00 02 13 00")));
  auto items = pc.waitItems(2);
  ASSERT_EQ(items.size(), 2);
  QByteArray got = items[1].packet.mid(9);
  bool ackOdd = false;  // the PC's accepted count: 3 so far, this is the 4th
  for (int piece = 1; got.size() < 240; ++piece) {
    pc.write(ackOdd ? hx("10 30 01") : hx("10 31 01"));
    ackOdd = !ackOdd;
    pc.write(peer::pcFrame(hx("12 FF FF 80")));
    items = pc.waitItems(2);
    ASSERT_EQ(items.size(), 2) << piece;
    EXPECT_EQ(items[0].kind, piece % 2 ? "A1" : "A0");  // the PC's OKs are its frames 6, 7, ...
    EXPECT_EQ(quint8(items[1].packet[4]), piece);
    got += items[1].packet.mid(5);
  }
  EXPECT_EQ(got, QByteArray(240, '\x10'));
}

TEST_F(Transports, ServerEnvelopesAndReplyHeads) {
  peer::TcpLine pc(sim.listenServer());
  auto envelope = [](const QByteArray& packet) {
    return (hx("21 FF 00 01") + char(packet.size()) + packet).leftJustified(129, '\0');
  };
  ASSERT_EQ(envelope(hx("12 FF 00 00")), hx("21 FF 00 01 04 12 FF 00 00") + QByteArray(120, '\0'));
  pc.write(envelope(hx("12 FF 00 00")));
  ASSERT_TRUE(pc.waitBytes(12));
  EXPECT_EQ(pc.take(), hx("00 00 00 00 11 00 00 04") + Ok);
  // An envelope written in two parts is still one; a bad head is ignored.
  const QByteArray version = envelope(hx("12 FF 00 0B"));
  pc.write(version.left(50));
  platform::clock::pumpFor(50);
  pc.write(version.mid(50));
  ASSERT_TRUE(pc.waitBytes(14));
  EXPECT_EQ(pc.take(), hx("00 00 00 00 11 00 00 06 21 00 00 8B 6E 00"));
  QByteArray bad = envelope(hx("12 FF 00 00"));
  bad[3] = 2;
  pc.write(bad);
  EXPECT_FALSE(pc.waitBytes(1, 500));
}

TEST_F(Transports, ModemCallsAnswersAndHangsUp) {
  const QString tty = sim.startModem();
  ASSERT_FALSE(tty.isEmpty());
  peer::PtyLine pc(tty);
  pc.write("ATH0\r");
  ASSERT_TRUE(pc.waitBytes(11));
  EXPECT_EQ(pc.take(), QByteArray("ATH0\r\r\nOK\r\n"));  // echo, then the result framed CR LF
  pc.write("AT S7=45 S0=0 V1 X4\rATH1\r");
  ASSERT_TRUE(pc.waitBytes(25 + 12));
  EXPECT_EQ(pc.take().count("\r\nOK\r\n"), 2);
  pc.write("ATDT0212345\r");
  ASSERT_TRUE(pc.waitBytes(12 + 16));
  EXPECT_EQ(pc.take(), QByteArray("ATDT0212345\r\r\nCONNECT 9600\r\n"));
  EXPECT_EQ(sim.dialled(), QStringList{QStringLiteral("0212345")});
  establishAndIdle(pc);
  // Hang-up by "ATH0" without CR (the PC's hang-up), then back in command mode.
  pc.write("ATH0");
  platform::clock::pumpFor(50);
  pc.write("AT\r");
  ASSERT_TRUE(pc.waitBytes(9));
  EXPECT_EQ(pc.take(), QByteArray("AT\r\r\nOK\r\n"));
  // Another call, ended by closing the port (DTR drop).
  pc.write("ATDT1\r");
  ASSERT_TRUE(pc.waitBytes(22));
  pc.take();
  pc.close();
  ASSERT_TRUE(platform::clock::pumpUntil([&] {
    for (const auto& e : sim.trace().entries())
      if (e.text == QLatin1String("modem hangs up: DTR dropped")) return true;
    return false;
  }, 2000));
}

TEST_F(Transports, ModemDialResultsOnRequest) {
  const struct { DialResult result; const char* line; } cases[] = {
      {DialResult::Busy, "\r\nBUSY\r\n"},
      {DialResult::NoCarrier, "\r\nNO CARRIER\r\n"},
      {DialResult::NoDialtone, "\r\nNO DIALTONE\r\n"},
      {DialResult::Silent, ""},
  };
  sim.faults().modemEcho = false;
  const QString tty = sim.startModem();
  peer::PtyLine pc(tty);
  for (const auto& c : cases) {
    sim.faults().dial = c.result;
    pc.write("ATDT5\r");
    if (*c.line) {
      EXPECT_TRUE(pc.waitBytes(int(qstrlen(c.line)), 20000));
    }
    platform::clock::pumpFor(1500);  // and nothing more
    EXPECT_EQ(pc.take(), QByteArray(c.line));
  }
}

// A real LAN-to-serial converter (ser2net) bridges a TCP port to the simulator's serial pty.
TEST_F(Transports, ThroughSer2net) {
  platform::clock::setSpeed(1);  // ser2net runs in real time
  Ser2net ser2net;
  ASSERT_FALSE(sim.startSerial(ser2net.linkPath()).isEmpty()) << sim.errorString().toStdString();
  ASSERT_TRUE(ser2net.start(ser2net.linkPath())) << ser2net.errorString().toStdString();
  const quint16 port = ser2net.port();
  std::unique_ptr<peer::TcpLine> pc;
  platform::clock::pumpUntil([&] {
    pc = std::make_unique<peer::TcpLine>(port);
    if (pc->socket.state() == QAbstractSocket::ConnectedState) return true;
    platform::clock::pumpFor(20);
    return false;
  }, 5000);
  ASSERT_TRUE(pc && pc->socket.state() == QAbstractSocket::ConnectedState);
  platform::clock::pumpFor(100);  // ser2net opens the device once the client is in
  establishAndIdle(*pc);
  pc->socket.abort();
  EXPECT_TRUE(ser2net.stop());
}

// The pbxsim program in its own process, stopped by its pid.
TEST_F(Transports, PbxsimProgramServesLanUntilTerminated) {
  platform::clock::setSpeed(1);
  const QString program = QStringLiteral(TRELLIUM_BINARY_DIR "/tools/pbxsim/pbxsim");
  QProcess missing;
  missing.start(program, {QStringLiteral("--lan"), QStringLiteral("0")});
  ASSERT_TRUE(missing.waitForFinished(5000));
  EXPECT_EQ(missing.exitCode(), 2);
  EXPECT_TRUE(missing.readAllStandardError().contains("--password is required"));

  QProcess sim;
  sim.start(program, {QStringLiteral("--lan"), QStringLiteral("0"), QStringLiteral("--password"),
                      QStringLiteral("2468"), QStringLiteral("--config-version"), QStringLiteral("106")});
  ASSERT_TRUE(sim.waitForStarted(5000));
  QByteArray out;
  platform::clock::pumpUntil([&] { out += sim.readAllStandardOutput(); return out.contains('\n'); }, 5000);
  ASSERT_TRUE(out.startsWith("lan 127.0.0.1:")) << out.constData();
  peer::TcpLine pc(quint16(out.mid(14).trimmed().toUInt()));
  pc.write(hx("12 FF 00 0B"));
  ASSERT_TRUE(pc.waitBytes(6));
  EXPECT_EQ(pc.take(), hx("21 00 00 8B 6A 00"));
  ::kill(pid_t(sim.processId()), SIGTERM);
  ASSERT_TRUE(sim.waitForFinished(5000));
  EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(sim.exitCode(), 0);
}
