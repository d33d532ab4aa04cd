/*
 * Runs the host window and fixture for whole transfers. TestHost opens a serial or socket link to
 * the simulator, registers as the connect window and records what the sequences report.
 * TransferTest resets the link layers and globals around each test, opens the host at a version,
 * can log in, and can restart for the next case. SetUp must run before open.
 */
#include "TransferFixture.h"

#include "transfer/VerifiedSend.h"

namespace transfertest {

TestHost::TestHost() {
  settings.SerialPort = 1;
  settings.ModemPort = 2;
  settings.DialNumber = QStringLiteral("021234567");
  settings.HostAddress = QStringLiteral("127.0.0.1");
  settings.HostPort = QStringLiteral("4001");
  settings.PortSpeed = QStringLiteral("115200");
  // The poll timer drives the serial layer's PollLink; open starts it, and close and endTransfer
  // stop it.
  linkPoll.setTimerType(Qt::PreciseTimer);
  QObject::connect(&linkPoll, &QTimer::timeout, [] { l3Serial().PollLink(); });
}

bool TestHost::open(pbxsim::Simulator& sim, int connectionType) {
  // Closing first drops any earlier link and window registration before new ones are made.
  close();
  type = connectionType;
  settings.ConnectionType = type;
  TransferPort port;
  port.formName = windows::kConnect;
  port.ConnectionType = type;
  port.sendLog = this;
  port.text1 = [this](const QString& t) { log += t; };
  if (type == Serial) {
    const QString tty = sim.startSerial();
    // An empty name from the simulator means it has no pseudo-terminal, so the open fails.
    if (tty.isEmpty()) return false;
    serial = std::make_unique<platform::QtSerialLink>();
    if (!serial->open(tty, 115200)) return false;
    QObject::connect(serial.get(), &platform::SerialLink::readyRead, [this] { receiveSerialBytes(serial->readAll()); });
    port.serial = serial.get();
  } else if (type == Lan || isServerType(type)) {
    // A zero port means the listener could not start.
    const quint16 p = type == Lan ? sim.listenLan() : sim.listenServer();
    if (!p) return false;
    socket = std::make_unique<platform::QtTcpLink>();
    // The type is copied so that every arrival on this socket is routed under the type it was
    // opened with.
    const int t = type;
    QObject::connect(socket.get(), &platform::TcpLink::received, [t](const QByteArray& b) { socketReceiver().arrival(t, b); });
    socket->connectTo(QStringLiteral("127.0.0.1"), p);
    if (!clk::pumpUntil([this] { return socket->isConnected(); }, 5000)) return false;
    port.socket = socket.get();
  } else {
    return false;
  }
  // The window is registered, polling is started and the counters are reset before the first frame
  // goes out. Only the serial link needs the establish step before the set-mode command.
  windows::registerWindow(port);
  linkPoll.start(clk::timerInterval(10));
  dataLink().ResetLink(1, 0);
  pbxlink::transfer().resetCounters();
  if (type == Serial && !dataLink().SendEstablish()) return false;
  return commandLayerFor(type).SendSetMode(ModeConfig, 15, 15);
}

void TestHost::close() {
  // Polling stops before the links are destroyed, and the window leaves the routing.
  linkPoll.stop();
  windows::unregisterWindow(windows::kConnect);
  serial.reset();
  socket.reset();
}

void TestHost::clearRecord() {
  log.clear();
  sendLog.clear();
  range = {-1, -1};
  progress = 0;
  progressSteps.clear();
  ends = hangUps = clockStops = 0;
}

void TestHost::endTransfer() {
  ++ends;
  linkPoll.stop();
  // The socket is only closed here, not destroyed; close() frees it later.
  closeSerialPort();
  if (socket) socket->close();
}

void TransferTest::SetUp() {
  // Pending events from an earlier test are handled before the link layers and windows are reset.
  QCoreApplication::processEvents();
  resetLinkLayers();
  windows::clear();
  clk::clearAbort();
  // The clock and the simulator run at the same speed, so timeouts on both sides scale together.
  clk::setSpeed(speed);
  sim.setSpeed(speed);
  DirectLink = true;
  LinkAddress = 0xFF;
  CurrentForm = windows::kConnect;
  configPath = dir.filePath(QStringLiteral("site.tov"));
  ConfigFilePath = configPath;
}

void TransferTest::TearDown() {
  // Any get-all or verified send still running is stopped before the host's links go away.
  transfer::AbortGetAll();
  transfer::AbortVerifiedSend();
  host.close();
  windows::clear();
  clk::setSpeed(1);
  CurrentForm.clear();
  ConfigFilePath.clear();
}

void TransferTest::open(int connectionType, int version, int simVersion) {
  // A simVersion of 0 means the simulator runs the same version as the host.
  sim.setVersion(simVersion ? simVersion : version);
  if (login)
    ASSERT_TRUE(sim.setPassword(QStringLiteral("123456")));
  else
    sim.exchange().setRequireLogin(false);
  ASSERT_TRUE(host.open(sim, connectionType)) << sim.errorString().toStdString();
  // Without login, the statistics still include the set-mode exchange that host.open made. With
  // login, they are reset after the password check.
  if (!login) return;
  ASSERT_TRUE(commandLayerFor(connectionType).CheckPassword({0x12, 0x34, 0x56}, 15, 15));
  ASSERT_TRUE(sim.exchange().loggedIn());
  pbxlink::transfer().resetCounters();
}

void TransferTest::restart() {
  // Every commandReceived slot a case connected is dropped, the faults and the exchange return to
  // defaults, and SetUp runs again. The next case must still call open.
  TearDown();
  sim.stop();
  sim.clearRecord();
  sim.faults() = pbxsim::Faults();
  sim.exchange() = pbxsim::Exchange();
  QObject::disconnect(&sim, &pbxsim::Simulator::commandReceived, nullptr, nullptr);
  host.clearRecord();
  dialogs.boxes.clear();
  SetUp();
}

// A code is listed once the version reaches its gate. At 100 that gives 23 codes, one fewer than
// the 24 steps, because the clock is a step too.
QList<int> sentTables(int version) {
  struct Gate {
    int code, from;
  };
  static const Gate kGates[] = {{1, 100},  {2, 100},  {3, 100},  {4, 100},  {5, 100},  {6, 100},  {7, 100},
                                {8, 100},  {9, 100},  {10, 100}, {11, 100}, {12, 100}, {13, 100}, {14, 100},
                                {15, 100}, {16, 100}, {17, 101}, {18, 100}, {19, 100}, {20, 100}, {21, 100},
                                {24, 100}, {25, 100}, {26, 100}, {27, 107}, {33, 101}, {38, 102}, {39, 102},
                                {40, 104}, {41, 105}, {42, 106}, {43, 107}, {45, 108}, {46, 109}};
  QList<int> list;
  for (const Gate& g : kGates)
    if (version >= g.from) list.append(g.code);
  return list;
}

void writeSiteFile(const QString& path) {
  platform::ProfileBatch batch;
  auto set = [&path](const char* section, const char* key, const char* value) {
    WriteKey(path, QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(value));
  };
  set("Chk_Tovrin", "Chk", "tovrin");
  set("Chk_Tovrin", "By", "4");
  set("Chk_Tovrin", "CUT", "1");
  set("Chk_Tovrin", "compare", "0");
  set("Chk_Tovrin", "LastBil", "20240131");
  set("SystemConfig", "CCode", "066");
  set("SystemConfig", "Billing", "03|1|0|1|0|15.5|20|0|5|7|6|1.25|0.5|0|2.40|0|0|60|30|30|60|90|1|12.5|1");
  set("SystemConfig", "VMNum", "123");
  set("SystemConfig", "RecNum", "45");
  set("SystemConfig", "Mon", "0830|1800");
  set("SystemConfig", "Tue", "0900|1730");
  set("SystemConfig", "W01", "12|25");
  set("SystemConfig", "W02", "01|01");
  set("SystemConfig", "card", "2");
  set("SystemConfig", "port", "3");
  set("Port_Def", "001", "3|1|6|F|F|F|F|F|0|F|F|F|F|F|F|F|F|F|F|F|F|F|F");
  set("Port_Def", "002", "3|2|6|F|F|F|F|F|0|F|F|F|F|F|F|F|F|F|F|F|F|F|F");
  set("COR", "01", "0|123|*9");
  set("COR", "A02", "#1");
  set("COR_Group", "01", "01|05|12");
  set("Route_Map_Digit", "001", "123|1|03|0|30");
  set("Route_Map_Digit", "002", "456|0|101|1|F");
  set("Group_Out", "02", "003|004");
  set("Assign", "Now", "2");
  set("Assign", "001", "11|0|001|F|F");
  set("Assign", "002", "12|0|002|F|F");
  set("Name", "Now", "2");
  set("Name", "001", "Reception");
  set("Name", "002", "Sales desk 2");
  set("HuntGroup", "03", "002");
  set("Account", "001", "123|4567|005|2|1|30");
  set("BOSS", "01", "005|002");
  set("E1Map", "01", "001|002");
  set("RunScript", "Data", "1|2");
}

void writePatternedFile(const QString& path, int version) {
  records::KeyWriter out(path);
  for (const transfer::TableStep& s : transfer::tableSteps()) {
    const records::TableCodec* codec = records::FindCodec(s.code);
    const int len = records::TableLength(s.code, version);
    // The spreads are tried in turn, and the loop stops at the first record the table's builder
    // accepts. With spread 0 the record stays all zero, because the guard skips the modulo. For
    // table 4 and spread 10 the bytes begin 5, 2, 9, from (0*7+4)%10+1, (1*7+4)%10+1 and
    // (2*7+4)%10+1.
    for (const int spread : {10, 3, 1, 0}) {
      QByteArray bytes(len, '\0');
      for (int i = 0; spread && i < len; ++i) bytes[i] = char((i * 7 + s.code) % spread + 1);
      {
        platform::ProfileBatch batch;
        codec->parse(bytes, out, version);
        // The batch is committed before the build reads the file back.
        batch.commit();
      }
      if (codec->build(records::KeyReader(path), version).ok()) break;
    }
  }
}

}  // namespace transfertest
