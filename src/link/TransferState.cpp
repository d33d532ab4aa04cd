// The answers to the requests for data, and what the step waiting for one does next.
//
// A table is stored only from one answer to the latest request: its first piece, then further
// pieces each carrying the number that continues it (the exchange numbers the pieces of an
// answer in byte 4) and the bytes the exchange's piece of that place carries: a full piece (59 of
// the table), or, as the last, exactly the bytes the table still needs. A piece is judged against
// what is held, the answer under way and the table (or mini-bar record) taken last:
// - a piece that continues the answer under way is stored, even where it equals a piece of
//   the table taken last (two empty tables have equal pieces);
// - a piece equal to a piece held (the same number and bytes) is the same data again, an
//   answer sent twice or a request answered once more: it changes nothing and gives nothing up;
//   but for a first piece inside an answer under way (below), which is the same data only where
//   it is that answer's own first piece again (its repeated request answered too: the answer goes
//   on from the pieces of the answer to the repeat);
// - inside an answer under way, any other piece shows that two answers crossed: neither is
//   stored, and the table is asked for again. The exchange begins an answer only for a request,
//   and a new answer ends the one under way: a first piece inside it ends it whatever its bytes,
//   also where it equals the table taken's (a repeat of that table answered late), whose pieces
//   behind it would otherwise continue the answer with that table's bytes;
// - a further piece with the number and length of a further piece the table completed last holds,
//   and none of its bytes, shows that one of the two came from another answer (the exchange's own
//   piece of a table that another answer's piece completed or stands in, or another answer's
//   piece after the exchange's own: they cannot be told apart): that table, whole and not yet
//   taken, is given up (asked for again); taken, while no answer to the latest request has begun,
//   it is fetched again (spoiled), where the piece can be its own (below: not another answer's
//   run); while another table's answer is under way (begun by its first piece while the table
//   asked for was awaited), only the piece that completed it is judged so, as the pieces of that
//   answer carry the same numbers (judgeOwnPiece());
// - while no answer is under way, a further piece that follows the table piece before it by its
//   number, where no answer took that piece either (a late first piece of the table taken, a
//   further piece of another answer), is a piece of one run with it: of an answer whose first
//   piece went unseen, not the table taken's own; it spoils nothing. A run is told by the
//   numbers that follow on: the first further piece of a run, and a piece in a run with the number
//   and length of the table taken's last piece, is a suspect until the next table piece comes (or
//   the step decides): followed by the next of its run it is another answer's too; otherwise it
//   came alone, or ended the run at the table taken's last place, and is judged as above
//   (settleSuspect()). So the table taken's own last piece is judged whatever came before it, a
//   piece of another answer of any number included: at once, or as the suspect where it follows a
//   piece in a run; only between two pieces of one run, right behind a piece whose number it
//   follows and followed by the piece that follows it, is it taken for that run's piece;
// - anything else (a piece of an answer given up, a first piece of another table while none
//   is asked for) is another answer's: not stored, and nothing is given up for it.
// A first piece never spoils a table taken: it names its table. A first piece of another table
// costs nothing before an answer or after a whole one while no table is awaited; while a table
// is awaited it begins an answer, which decide() reports and asks for again (one of the table's
// three tries), but the table taken's first piece, which is the same data there (the answer to
// the latest request has not begun: the exchange answers the requests in order); inside an answer
// under way any first piece but that answer's own crosses it (asked for again too). Only a first
// piece of the table asked for ends the time in which the table taken can still be found
// spoiled. A first piece announcing more than the receive buffer holds is refused: nothing of
// it is stored or taken, an answer it comes inside is given up, and what is held of the table
// taken stays.
//
// That a last piece carries exactly the bytes the table still needs is what tells a late piece
// of a longer table's answer apart from the exchange's own. An exchange that pads the last piece
// of a table beyond the table's size (every piece full) is therefore not loaded: each table of
// more than one piece is asked for again until its tries run out. Nor is one that sends a piece
// other than the last short of a full piece: a piece of the number expected that is neither full
// nor the last is the first part of the exchange's own piece cut over two LAN reads (its rest
// begins no reply and is dropped), and, stored, would leave the pieces behind it short of their
// places; it crosses the answer.
//
// A LAN arrival is taken apart into replies before each is judged (ReplyFraming.cpp). Of a
// further piece, pieceHints() tells the framing the lengths this state vouches for, in this
// order: (1) the piece the answer under way expects next, as long as the table's size gives it
// (where its number comes, no other length applies); (2) a full piece held (64 bytes) that the
// arrival begins with, of the answer to the latest request or of the table taken; (3) the last
// piece of the answer to the latest request once whole, and (4) that of the table taken while no
// answer to the latest request has begun, each as long as the piece that completed the table.
// These lengths take the exchange's pieces as it sends them: every piece but the last of a table
// full. A piece is cut at such a length only where what follows reads as replies (readsAsReplies:
// replies of fixed length and first pieces, each whole, up to the end, up to a reply the arrival
// ends inside, or up to a further piece whose number this state vouches for or that has a full
// piece's bytes before the end; a data reply never reads as a reply there), and a table's last piece (3, 4) also where the reply right
// behind it is one whose end the arrival does not give (endsALastPiece: a data reply of any
// length, a further piece of any number, a reply the arrival ends inside), so that the exchange's
// own last piece is judged whatever follows it; a piece of another answer that no cut fits is
// judged whole, as on Serial. A reply that ran to the end of the arrival may hide another behind
// it where it is longer than any reply, or where a reply's head inside it is followed, to the end,
// by what reads as replies; other bytes that look like a reply's head hide nothing. Such a reply
// crosses the answer under way or awaited (asked for again), and gives the table completed last
// up, asked for again while whole and not yet taken, fetched again once taken (mayHideAReply()),
// since its own last piece may be the reply unseen, unless the reply is that table's last piece
// again followed by what ends it (AnswerPieces::lastAgainIn(), by the test the framing cuts that
// piece by: that piece is seen). A longer piece that merely begins with the last piece's bytes,
// with a reply of fixed length behind them and then table bytes, is not spared. An arrival that
// begins with the rest of a reply the reads cut loses only that rest: the replies behind it are
// judged from the first place where it reads as replies to its end (one whole reply at least
// before a reply the arrival ends inside).
//
// After a data reply (0x84) no further piece is stored or answered until the next first piece;
// a piece that comes then is still judged as the exchange's own piece of the table completed
// last, whole or taken, in the same way as one that comes alone.
//
// The exchange sends its pieces in order and answers the commands in the order they come, so
// its own last piece of a table reaches the PC before the answer to the next command: a table
// completed by a piece of another answer is found out before it is taken, or found spoiled while
// the next table is asked for, before that answer begins, and a step checks once more after the
// last table by probing the link. Once the answer to the next request has begun, a piece of the
// table taken's number and length belongs to another answer (one given up, of a table of the
// same size) and spoils nothing: that is what lets an exchange whose answers come late, and whose
// answers to repeated requests come too, finish a Load. The exchange's own piece that was held up
// on its way comes alone, the answer it belongs to being done; the pieces of the answer the
// exchange is sending come in a run, each after the PC's OK of the one before. An exchange that
// holds back the first piece of each answer past the 3-second repeat, and still sends that of an
// answer it broke off (the repeated request's), goes on, on the PC's OK of it, with the answer it
// sends now: the next table's further pieces, without their first piece, right behind a first
// piece of the table taken. Such a run spoils nothing, one piece long or many, begun again where
// the repeat broke it off, or with no first piece before it; only a piece of another answer that
// comes alone (the one further piece of an answer whose first piece went unseen), and a run's
// piece of the table taken's last number and length that no piece of the run follows (the run's
// end, the two tables of one size), cannot be told from the table's own, and have the table
// fetched again needlessly. A fetch that brings the table back with the bytes it held shows that:
// it costs the table none of its tries, and no piece spoils that table again in the sequence, so
// it happens at most once a table whose fetches bring it back with no other answer's piece in it.
//
// Where the answers cannot be told apart, a piece of another answer is stored: it must carry
// exactly the number expected next and the length of the exchange's piece of that place (full, or,
// as the last piece, exactly the bytes the table still needs). It stays when the exchange's own
// piece of that number goes unseen: it never reaches the PC (lost on its way); it reaches it out of
// its order, only after the answer to the next command has begun or before the first piece of its
// own answer (an exchange or a line that does not keep the order); on LAN, it comes split over two
// reads (cut after its number, its first part is judged alone; cut inside its head behind a piece
// that runs to the end of the read, it is judged with that piece; the rest begins no reply: the
// piece the answer under way expects, cut so, crosses it); a piece other than the last comes while
// another table's answer is under way (above), or in a run: right behind a piece it follows by its
// number that no answer took (a late first piece of that table, the same data again), or followed
// by the next of such a run; the last piece comes between two pieces of one run, right behind a
// piece it follows and followed by the next; a fetch brought the table back with the same piece of
// another answer it held (judged no more, below); or it equals a piece the table taken last holds
// in place of that table's own (the same data again). The table then keeps the other answer's
// bytes, and a verified send's read-back passes. Otherwise, when that piece comes, the table is
// given up, or fetched again if it was taken. A read that ends inside a reply's head (behind whole
// replies, or alone), before the reply says which piece it is, leaves that reply unseen: it is
// judged as a reply that may hide the own piece (readEndsInsideAHead()).
//
// An answer sent again (a repeated request answered too) is the same data piece by piece, and
// the answer under way goes on from it, as long as the piece numbers have not wrapped (they
// count to 255). Against an exchange that breaks an answer off to answer the repeat, an answer
// of which more than 256 pieces came before the repeat's answer begins has wrapped: a piece of
// the repeat then carries the number expected next with bytes that belong 256 pieces earlier and
// is stored there, and the repeat's own piece of that place, when it comes with other bytes,
// crosses the two answers (with the same bytes, what was stored is right). Where that happens at
// every try, the sequence fails. Only table 4 (27,500 bytes, 467 pieces) is that long, and only
// a link that carries some 15,000 bytes in the 3 seconds to the repeat brings that many pieces
// first.

#include "link/TransferState.h"

#include "link/LinkGlobals.h"
#include "link/LinkLog.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace pbxlink {
namespace {

namespace clk = platform::clock;

quint8 at(const QByteArray& p, int i) { return static_cast<quint8>(p[i]); }

QString pieceText(int number) { return QStringLiteral("table piece ") + QString::number(number); }

}  // namespace

TransferState& transfer() {
  static TransferState state;
  return state;
}

void TransferState::newAnswer(DataRequest kind, qint32 code) {
  ReplyError = DataArrived = AnswersCrossed = false;
  ReceiveCount = TableSize = 0;
  begun_ = false;
  answer_.clear();
  asked_ = kind;
  askedCode_ = code;
  lastByteMs_ = clk::nowMs();
}

bool TransferState::askingSecretTable() const { return asked_ == DataRequest::Table && isSecretTable(askedCode_); }

void TransferState::newSequence() {
  Retries = 0;
  SpoiledTable = 0;
  fetchedAgain_ = 0;
  fetchTries_.clear();
  taken_.clear();
  takenOpen_ = false;
  takenBytes_.clear();
  spoiledBytes_.clear();
  confirmed_.clear();
  suspect_.clear();
  suspectWhy_.clear();
  strayNext_ = -1;
}

void TransferState::storeTableBytes(const QByteArray& packet, int from, int length) {
  const int carried = std::max(0, length - from);
  const int room = std::max(0, std::min(TableSize, kReceiveBufferSize) - ReceiveCount);
  const int stored = std::min(carried, room);
  for (int i = 0; i < stored; ++i) ReceiveBuffer[ReceiveCount + i] = packet[from + i];
  ReceiveCount += stored;
  BytesReceived += stored;
  lastByteMs_ = clk::nowMs();
  if (stored < carried)
    linelog::traceLine(QStringLiteral("!Error: ") + QString::number(carried - stored) +
                       QStringLiteral(" bytes beyond the table's size dropped."));
  if (ReceiveCount >= TableSize) {
    DataArrived = true;
    linelog::logLine(QStringLiteral("END GET CONFIG"));
  }
}

void TransferState::beginAnswer(const QByteArray& packet, int length, const QByteArray& piece) {
  ReplyConfig = true;
  TableCounter = at(packet, 5) + 256 * at(packet, 6);
  TableSize = at(packet, 7) + 256 * at(packet, 8);
  begun_ = true;
  pieceStored_ = true;
  nextPiece_ = static_cast<qint16>((at(packet, 4) + 1) & 0xFF);
  answer_.clear();
  answer_.code = TableCounter;
  answer_.add(piece);
  linelog::logLine(QStringLiteral("GET CONFIG , ") + QString::number(TableCounter) + QStringLiteral(" , size = ") +
                   QString::number(TableSize));
  ReceiveCount = 0;
  storeTableBytes(packet, 9, length);
}

void TransferState::continueAnswer(const QByteArray& packet, int length, const QByteArray& piece) {
  nextPiece_ = static_cast<qint16>((nextPiece_ + 1) & 0xFF);
  pieceStored_ = true;
  answer_.add(piece);
  storeTableBytes(packet, 5, length);
}

// The pieces of two answers cannot be told apart: nothing more of the answer is stored, and
// the waiting step asks for the table again.
void TransferState::cross(const QString& why) {
  linelog::logLine(QStringLiteral("!Error: two answers of table ") + QString::number(askedCode_) +
                   QStringLiteral(" crossed (") + why + QStringLiteral("), not stored."));
  AnswersCrossed = true;
  DataArrived = false;
  // A request still waiting for its answer's first piece is answered: its step asks again.
  if (asked_ == DataRequest::Table && !begun_) ReplyConfig = true;
}

void TransferState::spoil(const QString& how) {
  if (SpoiledTable == 0) SpoiledTable = taken_.code;
  linelog::logLine(QStringLiteral("!Error: ") + how + QStringLiteral(": table ") + QString::number(taken_.code) +
                   QStringLiteral(" taken may hold a piece of another answer."));
}

void TransferState::refuseAnswer() {
  settleSuspect(false);
  strayNext_ = -1;
  if (begun_ && !AnswersCrossed) cross(QStringLiteral("a first piece of more bytes than the buffer holds"));
}

bool TransferState::judgeOwnPiece(const QByteArray& piece, const QString& after, bool inRun) {
  if (answer_.holds(piece) || taken_.holds(piece)) return false;
  const QString again = pieceText(static_cast<quint8>(piece[1])) + QStringLiteral(" came again with other bytes") + after;
  // The table taken, before any answer to the latest request: its last piece whatever came before
  // it (another table's answer under way, a piece of another answer of any number), judged at once,
  // but where it follows, in a run, a piece no answer took: it is then the suspect, which the next
  // table piece settles (a run is told by the numbers that follow on); any other of its pieces
  // while no answer is under way (a piece of another number and length continues that answer),
  // where the piece can be its own, one that came alone: a piece in a run of another answer's
  // pieces spoils nothing, and the first of a run is only a suspect until the next table piece
  // shows whether it came alone (settleSuspect()).
  if (takenJudged()) {
    if (taken_.contradictsLast(piece)) {
      if (inRun) {
        suspect_ = piece;
        suspectWhy_ = again;
      } else {
        spoil(again);
      }
      return true;
    }
    if (!underWay() && !inRun && taken_.contradicts(piece)) {
      suspect_ = piece;
      suspectWhy_ = again;
      return true;
    }
  }
  if (whole() && answer_.contradicts(piece)) {
    cross(again);
    return true;
  }
  return false;
}

void TransferState::settleSuspect(bool followed) {
  if (suspect_.isEmpty()) return;
  if (followed)
    linelog::logLine(QStringLiteral("!Error: ") + pieceText(static_cast<quint8>(suspect_[1])) +
                     QStringLiteral(" of another answer, not stored."));
  else if (takenJudged())
    spoil(suspectWhy_);
  suspect_.clear();
  suspectWhy_.clear();
}

bool TransferState::followsRun(const QByteArray& packet) const {
  return static_cast<quint8>(packet[3]) == 0x8E && !underWay() && at(packet, 4) == strayNext_;
}

void TransferState::tablePiece(const QByteArray& packet, int length, bool mayHoldMore) {
  const bool inRun = !mayHoldMore && followsRun(packet);
  // The piece judged last came alone unless this one follows it in its run.
  settleSuspect(inRun);
  pieceStored_ = false;
  judgeTablePiece(packet, length, mayHoldMore, inRun);
  // What a piece no answer took leaves for the next: a run it may follow. A LAN reply that may
  // hold more than one reply leaves none.
  strayNext_ = pieceStored_ || mayHoldMore ? -1 : (at(packet, 4) + 1) & 0xFF;
}

void TransferState::judgeTablePiece(const QByteArray& packet, int length, bool mayHoldMore, bool inRun) {
  const bool first = at(packet, 3) == 0x82;
  const int number = at(packet, 4);
  const QByteArray piece = packet.mid(3, length - 3);
  const QByteArrayView reply = QByteArrayView(packet).first(length);
  auto same = [&](const QString& what) {
    linelog::traceLine(pieceText(number) + QStringLiteral(" again") + what + QStringLiteral(", the same data."));
  };
  // The answer to the latest request begins: the exchange's own pieces of the table taken came
  // before it. A first piece of another table changes nothing of what is held of that table.
  if (firstPieceAsked(packet)) takenOpen_ = false;

  if (mayHoldMore) {
    // More than one reply in one LAN arrival, where the first ends cannot be told: the answer
    // awaited may be hidden in it (and the table taken's own last piece: mayHideAReply()).
    if (underWay() || (awaiting() && asked_ == DataRequest::Table)) {
      cross(QStringLiteral("more than one reply in one arrival"));
      takenOpen_ = false;  // the answer to the latest request may have begun in it
    } else if (AnswersCrossed) {
      return;  // mayHideAReply() gave the whole answer up: its own last piece may be in this reply
    } else if ((whole() && answer_.lastAgainIn(reply, pieceHints())) || taken_.lastAgainIn(reply, pieceHints())) {
      same(QStringLiteral(" with another reply"));
    } else {
      linelog::logLine(QStringLiteral("!Error: ") + pieceText(number) +
                       QStringLiteral(" of another answer with another reply, not stored."));
    }
    return;
  }

  // Judged first as the exchange's own piece of the table completed last (while an answer is
  // under way or awaited, that can only be the table taken).
  if (judgeOwnPiece(piece, QString(), inRun)) return;
  if (underWay()) {
    if (!first && number == nextPiece_ && length == expectedLength()) {
      continueAnswer(packet, length, piece);
    } else if (answer_.holds(piece) || (!first && taken_.holds(piece))) {
      same(QString());
    } else {
      cross(first ? QStringLiteral("a first piece inside an answer")
                  : pieceText(number) + QStringLiteral(" does not continue it"));
    }
    return;
  }
  if (first && awaiting() && asked_ == DataRequest::Table) {
    // The first piece of the table asked for begins its answer, even where it equals the one
    // of the table taken last (that table fetched again). A first piece of another table does
    // too (the step asks again), unless it is the table taken last again.
    const qint32 table = at(packet, 5) + 256 * at(packet, 6);
    if (table == askedCode_ || !taken_.holds(piece)) {
      beginAnswer(packet, length, piece);
      return;
    }
  }
  if (AnswersCrossed) {
    linelog::traceLine(QStringLiteral("!Error: ") + pieceText(number) + QStringLiteral(" of crossed answers, not stored."));
  } else if (answer_.holds(piece) || taken_.holds(piece)) {
    same(QString());
  } else {
    linelog::logLine(QStringLiteral("!Error: ") + pieceText(number) + QStringLiteral(" of another answer, not stored."));
  }
}

void TransferState::pieceAfterDataReply(const QByteArray& packet, int length) {
  const bool inRun = followsRun(packet);
  settleSuspect(inRun);
  judgeOwnPiece(packet.mid(3, length - 3), QStringLiteral(" after a data reply"), inRun);
  strayNext_ = (at(packet, 4) + 1) & 0xFF;
}

void TransferState::mayHideAReply(const QByteArray& packet, int length) {
  settleSuspect(false);
  const QByteArrayView reply = QByteArrayView(packet).first(length);
  const PieceHints hints = pieceHints();
  // The table taken, unless the answer to the latest request begins with this reply (the table
  // taken's own pieces came before it).
  if (takenMayBeSpoiled() && !(length >= 9 && firstPieceAsked(packet)) && !taken_.lastAgainIn(reply, hints))
    spoil(QStringLiteral("more than one reply in one arrival, not all of them seen"));
  if (wholeMayBeSpoiled() && !answer_.lastAgainIn(reply, hints))
    cross(QStringLiteral("more than one reply in one arrival, the last piece not seen"));
}

void TransferState::readEndsInsideAHead() {
  settleSuspect(false);
  const QString cut = QStringLiteral("a read ended inside a reply's head");
  if (takenMayBeSpoiled()) spoil(cut + QStringLiteral(", the reply not seen"));
  if (wholeMayBeSpoiled()) cross(cut + QStringLiteral(", the last piece not seen"));
  // The reply cut may be the piece the answer under way expects, or the first piece awaited.
  if (underWay() || (awaiting() && asked_ == DataRequest::Table)) {
    cross(cut);
    takenOpen_ = false;  // the answer to the latest request may have begun with it
  }
}

PieceHints TransferState::pieceHints() const {
  PieceHints h;
  if (underWay()) {
    h.expected = {nextPiece_, expectedLength()};
    h.left = TableSize - ReceiveCount;
  }
  // The exchange's own last piece is as long as the one that completed the table.
  auto lastOf = [](const AnswerPieces& a) { return PieceHints::Numbered{at(a.last, 1), static_cast<int>(3 + a.last.size())}; };
  if (whole() && answer_.count > 1) h.lastOfAnswer = lastOf(answer_);
  if (takenOpen_ && taken_.count > 1) h.lastOfTaken = lastOf(taken_);
  h.answer = &answer_;
  h.taken = &taken_;
  return h;
}

qsizetype AnswerPieces::heldPrefix(QByteArrayView bytes) const {
  constexpr qsizetype kFullPiece = kLongestReply - 3;  // from the reply code on
  return bytes.size() >= kFullPiece && holds(bytes.first(kFullPiece)) ? kFullPiece : 0;
}

bool AnswerPieces::lastAgainIn(QByteArrayView reply, const PieceHints& hints) const {
  const qsizetype end = 3 + last.size();
  return count > 0 && reply.size() >= end && reply.sliced(3).startsWith(last) && endsALastPiece(reply.sliced(end), hints);
}

void TransferState::miniBarRecord(const QByteArray& packet) {
  const QByteArray record = packet.mid(3, 26);  // code, number and item
  const qint32 number = at(packet, 5) + 256 * at(packet, 6);
  const bool asked = asked_ == DataRequest::MiniBar;
  if (taken_.holds(record) && !(asked && askedCode_ == number)) {
    linelog::traceLine(QStringLiteral("Mini-bar record ") + QString::number(number) + QStringLiteral(" again, the same data."));
    return;
  }
  if (!asked) {
    linelog::traceLine(QStringLiteral("!Error: mini-bar record ") + QString::number(number) +
                       QStringLiteral(" while none is asked for, not taken."));
    return;
  }
  if (DataArrived && answer_.count > 0 && answer_.code == askedCode_) {
    // The record asked for is in and not yet taken: the same again changes nothing, and a record
    // behind it (the exchange's next, a late one) does not take its place.
    if (answer_.holds(record)) {
      if (TraceOn) linelog::traceLine(QStringLiteral("Mini-bar record ") + QString::number(number) + QStringLiteral(" again, the same data."));
      return;
    }
    if (number != askedCode_) {
      linelog::traceLine(QStringLiteral("!Error: mini-bar record ") + QString::number(number) + QStringLiteral(" while record ") +
                         QString::number(askedCode_) + QStringLiteral(" is held, not taken."));
      return;
    }
  }
  ReplyMiniBar = true;
  DataArrived = true;
  TableCounter = number;
  QByteArray name;
  for (int i = 7; i <= 26; ++i)
    if (packet[i] != 0) name.append(packet[i]);
  MiniBarName = platform::fromCp874(name);
  MiniBarValue = at(packet, 27) + 256 * at(packet, 28);
  MiniBarItem = packet.mid(7, 22);
  answer_.clear();
  answer_.code = number;
  answer_.add(record);
}

Verdict TransferState::decide(qint32 length, qint64 stallMs) {
  // A piece judged last that nothing followed came alone (the step checks after the exchange's
  // answer to a later packet, or once the answer to the latest request began).
  settleSuspect(false);
  Verdict v;
  v.table = askedCode_;
  if (SpoiledTable != 0) {
    v.next = Next::FetchAgain;
    v.table = SpoiledTable;
    v.reason = QStringLiteral("table %1 holds a piece of another answer").arg(SpoiledTable);
    // Its fetches count toward its own tries, not toward those of the table asked after it.
    fetchedAgain_ = SpoiledTable;
    Retries = fetchTries_.value(SpoiledTable);
    spoiledBytes_ = taken_.code == SpoiledTable ? takenBytes_ : QByteArray();
    SpoiledTable = 0;
    taken_.clear();
    takenOpen_ = false;
  } else if (asked_ == DataRequest::None) {
    return v;  // nothing is awaited: only a table taken can still be spoiled
  } else if (AnswersCrossed) {
    v.next = Next::AskAgain;
    v.reason = QStringLiteral("table %1 answered twice").arg(askedCode_);
  } else if (DataArrived) {
    const bool right = asked_ == DataRequest::MiniBar
                           ? TableCounter == askedCode_ && MiniBarItem.size() == 22
                           : TableCounter == askedCode_ && ReceiveCount == TableSize && (length < 0 || TableSize == length);
    if (right) {
      v.next = Next::Take;
      DataArrived = ReplyError = false;
      taken_ = answer_;  // of the table or record asked for, as checked above
      takenOpen_ = true;
      takenBytes_ = asked_ == DataRequest::Table ? receivedTable() : QByteArray();
      answer_.clear();
      begun_ = false;
      asked_ = DataRequest::None;
      // A table fetched again keeps its tries for its next fetch; the next request has its own.
      if (fetchedAgain_ == askedCode_) {
        if (!spoiledBytes_.isEmpty() && takenBytes_ == spoiledBytes_) {
          // It came again with the bytes it held: the piece that spoiled it was another answer's.
          // The fetch costs none of its tries, and nothing spoils it again in this sequence.
          --Retries;
          confirmed_.insert(askedCode_);
          linelog::logLine(QStringLiteral("Table %1 came again with the bytes it held.").arg(askedCode_));
        }
        fetchTries_[askedCode_] = Retries;
        spoiledBytes_.clear();
      }
      Retries = 0;
      fetchedAgain_ = 0;
      return v;
    }
    v.next = Next::AskAgain;
    v.reason = asked_ == DataRequest::MiniBar
                   ? QStringLiteral("mini-bar record %1 expected, the reply carries record %2").arg(askedCode_).arg(TableCounter)
                   : QStringLiteral("table %1 of %2 bytes expected, the reply carries table %3 of %4 bytes")
                         .arg(askedCode_)
                         .arg(length)
                         .arg(TableCounter)
                         .arg(ReceiveCount);
  } else if (ReplyError) {
    v.next = Next::AskAgain;
  } else if (stallMs > 0 && clk::nowMs() - lastByteMs_ >= stallMs) {
    v.next = Next::AskAgain;
    v.reason = QStringLiteral("table %1 stalled").arg(askedCode_);
  } else {
    return v;
  }
  // The answer is given up: what still comes of it is another answer's, until the step asks
  // again.
  DataArrived = AnswersCrossed = ReplyError = false;
  begun_ = false;
  answer_.clear();
  asked_ = DataRequest::None;
  if (++Retries > kMaxAskedAgain) v.next = Next::Fail;
  return v;
}

}  // namespace pbxlink
