#pragma once
// One connection of the exchange: a port, the framing of its transport (data link, bare LAN
// packets or server envelopes, with a modem in front on the modem line), its command layer
// and the connection-level fault knobs.

#include "Context.h"

#include <QObject>
#include <QTimer>

namespace pbxsim {

class DataLink;
class LineClock;
class Output;
class Port;
class Session;

enum class Transport { Serial, Modem, LanSerial, Lan, Server };

class Connection : public QObject {
  Q_OBJECT
 public:
  // Takes `port` over.
  Connection(Context& ctx, Transport kind, Port* port, QObject* parent = nullptr);
  int id() const { return id_; }
  Transport kind() const { return kind_; }
  void sendEnquiry();
  void sendStalePiece();
  void sendOutOfTurn(const QByteArray& packet);

 Q_SIGNALS:
  void finished();  // a TCP peer went away

 private:
  // What the PC wrote crosses the line (throttled when the knobs say so) and is then handled.
  void handle(QByteArray bytes);
  bool admit();
  void deliver(const QByteArray& packet);
  void sendReply(const QByteArray& packet, bool lost);
  bool frameFault(Dir dir, QByteArray* packet);
  void cut();
  void lanPackets(bool flush);
  // modem
  void modemIn(const QByteArray& bytes);
  void modemCommand(const QByteArray& line);
  void modemResult(const QString& text);
  void hangUp(const QString& why);
  void peerClosed();

  Context& ctx_;
  Transport kind_;
  int id_;
  Port* port_;
  Output* out_;
  DataLink* link_ = nullptr;
  Session* session_;
  QByteArray buffer_;      // LAN and Server: bytes not yet a whole packet
  QTimer* lanFlush_ = nullptr;  // LAN: a packet shorter than its kind is taken as it is
  bool online_ = false;    // modem: a call is connected
  QByteArray line_;        // modem: command line being typed
  int heldAnswers_ = 0;    // modem: answers held back by a slow modem
  QByteArray stray_;       // modem: text outside frames while online
  int packetsIn_ = 0;
  int framesIn_ = 0, framesOut_ = 0;
  bool muted_ = false;
  LineClock* in_;          // the PC's side of the line
};

}  // namespace pbxsim
