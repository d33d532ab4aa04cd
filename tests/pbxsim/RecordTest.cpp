// The simulator's record (trace, commands, numbers dialled) over a day of rehearsals: kept for
// the tests that read it, kept not at all where nobody reads it (the command-line program),
// while the observers hear of every entry either way.
#include "Simulator.h"

#include "Fixtures.h"
#include "Peer.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace pbxsim;
using peer::hx;

namespace {

const QByteArray Ok = hx("21 00 00 80");

struct RecordCase {
  const char* name;
  bool keep;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class Record : public ::testing::TestWithParam<RecordCase> {
 protected:
  void SetUp() override {
    platform::clock::setSpeed(50);
    sim.setSpeed(50);
    ASSERT_TRUE(sim.setPassword(QStringLiteral("123456")));
    port = sim.listenLan();
    ASSERT_NE(port, 0);
  }
  void TearDown() override { platform::clock::setSpeed(1); }

  QByteArray ask(peer::TcpLine& pc, const QByteArray& packet) {
    pc.buffer.clear();
    pc.write(packet);
    pc.waitBytes(4, 3000);
    platform::clock::pumpFor(2);
    return pc.take();
  }

  // One rehearsal on its own connection: the login, a table sent in pieces and fetched back
  // in pieces (a Write and a Load in small), normal mode, the line closed.
  void rehearse(int round) {
    peer::TcpLine pc(port);
    ASSERT_EQ(ask(pc, hx("12 FF 00 0A 01")), Ok);
    ASSERT_EQ(ask(pc, hx("12 FF 00 0C 12 34 56")), Ok);
    QByteArray table(256, char(round));
    const QByteArray command = hx("0C 00") + fixtures::word(int(table.size())) + table;
    int seq = 0;
    for (int at = 0; at < command.size(); at += 59, ++seq) {
      QByteArray piece = hx("12 FF 00");
      piece.append(char(at == 0 ? 0x01 : 0x0E)).append(char(seq)).append(command.mid(at, 59));
      ASSERT_EQ(ask(pc, piece), Ok) << "round " << round << " piece " << seq;
    }
    QByteArray r = ask(pc, hx("12 FF 00 02 0C 00"));
    QByteArray got = r.mid(9);
    while (got.size() < table.size() && !r.isEmpty()) got += (r = ask(pc, hx("12 FF FF 80"))).mid(5);
    pc.write(hx("12 FF FF 80"));
    ASSERT_EQ(got, table) << "round " << round;
    ASSERT_EQ(ask(pc, hx("12 FF 00 0A 00")), Ok);
    pc.socket.disconnectFromHost();
    platform::clock::pumpUntil([this] { return sim.connectionCount() == 0; }, 3000);
  }

  Simulator sim;
  quint16 port = 0;
};

TEST_P(Record, KeptOnlyWhereItIsRead) {
  sim.setKeepRecord(GetParam().keep);
  qsizetype heard = 0;
  qsizetype commandsHeard = 0;
  QObject::connect(&sim, &Simulator::traced, [&heard](const TraceEntry&) { ++heard; });
  QObject::connect(&sim, &Simulator::commandReceived, [&commandsHeard](const Command&) { ++commandsHeard; });
  const int rounds = 15;
  for (int round = 0; round < rounds; ++round) {
    rehearse(round);
    if (HasFatalFailure()) return;
    EXPECT_EQ(sim.connectionCount(), 0) << "round " << round;
  }

  // The exchange did what it was told, and the observers heard every rehearsal.
  EXPECT_EQ(sim.exchange().table(12), QByteArray(256, char(rounds - 1)));
  EXPECT_GE(commandsHeard, rounds * 6);
  EXPECT_GE(heard, rounds * 12);
  if (GetParam().keep) {
    EXPECT_EQ(sim.trace().entries().size(), heard);
    EXPECT_EQ(sim.commands().size(), commandsHeard);
  } else {
    EXPECT_TRUE(sim.trace().entries().isEmpty());
    EXPECT_TRUE(sim.commands().isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Record,
                         ::testing::Values(RecordCase{"ForTheTests", true}, RecordCase{"ForTheCommandLine", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Switching the record off lets go of what was kept; the numbers the modem dialled are part of it.
TEST(RecordSwitch, OffLetsGoOfWhatWasKept) {
  platform::clock::setSpeed(50);
  Simulator sim;
  sim.setSpeed(50);
  const auto dial = [&sim](const char* text) {
    auto line = std::make_unique<peer::PtyLine>(sim.startModem());
    line->write(QByteArray(text));
    platform::clock::pumpUntil([&line] { return line->buffer.contains("CONNECT"); }, 5000);
    return line;
  };
  const auto first = dial("ATDT5551234\r");
  EXPECT_EQ(sim.dialled(), QStringList{QStringLiteral("5551234")});
  EXPECT_FALSE(sim.trace().entries().isEmpty());
  sim.setKeepRecord(false);
  EXPECT_TRUE(sim.trace().entries().isEmpty());
  EXPECT_TRUE(sim.dialled().isEmpty());
  const auto second = dial("ATDT5550000\r");
  EXPECT_TRUE(second->buffer.contains("CONNECT"));
  EXPECT_TRUE(sim.dialled().isEmpty());
  EXPECT_TRUE(sim.trace().entries().isEmpty());
  platform::clock::setSpeed(1);
}

}  // namespace
