// The fault knobs, each seen from the PC's end of the line.
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace pbxsim;

namespace {
const QByteArray Ok = hx("21 00 00 80");
}

TEST_F(Lan, ErrorRepliesLateRepliesAndThrottle) {
  sim.faults().errorCount = 2;
  sim.faults().errorCode = 0x00;
  EXPECT_EQ(ask("12 FF 00 00"), hx("21 00 00 8F"));
  EXPECT_EQ(ask("12 FF 00 0B"), hx("21 00 00 8B 6E 00"));  // another command: not touched
  EXPECT_EQ(ask("12 FF 00 00"), hx("21 00 00 8F"));
  EXPECT_EQ(ask("12 FF 00 00"), Ok);

  sim.faults().lateMs = 3500;  // the "slow OK" after the PC's 3-second wait
  sim.faults().lateCount = 1;
  // The reply leaves no sooner than 3,500 ms after the request, by the simulator's clock; the
  // test waits for it rather than judging its lateness by its own waits, which a busy machine
  // stretches.
  const qint64 start = sim.nowMs();
  pc->write(hx("12 FF 00 00"));
  ASSERT_TRUE(pc->waitBytes(4, 60000));
  EXPECT_GE(sim.nowMs() - start, 3500);
  EXPECT_EQ(pc->take(), Ok);
  EXPECT_EQ(ask("12 FF 00 00"), Ok);

  sim.faults().lineBps = 110;  // 11 bytes a second: a 6-byte reply takes about 545 ms
  const qint64 t0 = sim.nowMs();
  pc->write(hx("12 FF 00 0B"));
  ASSERT_TRUE(pc->waitBytes(6, 5000));
  EXPECT_GE(sim.nowMs() - t0, 450);
  EXPECT_EQ(pc->take(), hx("21 00 00 8B 6E 00"));
}

// A late reply leaves its lateness after the request's arrival by the simulator's clock, never
// sooner, whatever the speed (a lateness that is not a whole number of wall milliseconds
// included): a test can aim it just after the PC's 3-second repeat.
TEST_F(Lan, LateReplyLeavesItsLatenessAfterTheRequestArrived) {
  const struct {
    double speed;
    int lateMs;
  } cases[] = {{100, 3099}, {50, 3049}, {20, 3019}, {1, 3004}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lateMs);
    platform::clock::setSpeed(c.speed);
    sim.setSpeed(c.speed);
    sim.faults().lateMs = c.lateMs;
    sim.faults().lateCount = 1;
    qint64 arrived = -1, left = -1;
    const QMetaObject::Connection in = QObject::connect(&sim, &pbxsim::Simulator::commandReceived, [&](const pbxsim::Command& cmd) {
      if (cmd.code == 0x00 && arrived < 0) arrived = sim.nowMs();
    });
    const QMetaObject::Connection out = QObject::connect(&sim, &pbxsim::Simulator::traced, [&](const pbxsim::TraceEntry& e) {
      if (e.dir == pbxsim::Dir::Out && arrived >= 0 && left < 0) left = e.ms;
    });
    pc->buffer.clear();
    pc->write(hx("12 FF 00 00"));
    ASSERT_TRUE(pc->waitBytes(4, qint64(60000 * c.speed)));
    QObject::disconnect(in);
    QObject::disconnect(out);
    EXPECT_EQ(pc->take(), Ok);
    ASSERT_GE(arrived, 0);
    EXPECT_GE(left - arrived, c.lateMs);
  }
}

TEST_F(Lan, FallsSilentOrClosesAfterSomePackets) {
  sim.faults().silentAfter = 1;
  EXPECT_EQ(ask("12 FF 00 00"), Ok);
  EXPECT_EQ(ask(hx("12 FF 00 00"), 300), QByteArray());
  sim.faults().silentAfter = -1;
  sim.faults().closeAfter = 1;
  peer::TcpLine second(sim.listenLan());
  second.write(hx("12 FF 00 00"));
  ASSERT_TRUE(second.waitBytes(4));
  second.write(hx("12 FF 00 00"));
  EXPECT_TRUE(platform::clock::pumpUntil([&] { return second.socket.state() == QAbstractSocket::UnconnectedState; }, 3000));
  EXPECT_EQ(second.buffer, Ok);
}

TEST_F(Lan, WrongTableNumberAndOversizedTable) {
  login(1);
  sim.faults().wrongTableNumber = 5;
  EXPECT_EQ(ask("12 FF 00 02 02 00").left(9), hx("21 00 00 82 00 05 00 14 00"));
  sim.faults().wrongTableNumber = -1;
  sim.faults().oversizeBy = 100;  // table 2 of 20 bytes announced and sent as 120
  QByteArray r = ask("12 FF 00 02 02 00");
  ASSERT_EQ(r.left(9), hx("21 00 00 82 00 02 00 78 00"));
  int got = int(r.size()) - 9;
  while (got < 120) {
    r = ask("12 FF FF 80");
    ASSERT_FALSE(r.isEmpty());
    got += int(r.size()) - 5;
  }
  EXPECT_EQ(got, 120);
}

TEST_F(Lan, CorruptedTableReadBack) {
  login(1);
  ASSERT_TRUE(sim.exchange().setTable(2, QByteArray(20, char(0x11))));
  const QByteArray good = hx("21 00 00 82 00 02 00 14 00") + QByteArray(20, char(0x11));
  const QByteArray bad = good.left(good.size() - 1) + char(0xEE);
  sim.faults().corruptTable = 2;
  sim.faults().corruptTableCount = 1;
  EXPECT_EQ(ask("12 FF 00 02 03 00").left(7), hx("21 00 00 82 00 03 00"));  // another table: not touched
  EXPECT_EQ(ask("12 FF 00 02 02 00"), bad);
  EXPECT_EQ(ask("12 FF 00 02 02 00"), good);  // used up
  EXPECT_EQ(sim.exchange().table(2), QByteArray(20, char(0x11)));  // the stored table stays as it is
  sim.faults().corruptTableCount = -1;
  EXPECT_EQ(ask("12 FF 00 02 02 00"), bad);
  EXPECT_EQ(ask("12 FF 00 02 02 00"), bad);
}

// The knobs that shape a table answer: a piece held back and sent later as a piece of an
// answer given up (at the test's word or after its lateness), an answer sent twice, and an
// answer broken off with an error reply right behind its first piece.
TEST_F(Lan, TableAnswersHeldBackSentTwiceOrBrokenOff) {
  login(1);
  QByteArray table5(1064, '\0');
  for (int i = 0; i < table5.size(); ++i) table5[i] = char(i % 251);
  ASSERT_TRUE(sim.exchange().setTable(5, table5));
  ASSERT_TRUE(sim.exchange().setTable(2, QByteArray(20, char(0x22))));
  const QByteArray piece2 = hx("21 00 00 8E 02") + table5.mid(55 + 59, 59);
  const QByteArray table2 = hx("21 00 00 82 00 02 00 14 00") + QByteArray(20, char(0x22));

  // Piece 2 of table 5's next answer is held back; the answer stops there and the next request
  // is answered as usual; the piece then comes when the test says.
  sim.faults().staleTable = 5;
  sim.faults().stalePiece = 2;
  EXPECT_EQ(ask("12 FF 00 02 05 00").left(9), hx("21 00 00 82 00 05 00 28 04"));
  EXPECT_EQ(ask("12 FF FF 80").left(5), hx("21 00 00 8E 01"));
  EXPECT_EQ(ask(hx("12 FF FF 80"), 300), QByteArray());
  EXPECT_EQ(ask("12 FF 00 02 02 00"), table2);
  pc->buffer.clear();
  sim.sendStalePiece();
  ASSERT_TRUE(pc->waitBytes(piece2.size(), 3000));
  EXPECT_EQ(pc->take(), piece2);
  EXPECT_EQ(sim.faults().staleTable, -1);  // once
  EXPECT_EQ(ask("12 FF FF 80"), QByteArray());  // the PC's OK of it asks for nothing more

  // With a lateness: it comes by itself, no sooner than that after its turn.
  sim.faults().staleTable = 5;
  sim.faults().staleLateMs = 2000;
  EXPECT_EQ(ask("12 FF 00 02 05 00").left(5), hx("21 00 00 82 00"));
  EXPECT_EQ(ask("12 FF FF 80").left(5), hx("21 00 00 8E 01"));
  const qint64 turn = sim.nowMs();
  pc->buffer.clear();
  pc->write(hx("12 FF FF 80"));
  ASSERT_TRUE(pc->waitBytes(piece2.size(), 60000));
  EXPECT_GE(sim.nowMs() - turn, 2000);
  EXPECT_EQ(pc->take(), piece2);

  // An answer twice: once the PC has answered its last piece, the whole of it again.
  sim.faults().twiceTable = 2;
  EXPECT_EQ(ask("12 FF 00 02 02 00"), table2);
  EXPECT_EQ(ask("12 FF FF 80"), table2);
  EXPECT_EQ(ask(hx("12 FF FF 80"), 300), QByteArray());
  EXPECT_EQ(ask("12 FF 00 02 02 00"), table2);  // once
  EXPECT_EQ(ask(hx("12 FF FF 80"), 300), QByteArray());

  // Broken off after the first piece with an error reply that does not wait for the PC's OK.
  sim.faults().breakAfterPiece = 1;
  sim.faults().breakCount = 1;
  sim.faults().breakWithError = true;
  sim.faults().breakErrorAtOnce = true;
  pc->buffer.clear();
  pc->write(hx("12 FF 00 02 05 00"));
  ASSERT_TRUE(pc->waitBytes(64 + 4, 3000));
  EXPECT_EQ(pc->take().mid(64), hx("21 00 00 8F"));
  EXPECT_EQ(ask(hx("12 FF FF 80"), 300), QByteArray());
}

TEST_F(Lan, SplitAndMergedReplies) {
  sim.faults().splitAt = 2;
  sim.faults().splitCount = 1;
  pc->arrivals = 0;
  EXPECT_EQ(ask("12 FF 00 00"), Ok);
  EXPECT_EQ(pc->arrivals, 2);
  sim.faults().mergeCount = 1;
  EXPECT_EQ(ask(hx("12 FF 00 00"), 300), QByteArray());  // held back
  pc->arrivals = 0;
  EXPECT_EQ(ask("12 FF 00 0B"), Ok + hx("21 00 00 8B 6E 00"));
  EXPECT_EQ(pc->arrivals, 1);
}

// Late replies in turn: a reply whose lateness ends first still waits for the one made before
// it; each keeps its own lateness at least. Without the knob the shorter lateness goes first.
TEST_F(Lan, LateRepliesInTurn) {
  for (const bool inOrder : {true, false}) {
    SCOPED_TRACE(inOrder);
    sim.faults().lateInOrder = inOrder;
    sim.faults().lateMs = 3000;
    pc->buffer.clear();
    const qint64 start = sim.nowMs();
    pc->write(hx("12 FF 00 0B"));
    platform::clock::pumpFor(200);
    sim.faults().lateMs = 500;
    pc->write(hx("12 FF 00 00"));
    ASSERT_TRUE(pc->waitBytes(10, 60000));
    EXPECT_GE(sim.nowMs() - start, 3000);
    EXPECT_EQ(pc->take(), inOrder ? hx("21 00 00 8B 6E 00") + Ok : Ok + hx("21 00 00 8B 6E 00"));
  }
}

// The reply to the command taken while the knob is set is lost when it goes out, late as it is;
// the reply to the next command comes.
TEST_F(Lan, ReplyLostOnTheLineKeepsItsLateness) {
  sim.faults().lateMs = 3500;
  const QMetaObject::Connection arm = QObject::connect(&sim, &pbxsim::Simulator::commandReceived, [this](const pbxsim::Command& c) {
    if (c.code == 0x0B) sim.faults().lostReplies = 1;
  });
  pc->buffer.clear();
  pc->write(hx("12 FF 00 0B"));
  platform::clock::pumpFor(500);
  pc->write(hx("12 FF 00 00"));
  ASSERT_TRUE(pc->waitBytes(4, 60000));
  QObject::disconnect(arm);
  platform::clock::pumpFor(4000);
  EXPECT_EQ(pc->take(), Ok);
  const QString trace = sim.trace().toText();
  EXPECT_EQ(trace.count(QStringLiteral("packet lost (fault)")), 1) << trace.toStdString();
  EXPECT_EQ(sim.faults().lostReplies, 0);
}

TEST_F(Lan, EnquiriesOfTheExchange) {
  login(1);
  sim.faults().enquiryAfterPiece = 1;
  pc->write(hx("12 FF 00 02 02 00"));
  ASSERT_TRUE(pc->waitBytes(29 + 4));
  EXPECT_TRUE(pc->take().endsWith(hx("21 00 00 0D")));
  sim.sendEnquiry();
  ASSERT_TRUE(pc->waitBytes(4));
  EXPECT_EQ(pc->take(), hx("21 00 00 0D"));
}

TEST_F(Lan, TraceWithholdsPasswords) {
  login(1);
  bool raw = false;
  for (const auto& e : sim.trace().entries()) raw |= e.secret && e.bytes.contains(hx("12 34 56"));
  EXPECT_TRUE(raw);  // kept for assertions in memory
  EXPECT_FALSE(sim.trace().toText().contains(QStringLiteral("12 34 56")));
  EXPECT_TRUE(sim.trace().toText().contains(QStringLiteral("check password")));
  EXPECT_EQ(sim.commands(0x0C).value(0).payload, hx("12 34 56"));
}

// Whatever became of a password frame or packet (lost, spoilt, ignored, cut off, inside a
// broken envelope), its trace line shows no password byte.
TEST(TraceLines, PasswordBytesAreWithheldOnEveryFaultPath) {
  const struct {
    const char* path;
    const char* bytes;
    const char* text;
  } cases[] = {
      {"frame lost", "10 02 FF 12 FF 00 0C 12 34 56 10 03 5A", "frame lost (fault)"},
      {"bad checksum", "10 02 FF 12 FF 00 0C 12 34 56 10 03 00", "bad checksum: NAK"},
      {"ignored frame", "10 02 05 12 FF 00 0C 12 34 56 10 03 5A", "frame from address 05 ignored"},
      {"abandoned frame", "10 02 FF 12 FF 00 0C 12 34", "frame abandoned"},
      {"dropped frame", "10 02 FF 12 FF 00 0C 12 34 56", "frame dropped: DLE 07"},
      {"doubled DLE", "10 02 FF 12 10 10 00 0C 12 34 56 10 03 5A", "frame lost (fault)"},
      {"packet lost", "12 FF 00 0C 12 34 56", "packet lost (fault)"},
      {"broken envelope", "21 00 00 00 07 12 FF 00 0C 12 34 56 00 00", "envelope ignored: bad head"},
      {"level password", "12 FF 00 01 00 1E 00 12 34 56", "packet lost (fault)"},
  };
  for (const auto& c : cases) {
    const QString line = Trace::line(TraceEntry{1000, 1, Dir::In, hx(c.bytes), QString::fromLatin1(c.text)});
    EXPECT_FALSE(line.contains(QStringLiteral("12 34"))) << c.path << ": " << line.toStdString();
    EXPECT_TRUE(line.contains(QString::fromLatin1(c.text))) << c.path;
  }
  // What the exchange sends is shown as it is.
  EXPECT_TRUE(Trace::line(TraceEntry{0, 1, Dir::Out, hx("21 00 00 8B 6E 00"), QStringLiteral("reply")}).contains(QStringLiteral("21 00 00 8B 6E 00")));
}

TEST_F(Lan, LostPasswordPacketIsWithheldFromTheTrace) {
  ASSERT_EQ(ask(hx("12 FF 00 0A 01")), Ok);
  sim.faults().wire.append(WireFault{Dir::In, Unit::Frame, Action::Drop, 2});
  EXPECT_EQ(ask(hx("12 FF 00 0C 12 34 56"), 500), QByteArray());
  EXPECT_TRUE(sim.trace().toText().contains(QStringLiteral("packet lost (fault)")));
  EXPECT_FALSE(sim.trace().toText().contains(QStringLiteral("12 34 56"))) << sim.trace().toText().toStdString();

  // A single byte of the password spoilt on the way: the line tells the fault, not the byte.
  sim.faults().wire = {WireFault{Dir::In, Unit::Byte, Action::Corrupt, 5 + 7 + 6}};
  ask(hx("12 FF 00 0C 12 34 56"), 500);
  EXPECT_TRUE(sim.trace().toText().contains(QStringLiteral("** (1 bytes)  byte 18 corrupted (fault)"))) << sim.trace().toText().toStdString();
  EXPECT_FALSE(sim.trace().toText().contains(QStringLiteral("PC>EX 34 "))) << sim.trace().toText().toStdString();
}

// Data-link faults over LAN to Serial: what arrives at the PC after the establish and an idle.
// The PC acts on what it has seen, never on how long it waited: the exchange's own waits run on
// its clock, so a PC that acted after a fixed time would race them on a busy machine.
namespace {
struct LinkCase {
  const char* id;        // the case's name in the test's name
  const char* name;
  WireFault fault;
  const char* seen;      // the items the PC waits for before it acts, e.g. "A0 A1 ENQ"
  const char* pcAfter;   // what the PC then sends (empty: nothing)
  const char* expect;    // items the PC sees in the end, e.g. "A1 data"
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

QString kindsOf(const QByteArray& buffer) {
  QStringList kinds;
  for (const auto& i : peer::parse(buffer)) kinds << i.kind;
  return kinds.join(QLatin1Char(' '));
}
}  // namespace

class LinkFaults : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkFaults, RecoverAsThePcRecovers) {
  const LinkCase& c = GetParam();
  // Slow enough that the PC's answer to what it saw reaches the exchange well inside its
  // 1-second ack wait, even when the machine is busy.
  platform::clock::setSpeed(10);
  Simulator sim;
  sim.setSpeed(10);
  sim.faults().wire.append(c.fault);
  peer::TcpLine pc(sim.listenLanSerial());
  pc.write(hx("10 02 01 10 03 15 10 02 01 12 FF 00 00 10 03 2A"));  // establish, idle
  if (*c.pcAfter) {
    ASSERT_TRUE(platform::clock::pumpUntil([&] { return kindsOf(pc.buffer) == QString::fromLatin1(c.seen); }, 5000))
        << kindsOf(pc.buffer).toStdString();
    pc.write(hx(c.pcAfter));
  }
  // Once the reply is in, the PC acknowledges it (its first accepted frame: Ack0); after that
  // the exchange has nothing more to say.
  const int replies = QString::fromLatin1(c.expect).count(QStringLiteral("data"));
  platform::clock::pumpUntil([&] {
    int n = 0;
    for (const auto& i : peer::parse(pc.buffer)) n += i.kind == QLatin1String("data");
    return n >= replies;
  }, 5000);
  if (replies) pc.write(hx("10 30 01"));
  platform::clock::pumpFor(1500);
  EXPECT_EQ(kindsOf(pc.buffer), QString::fromLatin1(c.expect)) << c.name;
  platform::clock::setSpeed(1);
}

INSTANTIATE_TEST_SUITE_P(
    Pbxsim, LinkFaults,
    ::testing::Values(
        LinkCase{"ReplyLost", "reply lost: the exchange enquires, the PC's old ack makes it resend",
                 {Dir::Out, Unit::Frame, Action::Drop, 1}, "A0 A1 ENQ", "10 31 01", "A0 A1 ENQ data"},
        LinkCase{"ReplyCorrupted", "reply corrupted: the PC's NAK brings it again",
                 {Dir::Out, Unit::Frame, Action::Corrupt, 1}, "A0 A1 data", "10 15 01", "A0 A1 data data"},
        LinkCase{"IdleCorrupted", "idle corrupted on the way: NAK, the PC sends it again",
                 {Dir::In, Unit::Frame, Action::Corrupt, 2}, "A0 NAK", "10 02 01 12 FF 00 00 10 03 2A", "A0 NAK A1 data"},
        LinkCase{"IdleLost", "idle lost on the way: the PC's enquiry gets the old Ack0, it resends",
                 {Dir::In, Unit::Frame, Action::Drop, 2}, "A0", "10 05 01 10 02 01 12 FF 00 00 10 03 2A", "A0 A0 A1 data"},
        LinkCase{"AckLost", "ack lost: the PC's enquiry repeats it",
                 {Dir::Out, Unit::Ack, Action::Drop, 2}, "A0 data", "10 05 01", "A0 data A1"},
        LinkCase{"EstablishAckWrongParity", "ack of the establish with the wrong parity",
                 {Dir::Out, Unit::Ack, Action::Corrupt, 1}, "", "", "A1 A1 data"},
        LinkCase{"ByteLost", "a byte lost: the idle frame never starts",
                 {Dir::In, Unit::Byte, Action::Drop, 7}, "", "", "A0"}),
    [](const auto& info) { return std::string(info.param.id); });
