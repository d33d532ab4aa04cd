#pragma once
// A TCP connection as the link layers see it: connected or not, send bytes in one write, and
// the bytes of each arrival handed over as they come. The transfer windows own one each; tests
// substitute an in-memory double or use the Qt implementation on a loopback listener.

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

namespace platform {

class TcpLink : public QObject {
  Q_OBJECT
 public:
  enum class State { Closed, Connecting, Connected, Error };

  using QObject::QObject;
  ~TcpLink() override = default;

  // Starts connecting; `localPort` 0 lets the system choose.
  virtual void connectTo(const QString& host, quint16 port, quint16 localPort = 0) = 0;
  virtual void close() = 0;
  virtual State state() const = 0;
  bool isConnected() const { return state() == State::Connected; }
  // One call is one write on the socket, on its way to the peer when the call returns (no
  // coalescing delay, whatever the caller does next); returns the bytes accepted or -1.
  virtual qint64 send(const QByteArray& bytes) = 0;

 Q_SIGNALS:
  void connected();
  void failed();
  // The bytes of one arrival, exactly as the socket delivered them.
  void received(const QByteArray& bytes);
};

// The socket of the running program, over QTcpSocket.
class QtTcpLink final : public TcpLink {
  Q_OBJECT
 public:
  explicit QtTcpLink(QObject* parent = nullptr);
  ~QtTcpLink() override;

  void connectTo(const QString& host, quint16 port, quint16 localPort = 0) override;
  void close() override;
  State state() const override;
  qint64 send(const QByteArray& bytes) override;
  QString errorString() const;

 private:
  QTcpSocket* socket_;
  bool error_ = false;
};

}  // namespace platform
