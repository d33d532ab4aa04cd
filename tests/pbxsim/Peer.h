#pragma once
// The PC's end of a line to the simulator, for the simulator's own tests: a loopback TCP
// client or the slave end of its pseudo-terminal, with a receive buffer and waits that pump
// the event loop in program time. Frames are built here by hand from the wire format, not by
// the simulator's own helpers.

#include "platform/Clock.h"

#include <QByteArray>
#include <QSocketNotifier>
#include <QTcpSocket>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <memory>

namespace peer {

inline QByteArray hx(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// A PC data frame: 10 02 01 <packet, 10 doubled> 10 03 checksum.
inline QByteArray pcFrame(const QByteArray& packet) {
  QByteArray f = hx("10 02 01");
  unsigned sum = 19 + 1 + packet.size() + 1;
  for (char c : packet) {
    sum += quint8(c);
    f.append(c);
    if (quint8(c) == 0x10) f.append(c);
  }
  f += hx("10 03");
  f.append(char(sum & 0xFF));
  return f;
}

// What the exchange sent, cut into frames: data frames give their packet (address dropped),
// control frames their kind byte ("A0", "A1", "NAK", "ENQ").
struct Item {
  QString kind;      // "data", "A0", "A1", "NAK", "ENQ", "text"
  QByteArray packet;
};
inline QList<Item> parse(const QByteArray& in, int* consumed = nullptr) {
  QList<Item> out;
  int i = 0, done = 0;
  while (i < in.size()) {
    if (quint8(in[i]) != 0x10) { ++i; done = i; continue; }
    if (i + 2 >= in.size()) break;
    const quint8 k = quint8(in[i + 1]);
    if (k == 0x30 || k == 0x31 || k == 0x15 || k == 0x05) {
      out.append(Item{QString::fromLatin1(k == 0x30 ? "A0" : k == 0x31 ? "A1" : k == 0x15 ? "NAK" : "ENQ"), {}});
      i += 3;
      done = i;
      continue;
    }
    if (k != 0x02) { i += 2; done = i; continue; }
    QByteArray body;
    int j = i + 2;
    bool complete = false;
    while (j + 1 < in.size()) {
      if (quint8(in[j]) == 0x10 && quint8(in[j + 1]) == 0x10) { body.append(char(0x10)); j += 2; continue; }
      if (quint8(in[j]) == 0x10 && quint8(in[j + 1]) == 0x03) {
        if (j + 2 < in.size()) complete = true;
        break;
      }
      body.append(in[j]);
      ++j;
    }
    if (!complete) break;
    out.append(Item{QStringLiteral("data"), body.mid(1)});
    i = j + 3;
    done = i;
  }
  if (consumed) *consumed = done;
  return out;
}

class Line {
 public:
  virtual ~Line() = default;
  virtual void write(const QByteArray& bytes) = 0;
  QByteArray buffer;
  // Waits (program time) until the buffer holds at least n bytes.
  bool waitBytes(int n, qint64 ms = 5000) {
    return platform::clock::pumpUntil([&] { return buffer.size() >= n; }, ms);
  }
  // Waits until `count` whole items arrived; returns them and removes them from the buffer.
  QList<Item> waitItems(int count, qint64 ms = 5000) {
    QList<Item> items;
    platform::clock::pumpUntil([&] { return parse(buffer).size() >= count; }, ms);
    int used = 0;
    items = parse(buffer, &used);
    buffer.remove(0, used);
    return items;
  }
  QByteArray take() { QByteArray b = buffer; buffer.clear(); return b; }
};

class TcpLine : public Line {
 public:
  explicit TcpLine(quint16 port) {
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
      buffer += socket.readAll();
      ++arrivals;
    });
    platform::clock::pumpUntil([&] {
      return socket.state() == QAbstractSocket::ConnectedState || socket.state() == QAbstractSocket::UnconnectedState;
    }, 5000);
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);  // no 40 ms Nagle stalls
  }
  void write(const QByteArray& bytes) override { socket.write(bytes); socket.flush(); }
  QTcpSocket socket;
  int arrivals = 0;
};

class PtyLine : public Line {
 public:
  explicit PtyLine(const QString& path) { open(path); }
  ~PtyLine() override { close(); }
  bool open(const QString& path) {
    fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
      char b[1024];
      ssize_t n;
      while ((n = ::read(fd, b, sizeof b)) > 0) buffer.append(b, int(n));
    });
    return true;
  }
  void close() {
    notifier.reset();
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  void write(const QByteArray& bytes) override { (void)!::write(fd, bytes.constData(), size_t(bytes.size())); }
  int fd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
};

}  // namespace peer
