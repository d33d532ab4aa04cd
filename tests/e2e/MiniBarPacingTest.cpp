// The pace of the mini-bar transfers as the exchange and the user see it: the get leaves the
// acknowledgement of a record and the request for the next one apart (an exchange that takes
// one packet per arrival misses neither) and writes the file once; the send's progress bar
// shows the item on its way while the exchange has it.
#include "TransferWindowE2E.h"

#include "billing/frmMiniBarCon.h"
#include "platform/ProfileFile.h"

#include <QProgressBar>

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
  EXPECT_FALSE(sim.trace().toText().contains(QStringLiteral("packet lost"))) << "no packet reached the exchange together with another";
  // Each record was asked for once, in order.
  const QList<pbxsim::Command> requests = sim.commands(0x12);
  ASSERT_EQ(requests.size(), 512);
  for (int i = 0; i < 512; ++i) EXPECT_EQ(quint8(requests[i].payload[0]) + 256 * quint8(requests[i].payload[1]), i);
  EXPECT_EQ(ReadKey(config, kSection, QStringLiteral("001")), QStringLiteral("Cola|25"));
  EXPECT_EQ(ReadKey(config, kSection, QStringLiteral("301")), QStringLiteral("Tea|12"));
  EXPECT_EQ(ReadKey(config, kSection, QStringLiteral("512")), QStringLiteral("Water|0"));
  EXPECT_EQ(platform::ProfileFile::flushCount() - flushes, 1u) << "the items are written at once";
}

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
