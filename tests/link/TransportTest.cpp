// The Qt transports end to end: a pseudo-terminal for the serial port and loopback TCP for the
// socket types, each carrying an idle command and a version read to a scripted exchange.

#include "LinkFixture.h"

#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testlink {
namespace {

class TransportTest : public LinkTest {
 protected:
  // Runs the fixture's own setup before setting the clock speed, so a test that calls SetUp again
  // gets both steps.
  void SetUp() override {
    LinkTest::SetUp();
    clk::setSpeed(1);
  }
  // Registers one connect window of the given connection type, with the send log pointing at the
  // fixture's log. Only one of the two links is set; the other is null.
  void registerWindow(int type, platform::SerialLink* port, platform::TcpLink* sock) {
    TransferPort w;
    w.formName = windows::kConnect;
    w.serial = port;
    w.socket = sock;
    w.ConnectionType = type;
    w.sendLog = &log;
    windows::registerWindow(w);
  }
  // Runs an idle command and then a version read through the command layer for the type. The check
  // on ConfigVersion passes only when the scripted reply reached the transfer record. The type is
  // added to each failure so loop iterations can be told apart.
  void runCommands(int type) {
    CommandLayer& layer = commandLayerFor(type);
    EXPECT_TRUE(layer.SendIdle(15, 15)) << type;
    EXPECT_TRUE(layer.GetVersion(15, 15)) << type;
    EXPECT_EQ(transfer().ConfigVersion, 110) << type;
  }
};

TEST_F(TransportTest, SerialPortOnAPseudoTerminal) {
  int master = -1, slave = -1;
  char name[256] = {};
  // The master end plays the device, and the port opens the slave by the name returned here.
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios raw{};
  // Raw mode passes every byte through unaltered, and non-blocking mode lets the read loop below
  // stop once the master is drained.
  tcgetattr(master, &raw);
  cfmakeraw(&raw);
  tcsetattr(master, TCSANOW, &raw);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

  // Replies go straight to the master, and a short write fails the test.
  ScriptedExchange exchange(ScriptedExchange::Wire::Framed, [master](const QByteArray& b) {
    ASSERT_EQ(::write(master, b.constData(), b.size()), b.size());
  });
  QSocketNotifier notifier(master, QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    char buf[512];
    // Reads until read returns zero or less, so one notification can carry several writes.
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) exchange.fromPc(QByteArray(buf, n));
  });

  platform::QtSerialLink port;
  ASSERT_TRUE(port.open(QString::fromLocal8Bit(name), 9600)) << port.errorString().toStdString();
  ::close(slave);
  QObject::connect(&port, &platform::SerialLink::readyRead, [&] { receiveSerialBytes(port.readAll()); });
  registerWindow(Serial, &port, nullptr);
  dataLink().ResetLink(1, 0);
  // The link is reset and established before any command; the exchange must count exactly one
  // establish, so the commands never re-establish.
  EXPECT_TRUE(dataLink().SendEstablish());
  runCommands(Serial);
  EXPECT_EQ(exchange.establishes, 1);
  port.close();
  ::close(master);
}

TEST_F(TransportTest, SocketTypesOnLoopback) {
  // Calls SetUp again for each type so no fixture state carries over between types; the first pass
  // therefore runs it twice.
  for (const int type : {int(LanToSerial), int(Lan), 0}) {
    SetUp();
    using Wire = ScriptedExchange::Wire;
    QTcpServer server;
    // Port 0 lets the system pick a free port, which is read back with serverPort.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* peerSocket = nullptr;
    // Lan uses bare packets, 0 uses 129-byte server envelopes, and LanToSerial uses framed
    // streams.
    const Wire wire = type == Lan ? Wire::Bare : type == 0 ? Wire::Server : Wire::Framed;
    ScriptedExchange exchange(wire, [&peerSocket](const QByteArray& b) {
      // Replies produced before a peer has connected are dropped.
      if (peerSocket) peerSocket->write(b);
    });
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
      peerSocket = server.nextPendingConnection();
      QObject::connect(peerSocket, &QTcpSocket::readyRead, [&] {
        // The exchange reads whole writes: a frame stream, one packet, or one 129-byte envelope.
        if (wire == Wire::Server) {
          while (peerSocket->bytesAvailable() >= 129) exchange.fromPc(peerSocket->read(129));
        } else {
          exchange.fromPc(peerSocket->readAll());
        }
      });
    });

    platform::QtTcpLink link;
    QObject::connect(&link, &platform::TcpLink::received, [type](const QByteArray& b) {
      socketReceiver().arrival(type, b);
    });
    link.connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
    // Waits up to 5000 for both the client and the accepted peer before registering the window.
    ASSERT_TRUE(clk::pumpUntil([&] { return link.isConnected() && peerSocket; }, 5000)) << type;
    registerWindow(type, nullptr, &link);
    dataLink().ResetLink(1, 0);
    runCommands(type);
    link.close();
  }
}

}  // namespace
}  // namespace testlink
