// The end of a verified Write whose tables all went over and compared equal, when the exchange
// refuses the last request, the one for normal mode: the window shows the failure, then the
// statistics and the finished box, and the transfer is over.
#include "WholeTransfer.h"

namespace e2e {
namespace {

using namespace pbxlink;

class VerifiedWriteEnd : public WholeTransfer, public ::testing::WithParamInterface<int> {};

TEST_P(VerifiedWriteEnd, NormalModeRefusedStillShowsTheStatisticsAndTheFinish) {
  SIMULATOR_ONLY(GetParam(), "its fault knobs, to refuse normal mode");
  useType(GetParam());
  sim.setVersion(110);
  writeTables(config, 110);
  // Once the last table is asked back, every set mode is answered with an error reply.
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, [this](const pbxsim::Command& c) {
    if (c.code == 0x02 && c.payload.size() == 2 && quint8(c.payload[0]) == 46) {
      sim.faults().errorCode = 0x0A;
      sim.faults().errorCount = 100;
    }
  });
  openRealWindow();
  transferWith(win->cmdWrite, true);

  EXPECT_EQ(tablesOf(0x02), sentTables(110));
  EXPECT_EQ(dialogs.texts(),
            QStringList({QStringLiteral("Set Mode Failed (RE)"), QStringLiteral("Send All Data Config Finished")}))
      << win->logText().right(600).toStdString();
  const QStringList lines = logLines();
  const qsizetype finished = lines.indexOf(QStringLiteral("Sending All Data Config Finished !!!"));
  ASSERT_GT(finished, 0) << win->logText().right(600).toStdString();
  ASSERT_EQ(lines.size(), finished + 8) << win->logText().right(600).toStdString();
  EXPECT_EQ(lines[finished + 1], QStringLiteral("Set Mode to normal ") + dots(27) + QStringLiteral("Failed"));
  EXPECT_EQ(lines[finished + 2], QString());
  EXPECT_TRUE(lines[finished + 3].startsWith(QStringLiteral("Byte Sent = ")));
  EXPECT_TRUE(lines[finished + 4].startsWith(QStringLiteral("Packat Sent = ")));
  EXPECT_TRUE(lines[finished + 5].startsWith(QStringLiteral("Response Error = ")));
  EXPECT_TRUE(lines[finished + 6].startsWith(QStringLiteral("Enquiry = ")));
  EXPECT_TRUE(lines[finished + 7].startsWith(QStringLiteral("Average Transfer Rate : ")));
  EXPECT_TRUE(lines[finished + 7].endsWith(QStringLiteral(" KBps")));
  // The exchange holds every table and stays in configuration mode; the link is closed.
  for (int code : sentTables(110)) EXPECT_EQ(sim.exchange().table(code), built(config, code, 110)) << "table " << code;
  EXPECT_EQ(sim.exchange().mode(), 1);
  EXPECT_FALSE(win->core().serial().isOpen());
  EXPECT_FALSE(win->core().socket().isConnected());
}

INSTANTIATE_TEST_SUITE_P(Types, VerifiedWriteEnd, ::testing::Values(int(Serial), int(Lan)),
                         [](const auto& info) { return std::string(info.param == Serial ? "Serial" : "Lan"); });

}  // namespace
}  // namespace e2e
