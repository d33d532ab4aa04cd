#pragma once
// pbxsim::Simulator - a simulated telephone exchange for link tests and transfer rehearsals.
//
// It answers on the caller's Qt event loop (never blocks), so a test creates it on the stack
// next to the code under test and pumps events while it waits. Loopback (127.0.0.1) only.
//
//   pbxsim::Simulator sim;
//   sim.setSpeed(50);                  // every simulator delay runs 50 times faster
//   sim.setVersion(110);               // configuration version 100..110 (default 110)
//   sim.setPassword("123456");         // login password (level 1); none is built in
//   sim.setLevelPassword(2, "4321");   // optional levels 2 and 3
//   sim.exchange().setTable(4, bytes); // table records (raw bytes; length checked per version)
//   sim.loadTables(path, &error);      // or a file of records: code, length (16-bit LE), bytes
//   sim.exchange().setRequireLogin(false);  // let table commands in without a login
//   sim.exchange().setMiniBarItem(0, "Cola", 25);
//
// Transports (each returns an empty path / port 0 on failure; see errorString()):
//   QString tty = sim.startSerial();          // Serial: the PC opens `tty` at any speed
//   QString tty = sim.startModem();           // Modem: AT commands, ATDT, CONNECT, then frames
//   quint16 p = sim.listenLanSerial();        // LAN to Serial: data-link frames over TCP
//   quint16 p = sim.listenLan();              // LAN: bare packets, one reply per write
//   quint16 p = sim.listenServer();           // Server: 129-byte envelopes, 8-byte reply head
// startSerial/startModem take an optional symlink path to make for the pty; the listeners an
// optional port (0: any free one). Host is always 127.0.0.1. Stop with stop() or the destructor.
//
// Faults (pbxsim::Faults, see Faults.h), set through sim.faults() at any time:
//   sim.faults().wire.append({pbxsim::Dir::Out, pbxsim::Unit::Frame, pbxsim::Action::Drop, 1});
//   sim.faults().errorCount = 2;           // next two commands answered with 8F
//   sim.faults().lateMs = 3500;            // "slow OK": replies 3.5 s (program time) late
//   sim.faults().lostReplies = 1;          // the next reply made is lost (a data link: with its resends)
//   sim.faults().silentAfter = 3; .closeAfter = 3; .wrongTableNumber = 5; .oversizeBy = 100;
//   sim.faults().corruptTable = 4; .corruptTableCount = 1;  // table 4 read back wrong once (-1: always)
//   sim.faults().splitAt = 3; .splitCount = 1; .mergeCount = 1; .lineBps = 9600;
//   sim.faults().wrongRecordCount = 1;     // next mini-bar reply names the record after the one asked
//   sim.faults().staleTable = 5; .stalePiece = 3; .staleLateMs = 200;  // piece 3 of table 5's next
//                                          // answer held back, sent 200 ms after its turn
//   sim.faults().establish = pbxsim::EstablishAnswer::OwnEstablish;
//   sim.faults().dial = pbxsim::DialResult::Busy;
//
// Observing:
//   sim.trace().entries()     every frame/packet/line each way: bytes, decoded text, time
//   sim.trace().toText()      the same as lines (password bytes withheld)
//   sim.commands()            every whole command received (code, address, joined payload) and
//                             every OK / sequence answer of the PC (codes 80 / 89)
//   sim.commands(0x01)        only the send-config commands, ...
//   sim.exchange().table(4), .mode(), .loggedIn(), .clock(), .billingTable(0), .miniBar(7)
//   signal commandReceived(cmd) to wait on: pumpUntil([&]{ return sim.commands().size() > n; })
//   sim.setKeepRecord(false)  keeps none of the trace, the commands and the numbers dialled (a
//                             simulator that runs for days and that nobody reads); the signals
//                             traced and commandReceived still come for every entry

#include "Connection.h"
#include "Context.h"
#include "Exchange.h"
#include "Faults.h"
#include "Trace.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTcpServer;

namespace pbxsim {

class Simulator : public QObject {
  Q_OBJECT
 public:
  explicit Simulator(QObject* parent = nullptr);
  ~Simulator() override;

  // Program time runs `factor` times faster than the wall clock for every delay the simulator
  // makes (late answers, throttle, acknowledgement and modem timing).
  void setSpeed(double factor);
  double speed() const { return ctx_.speed; }
  qint64 nowMs() const { return ctx_.nowMs(); }  // program ms since start

  void setVersion(int version) { ctx_.exchange.setVersion(version); }
  bool setPassword(const QString& digits) { return ctx_.exchange.setPassword(digits); }
  bool setLevelPassword(int level, const QString& digits) { return ctx_.exchange.setLevelPassword(level, digits); }
  bool loadTables(const QString& path, QString* error) { return ctx_.exchange.loadTables(path, error); }
  Exchange& exchange() { return ctx_.exchange; }
  Faults& faults() { return ctx_.faults; }

  QString startSerial(const QString& linkPath = {});
  QString startModem(const QString& linkPath = {});
  quint16 listenLanSerial(quint16 port = 0) { return listen(Transport::LanSerial, port); }
  quint16 listenLan(quint16 port = 0) { return listen(Transport::Lan, port); }
  quint16 listenServer(quint16 port = 0) { return listen(Transport::Server, port); }
  QString errorString() const { return error_; }
  void stop();

  // Sends an enquiry (0D) to the PC on every open connection.
  void sendEnquiry();
  // Sends the table piece held back by the stale-piece knob (Faults::staleTable) now.
  void sendStalePiece();
  // Sends a reply (code and data, the head added) on every open connection now, out of turn:
  // a piece of another answer, a reply the exchange should not have sent.
  void sendReply(quint8 code, const QByteArray& data);

  const Trace& trace() const { return ctx_.trace; }
  Trace& trace() { return ctx_.trace; }
  const QList<Command>& commands() const { return ctx_.commands; }
  QList<Command> commands(quint8 code) const;
  void clearRecord() { ctx_.commands.clear(); ctx_.trace.clear(); }
  // On by default. Switching it off clears what was kept.
  void setKeepRecord(bool on);
  bool keepsRecord() const { return ctx_.keepRecord; }
  QStringList dialled() const { return ctx_.dialled; }  // numbers the modem was asked to dial
  int connectionCount() const;

 Q_SIGNALS:
  void commandReceived(const pbxsim::Command& command);
  void traced(const pbxsim::TraceEntry& entry);

 private:
  quint16 listen(Transport kind, quint16 port);
  QString startPty(Transport kind, const QString& linkPath);

  Context ctx_;
  QList<QPointer<Connection>> connections_;
  QList<QTcpServer*> servers_;
  QStringList links_;
  QString error_;
};

}  // namespace pbxsim
