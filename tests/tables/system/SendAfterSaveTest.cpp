// What the system windows save goes to the exchange: after each window has saved, a send of
// all tables through the configuration transfer window (opened from the tree) carries every
// table to the simulator as its builder makes it from the file, and the IP send carries the
// saved address.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "SysWindowFixture.h"
#include "Simulator.h"
#include "link/CommandLayer.h"
#include "link/LinkGlobals.h"
#include "link/TransferWindows.h"
#include "platform/Clock.h"
#include "records/Codecs.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "tables/system/frmBillingMode.h"
#include "tables/system/frmDialPhone.h"
#include "tables/system/frmLinkTrunk.h"
#include "tables/system/frmMiniBar.h"
#include "tables/system/frmVMCallBack.h"
#include "tables/system/frmPABXMode.h"
#include "tables/system/frmRunScript.h"
#include "tables/system/frmSetIP.h"
#include "tables/system/frmSystemConfig.h"
#include "transfer/TableSteps.h"
#include "transfer/frmConnect.h"

namespace syswin {
namespace {

namespace clk = platform::clock;

class SendAfterSaveTest : public SysWindowTest {
 protected:
  void SetUp() override {
    SysWindowTest::SetUp();
    frmConnect::registerWindow();
    pbxlink::resetLinkLayers();
    pbxlink::windows::clear();
    clk::clearAbort();
    clk::setSpeed(20);
    sim.setSpeed(20);
    sim.setPassword(QStringLiteral("123456"));
    const quint16 port = sim.listenLan();
    ASSERT_NE(port, 0);
    useFile({QStringLiteral("By=4"), QStringLiteral("DCPU=0"), QStringLiteral("IPHost=127.0.0.1"),
             QStringLiteral("IPPort=") + QString::number(port), QStringLiteral("compare=0")});
  }
  void TearDown() override {
    sim.stop();
    clk::setSpeed(1);
    SysWindowTest::TearDown();
  }

  // Runs a button of the transfer window opened from the tree, with the confirmation (or the
  // Yes of a single send) and the login answered, until the transfer ends.
  void runTransfer(const char* button, bool confirmDialog) {
    dialogs.modals.push_back([this, button, confirmDialog](QDialog& d) {
      auto* win = qobject_cast<frmConnect*>(&d);
      ASSERT_NE(win, nullptr);
      if (confirmDialog)
        dialogs.modals.push_back([](QDialog& c) { QTest::mouseClick(c.findChild<QPushButton*>("Command1"), Qt::LeftButton); });
      else
        dialogs.answers.push_back(platform::vbYes);
      dialogs.modals.push_back([](QDialog& login) {
        login.findChild<QLineEdit*>("Text1")->setText(QStringLiteral("123456"));
        QTest::mouseClick(login.findChild<QPushButton*>("Command1"), Qt::LeftButton);
      });
      QTest::mouseClick(win->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
      clk::pumpUntil([win] { return !win->core().transferRunning(); }, 600000);
      log = win->logText();
    });
    openRow(31);
  }

  pbxsim::Simulator sim;
  QString log;
};

TEST_F(SendAfterSaveTest, EveryTableTheWindowsSavedGoesOutAsBuilt) {
  // Each window saves an edit of its own.
  auto* sys = open<frmSystemConfig>(21);
  ASSERT_NE(sys, nullptr);
  type(sys->txtVM, QStringLiteral("1234"));
  choose(sys->cmbPort, 2);
  choose(sys->cmbMonth, 11);
  choose(sys->cmbDay, 24);
  click(sys->cmdHAdd);
  auto* pabx = open<frmPABXMode>(23);  // the tree closes the open window, which saves it
  ASSERT_NE(pabx, nullptr);
  click(pabx->Check1[2]);
  type(pabx->txtT2T, QStringLiteral("30"));
  auto* billing = open<frmBillingMode>(24);
  ASSERT_NE(billing, nullptr);
  click(billing->Check1[0]);
  type(billing->Text1[6], QStringLiteral("2.5"));
  auto* script = open<frmRunScript>(26);
  ASSERT_NE(script, nullptr);
  type(script->txtRunScript[2], QStringLiteral("42"));
  auto* ip = open<frmSetIP>(28);
  ASSERT_NE(ip, nullptr);
  type(ip->txtIP_Port[0], QStringLiteral("10"));
  ASSERT_NE(openWindow<frmLinkTrunk>(QStringLiteral("frmLinkTrunk")), nullptr);
  clickCell(2, 1);
  typeKeys(QStringLiteral("5551"));
  ASSERT_NE(openWindow<frmDialPhone>(QStringLiteral("frmDialPhone")), nullptr);
  clickCell(1, 1);
  typeKeys(QStringLiteral("22"));
  ASSERT_NE(openWindow<frmVMCallBack>(QStringLiteral("frmVMCallBack")), nullptr);
  clickCell(3, 1);
  typeKeys(QStringLiteral("12"));
  clickCell(3, 2);
  typeKeys(QStringLiteral("99"));
  ASSERT_NE(openWindow<frmMiniBar>(QStringLiteral("frmMiniBar")), nullptr);
  clickCell(3, 1);
  typeKeys(QStringLiteral("Beer"));
  clickCell(3, 2);
  typeKeys(QStringLiteral("45"));
  closeThroughShell();
  ASSERT_EQ(read(QStringLiteral("LinkTrunk"), QStringLiteral("02")), QStringLiteral("5551"));
  ASSERT_EQ(read(QStringLiteral("VMCallBack"), QStringLiteral("03")), QStringLiteral("12|99"));
  ASSERT_EQ(read(QStringLiteral("MiniBar"), QStringLiteral("003")), QStringLiteral("Beer|45"));
  ASSERT_EQ(read(QStringLiteral("RunScript"), QStringLiteral("data")), QStringLiteral("F|F|042|F|F|F|F|"));
  ASSERT_TRUE(read(QStringLiteral("SystemConfig"), QStringLiteral("Billing")).startsWith(QStringLiteral("00|1|")));
  dialogs.boxes.clear();

  runTransfer("cmdWrite", true);
  ASSERT_FALSE(dialogs.boxes.empty()) << log.toStdString();
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Send All Data Config Finished")) << log.toStdString();
  int sent = 0;
  for (const transfer::TableStep& step : transfer::tableSteps()) {
    const records::Built b = records::FindCodec(step.code)->build(records::KeyReader(file), 110);
    ASSERT_TRUE(b.ok()) << step.code << ": " << b.error.toStdString();
    EXPECT_EQ(sim.exchange().table(step.code), b.bytes) << "table " << step.code;
    ++sent;
  }
  EXPECT_GT(sent, 30);

  // The saved address goes out by the IP send.
  runTransfer("cmdSendIP", false);
  const records::Built ipRecord = records::FindCodec(44)->build(records::KeyReader(file), 110);
  ASSERT_TRUE(ipRecord.ok()) << ipRecord.error.toStdString();
  EXPECT_EQ(sim.exchange().table(44), ipRecord.bytes) << log.toStdString();
  EXPECT_EQ(quint8(ipRecord.bytes[2]), 10);

  // The saved mini-bar items go out by the mini-bar send, item n to record n - 1.
  runTransfer("cmdSendMiniBar", false);
  const QByteArray item = sim.exchange().miniBar(2);
  ASSERT_EQ(item.size(), 32) << log.toStdString();
  EXPECT_EQ(item.left(5), QByteArray("Beer\0", 5));
  EXPECT_EQ(quint8(item[20]), 45);
  EXPECT_EQ(sim.exchange().miniBar(0), QByteArray(32, '\0'));
}

}  // namespace
}  // namespace syswin
