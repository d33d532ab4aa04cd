// The window's own parts: the trace switch, the elapsed-time clock, the bounded connect, the
// refusal of settings that do not fit, and pictures of the window and the settings dialog.
#include "E2EFixture.h"
#include "FakeLinks.h"

#include "link/frmSetting.h"

#include <QDir>
#include <QLabel>

namespace e2e {
namespace {

using namespace pbxlink;
using Window = TransferE2E;

// Fake links replace the real ones after the window opens. The run must last at least
// TransferCore::kConnectWaitMs on the test clock, and the last log line names the host that was
// never reached.
TEST_F(Window, ConnectWaitIsBounded) {
  // runTransfer multiplies its real-time bound by this speed (600000 × 1000), so the connect wait
  // is counted on the fast test clock rather than on the wall.
  clk::setSpeed(1000);
  key("By", QStringLiteral("4"));
  key("IPHost", QStringLiteral("127.0.0.1"));
  key("IPPort", QStringLiteral("9"));
  openWindow();
  win->core().setLinks(std::make_unique<NoSerial>(), std::make_unique<HangingTcp>());
  scriptConfirmAndLogin({});
  // Taken on the same clock as kConnectWaitMs, so the difference below is in the constant's own
  // units.
  const qint64 start = clk::nowMs();
  run(win->cmdLoad);
  EXPECT_GE(clk::nowMs() - start, TransferCore::kConnectWaitMs);
  EXPECT_EQ(logLines().last(), QStringLiteral("Cannot connect to 127.0.0.1"));
}

TEST_F(Window, SettingsThatDoNotFitAreRefusedBeforeAnyPortOpens) {
  key("By", QStringLiteral("2"));
  key("Tel", QStringLiteral("123;ATZ"));
  openWindow();
  auto serial = std::make_unique<NoSerial>();
  // A raw pointer kept before ownership moves into the core. It stays valid while win lives, so
  // the test can check afterwards that the port was never opened.
  NoSerial* port = serial.get();
  win->core().setLinks(std::move(serial), std::make_unique<HangingTcp>());
  scriptConfirmAndLogin({});
  run(win->cmdWrite);
  EXPECT_FALSE(port->opened);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  // The refusal is both shown in a critical box and logged, prefixed with "Error : ".
  EXPECT_EQ(logLines().last(), QStringLiteral("Error : ") + dialogs.boxes[0].text);
  EXPECT_TRUE(win->isVisible()) << "the program goes on";
}

TEST_F(Window, TraceWordOnTheSendButton) {
  openWindow();
  win->cmdWrite->setFocus();
  QTest::keyClicks(win->cmdWrite, QStringLiteral("TRACEQX7"));
  EXPECT_TRUE(TraceOn);
  EXPECT_EQ(win->windowTitle(), QStringLiteral("Transfer Config - Layer 2 debug on"));
  QTest::keyClicks(win->cmdWrite, QStringLiteral("A"));
  EXPECT_FALSE(TraceOn);
  QTest::keyClicks(win->cmdWrite, QStringLiteral("TRACEQX7"));
  EXPECT_FALSE(TraceOn) << "keys after the ninth change nothing";
  // Once trace is back off after the ninth key, the title keeps the debug suffix; only TraceOn
  // changes.
  EXPECT_TRUE(win->windowTitle().endsWith(QStringLiteral(" - Layer 2 debug on")));
}

TEST_F(Window, ElapsedClock) {
  openWindow();
  // Each tick adds one second: 3599 ticks give 00:59:59, and the next one carries into the hours
  // field.
  for (int i = 0; i < 3599; ++i) win->tmrCntSend_Timer();
  EXPECT_EQ(win->lblTime->text(), QStringLiteral("00:59:59"));
  win->tmrCntSend_Timer();
  EXPECT_EQ(win->lblTime->text(), QStringLiteral("01:00:00"));
  win->ResetTimeLabel();
  EXPECT_EQ(win->lblTime->text(), QStringLiteral("00:00:00"));
}

TEST_F(Window, PicturesOfThePingAndTheSettings) {
  useType(Lan);
  openWindow();
  run(win->cmdIdle);
  ASSERT_TRUE(win->logText().contains(QStringLiteral("Ping reply ")));
  const QString folder = QStringLiteral(TRELLIUM_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  EXPECT_TRUE(win->grab().save(folder + QStringLiteral("/frmConnect-ping.png")));
  // The dialog is parented to the window, and both pictures go to the build tree's screenshots
  // folder.
  frmSetting settings(win.get());
  settings.show();
  EXPECT_TRUE(settings.grab().save(folder + QStringLiteral("/frmSetting.png")));
}

}  // namespace
}  // namespace e2e
