/*
 * Serves the exchange's byte pipes: a pseudo-terminal master whose slave path the PC opens as a
 * serial port, and an accepted TCP socket it wraps. Both report through the Port signals received,
 * peerOpened and peerClosed. The pty side reads until the master would block. Any other read
 * result disables the read notifier, emits peerClosed once, and starts a 10 ms poll that turns
 * reading back on when POLLHUP clears. Writes do nothing before open succeeds or while the peer is
 * gone, and close can run again safely, including from the destructor.
 */
#include "Ports.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace pbxsim {

PtyPort::PtyPort(QObject* parent) : Port(parent) {
  // This poll runs only while the peer is gone: readable starts it and checkPeer stops it.
  peerPoll_.setInterval(10);
  connect(&peerPoll_, &QTimer::timeout, this, &PtyPort::checkPeer);
}

PtyPort::~PtyPort() { close(); }

bool PtyPort::open(QString* error) {
  // Non-blocking, so the read loop in readable ends on EAGAIN instead of stalling the event loop.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    if (error) *error = QStringLiteral("cannot create a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    close();
    return false;
  }
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  path_ = QString::fromLocal8Bit(::ptsname(master_));
  termios t{};
  if (::tcgetattr(master_, &t) == 0) {  // raw line until the PC sets its own
    ::cfmakeraw(&t);
    ::tcsetattr(master_, TCSANOW, &t);
  }
  notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &PtyPort::readable);
  return true;
}

void PtyPort::readable() {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      // Data after a hang-up means a slave was opened again, so peerOpened goes out before the
      // bytes.
      if (peerGone_) {
        peerGone_ = false;
        Q_EMIT peerOpened();
      }
      Q_EMIT received(QByteArray(buf, int(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Drained for now: the notifier stays enabled and fires again on the next data.
    if (n < 0 && errno == EAGAIN) return;
    // EIO: every slave descriptor is closed (the PC closed the port). Wait for it to return.
    notifier_->setEnabled(false);
    if (!peerGone_) {
      peerGone_ = true;
      Q_EMIT peerClosed();
    }
    peerPoll_.start();
    return;
  }
}

void PtyPort::checkPeer() {
  if (master_ < 0) return;
  pollfd p{master_, POLLIN, 0};
  // POLLHUP on the master persists while no slave is open; once it clears, the notifier is
  // re-enabled for reading.
  if (::poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP)) {
    peerPoll_.stop();
    peerGone_ = false;
    Q_EMIT peerOpened();
    notifier_->setEnabled(true);
  }
}

void PtyPort::write(const QByteArray& bytes) {
  if (master_ < 0 || peerGone_) return;  // nobody listening: the bytes would wait for the next opener
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(master_, p, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    // A short count keeps looping; zero or an error other than EINTR drops whatever is left.
    if (n <= 0) return;  // the line's buffer is full: as on a real line, the rest is lost
    p += n;
    left -= n;
  }
}

void PtyPort::close() {
  peerPoll_.stop();
  delete notifier_;
  notifier_ = nullptr;
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

TcpPort::TcpPort(QTcpSocket* socket, QObject* parent) : Port(parent), socket_(socket) {
  socket->setParent(this);
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  connect(socket, &QTcpSocket::readyRead, this, [this] {
    // socket_ is a QPointer, so this is null once the socket has been deleted elsewhere.
    if (socket_) Q_EMIT received(socket_->readAll());
  });
  // No peerOpened comes from here: the socket is already connected when it is wrapped.
  connect(socket, &QTcpSocket::disconnected, this, &Port::peerClosed);
}

TcpPort::~TcpPort() {
  if (socket_) socket_->abort();
}

void TcpPort::write(const QByteArray& bytes) {
  if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return;
  socket_->write(bytes);
  socket_->flush();
}

void TcpPort::close() {
  if (socket_) socket_->disconnectFromHost();
}

}  // namespace pbxsim
