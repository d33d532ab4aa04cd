// The pace of the mini-bar transfers as the exchange and the user see it: the get leaves the
// acknowledgement of a reply and the command after it (the next request, an idle probe, normal
// mode) apart (an exchange that takes one packet per arrival misses neither) and writes the
// file once; the send's progress bar shows the item on its way while the exchange has it.
#include "TransferWindowE2E.h"

#include "billing/frmMiniBarCon.h"
#include "platform/ProfileFile.h"

#include <QProgressBar>
#include <ostream>

namespace e2e {
namespace {

using namespace pbxlink;

const QString kSection = QStringLiteral("MiniBar");

class MiniBarPacing : public TransferWindowE2E<frmMiniBarCon> {
 protected:
  void start(QPushButton* button) {
    dialogs.answers.push_back(platform::vbYes);
    scriptLogin({password});
    run(button);
  }
};

TEST_F(MiniBarPacing, GetServesAnExchangeThatTakesOnePacketPerArrival) {
  if (externalPeer(Lan)) GTEST_SKIP() << "runs against the simulator only: it needs its fault knob for one packet per arrival";
  useType(Lan);
  clk::setSpeed(1);
  sim.setSpeed(1);
  sim.setVersion(107);
  sim.faults().onePacketPerArrival = true;
  sim.exchange().setMiniBarItem(0, "Cola", 25);
  sim.exchange().setMiniBarItem(300, "Tea", 12);
  sim.exchange().setMiniBarItem(511, "Water", 0);
  openWindow();
  const quint64 flushes = platform::ProfileFile::flushCount();
  start(win->cmdLoad);

  EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Do you want to load data config?"), QStringLiteral("Get All Config Finished.")}))
      << win->logText().toStdString();
  const QStringList trace = sim.trace().toText().split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < trace.size(); ++i)
    EXPECT_FALSE(trace[i].contains(QStringLiteral("packet lost")))
        << "no packet reached the exchange together with another:\n"
        << trace.mid(std::max<qsizetype>(0, i - 6), 7).join(QLatin1Char('\n')).toStdString();
  // Each record was asked for once, in order.
  const QList<pbxsim::Command> requests = sim.commands(0x12);
  ASSERT_EQ(requests.size(), 512);
  for (int i = 0; i < 512; ++i) EXPECT_EQ(quint8(requests[i].payload[0]) + 256 * quint8(requests[i].payload[1]), i);
  EXPECT_EQ(ReadKey(config, kSection, QStringLiteral("001")), QStringLiteral("Cola|25"));
  EXPECT_EQ(ReadKey(config, kSection, QStringLiteral("301")), QStringLiteral("Tea|12"));
  EXPECT_EQ(ReadKey(config, kSection, QStringLiteral("512")), QStringLiteral("Water|0"));
  EXPECT_EQ(platform::ProfileFile::flushCount() - flushes, 1u) << "the items are written at once";
}

// After the exchange's reply to a request, the command that follows waits for the poll step on
// every path: normal mode when an exchange of 1.08 or above is refused after its first reply,
// the idle probe after a reply for another record. The exchange's own clock shows the step from
// its answer to that command; on LAN an exchange that takes one packet per arrival gets it at
// the first try. The two clocks run at the wall's pace until that command has come (the step is
// measured in real milliseconds), then at the test's pace again.
struct StepCase {
  const char* name;
  int type;
  int version;
  int wrongRecords;  // replies for another record
  quint8 next;       // the command after the reply: set mode (to 0) or idle
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class MiniBarStep : public MiniBarPacing, public ::testing::WithParamInterface<StepCase> {};

TEST_P(MiniBarStep, CommandAfterAReplyWaitsThePollStep) {
  const StepCase& c = GetParam();
  SIMULATOR_ONLY(c.type, "its clock and its knobs");
  useType(c.type);
  clk::setSpeed(1);
  sim.setSpeed(1);
  sim.setVersion(c.version);
  sim.faults().wrongRecordCount = c.wrongRecords;
  sim.exchange().setMiniBarItem(0, "Cola", 25);
  const bool onePacket = c.type == Lan;
  sim.faults().onePacketPerArrival = onePacket;
  openWindow();
  qint64 answered = -1;  // the exchange's first answer to the get's first request
  qint64 next = -1;      // the command that follows it
  bool asked = false;
  const QMetaObject::Connection onCommand =
      QObject::connect(&sim, &pbxsim::Simulator::commandReceived, [&](const pbxsim::Command& cmd) {
        if (cmd.code == 0x12) asked = true;
        if (!asked || next >= 0 || cmd.code != c.next) return;
        if (cmd.code == 0x0A && !cmd.payload.startsWith(char(0))) return;
        next = sim.nowMs();
        sim.faults().onePacketPerArrival = false;
        clk::setSpeed(kSpeed);
        sim.setSpeed(kSpeed);
      });
  const QMetaObject::Connection onTrace = QObject::connect(&sim, &pbxsim::Simulator::traced, [&](const pbxsim::TraceEntry& e) {
    if (asked && answered < 0 && e.dir == pbxsim::Dir::Out) answered = e.ms;
  });
  start(win->cmdLoad);
  QObject::disconnect(onCommand);
  QObject::disconnect(onTrace);

  if (c.version > 107)
    EXPECT_TRUE(logLines().last().endsWith(miniBarGetRefusal(c.version))) << win->logText().toStdString();
  else
    EXPECT_EQ(dialogs.texts().value(1), QStringLiteral("Get All Config Finished.")) << win->logText().toStdString();
  ASSERT_GE(answered, 0);
  ASSERT_GE(next, 0) << sim.trace().toText().toStdString();
  // A step of 10 ms, less the rounding of two millisecond clocks.
  EXPECT_GE(next - answered, 9) << sim.trace().toText().toStdString();
  EXPECT_FALSE(sim.trace().toText().contains(QStringLiteral("packet lost"))) << sim.trace().toText().toStdString();
  EXPECT_EQ(sim.exchange().mode(), 0);
  if (c.next == 0x0A) {
    EXPECT_EQ(sim.commands(0x0A).size(), 2) << "mini-bar mode at the login, normal mode once";
  } else {
    EXPECT_EQ(sim.commands(0x00).size(), 1) << "the probe after the wrong reply, once";
    EXPECT_EQ(ReadKey(config, kSection, QStringLiteral("001")), QStringLiteral("Cola|25"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MiniBarStep,
    ::testing::Values(StepCase{"RefusalOnLan", Lan, 108, 0, 0x0A}, StepCase{"RefusalOnLanToSerial", LanToSerial, 110, 0, 0x0A},
                      StepCase{"RefusalOnServer", 0, 109, 0, 0x0A}, StepCase{"ProbeOnLan", Lan, 107, 1, 0x00}),
    [](const auto& info) { return std::string(info.param.name); });

// While the exchange holds a block and has not acknowledged it, the bar shows that block's
// item (block i is item i + 1); at the end it shows all 512.
TEST_F(MiniBarPacing, SendShowsTheItemUnderWay) {
  if (externalPeer(Lan)) GTEST_SKIP() << "runs against the simulator only: it needs its record of the blocks as they arrive";
  useType(Lan);
  WriteKey(config, kSection, QStringLiteral("003"), QStringLiteral("Cola|25"));
  openWindow();
  QList<int> shown;  // the bar's value as each block reached the exchange
  const QMetaObject::Connection watch =
      QObject::connect(&sim, &pbxsim::Simulator::commandReceived, [this, &shown](const pbxsim::Command& c) {
        if (c.code == 0x11) shown << win->ProgressBar1->value();
      });
  start(win->cmdWrite);
  QObject::disconnect(watch);

  EXPECT_EQ(dialogs.texts().value(1), QStringLiteral("Send Mini Bar Data Config Finished")) << win->logText().toStdString();
  QList<int> items;
  for (int i = 1; i <= 512; ++i) items << i;
  EXPECT_EQ(shown, items);
  EXPECT_EQ(win->ProgressBar1->value(), 512);
}

}  // namespace
}  // namespace e2e
