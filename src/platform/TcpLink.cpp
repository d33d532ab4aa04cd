#include "platform/TcpLink.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace platform {

QtTcpLink::QtTcpLink(QObject* parent) : TcpLink(parent), socket_(new QTcpSocket(this)) {
  connect(socket_, &QTcpSocket::connected, this, [this] {
    // The exchange's conversation is small packets in turns, and the PC often writes twice
    // in a row (the OK for the last piece of a reply, then the next request). With Nagle's
    // algorithm the second write waits in the system until the peer acknowledges the first,
    // which a peer that has nothing to say does only when its delayed-ack timer runs out.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    error_ = false;
    Q_EMIT connected();
  });
  connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    error_ = true;
    Q_EMIT failed();
  });
  connect(socket_, &QTcpSocket::readyRead, this, [this] {
    const QByteArray bytes = socket_->readAll();
    if (!bytes.isEmpty()) Q_EMIT received(bytes);
  });
}

QtTcpLink::~QtTcpLink() { socket_->abort(); }

void QtTcpLink::connectTo(const QString& host, quint16 port, quint16 localPort) {
  socket_->abort();
  error_ = false;
  if (localPort != 0) socket_->bind(QHostAddress::AnyIPv4, localPort);
  socket_->connectToHost(host, port);
}

void QtTcpLink::close() {
  socket_->abort();
  error_ = false;
}

TcpLink::State QtTcpLink::state() const {
  if (error_) return State::Error;
  switch (socket_->state()) {
    case QAbstractSocket::ConnectedState:
      return State::Connected;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
    case QAbstractSocket::BoundState:
      return State::Connecting;
    default:
      return State::Closed;
  }
}

qint64 QtTcpLink::send(const QByteArray& bytes) {
  if (socket_->state() != QAbstractSocket::ConnectedState) return -1;
  const qint64 accepted = socket_->write(bytes);
  // Hand the bytes to the system now rather than at the next event-loop pass: a caller may
  // block (a pause before a request) or sit in a handler for a while before it pumps.
  if (accepted > 0) socket_->flush();
  return accepted;
}

QString QtTcpLink::errorString() const { return socket_->errorString(); }

}  // namespace platform
