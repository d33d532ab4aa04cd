#pragma once
// The exchange's command layer on one connection: joins the pieces of a command, answers the
// PC's enquiries with the next expected sequence number, hands whole commands to the
// exchange, and sends a table piece by piece, each after the PC's OK for the one before.

#include "Context.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace pbxsim {

class Session : public QObject {
  Q_OBJECT
 public:
  Session(Context& ctx, int connection, QObject* parent = nullptr);

  // One packet from the PC: the content of a data frame, a bare LAN packet, or the packet of
  // a server envelope.
  void packetIn(const QByteArray& packet);
  // Length of the first packet in a bare LAN byte stream: 0 when more bytes are needed, -1
  // when the bytes do not start a known packet.
  int packetLength(const QByteArray& buffered) const;
  // Sends an enquiry (0D) to the PC now.
  void sendEnquiry();
  // Sends the piece held back by the stale-piece knob now, once; nothing when none is held.
  void sendStalePiece();
  // Sends a reply packet now, out of turn (Simulator::sendReply).
  void sendOutOfTurn(const QByteArray& packet);
  // A new link (establish, reconnect): forget a table under way.
  void reset();

  // A reply packet to the link layer; `lost`: the line loses it (Faults::lostReplies).
  std::function<void(const QByteArray&, bool lost)> send;

 private:
  void firstPiece(const QByteArray& p);
  void continuation(const QByteArray& p);
  void maybeComplete(bool fullPiece);
  void complete();
  void emitReply(const QByteArray& packet, int forCode);
  void sendNextPiece();
  void note(const QString& text);
  // The slow exchange: whether a command is a request for data it answers late.
  bool answeredLate(quint8 code) const;
  // Late replies kept in turn (Faults::lateInOrder): each goes out at its time, not before those
  // ahead of it.
  void sendInTurn();
  // The slow exchange that holds back first pieces: whether a command is a request for data whose
  // first piece it holds back, and the answer `replies` made the one under way with its first
  // piece sent late.
  bool firstPieceLate(quint8 code) const;
  void holdFirstPiece(const QList<QByteArray>& replies);

  Context& ctx_;
  int conn_;
  bool assembling_ = false;
  quint8 code_ = 0, address_ = 0;
  int total_ = -1;
  int nextSeq_ = 0;
  QByteArray payload_;
  int pieces_ = 0;
  QByteArray lastReply_;   // answer to the last piece of the last command
  bool lastHadSeq_ = false;
  QList<QByteArray> pending_;  // table pieces still to send
  bool awaitingOk_ = false;
  int lastPieceSeq_ = -1;
  int piecesSent_ = 0;
  qint64 arrivedMs_ = 0;  // the simulator's clock when the last packet from the PC came
  bool staleArmed_ = false;     // this answer holds back the stale-piece knob's piece
  bool errorAtOnce_ = false;    // this answer's error reply follows its last piece at once
  QByteArray heldPiece_;        // the piece held back, until it goes out late
  QList<QByteArray> again_;     // an answer to send a second time once it is done
  quint64 line_ = 0;             // counts new links: a late answer of an old one is dropped
  struct Late {
    qint64 dueMs;  // the simulator's clock
    QByteArray packet;
    bool lost;
  };
  QList<Late> inTurn_;           // late replies in the order they were made
  QTimer* turn_ = nullptr;       // for the first of them
};

}  // namespace pbxsim
