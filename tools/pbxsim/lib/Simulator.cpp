/*
 * Implements the Simulator over one shared Context: the constructor routes the context's trace and
 * command callbacks to the Qt signals, and each start or listen call adds Connection objects that
 * all share that context. Pty transports open a PtyPort and may make a symlink to it; TCP
 * transports open a loopback QTcpServer that wraps each accepted socket in a TcpPort and a
 * Connection. Connections are held through QPointer, so the fan-out methods skip any already
 * deleted. stop() tears down servers, connections and links, and the destructor unhooks the
 * callbacks before calling it.
 */
#include "Simulator.h"

#include "Ports.h"
#include "Protocol.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

namespace pbxsim {

Simulator::Simulator(QObject* parent) : QObject(parent) {
  ctx_.onTrace = [this](const TraceEntry& e) { Q_EMIT traced(e); };
  ctx_.onCommand = [this](const Command& c) { Q_EMIT commandReceived(c); };
}

// The callbacks are cleared first, so nothing that stop() sets off can reach the signals of an
// object being destroyed.
Simulator::~Simulator() {
  ctx_.onTrace = nullptr;
  ctx_.onCommand = nullptr;
  stop();
}

void Simulator::setSpeed(double factor) { ctx_.setSpeed(factor); }

void Simulator::setKeepRecord(bool on) {
  ctx_.keepRecord = on;
  if (!on) {
    clearRecord();
    ctx_.dialled.clear();
  }
}

QString Simulator::startSerial(const QString& linkPath) { return startPty(Transport::Serial, linkPath); }
QString Simulator::startModem(const QString& linkPath) { return startPty(Transport::Modem, linkPath); }

QString Simulator::startPty(Transport kind, const QString& linkPath) {
  auto* port = new PtyPort;
  if (!port->open(&error_)) {
    delete port;
    return {};
  }
  const QString path = port->path();
  if (!linkPath.isEmpty()) {
    // Replace only a link (one left by an earlier run), never a file of the user's.
    const QFileInfo existing(linkPath);
    // isSymLink is checked as well because exists() follows the link and is false for a dangling
    // one, which must still be replaced.
    if (existing.exists() || existing.isSymLink()) {
      if (!existing.isSymLink()) {
        error_ = QStringLiteral("%1 exists and is not a link; not replaced").arg(linkPath);
        delete port;
        return {};
      }
      QFile::remove(linkPath);
    }
    if (!QFile::link(path, linkPath)) {
      error_ = QStringLiteral("cannot make the link %1").arg(linkPath);
      delete port;
      return {};
    }
    links_.append(linkPath);
  }
  connections_.append(new Connection(ctx_, kind, port, this));
  return linkPath.isEmpty() ? path : linkPath;
}

quint16 Simulator::listen(Transport kind, quint16 port) {
  auto* server = new QTcpServer(this);
  if (!server->listen(QHostAddress::LocalHost, port)) {
    error_ = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(server->errorString());
    delete server;
    return 0;
  }
  connect(server, &QTcpServer::newConnection, this, [this, server, kind] {
    while (QTcpSocket* s = server->nextPendingConnection()) {
      auto* c = new Connection(ctx_, kind, new TcpPort(s), this);
      connect(c, &Connection::finished, c, &QObject::deleteLater);
      // Closed connections delete themselves through deleteLater, so null pointers are pruned on
      // each accept to keep the list from growing on a long run.
      connections_.removeIf([](const QPointer<Connection>& gone) { return gone.isNull(); });
      connections_.append(c);
    }
  });
  servers_.append(server);
  return server->serverPort();
}

void Simulator::stop() {
  for (QTcpServer* s : servers_) delete s;
  servers_.clear();
  for (const auto& c : connections_) delete c.data();
  connections_.clear();
  for (const QString& l : links_) QFile::remove(l);
  links_.clear();
}

void Simulator::sendEnquiry() {
  for (const auto& c : connections_)
    if (c) c->sendEnquiry();
}

void Simulator::sendStalePiece() {
  for (const auto& c : connections_)
    if (c) c->sendStalePiece();
}

void Simulator::sendReply(quint8 code, const QByteArray& data) {
  for (const auto& c : connections_)
    if (c) c->sendOutOfTurn(proto::reply(code, data));
}

QList<Command> Simulator::commands(quint8 code) const {
  QList<Command> out;
  for (const Command& c : ctx_.commands)
    if (c.code == code) out.append(c);
  return out;
}

int Simulator::connectionCount() const {
  int n = 0;
  for (const auto& c : connections_) n += c ? 1 : 0;
  return n;
}

}  // namespace pbxsim
