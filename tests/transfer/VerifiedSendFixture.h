#pragma once
// A transfer window stand-in on a real loopback socket to the exchange simulator: the link
// layers route through it as through frmConnect, its log and ends are recorded, and a
// configuration file with a value in every table is there to send.

#include "ScriptedDialogs.h"
#include "Simulator.h"

#include "link/CommandLayer.h"
#include "link/DataLink.h"
#include "link/LinkGlobals.h"
#include "link/ReceiveRouting.h"
#include "link/TransferState.h"
#include "link/TransferWindows.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "platform/TcpLink.h"
#include "records/Codecs.h"
#include "records/TableList.h"
#include "shell/Globals.h"
#include "transfer/TableSteps.h"
#include "transfer/TransferHost.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace verifytest {

namespace clk = platform::clock;

class TestHost : public transfer::TransferHost, public pbxlink::LogSink {
 public:
  explicit TestHost(int type) : type_(type) {
    QObject::connect(&socket, &platform::TcpLink::received,
                     [this](const QByteArray& b) { pbxlink::socketReceiver().arrival(type_, b); });
  }
  ~TestHost() override { pbxlink::windows::unregisterWindow(pbxlink::windows::kConnect); }

  bool connectTo(quint16 port) {
    socket.connectTo(QStringLiteral("127.0.0.1"), port);
    if (!clk::pumpUntil([this] { return socket.isConnected(); }, 5000)) return false;
    pbxlink::TransferPort w;
    w.formName = pbxlink::windows::kConnect;
    w.socket = &socket;
    w.ConnectionType = type_;
    w.sendLog = this;
    pbxlink::windows::registerWindow(w);
    return true;
  }

  void appendLog(const QString& text) override { log += text; }
  void setProgressRange(int minimum, int maximum) override { range = {minimum, maximum}; }
  void setProgress(int value) override { progress << value; }
  int connectionType() const override { return type_; }
  quint8 exchangeId() const override { return 15; }
  quint8 cardId() const override { return 15; }
  void writeConnectionKeys(const QString&) override {}
  void endTransfer() override {
    ++ends;
    socket.close();
  }
  void stopElapsedClock() override { ++clockStops; }
  void hangUpModem() override {}
  void closeSerialPort() override {}
  QWidget* dialogParent() override { return nullptr; }
  void writeLine(const QString& line) override { sendLog << line; }

  platform::QtTcpLink socket;
  QString log;
  QStringList sendLog;
  QPair<int, int> range{-1, -1};
  QList<int> progress;
  int ends = 0;
  int clockStops = 0;

 private:
  int type_;
};

// The simulator at `version`, a window on it of `type` (LAN or Server) left as the window's
// start of a Write leaves it (configuration mode, logged in), and a configuration file.
class TransferTest : public ::testing::Test {
 protected:
  void open(int version, int type = pbxlink::Lan) {
    clk::clearAbort();
    clk::setSpeed(50);
    sim.setSpeed(50);
    pbxlink::resetLinkLayers();
    pbxlink::windows::clear();
    CurrentForm = pbxlink::windows::kConnect;
    sim.setVersion(version);
    ASSERT_TRUE(sim.setPassword(QStringLiteral("123456")));
    const quint16 port = type == pbxlink::Lan ? sim.listenLan() : sim.listenServer();
    ASSERT_NE(port, 0) << sim.errorString().toStdString();
    host = std::make_unique<TestHost>(type);
    ASSERT_TRUE(host->connectTo(port));
    pbxlink::CommandLayer& layer = pbxlink::commandLayerFor(type);
    ASSERT_TRUE(layer.SendSetMode(pbxlink::ModeConfig, 15, 15));
    ASSERT_TRUE(layer.CheckPassword({0x12, 0x34, 0x56}, 15, 15));
    ASSERT_TRUE(sim.exchange().loggedIn());
    writeConfig(version);
    pbxlink::transfer().resetCounters();
  }

  void TearDown() override {
    host.reset();
    pbxlink::windows::clear();
    CurrentForm.clear();
    ConfigFilePath.clear();
    clk::setSpeed(1);
  }

  // Ends a case of a table of cases: the next one opens a fresh window on a fresh exchange.
  void restart() {
    TearDown();
    dialogs.boxes.clear();
    sim.stop();
    sim.clearRecord();
    sim.faults() = pbxsim::Faults();
    sim.exchange() = pbxsim::Exchange();
  }

  // A file whose every table holds values: a patterned record of each table parsed into it
  // (a smaller pattern where the first gives values the table's builder does not take).
  void writeConfig(int version) {
    ConfigFilePath = dir.filePath(QStringLiteral("send.tov"));
    records::KeyWriter out(ConfigFilePath);
    for (const transfer::TableStep& s : transfer::tableSteps()) {
      const records::TableCodec* codec = records::FindCodec(s.code);
      const int len = records::TableLength(s.code, version);
      for (const int spread : {10, 3, 1, 0}) {
        QByteArray bytes(len, '\0');
        for (int i = 0; spread && i < len; ++i) bytes[i] = char((i * 7 + s.code) % spread + 1);
        {
          platform::ProfileBatch batch;
          codec->parse(bytes, out, version);
          batch.commit();
        }
        if (codec->build(records::KeyReader(ConfigFilePath), version).ok()) break;
      }
    }
  }

  // The record the open file gives for a table.
  QByteArray built(int code, int version) const {
    const records::Built b = records::FindCodec(code)->build(records::KeyReader(ConfigFilePath), version);
    EXPECT_TRUE(b.ok()) << code << ": " << b.error.toStdString();
    return b.bytes;
  }

  // Table numbers of the commands `code` the exchange received, in order.
  QList<int> tablesOf(quint8 code) const {
    QList<int> out;
    for (const pbxsim::Command& c : sim.commands(code))
      out << quint8(c.payload[0]) + 256 * quint8(c.payload[1]);
    return out;
  }

  // Runs until the transfer has ended and no step is left to run.
  bool waitForEnd(qint64 timeoutMs = 600000);

  QTemporaryDir dir;
  pbxsim::Simulator sim;
  ScriptedDialogs dialogs;
  std::unique_ptr<TestHost> host;
};

}  // namespace verifytest
