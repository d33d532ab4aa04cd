#pragma once
// Byte pipes the exchange serves: a pseudo-terminal it creates itself (the PC opens its slave
// end as a serial port) and an accepted TCP socket.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

class QSocketNotifier;

namespace pbxsim {

class Port : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual void write(const QByteArray& bytes) = 0;
  virtual void close() = 0;
 Q_SIGNALS:
  void received(const QByteArray& bytes);
  void peerOpened();   // the PC opened the line (pty) or connected (TCP)
  void peerClosed();   // the PC closed the line (DTR drop on a modem) or disconnected
};

class PtyPort : public Port {
  Q_OBJECT
 public:
  explicit PtyPort(QObject* parent = nullptr);
  ~PtyPort() override;
  bool open(QString* error);
  QString path() const { return path_; }  // the slave end, e.g. /dev/pts/7
  void write(const QByteArray& bytes) override;
  void close() override;

 private:
  void readable();
  void checkPeer();
  int master_ = -1;
  QString path_;
  QSocketNotifier* notifier_ = nullptr;
  QTimer peerPoll_;
  bool peerGone_ = false;
};

class TcpPort : public Port {
  Q_OBJECT
 public:
  explicit TcpPort(QTcpSocket* socket, QObject* parent = nullptr);
  ~TcpPort() override;
  void write(const QByteArray& bytes) override;
  void close() override;

 private:
  QPointer<QTcpSocket> socket_;
};

}  // namespace pbxsim
