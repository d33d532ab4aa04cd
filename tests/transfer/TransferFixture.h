#pragma once
// Whole transfers against the exchange simulator through the real link layers: a small
// transfer window (TestHost) that owns a real serial port on the simulator's pseudo-terminal
// or a real socket on its LAN listener, registers itself as "frmConnect", feeds every arrival
// through the receive routing, and records what the sequences show of it.

#include "Simulator.h"
#include "ScriptedDialogs.h"

#include "link/CommandLayer.h"
#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/LinkGlobals.h"
#include "link/ReceiveRouting.h"
#include "link/TransferState.h"
#include "link/TransferWindows.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "platform/SerialLink.h"
#include "platform/TcpLink.h"
#include "records/Codecs.h"
#include "records/TableList.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "transfer/Sequences.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace transfertest {

namespace clk = platform::clock;
using namespace pbxlink;

inline constexpr int kSpeed = 100;

class TestHost : public transfer::TransferHost {
 public:
  QString log;
  int progress = 0, progressMax = 0;
  int type = Lan;
  int ends = 0, hangUps = 0, clockStops = 0;
  std::unique_ptr<platform::QtSerialLink> serial;
  std::unique_ptr<platform::QtTcpLink> socket;
  QTimer linkPoll;

  struct NoLog : LogSink {
    void writeLine(const QString&) override {}
  } sendLog;

  // Opens the link to the simulator and puts the exchange into configuration mode.
  bool open(pbxsim::Simulator& sim, int connectionType) {
    type = connectionType;
    TransferPort port;
    port.formName = windows::kConnect;
    port.ConnectionType = type;
    port.sendLog = &sendLog;
    port.text1 = [this](const QString& t) { log += t; };
    if (type == Serial) {
      const QString tty = sim.startSerial();
      if (tty.isEmpty()) return false;
      serial = std::make_unique<platform::QtSerialLink>();
      if (!serial->open(tty, 115200)) return false;
      QObject::connect(serial.get(), &platform::SerialLink::readyRead, [this] { receiveSerialBytes(serial->readAll()); });
      port.serial = serial.get();
    } else {
      const quint16 p = sim.listenLan();
      if (!p) return false;
      socket = std::make_unique<platform::QtTcpLink>();
      const int t = type;
      QObject::connect(socket.get(), &platform::TcpLink::received, [t](const QByteArray& b) { socketReceiver().arrival(t, b); });
      socket->connectTo(QStringLiteral("127.0.0.1"), p);
      if (!clk::pumpUntil([this] { return socket->isConnected(); }, 5000)) return false;
      port.socket = socket.get();
    }
    windows::registerWindow(port);
    linkPoll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&linkPoll, &QTimer::timeout, [] { l3Serial().PollLink(); });
    linkPoll.start(clk::timerInterval(10));
    dataLink().ResetLink(1, 0);
    pbxlink::transfer().resetCounters();
    if (type == Serial && !dataLink().SendEstablish()) return false;
    return commandLayerFor(type).SendSetMode(ModeConfig, 15, 15);
  }

  void appendLog(const QString& text) override { log += text; }
  void setProgressRange(int, int maximum) override { progressMax = maximum; }
  void setProgress(int value) override { progress = value; }
  int connectionType() const override { return type; }
  quint8 exchangeId() const override { return 15; }
  quint8 cardId() const override { return 15; }
  void writeConnectionKeys(const QString& path) override {
    const QString s = QStringLiteral("Chk_Tovrin");
    const std::pair<const char*, QString> keys[] = {
        {"Port", QStringLiteral("1")}, {"PortM", QStringLiteral("2")},   {"Tel", QStringLiteral("021234567")},
        {"By", QString::number(type)}, {"IPHost", QStringLiteral("127.0.0.1")}, {"IPPort", QStringLiteral("4001")},
        {"DCPU", QStringLiteral("0")}, {"PID", QStringLiteral("15")},    {"CID", QStringLiteral("15")},
        {"Chk", QStringLiteral("tovrin")}, {"BPS", QStringLiteral("115200")}};
    for (const auto& [key, value] : keys) WriteKey(path, s, QString::fromLatin1(key), value);
  }
  void endTransfer() override {
    ++ends;
    linkPoll.stop();
    closeSerialPort();
    if (socket) socket->close();
  }
  void stopElapsedClock() override { ++clockStops; }
  void hangUpModem() override {
    if (type == Modem && serial && serial->isOpen()) ++hangUps;
  }
  void closeSerialPort() override {
    if (serial && serial->isOpen()) serial->close();
  }
  QWidget* dialogParent() override { return nullptr; }
};

class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::processEvents();
    resetLinkLayers();
    windows::clear();
    clk::clearAbort();
    clk::setSpeed(kSpeed);
    sim.setSpeed(kSpeed);
    sim.exchange().setRequireLogin(false);
    DirectLink = true;
    LinkAddress = 0xFF;
    CurrentForm = windows::kConnect;
    configPath = dir.filePath(QStringLiteral("site.tov"));
    ConfigFilePath = configPath;
  }
  void TearDown() override {
    transfer::AbortGetAll();
    host.linkPoll.stop();
    windows::clear();
    clk::setSpeed(1);
    CurrentForm.clear();
    ConfigFilePath.clear();
  }

  // Opens the link at `version` with the simulator at the same version (unless told otherwise).
  void open(int connectionType, int version, int simVersion = 0) {
    sim.setVersion(simVersion ? simVersion : version);
    ASSERT_TRUE(host.open(sim, connectionType)) << sim.errorString().toStdString();
  }

  // Runs a get-all to its end.
  void getAll(int version) {
    transfer::StartGetAll(host, version);
    ASSERT_TRUE(clk::pumpUntil([] { return !transfer::GetAllRunning(); }, 600000));
  }

  QByteArray fileBytes(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The record the builders make of `path` for a table at `version`.
  static QByteArray built(const QString& path, int code, int version) {
    const records::Built b = records::FindCodec(code)->build(records::KeyReader(path), version);
    EXPECT_TRUE(b.ok()) << code << ": " << b.error.toStdString();
    return b.bytes;
  }

  QTemporaryDir dir;
  QString configPath;
  pbxsim::Simulator sim;
  TestHost host;
  ScriptedDialogs dialogs;
};

// The tables send-all carries at a version, in their order.
QList<int> sentTables(int version);
// A configuration file with rows in every table.
void writeSiteFile(const QString& path);
// Counts the occurrences of `needle` in `text`.
inline int count(const QString& text, const QString& needle) { return static_cast<int>(text.count(needle)); }

}  // namespace transfertest
