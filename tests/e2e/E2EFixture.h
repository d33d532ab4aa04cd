#pragma once
// The fixture of the end-to-end transfers: the real frmConnect, offscreen, with scripted
// dialogs, against the exchange simulator (or, for the connection type named by
// TRELLIUM_PEER_TYPE, the peer named by TRELLIUM_PEER_TCP / TRELLIUM_PEER_SERIAL with the
// password TRELLIUM_PEER_PASSWORD). What runs after the version gate is recorded, not run:
// these tests end at the gate.

#include "ScriptedDialogs.h"
#include "Simulator.h"

#include "link/CommandLayer.h"
#include "link/ConnectSettings.h"
#include "link/LinkGlobals.h"
#include "link/TransferWindows.h"
#include "platform/Clock.h"
#include "platform/SerialLink.h"
#include "platform/TcpLink.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "transfer/frmConnect.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The first line of a test that needs the simulator itself (its fault knobs, its version, its
// tables or its record of commands): against an external peer of connection type `type` the
// test skips itself and says why.
#define SIMULATOR_ONLY(type, why) \
  if (externalPeer(type)) GTEST_SKIP() << "runs against the simulator only: it needs " << why

namespace e2e {

inline constexpr double kSpeed = 20;

namespace clk = platform::clock;

inline QString dots(int n) { return QString(n, QLatin1Char('.')); }

class TransferE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    pbxlink::resetLinkLayers();
    pbxlink::windows::clear();
    clk::clearAbort();
    // Fast enough for the modem's pauses, slow enough that the in-process exchange always
    // answers inside a scaled 3-second wait on a loaded machine.
    clk::setSpeed(kSpeed);
    sim.setSpeed(kSpeed);
    sim.setPassword(QStringLiteral("123456"));
    ASSERT_TRUE(dir.isValid());
    config = dir.filePath(QStringLiteral("site.tov"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Chk_Tovrin]\r\nChk=tovrin\r\n");
    f.close();
    ConfigFilePath = config;
    CompareMode = false;
  }

  void TearDown() override {
    if (win) {
      win->close();
      win.reset();
    }
    sim.stop();
    clk::setSpeed(1);
    clk::clearAbort();
    ConfigFilePath.clear();
    CurrentForm.clear();
  }

  static QString env(const char* name) { return qEnvironmentVariable(name); }
  // True when the environment names another peer for this connection type.
  static bool externalPeer(int type) {
    if (env("TRELLIUM_PEER_TYPE").isEmpty()) return false;
    if (env("TRELLIUM_PEER_TYPE").toInt() != type) return false;
    return (type == pbxlink::Serial || type == pbxlink::Modem) ? !env("TRELLIUM_PEER_SERIAL").isEmpty()
                                                               : !env("TRELLIUM_PEER_TCP").isEmpty();
  }

  void key(const char* name, const QString& value) {
    WriteKey(config, QStringLiteral("Chk_Tovrin"), QString::fromLatin1(name), value);
  }

  // Connection settings of `type` pointing at the simulator (or the external peer).
  void useType(int type) {
    external = externalPeer(type);
    if (external) {
      clk::setSpeed(1);
      password = env("TRELLIUM_PEER_PASSWORD");
    }
    key("By", QString::number(type));
    switch (type) {
      case pbxlink::Serial: {
        const QString tty = external ? env("TRELLIUM_PEER_SERIAL") : sim.startSerial();
        ASSERT_FALSE(tty.isEmpty()) << sim.errorString().toStdString();
        pbxlink::setSerialDevice(1, tty);
        key("Port", QStringLiteral("1"));
        key("BPS", QStringLiteral("9600"));
        break;
      }
      case pbxlink::Modem: {
        const QString tty = external ? env("TRELLIUM_PEER_SERIAL") : sim.startModem();
        ASSERT_FALSE(tty.isEmpty()) << sim.errorString().toStdString();
        pbxlink::setSerialDevice(2, tty);
        key("PortM", QStringLiteral("2"));
        key("Tel", QStringLiteral("5551234"));
        break;
      }
      default: {
        quint16 port = 0;
        if (external) {
          const QStringList hp = env("TRELLIUM_PEER_TCP").split(QLatin1Char(':'));
          key("IPHost", hp.value(0));
          key("IPPort", hp.value(1));
          break;
        }
        port = type == pbxlink::LanToSerial ? sim.listenLanSerial()
               : type == pbxlink::Lan       ? sim.listenLan()
                                            : sim.listenServer();
        ASSERT_NE(port, 0) << sim.errorString().toStdString();
        key("IPHost", QStringLiteral("127.0.0.1"));
        key("IPPort", QString::number(port));
      }
    }
  }

  void openWindow() {
    win = std::make_unique<frmConnect>();
    win->setHandover([this](transfer::TransferHost& host, const QString& word, int version) {
      handed << QStringLiteral("%1 %2").arg(word).arg(version);
      if (word == QStringLiteral("Load")) host.endTransfer();  // as a get-all would, at its end
    });
    win->show();
  }

  // The confirmation's Yes, then the login with each of `passwords` in turn.
  void scriptConfirmAndLogin(const QStringList& passwords) {
    dialogs.modals.push_back([](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("Command1"), Qt::LeftButton); });
    if (passwords.isEmpty()) return;
    dialogs.modals.push_back([passwords](QDialog& d) {
      for (const QString& p : passwords) {
        if (!d.isVisible()) break;
        auto* box = d.findChild<QLineEdit*>("Text1");
        box->setText(p);
        QTest::mouseClick(d.findChild<QPushButton*>("Command1"), Qt::LeftButton);
      }
    });
  }

  // Clicks a button of the window and waits (program time) until the transfer has ended.
  void run(QPushButton* button, qint64 waitMs = 300000) {
    QTest::mouseClick(button, Qt::LeftButton);
    clk::pumpUntil([this] { return !win->core().transferRunning(); }, waitMs);
    EXPECT_FALSE(win->core().transferRunning());
    EXPECT_TRUE(win->cmdLoad->isEnabled());
  }

  QStringList logLines() const { return win->logText().split(QStringLiteral("\r\n")); }
  QStringList sendLogLines() const {
    QFile f(win->sendLogPath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }

  // The version line as the window writes it; against another peer only its start is known.
  void expectVersionLine(const QString& line, bool load) {
    const QString head = load ? QStringLiteral("Config Version = ") : QStringLiteral("Version : ");
    if (external)
      EXPECT_TRUE(line.startsWith(head)) << line.toStdString();
    else
      EXPECT_EQ(line, head + QStringLiteral("1.10"));
  }

  pbxsim::Simulator sim;
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  QString config;
  QString password = QStringLiteral("123456");
  bool external = false;
  std::unique_ptr<frmConnect> win;
  QStringList handed;
};

}  // namespace e2e
