#pragma once
// The peer side of the end-to-end transfers: the exchange simulator (or, for the connection
// type named by TRELLIUM_PEER_TYPE, the peer named by TRELLIUM_PEER_TCP / TRELLIUM_PEER_SERIAL
// with the password TRELLIUM_PEER_PASSWORD), a configuration file whose connection settings
// point at it, scripted dialogs, and the program clock scaled for the test. A LAN to Serial
// link reaches the simulator through its own converter, or through a real ser2net in front of
// its serial line.

#include "ModemDial.h"
#include "PeerVersion.h"
#include "ScriptedDialogs.h"
#include "Ser2net.h"
#include "Simulator.h"

#include "link/CommandLayer.h"
#include "link/ConnectSettings.h"
#include "link/LinkGlobals.h"
#include "link/TransferWindows.h"
#include "platform/Clock.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// The first line of a test that needs the simulator itself (its fault knobs, its version, its
// tables or its record of commands): against an external peer of connection type `type` the
// test skips itself and says why.
#define SIMULATOR_ONLY(type, why) \
  if (externalPeer(type)) GTEST_SKIP() << "runs against the simulator only: it needs " << why

namespace e2e {

inline constexpr double kSpeed = 20;
// The clock of the slow-exchange tests.
inline constexpr double kSlowSpeed = 10;

namespace clk = platform::clock;

inline QString dots(int n) { return QString(n, QLatin1Char('.')); }

// A case's name for a parameterised test: the letters and digits of `text` ("LAN to Serial":
// "LANtoSerial").
inline std::string caseName(const QString& text) {
  std::string name;
  for (const QChar c : text)
    if (c.isLetterOrNumber() && c.unicode() < 128) name += char(c.unicode());
  return name;
}

// What stands between a LAN to Serial link and the simulator.
enum class Converter {
  Simulator,  // the simulator's own: data-link frames over its TCP port
  Ser2net,    // a real ser2net bridging a loopback port to the simulator's serial pty
};

class PeerE2E : public ::testing::Test {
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
    ser2net.reset();  // stops it, before the line it bridges goes
    dial.reset();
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

  // The configuration version of the exchange the test talks to: the simulator's own; for an
  // external peer the one TRELLIUM_PEER_VERSION gives, or else the one the program learned at
  // the login and showed in `log` (0 while it showed none).
  int exchangeVersion(const QString& log = {}) {
    if (!external) return sim.exchange().version();
    const int told = env("TRELLIUM_PEER_VERSION").toInt();
    const int shown = versionShown(log);
    if (told && shown) {
      EXPECT_EQ(shown, told) << "the peer showed another version than TRELLIUM_PEER_VERSION gives";
    }
    return told ? told : shown;
  }

  // True against the simulator. Against an external peer the checks this guards, which need
  // `what` of the simulator, are left out: it says so and returns false.
  bool simulator(const char* what) {
    if (!external) return true;
    std::printf("[ LEFT OUT ] against the peer: the checks of %s\n", what);
    RecordProperty("left_out", what);
    return false;
  }

  void key(const char* name, const QString& value) {
    WriteKey(config, QStringLiteral("Chk_Tovrin"), QString::fromLatin1(name), value);
  }

  // The login with each of `passwords` in turn (none: no login dialog is expected).
  void scriptLogin(const QStringList& passwords) {
    dialogs.modals.push_back([passwords](QDialog& d) {
      for (const QString& p : passwords) {
        if (!d.isVisible()) break;
        d.findChild<QLineEdit*>("Text1")->setText(p);
        QTest::mouseClick(d.findChild<QPushButton*>("Command1"), Qt::LeftButton);
      }
    });
  }

  // Connection settings of `type` pointing at the simulator (or the external peer); a LAN to
  // Serial link through `converter`.
  void useType(int type, Converter converter = Converter::Simulator) {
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
        if (!external) dial.emplace(sim);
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
        if (type == pbxlink::LanToSerial && converter == Converter::Ser2net) {
          // A real converter is a process of its own and carries the bytes in the wall's time:
          // the transfers through it run at the program's own speed, each wait as long as in the
          // field, not a wait of the program's cut short by the test's speed.
          clk::setSpeed(1);
          sim.setSpeed(1);
          ser2net = std::make_unique<::Ser2net>();
          ASSERT_FALSE(sim.startSerial(ser2net->linkPath()).isEmpty()) << sim.errorString().toStdString();
          ASSERT_TRUE(ser2net->start(ser2net->linkPath())) << ser2net->errorString().toStdString();
          port = ser2net->port();
        } else {
          port = type == pbxlink::LanToSerial ? sim.listenLanSerial()
                 : type == pbxlink::Lan       ? sim.listenLan()
                                              : sim.listenServer();
          ASSERT_NE(port, 0) << sim.errorString().toStdString();
        }
        key("IPHost", QStringLiteral("127.0.0.1"));
        key("IPPort", QString::number(port));
      }
    }
  }

  // The simulator as a slow exchange on connection type `type`, answering as `version`: a slower
  // clock than the other transfers' keeps the order of a busy machine's events around the
  // command layer's 3-second repeat as it is in real time (a slower one still, `speed`, where the
  // exchange's delay comes closer to the repeat).
  void useSlowSimulator(int type, int version, double speed = kSlowSpeed) {
    clk::setSpeed(speed);
    sim.setSpeed(speed);
    useType(type);
    if (HasFatalFailure()) return;
    sim.setVersion(version);
  }

  pbxsim::Simulator sim;
  std::optional<DialAtOwnSpeed> dial;  // the simulator's modem's commands before a dial
  std::unique_ptr<::Ser2net> ser2net;  // the converter, while a test uses one
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  QString config;
  QString password = QStringLiteral("123456");
  bool external = false;
};

}  // namespace e2e
