// LAN to Serial through a real converter: ser2net bridges a loopback TCP port to the
// simulator's serial pty, as a converter in front of the exchange does in the field.
#include "E2EFixture.h"

namespace e2e {
namespace {

using Ser2net = TransferE2E;

TEST_F(Ser2net, LoadAndPingThroughTheConverter) {
  SIMULATOR_ONLY(pbxlink::LanToSerial, "a converter in front of its serial line");
  useType(pbxlink::LanToSerial, Converter::Ser2net);
  openWindow();
  scriptConfirmAndLogin({password});
  run(win->cmdLoad, 60000);
  EXPECT_EQ(logLines(), QStringList({QStringLiteral("### Load Data Config by LAN to Serial ###"),
                                     QStringLiteral("Connected [127.0.0.1]"),
                                     QStringLiteral("Check your connection...") + dots(17) + QStringLiteral("OK"),
                                     QStringLiteral("Send set mode...") + dots(30) + QStringLiteral("OK"),
                                     QStringLiteral("Config Version = 1.10")}));
  EXPECT_EQ(handed, QStringList({QStringLiteral("Load 110")}));

  // The next connection at once: ser2net lets it in once it has let the last one go.
  run(win->cmdIdle, 60000);
  EXPECT_TRUE(logLines().last().startsWith(QStringLiteral("Ping reply "))) << win->logText().toStdString();
  EXPECT_TRUE(dialogs.boxes.empty());

  EXPECT_TRUE(ser2net->stop());
}

}  // namespace
}  // namespace e2e
