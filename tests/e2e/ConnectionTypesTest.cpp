// Load, Write and the ping on each connection type, up to the version gate.
#include "E2EFixture.h"

namespace e2e {
namespace {

using namespace pbxlink;

// One connection type with its banner word; the word also names each instantiated test and is what
// PrintTo shows.
struct TypeCase {
  int type;
  const char* word;  // the banner's word
};

// Lets gtest print a failing parameter by its word instead of raw struct bytes.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.word; }

class EveryType : public TransferE2E, public ::testing::WithParamInterface<TypeCase> {};

// The lines from the banner to the version line.
QStringList openingLines(int type, bool load) {
  // The banner says Load or Send by `load`, then the type's word trimmed of padding.
  const QString banner = QStringLiteral("### %1 Data Config by %2 ###")
                             .arg(load ? QStringLiteral("Load") : QStringLiteral("Send"),
                                  typeWord(type).trimmed());
  // The dot counts pad each label to the width the window writes; the set-mode line closes every
  // type's opening.
  const QString setMode = QStringLiteral("Send set mode...") + dots(30) + QStringLiteral("OK");
  const QString check = QStringLiteral("Check your connection...") + dots(17) + QStringLiteral("OK");
  // Serial and Modem open a COM port first, and Modem then dials and shows CONNECT 9600;
  // LanToSerial checks the connection after connecting; Lan and Server (type 0) fall to the
  // default, with no check.
  switch (type) {
    case Serial:
      return {banner, QStringLiteral("Initial COM Port...") + dots(33) + QStringLiteral("OK"), check, setMode};
    case Modem:
      return {banner, QStringLiteral("Initial COM Port...") + dots(23) + QStringLiteral("OK"), QStringLiteral("Dialing..."),
              QStringLiteral("CONNECT 9600"), setMode};
    case LanToSerial:
      return {banner, QStringLiteral("Connected [127.0.0.1]"), check, setMode};
    default:
      return {banner, QStringLiteral("Connected [127.0.0.1]"), setMode};
  }
}

TEST_P(EveryType, LoadReachesTheVersionGateAndHandsOver) {
  const int type = GetParam().type;
  useType(type);
  openWindow();
  scriptConfirmAndLogin({password});
  run(win->cmdLoad);

  // The log must hold the opening lines plus exactly one version line; a peer is only held to at
  // least two lines.
  QStringList lines = logLines();
  // A peer may say more (or less) after CONNECT; the simulator says what the lines say.
  if (external)
    ASSERT_GE(lines.size(), 2) << win->logText().toStdString();
  else
    ASSERT_EQ(lines.size(), openingLines(type, true).size() + 1) << win->logText().toStdString();
  // The version line is taken off the end so the rest can be compared with openingLines whole.
  const QString version = lines.takeLast();
  if (external) {  // the peer's own words after CONNECT, its host
    EXPECT_EQ(lines.first(), openingLines(type, true).first());
  } else {
    EXPECT_EQ(lines, openingLines(type, true));
  }
  expectVersionLine(version, true);
  // The fixture's handover records "Load <version>" and ends the transfer itself, so the run
  // returns.
  EXPECT_EQ(handed, QStringList{QStringLiteral("Load %1").arg(exchangeVersion(version))});
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();

  // The trace file: the command lines, the password never.
  const QStringList trace = sendLogLines();
  ASSERT_FALSE(trace.isEmpty());
  EXPECT_EQ(trace.first(), QStringLiteral("Send Config History..."));
  // The set-mode command goes into the trace twice, while the password check and version request
  // go in once each.
  EXPECT_EQ(trace.filter(QStringLiteral("Send set mode - 1")).size(), 2);
  EXPECT_EQ(trace.filter(QStringLiteral("Chk pass")).size(), 1);
  EXPECT_EQ(trace.filter(QStringLiteral("Get version")).size(), 1);
  EXPECT_EQ(trace.filter(QStringLiteral("Reveive Version :")).size(), 1);
  if (simulator("its login and mode")) {
    EXPECT_TRUE(sim.exchange().loggedIn());
    EXPECT_EQ(sim.exchange().mode(), 1);
  }
  for (const QString& line : trace) EXPECT_FALSE(line.contains(QStringLiteral("18-52-86"))) << line.toStdString();
  // The mask 0x0077 covers the group and other permission bits, so any permission beyond the
  // owner's fails this.
  EXPECT_EQ(QFile::permissions(win->sendLogPath()) & 0x0077, 0) << "send.log is the owner's only";
}

// Write gets no endTransfer from the handover, so the window itself must close both the serial and
// socket links.
TEST_P(EveryType, WriteReachesTheVersionGateAndEndsTheTransfer) {
  const int type = GetParam().type;
  useType(type);
  openWindow();
  scriptConfirmAndLogin({password});
  run(win->cmdWrite);

  QStringList lines = logLines();
  if (external)
    ASSERT_GE(lines.size(), 2) << win->logText().toStdString();
  else
    ASSERT_EQ(lines.size(), openingLines(type, false).size() + 1) << win->logText().toStdString();
  const QString version = lines.takeLast();
  // Against a peer not even the banner is compared, since its opening lines may differ.
  if (!external) {
    EXPECT_EQ(lines, openingLines(type, false));
  }
  expectVersionLine(version, false);
  EXPECT_EQ(handed, QStringList{QStringLiteral("Write %1").arg(exchangeVersion(version))});
  EXPECT_EQ(win->core().serial().isOpen(), false);
  EXPECT_EQ(win->core().socket().isConnected(), false);
}

// Five types, Server as type 0; the lambda names each test by its word.
INSTANTIATE_TEST_SUITE_P(Types, EveryType,
                         ::testing::Values(TypeCase{Serial, "Serial"}, TypeCase{Modem, "Modem"},
                                           TypeCase{LanToSerial, "LanToSerial"}, TypeCase{Lan, "Lan"},
                                           TypeCase{0, "Server"}),
                         [](const auto& info) { return std::string(info.param.word); });

class PingType : public TransferE2E, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(PingType, PingReportsTheReplyTime) {
  const int type = GetParam().type;
  useType(type);
  openWindow();
  // The ping needs no confirmation or login script.
  run(win->cmdIdle);
  const QStringList lines = logLines();
  // Expected log: an empty line, PING?, then the reply time with three decimals, such as "Ping
  // reply 0.012 Sec".
  ASSERT_EQ(lines.size(), 3) << win->logText().toStdString();
  EXPECT_EQ(lines[0], QString());
  EXPECT_EQ(lines[1], QStringLiteral("PING?"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Ping reply \\d+\\.\\d{3} Sec$")).match(lines[2]).hasMatch())
      << lines[2].toStdString();
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_FALSE(win->core().serial().isOpen());
  if (simulator("its record of commands")) {
    // The simulator must see exactly one 0x00 command and no 0x0A command.
    EXPECT_EQ(sim.commands(0x00).size(), 1);
    EXPECT_TRUE(sim.commands(0x0A).isEmpty()) << "the ping sets no mode";
  }
}

// Modem has no ping case; the other four types do.
INSTANTIATE_TEST_SUITE_P(Types, PingType,
                         ::testing::Values(TypeCase{Serial, "Serial"}, TypeCase{LanToSerial, "LanToSerial"},
                                           TypeCase{Lan, "Lan"}, TypeCase{0, "Server"}),
                         [](const auto& info) { return std::string(info.param.word); });

}  // namespace
}  // namespace e2e
