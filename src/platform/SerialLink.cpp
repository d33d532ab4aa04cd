#include "platform/SerialLink.h"

#include <QSerialPort>

namespace platform {

QtSerialLink::QtSerialLink(QObject* parent) : SerialLink(parent), port_(new QSerialPort(this)) {
  connect(port_, &QSerialPort::readyRead, this, &SerialLink::readyRead);
}

QtSerialLink::~QtSerialLink() { close(); }

bool QtSerialLink::open(const QString& device, qint32 baud) {
  close();
  port_->setPortName(device);
  if (!port_->open(QIODevice::ReadWrite)) return false;
  const bool ok = port_->setBaudRate(baud) && port_->setDataBits(QSerialPort::Data8) &&
                  port_->setParity(QSerialPort::NoParity) &&
                  port_->setStopBits(QSerialPort::OneStop) &&
                  port_->setFlowControl(QSerialPort::NoFlowControl);
  if (!ok) {
    port_->close();
    return false;
  }
  // What waits in the port from before it was opened (the end of the last session, which the
  // exchange sent as that session's port closed) is no answer to this session: dropped.
  port_->clear(QSerialPort::Input);
  return true;
}

void QtSerialLink::close() {
  if (!port_->isOpen()) return;
  // What was written last (a modem's hang-up command) goes out before the port closes; the
  // flush does not wait for the line.
  if (port_->bytesToWrite() > 0) port_->flush();
  port_->close();
}

bool QtSerialLink::isOpen() const { return port_->isOpen(); }

qint64 QtSerialLink::write(const QByteArray& bytes) {
  if (!port_->isOpen()) return -1;
  const qint64 accepted = port_->write(bytes);
  // To the port at once, not at the next event-loop pass (see QtTcpLink::send).
  if (accepted > 0) port_->flush();
  return accepted;
}

qint64 QtSerialLink::bytesAvailable() const { return port_->isOpen() ? port_->bytesAvailable() : 0; }

QByteArray QtSerialLink::readAll() { return port_->isOpen() ? port_->readAll() : QByteArray(); }

void QtSerialLink::setDataTerminalReady(bool on) {
  if (port_->isOpen()) port_->setDataTerminalReady(on);
}

void QtSerialLink::setRequestToSend(bool on) {
  if (port_->isOpen()) port_->setRequestToSend(on);
}

QString QtSerialLink::errorString() const { return port_->errorString(); }

}  // namespace platform
