// Write through the window: the verified send when the confirmation's compare box is ticked
// and the exchange is at 1.09 or 1.10, the plain send-all otherwise; resends of a table read
// back different, the end after the fourth difference, and the window closed mid-way.
#include "WholeTransfer.h"

#include <QProgressBar>

namespace e2e {
namespace {

using namespace pbxlink;

const QString kFinishedBox = QStringLiteral("Send All Data Config Finished");
const QString kFinishedLine = QStringLiteral("\r\n\r\nSending All Data Config Finished !!!");

struct WriteCase {
  const char* name;
  int version;
  bool compare;
  bool readBack;  // the verified send runs (tables asked back)
};

class VerifiedWrite : public WholeTransfer, public ::testing::WithParamInterface<int> {
 protected:
  void prepare(int version) {
    useType(GetParam());
    sim.setVersion(version);
    writeTables(config, version);
    openRealWindow();
  }

  void expectTablesAsBuilt(int version) {
    for (int code : sentTables(version))
      EXPECT_EQ(sim.exchange().table(code), built(config, code, version)) << "table " << code;
  }

  // The lines of one table of a verified send that compared equal at once.
  static QString verifiedLines(const transfer::TableStep& s) {
    return QStringLiteral("\r\n") + QString::fromLatin1(s.announce) + transfer::okText(s) + QStringLiteral("\r\nGetting ") +
           records::GetTableName(s.code) + QStringLiteral(" for compare...") + dots(s.readBackDots) + QStringLiteral("OK");
  }
};

// Against a peer the Write runs at the peer's own version, with and without the compare box.
TEST_P(VerifiedWrite, WriteRunsTheSendTheVersionAndTheCompareBoxCallFor) {
  const WriteCase cases[] = {
      {"verified at 1.10", 110, true, true},
      {"plain at 1.10 without the compare box", 110, false, false},
      {"plain at 1.08 with the compare box", 108, true, false},
  };
  for (WriteCase c : cases) {
    SCOPED_TRACE(c.name);
    if (externalPeer(GetParam()) && c.version != 110) break;  // the peer has one version
    if (win) {  // a fresh window on a fresh exchange
      TearDown();
      sim.faults() = pbxsim::Faults();
      sim.exchange() = pbxsim::Exchange();
      sim.clearRecord();
      dialogs.boxes.clear();
      SetUp();
    }
    prepare(c.version);
    transferWith(win->cmdWrite, c.compare);
    if (external) {
      c.version = exchangeVersion(win->logText());
      c.readBack = c.compare && (c.version == 109 || c.version == 110);
    }

    EXPECT_EQ(dialogs.texts(), QStringList{kFinishedBox}) << win->logText().toStdString();
    EXPECT_EQ(countIn(kFinishedLine), 1);
    EXPECT_TRUE(countIn(QStringLiteral("\r\nVersion : ") + formatVersion(c.version)) == 1);
    EXPECT_TRUE(win->logText().contains(QStringLiteral("\r\nAverage Transfer Rate : ")));
    EXPECT_FALSE(win->core().serial().isOpen());
    EXPECT_FALSE(win->core().socket().isConnected());
    if (c.readBack) {
      for (const transfer::TableStep& s : transfer::tableSteps())
        if (c.version >= s.fromVersion) {
          EXPECT_TRUE(win->logText().contains(verifiedLines(s))) << s.code;
        }
      EXPECT_EQ(countIn(QStringLiteral(" for compare...")), sentTables(c.version).size());
      EXPECT_EQ(win->ProgressBar1->maximum(), 46);
      EXPECT_EQ(win->ProgressBar1->value(), 46);
    } else {
      EXPECT_EQ(countIn(QStringLiteral(" for compare...")), 0);
    }
    if (simulator("the tables it holds and its record of them")) {
      expectTablesAsBuilt(c.version);
      EXPECT_EQ(sim.exchange().mode(), 0);
      EXPECT_EQ(tablesOf(0x01), sentTables(c.version));
      EXPECT_EQ(tablesOf(0x02), c.readBack ? sentTables(c.version) : QList<int>());
    }
  }
}

// The exchange holds table 4 differently from what it was sent: once, and every time.
TEST_P(VerifiedWrite, ATableReadBackDifferentIsSentAgain) {
  SIMULATOR_ONLY(GetParam(), "the tables it holds");
  prepare(110);
  sim.faults().corruptTable = 4;
  sim.faults().corruptTableCount = 1;
  transferWith(win->cmdWrite, true);

  QList<int> sent = sentTables(110);
  sent.insert(sent.indexOf(4), 4);
  EXPECT_EQ(tablesOf(0x01), sent);
  EXPECT_EQ(countIn(QStringLiteral("\r\nSending Port...")), 2);
  EXPECT_EQ(countIn(QStringLiteral("\r\nGetting Port for compare...")), 2);
  EXPECT_EQ(dialogs.texts(), QStringList{kFinishedBox});
  EXPECT_EQ(countIn(kFinishedLine), 1);
  expectTablesAsBuilt(110);
  EXPECT_EQ(sim.exchange().mode(), 0);
}

TEST_P(VerifiedWrite, TheFourthDifferenceEndsTheTransfer) {
  SIMULATOR_ONLY(GetParam(), "the tables it holds");
  prepare(110);
  sim.faults().corruptTable = 4;
  sim.faults().corruptTableCount = -1;
  transferWith(win->cmdWrite, true);

  const QString text = QStringLiteral("End transfer because compare bytes isn't compatible");
  EXPECT_TRUE(win->logText().endsWith(QStringLiteral("\r\n") + text)) << win->logText().right(200).toStdString();
  ASSERT_EQ(dialogs.texts(), QStringList{text});
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  EXPECT_EQ(tablesOf(0x01), QList<int>({1, 2, 3, 4, 4, 4, 4}));
  EXPECT_EQ(tablesOf(0x02), QList<int>({1, 2, 3, 4, 4, 4, 4}));
  EXPECT_EQ(countIn(QStringLiteral("\r\nSending Port...")), 4);
  EXPECT_EQ(countIn(kFinishedLine), 0);
  // The exchange stays in configuration mode with the tables sent so far.
  EXPECT_EQ(sim.exchange().mode(), 1);
  EXPECT_FALSE(win->core().serial().isOpen());
  EXPECT_FALSE(win->core().socket().isConnected());
}

// While the read-back runs on its own timer the window's buttons stay off; closing the window
// stops it: nothing more goes to the exchange and no tick reaches the window.
TEST_P(VerifiedWrite, ClosingTheWindowStopsTheReadBack) {
  prepare(110);
  key("compare", QStringLiteral("1"));
  scriptConfirmAndLogin({password});
  QTest::mouseClick(win->cmdWrite, Qt::LeftButton);
  // Table 10 asked back (a peer's window shows it in the log).
  const QString asked = QStringLiteral("\r\nGetting ") + records::GetTableName(10) + QStringLiteral(" for compare");
  const auto readingBack = [this, &asked] { return external ? win->logText().contains(asked) : tablesOf(0x02).contains(10); };
  clk::pumpUntil([this, &readingBack] { return readingBack() || !win->core().transferRunning(); }, 300000);
  if (external && !readingBack()) {
    const int version = exchangeVersion(win->logText());
    EXPECT_TRUE(version != 109 && version != 110) << win->logText().toStdString();
    GTEST_SKIP() << "an exchange at " << version << " has no read-back to stop";
  }
  ASSERT_TRUE(readingBack()) << win->logText().toStdString();
  EXPECT_TRUE(transfer::VerifiedSendRunning());
  EXPECT_TRUE(win->core().transferRunning());
  EXPECT_TRUE(buttonsOff());

  win->close();
  EXPECT_FALSE(transfer::VerifiedSendRunning());
  clk::pumpFor(200);  // what was on the wire before the close lands first
  const qsizetype commands = sim.commands().size();
  const QString log = win->logText();
  clk::pumpFor(3000);
  EXPECT_EQ(win->logText(), log);
  EXPECT_FALSE(win->core().serial().isOpen());
  EXPECT_FALSE(win->core().socket().isConnected());
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
  if (simulator("its record of commands and its mode")) {
    EXPECT_EQ(sim.commands().size(), commands);
    // A serial line is taken back to normal mode as the window closes.
    EXPECT_EQ(sim.exchange().mode(), GetParam() == Serial ? 0 : 1);
  }
}

// The read-back acknowledges each piece of a table as it comes; the command that follows the
// last one (the next table's probe) waits one poll step after that OK, by the exchange's own
// clock, so an exchange that takes one packet per arrival gets both. The clocks run at the
// wall's pace: the step is measured in real milliseconds.
class ReadBackStep : public WholeTransfer, public ::testing::WithParamInterface<int> {};

TEST_P(ReadBackStep, CommandAfterATableWaitsThePollStep) {
  const int type = GetParam();
  SIMULATOR_ONLY(type, "its clock and its knobs");
  useType(type);
  clk::setSpeed(1);
  sim.setSpeed(1);
  sim.setVersion(110);
  sim.faults().onePacketPerArrival = type == Lan;
  writeTables(config, 110);
  openRealWindow();
  bool readingBack = false;
  qint64 lastOk = -1;
  QList<qint64> steps;  // from the OK of a table's last piece to the command that follows
  const QMetaObject::Connection watch =
      QObject::connect(&sim, &pbxsim::Simulator::commandReceived, [&](const pbxsim::Command& cmd) {
        if (cmd.code == 0x02) readingBack = true;
        if (cmd.code == 0x80) lastOk = sim.nowMs();
        if ((cmd.code == 0x00 || cmd.code == 0x0A) && readingBack) {
          steps << sim.nowMs() - lastOk;
          readingBack = false;
        }
      });
  transferWith(win->cmdWrite, true);
  QObject::disconnect(watch);

  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")}) << win->logText().toStdString();
  EXPECT_EQ(steps.size(), sentTables(110).size()) << "a probe after every table, normal mode after the last";
  // A step of 10 ms, less the rounding of two millisecond clocks.
  for (qsizetype i = 0; i < steps.size(); ++i) EXPECT_GE(steps[i], 9) << "after table " << sentTables(110)[i];
  EXPECT_FALSE(sim.trace().toText().contains(QStringLiteral("packet lost"))) << sim.trace().toText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Types, ReadBackStep, ::testing::Values(int(Lan), int(LanToSerial), 0),
                         [](const auto& info) {
                           return std::string(info.param == Lan ? "Lan" : info.param == LanToSerial ? "LanToSerial" : "Server");
                         });

INSTANTIATE_TEST_SUITE_P(Types, VerifiedWrite, ::testing::Values(int(Serial), int(Lan)),
                         [](const auto& info) { return info.param == Serial ? std::string("Serial") : std::string("Lan"); });

// The verified send started by the modem watcher once the call is connected.
// Against a peer the send is verified as the peer's version calls for.
TEST_F(WholeTransfer, VerifiedWriteOverAModem) {
  useType(Modem);
  sim.setVersion(110);
  writeTables(config, 110);
  openRealWindow();
  transferWith(win->cmdWrite, true);

  const int version = exchangeVersion(win->logText());
  const bool verified = version == 109 || version == 110;
  EXPECT_EQ(dialogs.texts(), QStringList{kFinishedBox}) << win->logText().toStdString();
  EXPECT_TRUE(win->logText().contains(QStringLiteral("\r\nCONNECT ")));
  EXPECT_EQ(countIn(QStringLiteral(" for compare...")), verified ? sentTables(version).size() : 0);
  EXPECT_FALSE(win->core().serial().isOpen());
  if (simulator("the tables it holds and its mode")) {
    EXPECT_TRUE(win->logText().contains(QStringLiteral("\r\nCONNECT 9600\r\nSend set mode...")));
    for (int code : sentTables(110)) EXPECT_EQ(sim.exchange().table(code), built(config, code, 110)) << code;
    EXPECT_EQ(tablesOf(0x02), sentTables(110));
    EXPECT_EQ(sim.exchange().mode(), 0);
  }
}

// An exchange whose version the program does not serve: a modem line is hung up with "ATH0"
// before its port closes, on the verified and the plain Write and on Load alike. A peer runs
// the cases at its own version when TRELLIUM_PEER_VERSION gives one the program refuses (what
// the log and the port show); the hang-up and what reached the exchange are the simulator's.
TEST_F(WholeTransfer, ModemHangsUpWhenTheVersionIsRefused) {
  const int peerVersion = env("TRELLIUM_PEER_VERSION").toInt();
  if (externalPeer(Modem) && peerVersion >= 100 && peerVersion <= 110)
    GTEST_SKIP() << "the peer is at " << peerVersion << ", which the program serves";
  if (externalPeer(Modem) && !peerVersion)
    GTEST_SKIP() << "needs the peer's version, one the program refuses, in TRELLIUM_PEER_VERSION";
  const struct {
    const char* word;
    bool compare;
    int version;
  } cases[] = {{"Write", true, 111}, {"Write", false, 99}, {"Load", false, 111}};
  for (const auto& c : cases) {
    const int version = externalPeer(Modem) ? peerVersion : c.version;
    SCOPED_TRACE(std::string(c.word) + " " + std::to_string(version) + (c.compare ? " compare" : ""));
    sim.stop();
    sim.clearRecord();
    sim.setVersion(version);
    dialogs.boxes.clear();
    useType(Modem);
    openRealWindow();
    const bool load = QString::fromLatin1(c.word) == QStringLiteral("Load");
    transferWith(load ? win->cmdLoad : win->cmdWrite, c.compare);
    EXPECT_TRUE(win->logText().contains(QStringLiteral("old version"))) << win->logText().toStdString();
    EXPECT_EQ(versionShown(win->logText()), version) << win->logText().toStdString();
    EXPECT_FALSE(win->core().serial().isOpen());
    if (simulator("its modem's line and the commands it took")) {
      clk::pumpUntil([this] { return sim.trace().toText().contains(QStringLiteral("ATH0 received")); }, 2000);
      EXPECT_TRUE(sim.trace().toText().contains(QStringLiteral("modem hangs up: ATH0 received")))
          << sim.trace().toText().right(1500).toStdString();
      EXPECT_TRUE(sim.commands(0x01).isEmpty() && sim.commands(0x02).isEmpty());
    }
    win->close();
    win.reset();
  }
}

}  // namespace
}  // namespace e2e
