#include "Session.h"

#include "Protocol.h"

#include <QTimer>
#include <algorithm>

namespace pbxsim {

using namespace proto;

Session::Session(Context& ctx, int connection, QObject* parent)
    : QObject(parent), ctx_(ctx), conn_(connection) {}

void Session::note(const QString& text) {
  // While the login is due, what a packet was taken for can be read from password bytes.
  ctx_.log(conn_, Dir::In, {}, ctx_.loginDue(conn_) ? QStringLiteral("(login withheld): not taken") : text);
}

void Session::reset() {
  ctx_.setLoginDue(conn_, false);
  ++line_;
  inTurn_.clear();
  if (turn_) turn_->stop();
  pending_.clear();
  again_.clear();
  awaitingOk_ = false;
  assembling_ = false;
}

void Session::packetIn(const QByteArray& p) {
  arrivedMs_ = ctx_.nowMs();
  if (p.size() < 4 || quint8(p[0]) != 0x12) {
    note(QStringLiteral("ignored: not a command packet"));
    return;
  }
  const quint8 code = quint8(p[3]);
  if (code == RepOk || code == RepSeq) {  // the PC's answers
    Command c{conn_, quint8(p[1]), code, p.mid(4), 1};
    ctx_.record(c);
    if (awaitingOk_ && (code == RepOk || (p.size() > 4 && quint8(p[4]) == lastPieceSeq_)))
      sendNextPiece();
    return;
  }
  if (code == Enquiry) {
    // The PC enquires only about a piece of the command it is sending: the answer is the next
    // piece expected of it, 0 when no piece of a command is under way (its first piece was
    // lost), so that the PC sends that piece again rather than take it as received.
    ctx_.record(Command{conn_, quint8(p[1]), code, {}, 1});
    emitReply(reply(RepSeq, QByteArray(1, char(assembling_ ? nextSeq_ & 0xFF : 0))), code);
    return;
  }
  if (code == Continuation)
    continuation(p);
  else
    firstPiece(p);
}

void Session::firstPiece(const QByteArray& p) {
  if (!answeredLate(quint8(p[3]))) {  // a new command breaks off the answer under way
    pending_.clear();
    again_.clear();
    awaitingOk_ = false;
  }
  assembling_ = true;
  code_ = quint8(p[3]);
  address_ = quint8(p[1]);
  pieces_ = 1;
  lastHadSeq_ = hasSequence(code_);
  if (lastHadSeq_ && p.size() >= 5) {
    nextSeq_ = quint8(p[4]) + 1;
    payload_ = p.mid(5);
    total_ = payload_.size() >= 4 ? quint8(payload_[2]) + 256 * quint8(payload_[3]) + 4 : -1;
  } else {
    nextSeq_ = 1;
    payload_ = p.mid(4);
    total_ = payload_.size();
  }
  maybeComplete(p.size() == MaxPacket);
}

void Session::continuation(const QByteArray& p) {
  if (p.size() < 5) {
    note(QStringLiteral("ignored: continuation without sequence"));
    return;
  }
  const int seq = quint8(p[4]);
  const int taken = (nextSeq_ - 1) & 0xFF;
  if (seq == taken) {
    // The PC sends a piece again because our answer to it was lost: answer it again.
    if (assembling_) {
      note(QStringLiteral("piece %1 again: answered again").arg(seq));
      emitReply(reply(RepOk), Continuation);
    } else if (!lastReply_.isEmpty() && quint8(lastReply_[3]) == RepError) {
      // The PC sends the last piece again after an error reply: the command is tried again.
      note(QStringLiteral("piece %1 again after an error: command tried again").arg(seq));
      complete();
    } else if (!lastReply_.isEmpty()) {
      note(QStringLiteral("piece %1 again: answered again").arg(seq));
      emitReply(lastReply_, code_);
    }
    return;
  }
  if (!assembling_ || seq != (nextSeq_ & 0xFF)) {
    note(QStringLiteral("ignored: piece %1 out of sequence (expected %2)").arg(seq).arg(nextSeq_ & 0xFF));
    return;
  }
  ++nextSeq_;
  ++pieces_;
  payload_ += p.mid(5);
  maybeComplete(p.size() == MaxPacket);
}

void Session::maybeComplete(bool fullPiece) {
  if (total_ >= 0 && payload_.size() < total_ && fullPiece) {
    emitReply(reply(RepOk), code_);  // a full piece: more follow
    return;
  }
  complete();
}

void Session::complete() {
  assembling_ = false;
  ctx_.record(Command{conn_, address_, code_, payload_, pieces_});
  Faults& f = ctx_.faults;
  if (f.errorCount > 0 && (f.errorCode < 0 || f.errorCode == code_)) {
    --f.errorCount;
    note(QStringLiteral("error reply (fault)"));
    lastReply_ = reply(RepError);
    emitReply(lastReply_, code_);
    return;
  }
  Exchange::Result r = ctx_.exchange.execute(code_, payload_, f);
  const bool taken = !r.replies.isEmpty() && quint8(r.replies[0][3]) != RepError;
  if (code_ == CheckPassword) {
    // What became of a login is told without its bytes.
    if (!r.note.isEmpty()) ctx_.log(conn_, Dir::In, {}, r.note);
    if (ctx_.exchange.loggedIn()) ctx_.setLoginDue(conn_, false);
  } else if (!r.note.isEmpty()) {
    note(r.note);
  }
  if (code_ == SetMode && taken) ctx_.setLoginDue(conn_, ctx_.exchange.mode() != 0);
  if (r.silent || r.replies.isEmpty()) {
    lastReply_.clear();
    return;
  }
  if (code_ == GetMiniBar && f.wrongRecordCount > 0 && r.replies.size() == 1 && r.replies[0].size() >= 7 &&
      quint8(r.replies[0][3]) == RepMiniBar) {
    --f.wrongRecordCount;
    QByteArray& rep = r.replies[0];
    const int other = (quint8(rep[5]) + 256 * quint8(rep[6]) + 1) % MiniBarItems;
    rep[5] = char(other & 0xFF);
    rep[6] = char(other >> 8);
    note(QStringLiteral("mini-bar reply for record %1 instead (fault)").arg(other));
  }
  if (firstPieceLate(code_)) {
    holdFirstPiece(r.replies);
    return;
  }
  if (answeredLate(code_)) {
    lastReply_.clear();
    note(QStringLiteral("answered %1 ms late (fault)").arg(f.slowAnswerMs));
    const qint64 left = std::max<qint64>(0, arrivedMs_ + f.slowAnswerMs - ctx_.nowMs());
    QTimer::singleShot(ctx_.wallMs(left), Qt::PreciseTimer, this, [this, pieces = r.replies, line = line_] {
      if (line != line_) return;
      // The answer due breaks off the one under way.
      pending_ = pieces;
      again_.clear();
      staleArmed_ = errorAtOnce_ = false;
      awaitingOk_ = false;
      piecesSent_ = 0;
      sendNextPiece();
    });
    return;
  }
  if (r.replies.size() == 1 && quint8(r.replies[0][3]) != RepTableFirst) {
    lastReply_ = r.replies[0];
    emitReply(lastReply_, code_);
    return;
  }
  lastReply_.clear();
  pending_ = r.replies;
  if (code_ == GetConfig && f.corruptTableCount != 0 && payload_.size() == 2 &&
      quint8(payload_[0]) + 256 * quint8(payload_[1]) == f.corruptTable) {
    if (f.corruptTableCount > 0) --f.corruptTableCount;
    QByteArray& last = pending_.last();
    last[last.size() - 1] = char(quint8(last.back()) ^ 0xFF);
    note(QStringLiteral("table %1 read back with its last byte inverted (fault)").arg(f.corruptTable));
  }
  errorAtOnce_ = false;
  if (code_ == GetConfig && f.breakCount != 0 && f.breakAfterPiece > 0 && pending_.size() > f.breakAfterPiece) {
    if (f.breakCount > 0) --f.breakCount;
    pending_ = pending_.mid(0, f.breakAfterPiece);
    if (f.breakWithError) pending_.append(reply(RepError));
    errorAtOnce_ = f.breakWithError && f.breakErrorAtOnce;
    note(QStringLiteral("table answer broken off after piece %1%2 (fault)")
             .arg(f.breakAfterPiece)
             .arg(f.breakWithError ? QStringLiteral(" with an error reply") : QString()));
  }
  staleArmed_ = code_ == GetConfig && f.staleTable >= 0 && payload_.size() == 2 &&
                quint8(payload_[0]) + 256 * quint8(payload_[1]) == f.staleTable;
  if (staleArmed_) f.staleTable = -1;
  again_.clear();
  if (code_ == GetConfig && f.twiceTable >= 0 && payload_.size() == 2 &&
      quint8(payload_[0]) + 256 * quint8(payload_[1]) == f.twiceTable) {
    f.twiceTable = -1;
    again_ = pending_;
    note(QStringLiteral("table answer to be sent twice (fault)"));
  }
  piecesSent_ = 0;
  sendNextPiece();
}

void Session::sendNextPiece() {
  if (pending_.isEmpty() && !again_.isEmpty()) {
    pending_ = again_;
    again_.clear();
    piecesSent_ = 0;
  }
  if (pending_.isEmpty()) {
    awaitingOk_ = false;
    return;
  }
  const QByteArray piece = pending_.takeFirst();
  // An error reply in place of a piece ends the answer: the PC answers it with nothing.
  const bool error = quint8(piece[3]) == RepError;
  if (!error && staleArmed_ && quint8(piece[4]) == ctx_.faults.stalePiece) {
    // The knob's piece is held back and the rest of the answer taken back; it goes out later
    // as a piece of an answer the PC has given up.
    staleArmed_ = false;
    heldPiece_ = piece;
    pending_.clear();
    awaitingOk_ = false;
    ctx_.log(conn_, Dir::Out, {}, QStringLiteral("table piece %1 held back (fault)").arg(quint8(piece[4])));
    if (ctx_.faults.staleLateMs >= 0)
      QTimer::singleShot(ctx_.wallMs(ctx_.faults.staleLateMs), Qt::PreciseTimer, this, [this] { sendStalePiece(); });
    return;
  }
  lastPieceSeq_ = error ? -1 : quint8(piece[4]);
  awaitingOk_ = !error;
  emitReply(piece, piecesSent_ == 0 ? GetConfig : Continuation);
  ++piecesSent_;
  if (ctx_.faults.enquiryAfterPiece == piecesSent_) sendEnquiry();
  if (errorAtOnce_ && !pending_.isEmpty() && quint8(pending_.first()[3]) == RepError) sendNextPiece();
}

bool Session::answeredLate(quint8 code) const {
  return ctx_.faults.slowAnswerMs > 0 && (code == GetConfig || code == GetMiniBar);
}

bool Session::firstPieceLate(quint8 code) const {
  return ctx_.faults.slowFirstPieceMs > 0 && (code == GetConfig || code == GetMiniBar);
}

void Session::holdFirstPiece(const QList<QByteArray>& replies) {
  const int ms = ctx_.faults.slowFirstPieceMs;
  lastReply_.clear();
  note(QStringLiteral("first piece held %1 ms (fault)").arg(ms));
  // The answer under way from now on (the one before it was broken off as the request came):
  // its further pieces wait for the OK of a first piece, whichever request that piece answers.
  pending_ = replies.mid(1);
  again_.clear();
  staleArmed_ = errorAtOnce_ = false;
  awaitingOk_ = false;
  piecesSent_ = 1;
  const QByteArray first = replies.first();
  const int forCode = code_;
  const qint64 left = std::max<qint64>(0, arrivedMs_ + ms - ctx_.nowMs());
  QTimer::singleShot(ctx_.wallMs(left), Qt::PreciseTimer, this, [this, first, forCode, line = line_] {
    if (line != line_) return;
    // Sent even where a later request took its answer's place: its OK goes on with that one.
    const bool tablePiece = quint8(first[3]) == RepTableFirst;
    if (tablePiece) {
      lastPieceSeq_ = quint8(first[4]);
      awaitingOk_ = true;
    }
    emitReply(first, forCode);
  });
}

void Session::sendEnquiry() { emitReply(reply(Enquiry), -1); }

void Session::sendStalePiece() {
  if (heldPiece_.isEmpty()) return;
  ctx_.log(conn_, Dir::Out, {}, QStringLiteral("held table piece %1 sent late (fault)").arg(quint8(heldPiece_[4])));
  if (send) send(heldPiece_, false);
  heldPiece_.clear();
}

void Session::sendOutOfTurn(const QByteArray& packet) {
  ctx_.log(conn_, Dir::Out, {}, QStringLiteral("reply sent out of turn (fault)"));
  if (send) send(packet, false);
}

void Session::emitReply(const QByteArray& packet, int forCode) {
  Faults& f = ctx_.faults;
  const bool lost = f.lostReplies > 0;
  if (lost) --f.lostReplies;
  if (f.lateMs > 0 && f.lateCount != 0 && (f.lateCode < 0 || f.lateCode == forCode)) {
    if (f.lateCount > 0) --f.lateCount;
    if (f.lateInOrder) {
      inTurn_.append({arrivedMs_ + f.lateMs, packet, lost});
      if (inTurn_.size() == 1) sendInTurn();
      return;
    }
    // Late by the simulator's clock from the arrival of the packet answered, to the
    // millisecond: a precise timer (a coarse one may fire up to 5 % early), for what is left
    // of the lateness once this reply is made, rounded up to the wall's milliseconds.
    const qint64 left = std::max<qint64>(0, arrivedMs_ + f.lateMs - ctx_.nowMs());
    QTimer::singleShot(ctx_.wallMs(left), Qt::PreciseTimer, this, [this, packet, lost] {
      if (send) send(packet, lost);
    });
    return;
  }
  if (send) send(packet, lost);
}

void Session::sendInTurn() {
  while (!inTurn_.isEmpty() && inTurn_.first().dueMs <= ctx_.nowMs()) {
    const Late next = inTurn_.takeFirst();
    if (send) send(next.packet, next.lost);
  }
  if (inTurn_.isEmpty()) return;
  if (!turn_) {
    turn_ = new QTimer(this);
    turn_->setSingleShot(true);
    turn_->setTimerType(Qt::PreciseTimer);
    connect(turn_, &QTimer::timeout, this, &Session::sendInTurn);
  }
  turn_->start(ctx_.wallMs(inTurn_.first().dueMs - ctx_.nowMs()));
}

int Session::packetLength(const QByteArray& b) const {
  if (b.isEmpty() || quint8(b[0]) != 0x12) return -1;
  if (b.size() < 4) return 0;
  switch (quint8(b[3])) {
    case Idle: case GetVersion: case Enquiry: case RepOk: return 4;
    case SetMode: case RepSeq: return 5;
    case GetConfig: case GetMiniBar: return 6;
    case CheckPassword: return 7;
    case SetTime: return 10;
    case SendConfig: case SendBilling: case SendMiniBar: {
      if (b.size() < 9) return 0;
      const int total = quint8(b[7]) + 256 * quint8(b[8]) + 4;
      return 5 + std::min(total, MaxPacket - 5);
    }
    case Continuation: {
      if (!assembling_ || total_ < 0) return -1;
      return 5 + std::min(total_ - int(payload_.size()), MaxPacket - 5);
    }
    default: return -1;
  }
}

}  // namespace pbxsim
