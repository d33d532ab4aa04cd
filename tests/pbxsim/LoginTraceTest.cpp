// The trace withholds the PC's login by its place in the exchange (what the PC sends after its
// set mode, until the password is taken), not by what its bytes look like: each byte of the
// login as it crosses the line is lost or spoilt in turn, on every transport.
#include "Simulator.h"

#include "Peer.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace pbxsim;
using peer::hx;

namespace {

const QByteArray Ok = hx("21 00 00 80");
const QByteArray Login = hx("12 FF 00 0C 12 34 56");  // password 123456

struct LoginCase {
  Transport transport;
  Action action;
};

std::string nameOf(const LoginCase& c) {
  static const char* const transports[] = {"Serial", "Modem", "LanSerial", "Lan", "Server"};
  return std::string(transports[int(c.transport)]) + (c.action == Action::Drop ? "Drop" : "Corrupt");
}
void PrintTo(const LoginCase& c, std::ostream* os) { *os << nameOf(c); }
std::string caseName(const ::testing::TestParamInfo<LoginCase>& info) { return nameOf(info.param); }

bool dataLink(Transport kind) {
  return kind == Transport::Serial || kind == Transport::Modem || kind == Transport::LanSerial;
}

// A packet as it crosses the line.
QByteArray unit(Transport kind, const QByteArray& packet) {
  if (dataLink(kind)) return peer::pcFrame(packet);
  if (kind == Transport::Server) return (hx("21 FF 00 01") + char(packet.size()) + packet).leftJustified(129, '\0');
  return packet;
}

// The PC's end of one session: it opens the line as the program does, and sends each packet
// again (as the program does) when the answer does not come or is a refusal.
class Pc {
 public:
  Pc(Simulator& sim, Transport kind) : kind_(kind) {
    switch (kind) {
      case Transport::Serial: line_ = std::make_unique<peer::PtyLine>(sim.startSerial()); break;
      case Transport::Modem: line_ = std::make_unique<peer::PtyLine>(sim.startModem()); break;
      case Transport::LanSerial: line_ = std::make_unique<peer::TcpLine>(sim.listenLanSerial()); break;
      case Transport::Lan: line_ = std::make_unique<peer::TcpLine>(sim.listenLan()); break;
      case Transport::Server: line_ = std::make_unique<peer::TcpLine>(sim.listenServer()); break;
    }
    if (kind == Transport::Modem) {
      write("ATDT1\r");
      platform::clock::pumpUntil([&] { return line_->buffer.contains("CONNECT"); }, 5000);
      line_->buffer.clear();
    }
    if (dataLink(kind)) {
      write(hx("10 02 01 10 03 15"));  // establish
      line_->waitItems(1);
    }
  }

  // Bytes the PC has written so far (the simulator counts its byte faults the same way).
  int sent() const { return sent_; }

  // Sends the packet and returns the exchange's answer: its reply packet, "NAK" for a data
  // link's refusal of the frame, empty when nothing came.
  QByteArray ask(const QByteArray& packet, qint64 waitMs = 1500) {
    write(unit(kind_, packet));
    QByteArray answer;
    platform::clock::pumpUntil([&] { return !(answer = take()).isEmpty(); }, waitMs);
    return answer;
  }
  // Sends the packet until the exchange takes it, `tries` times at most; its last answer.
  QByteArray askUntilOk(const QByteArray& packet, int tries = 5) {
    QByteArray answer;
    for (int i = 0; i < tries && answer != Ok; ++i) answer = ask(packet);
    return answer;
  }

 private:
  void write(const QByteArray& bytes) {
    sent_ += int(bytes.size());
    line_->write(bytes);
  }
  QByteArray take() {
    QByteArray& in = line_->buffer;
    if (kind_ == Transport::Lan) {
      if (in.size() < 4) return {};
      platform::clock::pumpFor(2);
      return line_->take();
    }
    if (kind_ == Transport::Server) {
      if (in.size() < 8 || in.size() < 8 + quint8(in[7])) return {};
      const QByteArray packet = in.mid(8, quint8(in[7]));
      in.remove(0, 8 + packet.size());
      return packet;
    }
    int used = 0;
    const auto items = peer::parse(in, &used);
    in.remove(0, used);
    for (const auto& item : items) {
      if (item.kind == QLatin1String("NAK")) return "NAK";
      if (item.kind != QLatin1String("data")) continue;
      // The PC acknowledges each of the exchange's frames, alternately.
      write(++framesIn_ % 2 ? hx("10 30 01") : hx("10 31 01"));
      return item.packet;
    }
    return {};
  }

  Transport kind_;
  std::unique_ptr<peer::Line> line_;
  int sent_ = 0;
  int framesIn_ = 0;
};

class LoginTrace : public ::testing::TestWithParam<LoginCase> {
 protected:
  void SetUp() override { platform::clock::setSpeed(50); }
  void TearDown() override { platform::clock::setSpeed(1); }
};

TEST_P(LoginTrace, EveryLostOrSpoiltByteOfTheLoginIsWithheld) {
  const LoginCase& c = GetParam();
  // Every byte of the login's frame or packet; of an envelope its head, the packet, and the
  // padding's first and last byte.
  QList<int> offsets;
  for (int at = 1; at <= unit(c.transport, Login).size(); ++at)
    if (c.transport != Transport::Server || at <= 13 || at == 129) offsets << at;

  for (int at : offsets) {
    SCOPED_TRACE("byte " + std::to_string(at) + " of the login");
    Simulator sim;
    sim.setSpeed(50);
    ASSERT_TRUE(sim.setPassword(QStringLiteral("123456")));
    Pc pc(sim, c.transport);
    ASSERT_EQ(pc.askUntilOk(hx("12 FF 00 0A 01")), Ok);  // set mode 1
    sim.faults().wire = {WireFault{Dir::In, Unit::Byte, c.action, pc.sent() + at}};
    const bool loggedIn = pc.askUntilOk(Login) == Ok;
    // A lost byte misaligns the server's envelopes for the rest of the connection.
    const bool aligned = !(c.transport == Transport::Server && c.action == Action::Drop);
    if (aligned) {
      ASSERT_TRUE(loggedIn);
      // Logged in, the exchange answers: waited for as long as a busy machine takes.
      EXPECT_EQ(pc.ask(hx("12 FF 00 0B"), 60000).left(4), hx("21 00 00 8B"));
    }

    // The login is what the PC sent from the answer to its set mode to the exchange's OK to
    // its password.
    const auto& entries = sim.trace().entries();
    qsizetype first = -1, last = entries.size();
    for (qsizetype i = 0; i < entries.size(); ++i) {
      if (entries[i].dir != Dir::Out || !entries[i].text.endsWith(QLatin1String("OK"))) continue;
      if (first < 0) first = i;
      if (loggedIn) last = i;
    }
    ASSERT_GE(first, 0);
    static const QRegularExpression counters(QStringLiteral("byte \\d+ (lost|corrupted)|Ack[01]|level \\d"));
    for (qsizetype i = 0; i < entries.size(); ++i) {
      const TraceEntry& e = entries[i];
      if (e.dir != Dir::In) continue;
      const QString line = Trace::line(e);
      EXPECT_FALSE(line.contains(QStringLiteral("12 34")) || line.contains(QStringLiteral("34 56")))
          << line.toStdString();
      if (i <= first || i >= last) continue;
      if (!e.bytes.isEmpty()) {
        EXPECT_TRUE(line.contains(QStringLiteral("** ("))) << line.toStdString();
      }
      // Nothing read from its bytes is told either.
      EXPECT_FALSE(QString(e.text).remove(counters).contains(QRegularExpression(QStringLiteral("\\d"))))
          << line.toStdString();
    }
    // Once the password is taken, the PC's packets are shown again.
    if (aligned) {
      EXPECT_TRUE(sim.trace().toText().contains(QStringLiteral("12 FF 00 0B")));
    }
    if (HasFailure()) {
      ADD_FAILURE() << sim.trace().toText().toStdString();
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pbxsim, LoginTrace,
    ::testing::Values(LoginCase{Transport::Serial, Action::Drop}, LoginCase{Transport::Serial, Action::Corrupt},
                      LoginCase{Transport::Modem, Action::Drop}, LoginCase{Transport::Modem, Action::Corrupt},
                      LoginCase{Transport::LanSerial, Action::Drop}, LoginCase{Transport::LanSerial, Action::Corrupt},
                      LoginCase{Transport::Lan, Action::Drop}, LoginCase{Transport::Lan, Action::Corrupt},
                      LoginCase{Transport::Server, Action::Drop}, LoginCase{Transport::Server, Action::Corrupt}),
    caseName);

}  // namespace
