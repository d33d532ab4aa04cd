// LAN to Serial through a real converter: ser2net bridges a loopback TCP port to the
// simulator's serial pty, as a converter in front of the exchange does in the field.
#include "E2EFixture.h"
#include "Ser2net.h"

namespace e2e {
namespace {

using Ser2net = TransferE2E;

TEST_F(Ser2net, LoadAndPingThroughTheConverter) {
  clk::setSpeed(1);  // ser2net runs in real time
  sim.setSpeed(1);
  ::Ser2net ser2net;  // the converter
  ASSERT_FALSE(sim.startSerial(ser2net.linkPath()).isEmpty()) << sim.errorString().toStdString();
  ASSERT_TRUE(ser2net.start(ser2net.linkPath())) << ser2net.errorString().toStdString();
  const quint16 port = ser2net.port();

  key("By", QStringLiteral("3"));
  key("IPHost", QStringLiteral("127.0.0.1"));
  key("IPPort", QString::number(port));
  openWindow();
  scriptConfirmAndLogin({password});
  run(win->cmdLoad, 60000);
  EXPECT_EQ(logLines(), QStringList({QStringLiteral("### Load Data Config by LAN to Serial ###"),
                                     QStringLiteral("Connected [127.0.0.1]"),
                                     QStringLiteral("Check your connection...") + dots(17) + QStringLiteral("OK"),
                                     QStringLiteral("Send set mode...") + dots(30) + QStringLiteral("OK"),
                                     QStringLiteral("Config Version = 1.10")}));
  EXPECT_EQ(handed, QStringList({QStringLiteral("Load 110")}));

  clk::pumpFor(200);  // ser2net lets the next client in once the last has gone
  run(win->cmdIdle, 60000);
  EXPECT_TRUE(logLines().last().startsWith(QStringLiteral("Ping reply "))) << win->logText().toStdString();
  EXPECT_TRUE(dialogs.boxes.empty());

  EXPECT_TRUE(ser2net.stop());
}

}  // namespace
}  // namespace e2e
