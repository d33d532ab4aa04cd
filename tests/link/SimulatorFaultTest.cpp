// The fault matrix against the exchange simulator: lost and corrupted acknowledgements and
// frames each way, garbage between frames, duplicates, silence, a cut connection, error
// replies, late replies, wrong table number and size, and TCP arrivals split or merged.

#include "SimFixture.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace testlink {
namespace {

using pbxsim::Action;
using pbxsim::Dir;
using pbxsim::Faults;
using pbxsim::Unit;

constexpr int kSerialTypes[] = {Serial, LanToSerial};
constexpr int kAllTypes[] = {Serial, LanToSerial, Lan, 0};
constexpr int kTcpTypes[] = {LanToSerial, Lan, 0};

// True when the test's connection type is one of `types` (the others have nothing to show).
template <std::size_t N>
bool appliesTo(int type, const int (&types)[N]) {
  return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// What a case does once logged in, and what it must find.
enum class Op {
  GetTable,   // table 4 read whole
  SendTable,  // table 4 sent whole
  Command,    // set mode 1, then a version read
  SendSmall,  // table 2 (one packet with its sequence byte) sent
};

struct FaultCase {
  const char* name;
  std::vector<int> types;
  std::function<void(Faults&)> fault;  // set after the login
  Op op;
  bool ok;
  int taken = 1;  // send-config commands the exchange takes whole (a retried one counts twice)
};

bool applies(const FaultCase& c, int type) { return std::find(c.types.begin(), c.types.end(), type) != c.types.end(); }

void loseOrSpoil(Faults& f, Dir dir, Unit unit, Action action, int nth) { f.wire.append({dir, unit, action, nth}); }

class SimFaultTest : public SimLinkPerType {
 protected:
  // Runs `c` on `type`: a fresh simulator and connection, a login, the fault, the operation.
  void run(const FaultCase& c, int type) {
    if (!applies(c, type)) return;
    SCOPED_TRACE(std::string(c.name) + " on " + typeName(type));
    TearDown();
    SetUp();
    ASSERT_TRUE(open(type));
    ASSERT_TRUE(login());
    ASSERT_TRUE(sim->exchange().setTable(4, pattern(27500, 5)));
    sim->clearRecord();
    c.fault(sim->faults());
    switch (c.op) {
      case Op::GetTable: {
        const bool ok = getTable(4);
        EXPECT_EQ(ok, c.ok);
        if (ok) {
          EXPECT_TRUE(transfer().receivedTable() == sim->exchange().table(4));
        }
        break;
      }
      case Op::SendTable: {
        const QByteArray sent = pattern(27500, 77);
        EXPECT_EQ(layer().SendConfig(sent, sent.size(), 4, kPid, kCid), c.ok);
        if (c.ok) {
          // A late answer to an earlier piece may end the command before the exchange has
          // taken the last one (replies carry no request id): the table still arrives whole.
          EXPECT_TRUE(clk::pumpUntil([&] { return sim->exchange().table(4) == sent; }, 5000));
          EXPECT_EQ(received(0x01), c.taken);
        }
        break;
      }
      case Op::SendSmall: {
        const QByteArray sent = pattern(20, 9);
        EXPECT_EQ(layer().SendConfig(sent, sent.size(), 2, kPid, kCid), c.ok);
        if (c.ok) {
          EXPECT_TRUE(sim->exchange().table(2) == sent);
        }
        break;
      }
      case Op::Command: {
        const bool ok = layer().SendSetMode(ModeConfig, kPid, kCid) && layer().GetVersion(kPid, kCid);
        EXPECT_EQ(ok, c.ok);
        if (ok) {
          EXPECT_EQ(transfer().ConfigVersion, 110);
        }
        break;
      }
    }
  }
};

// Faults the link recovers from: every operation completes with its data intact.
TEST_P(SimFaultTest, RecoveredFaults) {
  const std::vector<int> serialTypes(std::begin(kSerialTypes), std::end(kSerialTypes));
  const std::vector<int> all(std::begin(kAllTypes), std::end(kAllTypes));
  const std::vector<int> packetTypes = {Lan, 0};
  const std::vector<int> tcpTypes = {LanToSerial, Lan, 0};
  const FaultCase cases[] = {
      // Acknowledgements lost or turned to the other parity, each way.
      {"exchange's ack lost", serialTypes, [](Faults& f) { loseOrSpoil(f, Dir::Out, Unit::Ack, Action::Drop, 2); }, Op::SendTable, true},
      {"exchange's ack spoilt", serialTypes, [](Faults& f) { loseOrSpoil(f, Dir::Out, Unit::Ack, Action::Corrupt, 5); }, Op::SendTable, true},
      {"PC's ack lost", serialTypes, [](Faults& f) { loseOrSpoil(f, Dir::In, Unit::Ack, Action::Drop, 2); }, Op::GetTable, true},
      {"PC's ack spoilt", serialTypes, [](Faults& f) { loseOrSpoil(f, Dir::In, Unit::Ack, Action::Corrupt, 7); }, Op::GetTable, true},
      // Bad checksums each way: NAK and the frame again.
      {"bad checksum to the PC", serialTypes, [](Faults& f) { loseOrSpoil(f, Dir::Out, Unit::Frame, Action::Corrupt, 4); }, Op::GetTable, true},
      {"bad checksum to the exchange", serialTypes, [](Faults& f) { loseOrSpoil(f, Dir::In, Unit::Frame, Action::Corrupt, 6); }, Op::SendTable, true},
      {"bad checksum on a reply", serialTypes, [](Faults& f) { loseOrSpoil(f, Dir::Out, Unit::Frame, Action::Corrupt, 3); }, Op::Command, true},
      // Whole frames (packets on LAN and Server) lost each way.
      {"frame to the PC lost", all, [](Faults& f) { loseOrSpoil(f, Dir::Out, Unit::Frame, Action::Drop, 5); }, Op::SendTable, true},
      {"frame to the exchange lost", all, [](Faults& f) { loseOrSpoil(f, Dir::In, Unit::Frame, Action::Drop, 5); }, Op::SendTable, true},
      {"reply lost", all, [](Faults& f) { loseOrSpoil(f, Dir::Out, Unit::Frame, Action::Drop, 1); }, Op::Command, true},
      {"table piece lost", serialTypes, [](Faults& f) { loseOrSpoil(f, Dir::Out, Unit::Frame, Action::Drop, 6); }, Op::GetTable, true},
      // A byte spoilt inside a frame on the way to the PC.
      {"byte spoilt", serialTypes, [](Faults& f) { loseOrSpoil(f, Dir::Out, Unit::Byte, Action::Corrupt, 40); }, Op::GetTable, true},
      // Error replies: the PC sends the packet again.
      {"error reply", all, [](Faults& f) { f.errorCount = 1; }, Op::Command, true},
      {"error reply to a table", all, [](Faults& f) { f.errorCount = 1; f.errorCode = 0x01; }, Op::SendTable, true, 2},
      // Slow OK: the late answer of one try is taken by the next.
      {"slow OK", all, [](Faults& f) { f.lateMs = 3500; f.lateCount = 1; }, Op::Command, true},
      {"duplicate packet (slow OK)", all, [](Faults& f) { f.lateMs = 3500; f.lateCount = 1; f.lateCode = 0x01; }, Op::SendSmall, true},
      {"slow OK on a piece", all, [](Faults& f) { f.lateMs = 4500; f.lateCount = 1; f.lateCode = 0x01; }, Op::SendTable, true},
      // The exchange enquires in the middle of a table.
      {"enquiry during a table", {Serial, LanToSerial, Lan}, [](Faults& f) { f.enquiryAfterPiece = 3; }, Op::GetTable, true},
      // TCP arrivals split in two or merged with the next.
      {"split arrival", tcpTypes, [](Faults& f) { f.splitAt = 3; f.splitCount = 1; }, Op::Command, true},
      {"split table pieces", {LanToSerial, 0}, [](Faults& f) { f.splitAt = 9; f.splitCount = 20; }, Op::GetTable, true},
      {"merged arrivals", tcpTypes, [](Faults& f) { f.mergeCount = 1; }, Op::Command, true},
      {"merged table pieces", {LanToSerial, 0}, [](Faults& f) { f.mergeCount = 3; }, Op::GetTable, true},
      {"lost packet chased by enquiry", packetTypes, [](Faults& f) { loseOrSpoil(f, Dir::In, Unit::Frame, Action::Drop, 3); }, Op::SendTable, true},
  };
  for (const FaultCase& c : cases) run(c, GetParam());
}

// Faults that end the operation: it fails within its time-outs instead of hanging.
TEST_P(SimFaultTest, FailingFaults) {
  speed_ = 40;  // nothing but time-outs to wait for
  const std::vector<int> all(std::begin(kAllTypes), std::end(kAllTypes));
  const FaultCase cases[] = {
      {"silence", all, [](Faults& f) { f.silentAfter = 0; }, Op::Command, false},
      {"silence in a table", all, [](Faults& f) { f.silentAfter = 20; }, Op::SendTable, false},
      {"connection cut", all, [](Faults& f) { f.closeAfter = 0; }, Op::Command, false},
      {"every answer an error", all, [](Faults& f) { f.errorCount = 5; }, Op::Command, false},
  };
  for (const FaultCase& c : cases) run(c, GetParam());
}

// A silent exchange: the data link enquires six times, then gives up; the command fails after
// its three tries of three seconds.
TEST_P(SimFaultTest, SilenceEndsInLinkFailed) {
  const int type = GetParam();
  if (!appliesTo(type, kSerialTypes)) return;
  SCOPED_TRACE(typeName(type));
  ASSERT_TRUE(open(type));
  sim->faults().silentAfter = 0;
  bool ok = true;
  const qint64 took = timed([&] { ok = layer().SendIdle(kPid, kCid); });
  EXPECT_FALSE(ok);
  EXPECT_GE(took, 9000);
  // Each of the data link's waits is kAckTimerLimit of 10 ms poll ticks; the last frame went
  // out before the command gave up.
  EXPECT_TRUE(pumpUntilPolled([] { return dataLink().LinkFailed; }, (kMaxEnquiries + 1) * (kAckTimerLimit / 10 + 1) + 10));
}

// A cut TCP connection is seen by the PC's socket.
TEST_P(SimFaultTest, CutConnectionClosesTheSocket) {
  const int type = GetParam();
  if (!appliesTo(type, kTcpTypes)) return;
  SCOPED_TRACE(typeName(type));
  ASSERT_TRUE(open(type));
  sim->faults().closeAfter = 0;
  EXPECT_FALSE(layer().SendIdle(kPid, kCid));
  EXPECT_TRUE(clk::pumpUntil([this] { return !tcp->isConnected(); }, 5000));
}

// Login refused by an error reply or by silence; the right password afterwards still works.
TEST_P(SimFaultTest, WrongPassword) {
  const int type = GetParam();
  for (const bool silently : {false, true}) {
    SCOPED_TRACE(typeName(type) + (silently ? " silent" : " error reply"));
    TearDown();
    SetUp();
    ASSERT_TRUE(open(type));
    sim->faults().rejectPasswordSilently = silently;
    ASSERT_TRUE(layer().SendSetMode(ModeConfig, kPid, kCid));
    PasswordDialogOpen = true;
    bool ok = true;
    const qint64 took = timed([&] { ok = layer().CheckPassword({0x11, 0x11, 0x11}, kPid, kCid); });
    EXPECT_FALSE(ok);
    // An error reply fails after the first wait; silence after all three tries.
    if (silently) {
      EXPECT_GE(took, 9000);
      EXPECT_EQ(transfer().ErrorCount, 0);
    } else {
      EXPECT_GE(took, 3000);
      EXPECT_LT(took, 6000);
      EXPECT_EQ(transfer().ErrorCount, 1);
    }
    EXPECT_FALSE(sim->exchange().loggedIn());
    EXPECT_TRUE(login());
    EXPECT_TRUE(sim->exchange().loggedIn());
    PasswordDialogOpen = false;
  }
}

// Garbage between frames, each way, is text outside any frame: it changes nothing.
TEST_P(SimFaultTest, GarbageBetweenFrames) {
  const QByteArray garbage[] = {QByteArray("hello\r\n"), QByteArray::fromHex("00ff7e0d0a"), QByteArray(300, 'x')};
  const int type = GetParam();
  if (!appliesTo(type, kSerialTypes)) return;
  for (const QByteArray& noise : garbage) {
    SCOPED_TRACE(typeName(type) + " " + noise.left(8).toHex().toStdString());
    TearDown();
    SetUp();
    ASSERT_TRUE(open(type));
    ASSERT_TRUE(login());
    // To the exchange on the wire, to the PC into its receiver.
    if (serial)
      serial->write(noise);
    else
      tcp->send(noise);
    receiveSerialBytes(noise);
    EXPECT_TRUE(layer().GetVersion(kPid, kCid));
    receiveSerialBytes(noise);
    EXPECT_TRUE(getTable(4));
    EXPECT_TRUE(transfer().receivedTable() == sim->exchange().table(4));
  }
}

// The table replies the PC must see through: a wrong table number is reported as announced,
// a table larger than it should be arrives whole, one larger than the receive buffer is refused.
TEST_P(SimFaultTest, WrongTableReplies) {
  const int type = GetParam();
  SCOPED_TRACE(typeName(type));
  ASSERT_TRUE(open(type));
  ASSERT_TRUE(login());
  sim->faults().wrongTableNumber = 5;
  ASSERT_TRUE(getTable(4));
  EXPECT_EQ(transfer().TableCounter, 5);
  EXPECT_EQ(transfer().TableSize, 27500);

  sim->faults().wrongTableNumber = -1;
  sim->faults().oversizeBy = 100;
  ASSERT_TRUE(getTable(2));
  EXPECT_EQ(transfer().TableSize, 120);
  EXPECT_TRUE(transfer().receivedTable() == sim->exchange().table(2) + QByteArray(100, '\0'));

  sim->faults().oversizeBy = kReceiveBufferSize;  // table 2 announced at 50,021 bytes
  EXPECT_FALSE(layer().GetConfig(2, kPid, kCid));
  sim->faults().oversizeBy = 0;
  EXPECT_TRUE(getTable(2));
}

// A table the exchange does not have is refused with an error reply: the read fails.
TEST_P(SimFaultTest, UnknownTable) {
  const int type = GetParam();
  SCOPED_TRACE(typeName(type));
  ASSERT_TRUE(open(type));
  ASSERT_TRUE(login());
  EXPECT_FALSE(layer().GetConfig(22, kPid, kCid));
  EXPECT_EQ(transfer().ErrorCount, 3);
  EXPECT_TRUE(layer().GetVersion(kPid, kCid));
}

// LAN replies carry no length and the PC takes each arrival as one reply: a split table piece
// loses its tail, and the read never completes instead of completing wrong.
TEST_P(SimFaultTest, SplitLanTablePieceNeverCompletes) {
  if (GetParam() != Lan) return;
  ASSERT_TRUE(open(Lan));
  ASSERT_TRUE(login());
  sim->faults().splitAt = 9;
  sim->faults().splitCount = 1;
  transfer().DataArrived = false;
  ASSERT_TRUE(layer().GetConfig(4, kPid, kCid));
  EXPECT_FALSE(clk::pumpUntil([] { return transfer().DataArrived; }, 3000));
  EXPECT_LT(transfer().ReceiveCount, transfer().TableSize);
}

INSTANTIATE_TEST_SUITE_P(Types, SimFaultTest, ::testing::Values(int(Serial), int(LanToSerial), int(Lan), 0),
                         paramTypeName);

}  // namespace
}  // namespace testlink
