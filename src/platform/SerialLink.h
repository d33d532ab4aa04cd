#pragma once
// A serial port as the link layers see it: open or not, write bytes, read what arrived, and the
// two modem lines. The transfer windows own one each; tests substitute an in-memory double or
// point the Qt implementation at a pseudo-terminal.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QSerialPort;

namespace platform {

class SerialLink : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~SerialLink() override = default;

  // Opens the device at `baud`, 8 data bits, no parity, 1 stop bit, no flow control.
  virtual bool open(const QString& device, qint32 baud) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // One call is one write to the port, handed to the system before the call returns; returns
  // the bytes accepted or -1.
  virtual qint64 write(const QByteArray& bytes) = 0;
  virtual qint64 bytesAvailable() const = 0;
  // Takes every byte waiting in the input.
  virtual QByteArray readAll() = 0;
  virtual void setDataTerminalReady(bool on) = 0;
  virtual void setRequestToSend(bool on) = 0;

 Q_SIGNALS:
  // Input is waiting (the receive event).
  void readyRead();
};

// The port of the running program, over QSerialPort.
class QtSerialLink final : public SerialLink {
  Q_OBJECT
 public:
  explicit QtSerialLink(QObject* parent = nullptr);
  ~QtSerialLink() override;

  bool open(const QString& device, qint32 baud) override;
  void close() override;
  bool isOpen() const override;
  qint64 write(const QByteArray& bytes) override;
  qint64 bytesAvailable() const override;
  QByteArray readAll() override;
  void setDataTerminalReady(bool on) override;
  void setRequestToSend(bool on) override;
  QString errorString() const;

 private:
  QSerialPort* port_;
};

}  // namespace platform
