#pragma once
// What the transfer benches share: the login dialog answered, a host standing for the transfer
// window on the simulator's pseudo-terminal or LAN listener, a configuration with a value in
// every table, and a private home for the program's files.
#include "QuietDialogs.h"
#include "Simulator.h"

#include "link/CommandLayer.h"
#include "link/ConnectSettings.h"
#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/LinkGlobals.h"
#include "link/LinkLog.h"
#include "link/ReceiveRouting.h"
#include "link/TransferState.h"
#include "link/TransferWindows.h"
#include "link/frmPassword2.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "platform/SerialLink.h"
#include "platform/TcpLink.h"
#include "records/Codecs.h"
#include "records/TableList.h"
#include "transfer/TableSteps.h"
#include "transfer/TransferHost.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace bench {

namespace clk = platform::clock;
using namespace pbxlink;

inline constexpr int kVersion = 110;
inline const QString kPassword = QStringLiteral("123456");

// A private home: the get-all's temporary copy and the link logs stay out of the user's. Made
// before the application, which reads the folders once.
struct PrivateHome {
  QTemporaryDir home{QDir::tempPath() + QStringLiteral("/trellium-bench-XXXXXX")};
  PrivateHome() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray root = QFile::encodeName(home.path());
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
  }
};

// Questions answered Yes, file dialogs cancelled, the login made with kPassword.
class LoginDialogs : public QuietDialogs {
 public:
  // The login dialog logs in; other dialogs close at once.
  int exec(QDialog& d) override {
    if (auto* login = qobject_cast<frmPassword2*>(&d)) {
      login->show();
      login->Text1->setText(kPassword);
      login->Command1_Click();
      login->close();
    }
    return 0;
  }
};

struct NoLog : LogSink {
  void writeLine(const QString&) override {}
};

// The transfer window's part for a sequence driven without its window: a serial port on the simulator's pseudo-terminal or a socket on
// its LAN listener, the receive routing and the 10 ms link poll.
class Host : public transfer::TransferHost {
 public:
  bool open(pbxsim::Simulator& sim, int connectionType) {
    type = connectionType;
    TransferPort port;
    port.formName = windows::kConnect;
    port.ConnectionType = type;
    port.sendLog = &log_;
    if (type == Serial) {
      const QString tty = sim.startSerial();
      serial = std::make_unique<platform::QtSerialLink>();
      if (tty.isEmpty() || !serial->open(tty, 115200)) return false;
      QObject::connect(serial.get(), &platform::SerialLink::readyRead, [this] { receiveSerialBytes(serial->readAll()); });
      port.serial = serial.get();
    } else {
      const quint16 p = sim.listenLan();
      socket = std::make_unique<platform::QtTcpLink>();
      const int t = type;
      QObject::connect(socket.get(), &platform::TcpLink::received, [t](const QByteArray& b) { socketReceiver().arrival(t, b); });
      socket->connectTo(QStringLiteral("127.0.0.1"), p);
      if (!p || !clk::pumpUntil([this] { return socket->isConnected(); }, 5000)) return false;
      port.socket = socket.get();
    }
    windows::registerWindow(port);
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, [] { l3Serial().PollLink(); });
    poll.start(clk::timerInterval(10));
    dataLink().ResetLink(1, 0);
    pbxlink::transfer().resetCounters();
    if (type == Serial && !dataLink().SendEstablish()) return false;
    return commandLayerFor(type).SendSetMode(ModeConfig, 15, 15);
  }

  void appendLog(const QString& text) override { log += text; }
  void setProgressRange(int, int) override {}
  void setProgress(int) override {}
  int connectionType() const override { return type; }
  quint8 exchangeId() const override { return 15; }
  quint8 cardId() const override { return 15; }
  const pbxlink::ConnectSettings& connectionSettings() const override { return settings; }
  void endTransfer() override {
    ++ends;
    poll.stop();
    closeSerialPort();
    if (socket) socket->close();
  }
  void stopElapsedClock() override {}
  void hangUpModem() override {}
  void closeSerialPort() override {
    if (serial && serial->isOpen()) serial->close();
  }
  QWidget* dialogParent() override { return nullptr; }

  int type = Lan;
  int ends = 0;
  QString log;
  pbxlink::ConnectSettings settings;
  std::unique_ptr<platform::QtSerialLink> serial;
  std::unique_ptr<platform::QtTcpLink> socket;
  QTimer poll;

 private:
  NoLog log_;
};

// A configuration with a value in every table: a patterned record of each table parsed into
// `path` (a smaller pattern where the first gives values the table's builder does not take).
inline void writeTables(const QString& path, int version = kVersion) {
  for (const transfer::TableStep& s : transfer::tableSteps()) {
    if (version < s.fromVersion) continue;
    const records::TableCodec* codec = records::FindCodec(s.code);
    const int len = records::TableLength(s.code, version);
    for (const int spread : {10, 3, 1, 0}) {
      QByteArray bytes(len, '\0');
      for (int i = 0; spread && i < len; ++i) bytes[i] = char((i * 7 + s.code) % spread + 1);
      {
        platform::ProfileBatch batch;
        records::KeyWriter out(path);
        codec->parse(bytes, out, version);
        batch.commit();
      }
      if (codec->build(records::KeyReader(path), version).ok()) break;
    }
  }
}

// The simulator at real speed and at `version`, without a login, holding the tables the
// builders make of the configuration at `path`.
inline void serveTables(pbxsim::Simulator& sim, const QString& path, int version = kVersion) {
  sim.setSpeed(1);
  sim.setVersion(version);
  sim.exchange().setRequireLogin(false);
  for (const transfer::TableStep& s : transfer::tableSteps())
    if (version >= s.fromVersion)
      sim.exchange().setTable(s.code, records::FindCodec(s.code)->build(records::KeyReader(path), version).bytes);
}

// The link layers and the program clock as at the program's start.
inline void startFresh() {
  resetLinkLayers();
  windows::clear();
  clk::clearAbort();
  clk::setSpeed(1);
}

}  // namespace bench
