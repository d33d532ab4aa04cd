// The verified send against the exchange simulator through the real link layers: every table
// sent, read back and compared; resends on a difference; the ends of a transfer that fails.

#include "TransferFixture.h"

#include "transfer/VerifiedSend.h"

#include <QRegularExpression>

namespace transfertest {
namespace {

using pbxlink::transfer;

const QList<int> kVerified = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                              18, 19, 20, 21, 24, 25, 26, 27, 33, 38, 39, 40, 41, 42, 43, 45, 46};

// A new log line: its text, then `dots` full stops and the outcome.
QString line(const char* text, int dots, const char* outcome = "OK") {
  return QStringLiteral("\r\n") + QString::fromLatin1(text) + QString(dots, QLatin1Char('.')) + QString::fromLatin1(outcome);
}

const QString kPortLines = line("Sending Port...", 32) + line("Getting Port for compare...", 34);

// The simulator at `version`, a window on it of `type` (LAN or Server) left as the window's
// start of a Write leaves it (configuration mode, logged in), and a file with a value in every
// table to send; at half the speed of the other transfers.
class VerifiedSendTest : public TransferTest {
 protected:
  VerifiedSendTest() {
    speed = 50;
    login = true;
  }

  void openWithFile(int type, int version) {
    writePatternedFile(configPath, version);
    open(type, version);
  }

  // Runs until the transfer has ended and no step is left to run.
  bool waitForEnd(qint64 timeoutMs = 600000) {
    return clk::pumpUntil([this] { return host.ends > 0 && !transfer::VerifiedSendRunning(); }, timeoutMs);
  }

  // Runs the verified send to its end.
  void run(int version) {
    transfer::SendToPBX_Compare(host, version);
    ASSERT_TRUE(waitForEnd());
  }

  void expectTablesAsBuilt(int version) {
    for (const transfer::TableStep& s : transfer::tableSteps())
      EXPECT_EQ(sim.exchange().table(s.code), built(configPath, s.code, version)) << "table " << s.code;
  }

  // The end of a transfer that failed after its start: ended once, the exchange left in
  // configuration mode, and no box but `boxes` (critical ones).
  void expectFailedEnd(const QStringList& boxes) {
    EXPECT_EQ(host.ends, 1);
    EXPECT_FALSE(transfer::VerifiedSendRunning());
    EXPECT_EQ(sim.exchange().mode(), 1);
    EXPECT_EQ(dialogs.texts(), boxes);
    for (const auto& b : dialogs.boxes) EXPECT_EQ(b.style, platform::vbCritical);
  }

  // Once the transfer has ended no tick of its poll reaches the window again.
  void expectNoStaleTick() {
    const QString log = host.log;
    const int ends = host.ends;
    transfer().TableCounter = 4;
    transfer().DataArrived = true;
    transfer().ReplyError = true;
    clk::pumpFor(500);
    EXPECT_EQ(host.log, log);
    EXPECT_EQ(host.ends, ends);
    transfer().DataArrived = transfer().ReplyError = false;
  }
};

TEST_F(VerifiedSendTest, EveryTableSentReadBackAndEqual) {
  const struct {
    int version;
    int type;
  } cases[] = {{110, Lan}, {109, Lan}, {110, kServer}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " type " << c.type);
    openWithFile(c.type, c.version);
    run(c.version);

    EXPECT_EQ(tablesOf(0x01), kVerified);
    EXPECT_EQ(tablesOf(0x02), kVerified);
    expectTablesAsBuilt(c.version);
    EXPECT_EQ(sim.exchange().mode(), 0);
    EXPECT_EQ(host.progressSteps, kVerified);
    EXPECT_EQ(host.range, qMakePair(0, 46));

    const QString& log = host.log;
    EXPECT_TRUE(log.startsWith(line("Sending Time...", 32) + line("Sending Port Config...", 22) +
                               line("Getting Port Config for compare...", 23) + line("Sending PABX Mode...", 20) +
                               line("Getting PABX Mode for compare...", 21)))
        << log.left(400).toStdString();
    EXPECT_TRUE(log.contains(kPortLines));
    EXPECT_TRUE(log.contains(line("Sending VM Number...", 20) + line("Getting VM Number for compare...", 21) +
                             line("Sending Day Time...", 24)));
    EXPECT_TRUE(log.contains(line("Sending Key Config...", 11) + line("Getting Key Data Config for compare...", 12) +
                             line("Sending Run Script...", 24) + line("Getting Run Script for compare...", 23) +
                             line("Sending Key Dial Phone...", 16)));
    EXPECT_TRUE(log.contains(line("Sending Time Limit of Route List...", 6) +
                             line("Getting Time Limit or Route List for compare...", 6) +
                             line("Sending setup boss and secretary...", 4) +
                             line("Getting Boss and secretary for compare...", 19) +
                             line("Sending Record Number...", 20) + line("Getting Record Number for compare...", 19) +
                             QStringLiteral("\r\n\r\nSending All Data Config Finished !!!\r\n\r\nByte Sent = ")));
    EXPECT_EQ(log.count(QStringLiteral(" for compare...")), 34);
    EXPECT_FALSE(log.contains(QStringLiteral("Failed")));

    const QRegularExpression stats(QStringLiteral(
        "\r\n\r\nByte Sent = (\\d+) Bytes\r\nPackat Sent = (\\d+) PKTs\r\nResponse Error = 0 times"
        "\r\nEnquiry = 0 times\r\nAverage Transfer Rate : (\\d+\\.\\d\\d\\d) KBps$"));
    const QRegularExpressionMatch m = stats.match(log);
    ASSERT_TRUE(m.hasMatch()) << log.right(300).toStdString();
    EXPECT_EQ(m.captured(1).toInt(), transfer().BytesSent);
    EXPECT_GT(transfer().BytesSent, 81746);  // every record, and the commands around them
    EXPECT_EQ(m.captured(2).toInt(), transfer().PacketCount);

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Send All Data Config Finished"));
    EXPECT_EQ(dialogs.boxes[0].style, platform::vbInformation);
    EXPECT_EQ(host.ends, 1);
    expectNoStaleTick();

    restart();
  }
}

TEST_F(VerifiedSendTest, ATableReadBackDifferentIsSentAgainUpToThreeTimes) {
  openWithFile(Lan, 110);
  sim.faults().corruptTable = 4;
  sim.faults().corruptTableCount = 3;
  run(110);
  const QString differs = line("Sending Port...", 32) + line("Getting Port for compare...", 34, "Failed");
  EXPECT_TRUE(host.log.contains(differs + differs + differs + kPortLines + line("Sending Class Digit...", 22)));
  EXPECT_EQ(tablesOf(0x01).count(4), 4);
  EXPECT_EQ(tablesOf(0x02).count(5), 1);  // the next table starts with its own retries
  expectTablesAsBuilt(110);
  EXPECT_EQ(sim.exchange().mode(), 0);
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")});
}

TEST_F(VerifiedSendTest, ATableThatNeverComparesEqualEndsTheTransfer) {
  openWithFile(Lan, 109);
  sim.faults().corruptTable = 2;
  sim.faults().corruptTableCount = -1;
  run(109);
  const QString text = QStringLiteral("End transfer because compare bytes isn't compatible");
  const QString round = line("Sending PABX Mode...", 20) + line("Getting PABX Mode for compare...", 21, "Failed");
  EXPECT_TRUE(host.log.endsWith(round + round + round + round + QStringLiteral("\r\n") + text))
      << host.log.right(500).toStdString();
  EXPECT_FALSE(host.log.contains(QStringLiteral("Getting PABX Mode for compare.....................OK")));
  EXPECT_EQ(tablesOf(0x01), (QList<int>{1, 2, 2, 2, 2}));
  expectFailedEnd({text});
  expectNoStaleTick();
}

TEST_F(VerifiedSendTest, ALostTableEndsAfterABoundedWait) {
  openWithFile(Lan, 110);
  // The exchange falls silent once the first piece of the port table has gone out.
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, [this](const pbxsim::Command& c) {
    if (c.code != 0x02 || c.payload != QByteArray::fromHex("0400")) return;
    int packets = 0;
    for (const pbxsim::Command& each : sim.commands()) packets += each.pieces;
    sim.faults().silentAfter = packets;
  });
  const qint64 start = clk::nowMs();
  transfer::SendToPBX_Compare(host, 110);
  ASSERT_TRUE(waitForEnd());
  EXPECT_LT(clk::nowMs() - start, transfer::kReadBackStallMs + 60000);
  EXPECT_TRUE(host.log.endsWith(kPortLines.left(kPortLines.indexOf(QStringLiteral("compare...")) + 10)))
      << host.log.right(200).toStdString();
  expectFailedEnd({QStringLiteral("Cannot connect to PBX\r\nPlease checked your connection")});
  expectNoStaleTick();
}

TEST_F(VerifiedSendTest, FaultsThatHappenOnceAreRecovered) {
  openWithFile(Lan, 110);
  // The first reply for table 1 carries table number 5; the third piece of the first read-back
  // of table 4 is lost on the way; the first read-back of table 10 differs in its last byte.
  sim.faults().corruptTable = 10;
  sim.faults().corruptTableCount = 1;
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, [this](const pbxsim::Command& c) {
    if (c.code != 0x02) return;
    const QList<int> asked = tablesOf(0x02);
    sim.faults().wrongTableNumber = asked == QList<int>{1} ? 5 : -1;
    if (asked.last() != 4 || asked.count(4) != 1) return;
    int out = 0;
    for (const pbxsim::TraceEntry& e : sim.trace().entries())
      if (e.dir == pbxsim::Dir::Out && !e.bytes.isEmpty()) ++out;
    sim.faults().wire.append({pbxsim::Dir::Out, pbxsim::Unit::Frame, pbxsim::Action::Drop, out + 3});
  });
  run(110);
  const QString& log = host.log;
  // Neither the other table's reply nor the incomplete one is taken: the table is asked again.
  EXPECT_TRUE(log.contains(line("Sending Port Config...", 22) + QStringLiteral("\r\nGetting Port Config for compare...") +
                           line("Getting Port Config for compare...", 23) + line("Sending PABX Mode...", 20)));
  EXPECT_TRUE(log.contains(line("Sending Port...", 32) + QStringLiteral("\r\nGetting Port for compare...") +
                           line("Getting Port for compare...", 34)));
  EXPECT_TRUE(log.contains(line("Sending Route...", 30) + line("Getting Route for compare...", 31, "Failed") +
                           line("Sending Route...", 30) + line("Getting Route for compare...", 31)));
  QList<int> asked = kVerified, sent = kVerified;
  asked.insert(asked.indexOf(4), 4);
  asked.insert(0, 1);
  asked.insert(asked.indexOf(10), 10);
  sent.insert(sent.indexOf(10), 10);
  EXPECT_EQ(tablesOf(0x02), asked);
  EXPECT_EQ(tablesOf(0x01), sent);
  expectTablesAsBuilt(110);
  EXPECT_EQ(sim.exchange().mode(), 0);
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")});
}

TEST_F(VerifiedSendTest, EveryReplyWithAnotherTableNumberEndsAfterThreeMoreRequests) {
  openWithFile(Lan, 110);
  sim.faults().wrongTableNumber = 5;
  run(110);
  const QString request = QStringLiteral("\r\nGetting Port Config for compare...");
  EXPECT_TRUE(host.log.endsWith(line("Sending Port Config...", 22) + request + request + request + request +
                                 QString(26, QLatin1Char('.')) + QStringLiteral("Failed")))
      << host.log.right(300).toStdString();
  EXPECT_EQ(tablesOf(0x02), (QList<int>{1, 1, 1, 1}));
  expectFailedEnd({});
}

TEST_F(VerifiedSendTest, ACommandRefusedOrATableNotBuilt) {
  // The exchange answers every command of one kind with an error reply.
  const QString start = line("Sending Time...", 32);
  const struct {
    quint8 command;
    QString logEnd;
    QString box;
  } refusals[] = {
      {0x09, line("Sending Time...", 32, "Failed"), QStringLiteral("Send Time failed (RE)")},
      {0x01, start + line("Sending Port Config...", 22, "Failed"), QStringLiteral("Send Port Config failed (RE)")},
      {0x02, start + line("Sending Port Config...", 22) + QStringLiteral("\r\nRequest for Get Config for compare Error (RE)"),
       QStringLiteral("Request for Get Config for compare Error (RE)")},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(testing::Message() << "command " << int(c.command));
    openWithFile(Lan, 110);
    sim.faults().errorCode = c.command;
    sim.faults().errorCount = 100;
    run(110);
    EXPECT_EQ(host.log, c.logEnd);
    expectFailedEnd({c.box});
    if (c.command == 0x09) {
      EXPECT_GE(host.clockStops, 1);  // the clock of the transfer stops before the first table
    }
    restart();
  }

  // A value of the file that does not fit its record: the failure's description.
  openWithFile(Lan, 110);
  {
    platform::ProfileBatch batch;
    records::KeyWriter out(ConfigFilePath);
    QByteArray routes(records::TableLength(9, 110), '\0');
    for (int i = 0; i < routes.size(); ++i) routes[i] = char((i * 7 + 9) % 10 + 1);
    records::FindCodec(9)->parse(routes, out, 110);
    batch.commit();
  }
  const QString error = records::FindCodec(9)->build(records::KeyReader(ConfigFilePath), 110).error;
  ASSERT_FALSE(error.isEmpty());
  run(110);
  EXPECT_TRUE(host.log.endsWith(QStringLiteral("\r\nSending Route List...\r\nError : ") + error))
      << host.log.right(300).toStdString();
  EXPECT_EQ(tablesOf(0x01), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  expectFailedEnd({error});
  EXPECT_GE(host.clockStops, 1);
}

TEST_F(VerifiedSendTest, VersionsOutsideTheVerifiedOnes) {
  // 1.00 to 1.08 go to the plain send-all; others are refused with normal mode.
  const QString old = QStringLiteral("\r\nThis software is old version, Please contact vender for upgrade this software.");
  const struct {
    int version;
    bool refused;
  } cases[] = {{108, false}, {100, false}, {111, true}, {99, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version);
    openWithFile(Lan, c.version < 100 || c.version > 110 ? 110 : c.version);
    transfer::SendToPBX_Compare(host, c.version);
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(tablesOf(0x02).isEmpty());
    EXPECT_EQ(host.ends, 1);
    if (c.refused) {
      EXPECT_EQ(host.log, old);
      EXPECT_EQ(sim.exchange().mode(), 0);
      EXPECT_TRUE(dialogs.boxes.empty());
      EXPECT_TRUE(tablesOf(0x01).isEmpty());
    } else {
      EXPECT_FALSE(host.log.contains(QStringLiteral("for compare")));
    }
    restart();
  }
}

}  // namespace
}  // namespace transfertest

namespace transfertest {
namespace {

// Every table went over and compared equal, but the exchange refuses normal mode: the
// failure is shown, then the statistics and the finished box all the same; the transfer ends
// once and the exchange stays in configuration mode.
TEST_F(VerifiedSendTest, NormalModeRefusedAtTheEndStillFinishes) {
  openWithFile(Lan, 110);
  sim.faults().errorCode = 0x0A;
  sim.faults().errorCount = 100;
  run(110);
  EXPECT_EQ(tablesOf(0x02), kVerified);
  const QString failed = QStringLiteral("\r\nSending All Data Config Finished !!!\r\nSet Mode to normal ") +
                         QString(27, QLatin1Char('.')) + QStringLiteral("Failed\r\n\r\nByte Sent = ");
  EXPECT_TRUE(host.log.contains(failed)) << host.log.right(400).toStdString();
  EXPECT_TRUE(host.log.endsWith(QStringLiteral(" KBps"))) << host.log.right(300).toStdString();
  EXPECT_EQ(host.ends, 1);
  EXPECT_FALSE(transfer::VerifiedSendRunning());
  EXPECT_EQ(sim.exchange().mode(), 1);
  ASSERT_EQ(dialogs.texts(), QStringList({QStringLiteral("Set Mode Failed (RE)"), QStringLiteral("Send All Data Config Finished")}));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  EXPECT_EQ(dialogs.boxes[1].style, platform::vbInformation);
}

}  // namespace
}  // namespace transfertest
