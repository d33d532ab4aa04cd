#include "platform/TcpLink.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace platform {

QtTcpLink::QtTcpLink(QObject* parent) : TcpLink(parent), socket_(new QTcpSocket(this)) {
  connect(socket_, &QTcpSocket::connected, this, [this] {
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
  return socket_->write(bytes);
}

QString QtTcpLink::errorString() const { return socket_->errorString(); }

}  // namespace platform
