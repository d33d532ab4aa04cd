// Send-all against the simulator: every table the version carries arrives byte for byte as
// the builders make it from the open file, with the log, the statistics and the closing box.

#include "TransferFixture.h"

namespace transfertest {
namespace {

// "Sending ..." lines of the steps (the closing line not counted).
int stepLines(const QString& log) {
  return count(log, QStringLiteral("\r\nSending ")) - count(log, QStringLiteral("\r\nSending All Data Config"));
}

class SendAllTest : public TransferTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(SendAllTest, EveryTableArrivesAsBuilt) {
  const auto [type, version] = GetParam();
  writePatternedFile(configPath, version);  // a value in every table
  open(type, version);
  // The exchange asks whether its last frame came where the acknowledgement is late (a busy
  // machine): it may send that frame again, and the send recounts its answers.
  int exchangeEnquiries = 0;
  QObject watching;
  QObject::connect(&sim, &pbxsim::Simulator::traced, &watching, [&exchangeEnquiries](const pbxsim::TraceEntry& e) {
    if (e.dir == pbxsim::Dir::Out && e.text.startsWith(QStringLiteral("enquiry"))) ++exchangeEnquiries;
  });
  transfer::SendData_All(host, version);

  const QList<int> tables = sentTables(version);
  for (int code : tables) EXPECT_EQ(sim.exchange().table(code), built(configPath, code, version)) << "table " << code;
  EXPECT_EQ(tablesOf(0x01), tables);  // one command each: no second try
  EXPECT_LE(sim.commands(0x0B).size(), exchangeEnquiries) << "the send recounted its answers where nothing made the count uncertain";
  EXPECT_EQ(sim.exchange().clock().size(), 6);
  EXPECT_EQ(sim.exchange().mode(), 0);

  // One "Sending" line per step (the clock included), each ending in "OK".
  EXPECT_EQ(stepLines(host.log), tables.size() + 1);
  EXPECT_EQ(count(host.log, QStringLiteral("OK")), tables.size() + 1);
  EXPECT_TRUE(host.log.startsWith(QStringLiteral("\r\nSending Time...") + QString(32, '.') +
                                  QStringLiteral("OK\r\nSending Port Config...") + QString(22, '.') + QStringLiteral("OK")))
      << host.log.left(200).toStdString();
  const TransferState& t = pbxlink::transfer();
  EXPECT_TRUE(host.log.endsWith(
      QStringLiteral("\r\n\r\nSending All Data Config Finished !!!\r\n\r\nByte Sent = %1 Bytes\r\nPackat Sent = %2 PKTs"
                     "\r\nResponse Error = 0 times\r\nEnquiry = 0 times\r\nAverage Transfer Rate : ")
          .arg(t.BytesSent)
          .arg(t.PacketCount) +
      QString::number(double(t.BytesSent) / t.TransferTime, 'f', 3) + QStringLiteral(" KBps")))
      << host.log.right(300).toStdString();
  EXPECT_EQ(host.progress, 46);
  EXPECT_EQ(host.range.second, 46);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Send All Data Config Finished"));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbInformation);
}

INSTANTIATE_TEST_SUITE_P(Versions, SendAllTest,
                         ::testing::Combine(::testing::Values(int(Serial), int(Lan)), ::testing::Values(100, 105, 110)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Serial ? "Serial" : "Lan") + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST_F(SendAllTest, StepCountsPerVersion) {
  // 100 runs 24 steps, 101 26, 102 and 103 28, 104 29, 105 30, 106 31, 107 33, 108 34, 109 35.
  const std::pair<int, int> cases[] = {{100, 24}, {101, 26}, {102, 28}, {103, 28}, {104, 29}, {105, 30},
                                       {106, 31}, {107, 33}, {108, 34}, {109, 35}, {110, 35}};
  writeSiteFile(configPath);
  open(Lan, 110);
  for (const auto& [version, steps] : cases) {
    sim.setVersion(version);
    host.log.clear();
    dialogs.boxes.clear();
    ASSERT_TRUE(commandLayerFor(Lan).SendSetMode(ModeConfig, 15, 15));
    transfer::SendData_All(host, version);
    EXPECT_EQ(stepLines(host.log), steps) << version;
    EXPECT_TRUE(host.log.contains(QStringLiteral("Average Transfer Rate"))) << version;
  }
}

TEST_F(SendAllTest, BuildErrorStopsBeforeTheTableGoesOut) {
  writeSiteFile(configPath);
  WriteKey(configPath, QStringLiteral("SystemConfig"), QStringLiteral("card"), QStringLiteral("300"));
  open(Lan, 105);
  transfer::SendData_All(host, 105);

  EXPECT_EQ(tablesOf(0x01).last(), 39);  // everything up to the table before, nothing of table 40
  EXPECT_EQ(sim.commands(0x0A).size(), 1);  // no set mode 0 after the error
  EXPECT_EQ(sim.exchange().mode(), 1);
  const records::Built b = records::FindCodec(40)->build(records::KeyReader(configPath), 105);
  ASSERT_FALSE(b.ok());
  EXPECT_TRUE(host.log.endsWith(QStringLiteral("\r\nSending Card & Port VM...\r\nError : ") + b.error));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, b.error);
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  EXPECT_EQ(host.clockStops, 1);
}

TEST_F(SendAllTest, RefusedTableEndsTheSendRouteFailureGoesOn) {
  writeSiteFile(configPath);
  open(Lan, 110);
  // The exchange refuses every try of the Route table, and in a second send of the Port table.
  const auto refuseEveryTryOf = [this](int table) {
    QObject::disconnect(&sim, &pbxsim::Simulator::commandReceived, nullptr, nullptr);
    QObject::connect(&sim, &pbxsim::Simulator::commandReceived, [this, table](const pbxsim::Command& c) {
      if (c.code == 0x01 && quint8(c.payload[0]) == table) {
        sim.faults().errorCount = 1;  // each try of it
        sim.faults().errorCode = 0x01;
      }
    });
  };
  refuseEveryTryOf(10);
  transfer::SendData_All(host, 110);
  EXPECT_TRUE(host.log.contains(QStringLiteral("\r\nSending Route...") + QString(30, '.') + QStringLiteral("Failed\r\nSending Group Out")));
  EXPECT_TRUE(host.log.contains(QStringLiteral("Sending All Data Config Finished !!!")));
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Send Route failed (RE)"));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  // The end does not pass for a complete send: its last line and its box name the Route table.
  EXPECT_TRUE(host.log.endsWith(QStringLiteral(" KBps\r\n\r\nSend Route failed (RE)"))) << host.log.right(200).toStdString();
  EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("Send All Data Config Finished\r\nSend Route failed (RE)"));
  EXPECT_EQ(dialogs.boxes[1].style, platform::vbExclamation);

  host.log.clear();
  dialogs.boxes.clear();
  ASSERT_TRUE(commandLayerFor(Lan).SendSetMode(ModeConfig, 15, 15));
  sim.clearRecord();
  refuseEveryTryOf(4);
  transfer::SendData_All(host, 110);
  EXPECT_TRUE(host.log.endsWith(QStringLiteral("\r\nSending Port...") + QString(32, '.') + QStringLiteral("Failed")));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Send Port failed (RE)"));
  EXPECT_EQ(sim.commands(0x0A).size(), 0);  // no set mode 0
  EXPECT_EQ(sim.exchange().mode(), 1);
}

// The window closed while the Route table was under way: the send stops there, with no box
// for a table the close cut off and nothing sent after it.
TEST_F(SendAllTest, CloseDuringTheRouteTableStopsTheSend) {
  writeSiteFile(configPath);
  open(Lan, 110);
  sim.clearRecord();
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, [](const pbxsim::Command& c) {
    if (c.code == 0x01 && quint8(c.payload[0]) == 10) clk::requestAbort();
  });
  transfer::SendData_All(host, 110);
  const bool aborted = clk::abortRequested();
  clk::clearAbort();
  ASSERT_TRUE(aborted);
  clk::pumpFor(200);  // what was on the wire lands
  EXPECT_LE(tablesOf(0x01).last(), 11);
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  EXPECT_FALSE(host.log.contains(QStringLiteral("Finished")));
  EXPECT_EQ(sim.commands(0x0A).size(), 0);  // no set mode 0
}

// Closed while the exchange is being taken back to normal mode: no failure box either.
TEST_F(SendAllTest, CloseDuringTheNormalModeShowsNoBox) {
  writeSiteFile(configPath);
  open(Lan, 110);
  sim.faults().lateMs = 2500;
  sim.faults().lateCode = 0x0A;  // the normal mode answers late
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, [](const pbxsim::Command& c) {
    if (c.code == 0x0A) clk::requestAbort();
  });
  transfer::SendData_All(host, 110);
  const bool aborted = clk::abortRequested();
  clk::clearAbort();
  ASSERT_TRUE(aborted);
  EXPECT_TRUE(host.log.endsWith(QStringLiteral("\r\nSet Mode to normal ") + QString(27, QLatin1Char('.')) +
                                QStringLiteral("Failed")));
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  EXPECT_EQ(host.clockStops, 1);
}

}  // namespace
}  // namespace transfertest
