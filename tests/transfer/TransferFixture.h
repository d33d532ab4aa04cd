#pragma once
// Whole transfers against the exchange simulator through the real link layers: a small
// transfer window (TestHost) that owns a real serial port on the simulator's pseudo-terminal
// or a real socket on its LAN or Server listener, registers itself as "frmConnect", feeds
// every arrival through the receive routing, and records what the sequences show of it.

#include "Simulator.h"
#include "ScriptedDialogs.h"

#include "link/CommandLayer.h"
#include "link/ConnectSettings.h"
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
#include "transfer/TableSteps.h"
#include "transfer/TransferHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace transfertest {

namespace clk = platform::clock;
using namespace pbxlink;

// Every connection type other than Serial .. LAN is the Server type.
inline constexpr int kServer = 0;

class TestHost : public transfer::TransferHost, public LogSink {
 public:
  TestHost();
  ~TestHost() override { close(); }

  // Opens the link of `connectionType` (Serial, LAN or Server) to the simulator and puts the
  // exchange into configuration mode.
  bool open(pbxsim::Simulator& sim, int connectionType);
  // Closes the links and takes the window out of the routing.
  void close();
  // Forgets what the transfers showed (log, progress, ends).
  void clearRecord();

  void appendLog(const QString& text) override { log += text; }
  void setProgressRange(int minimum, int maximum) override { range = {minimum, maximum}; }
  void setProgress(int value) override {
    progress = value;
    progressSteps << value;
  }
  int connectionType() const override { return type; }
  quint8 exchangeId() const override { return 15; }
  quint8 cardId() const override { return 15; }
  const ConnectSettings& connectionSettings() const override { return settings; }
  void endTransfer() override;
  void stopElapsedClock() override { ++clockStops; }
  void hangUpModem() override {
    if (type == Modem && serial && serial->isOpen()) ++hangUps;
  }
  void closeSerialPort() override {
    if (serial && serial->isOpen()) serial->close();
  }
  QWidget* dialogParent() override { return nullptr; }
  void writeLine(const QString& line) override { sendLog << line; }  // send.log

  QString log;
  QStringList sendLog;
  QPair<int, int> range{-1, -1};
  int progress = 0;          // the last value shown
  QList<int> progressSteps;  // every value shown, in order
  int type = Lan;
  ConnectSettings settings;  // as a window loads them; "By" follows the link opened
  int ends = 0, hangUps = 0, clockStops = 0;
  std::unique_ptr<platform::QtSerialLink> serial;
  std::unique_ptr<platform::QtTcpLink> socket;
  QTimer linkPoll;
};

class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the link at `version` with the simulator at the same version (unless told otherwise).
  // With `login` set the exchange asks for the password and the window logs in, as the start
  // of a Write leaves it.
  void open(int connectionType, int version, int simVersion = 0);

  // Ends a case of a table of cases: the next one opens a fresh window on a fresh exchange.
  void restart();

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

  // Table numbers of the commands `code` the exchange received, in order.
  QList<int> tablesOf(quint8 code) const {
    QList<int> out;
    for (const pbxsim::Command& c : sim.commands(code)) out << quint8(c.payload[0]) + 256 * quint8(c.payload[1]);
    return out;
  }

  int speed = 100;     // program time against the wall clock, for the link and the simulator
  bool login = false;  // the exchange wants the password "123456"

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
// A file whose every table holds values: a patterned record of each table parsed into it (a
// smaller pattern where the first gives values the table's builder does not take).
void writePatternedFile(const QString& path, int version);
// Counts the occurrences of `needle` in `text`.
inline int count(const QString& text, const QString& needle) { return static_cast<int>(text.count(needle)); }

}  // namespace transfertest
