// The Qt links hand every write to the system before the call returns, and a TCP write goes on
// the wire at once. The link layers often write twice in a row (the OK for the last piece of a
// reply, then the next request) and then wait, or pause without pumping events first; a write
// that waits in the program's buffer or in the system for the peer's acknowledgement of the
// one before reaches the exchange only after the command layer has given up on it.

#include "platform/Clock.h"
#include "platform/SerialLink.h"
#include "platform/TcpLink.h"

#include <QHostAddress>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

namespace clk = platform::clock;

const QByteArray kAck("\x12\xff\xff\x80", 4);
const QByteArray kRequest("\x12\xff\x00\x02\x02\x00", 6);

TEST(LinkWriteTest, TcpWritesLeaveAtOnceEvenBeforeThePeerAcknowledges) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
  platform::QtTcpLink link;
  link.connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
  ASSERT_TRUE(clk::pumpUntil([&] { return link.isConnected() && server.hasPendingConnections(); }, 5000));
  QTcpSocket* peer = server.nextPendingConnection();
  const QTcpSocket* socket = link.findChild<QTcpSocket*>();
  ASSERT_NE(socket, nullptr);
  const int fd = static_cast<int>(socket->socketDescriptor());

  QByteArray got;
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE(round);
    // The peer acknowledges late, as one does that has nothing to answer.
    const int off = 0;
    ASSERT_EQ(setsockopt(static_cast<int>(peer->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &off, sizeof off), 0);
    for (const QByteArray& packet : {kAck, kRequest}) {
      ASSERT_EQ(link.send(packet), packet.size());
      EXPECT_EQ(socket->bytesToWrite(), 0);  // with the system
      int unsent = -1;
      ASSERT_EQ(ioctl(fd, SIOCOUTQNSD, &unsent), 0);
      EXPECT_EQ(unsent, 0);  // and on the wire
    }
    ASSERT_TRUE(clk::pumpUntil([&] { return (got += peer->readAll()).size() == round * 10; }, 5000));
  }
  EXPECT_EQ(got, (kAck + kRequest).repeated(5));
}

TEST(LinkWriteTest, SerialWritesReachThePortBeforeTheCallReturns) {
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios raw{};
  tcgetattr(master, &raw);
  cfmakeraw(&raw);
  tcsetattr(master, TCSANOW, &raw);
  platform::QtSerialLink port;
  ASSERT_TRUE(port.open(QString::fromLocal8Bit(name), 115200)) << port.errorString().toStdString();
  ::close(slave);
  const QSerialPort* serial = port.findChild<QSerialPort*>();
  ASSERT_NE(serial, nullptr);

  for (const QByteArray& packet : {kAck, kRequest}) {
    ASSERT_EQ(port.write(packet), packet.size());
    EXPECT_EQ(serial->bytesToWrite(), 0);
  }
  // No events pumped since: what the master reads was written by the calls themselves.
  QByteArray got;
  pollfd p{master, POLLIN, 0};
  while (got.size() < 10 && poll(&p, 1, 1000) > 0) {
    char buf[64];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, n);
  }
  EXPECT_EQ(got, kAck + kRequest);
  port.close();
  ::close(master);
}

// Bytes the exchange sent as the last session's port closed wait in the line for the next
// opener; a new session that read them would take them for answers to its own frames.
TEST(LinkWriteTest, SerialOpenDropsWhatWaitedInTheLine) {
  int master = -1, slave = -1;
  char name[256] = {};
  termios raw{};
  cfmakeraw(&raw);
  ASSERT_EQ(openpty(&master, &slave, name, &raw, nullptr), 0);
  ASSERT_EQ(::write(master, kAck.constData(), kAck.size()), kAck.size());  // the last session's answer
  platform::QtSerialLink port;
  ASSERT_TRUE(port.open(QString::fromLocal8Bit(name), 9600)) << port.errorString().toStdString();
  ::close(slave);
  ASSERT_EQ(::write(master, kRequest.constData(), kRequest.size()), kRequest.size());
  QByteArray got;
  ASSERT_TRUE(clk::pumpUntil([&] { return (got += port.readAll()).size() >= kRequest.size(); }, 5000));
  EXPECT_EQ(got, kRequest);
  port.close();
  ::close(master);
}

}  // namespace
