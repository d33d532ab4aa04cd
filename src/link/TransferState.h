#pragma once
// The state a transfer's replies fill: reply flags, the receive buffer and its counters, the
// exchange's sequence number and version, and the statistics. One copy for the whole program
// (one transfer runs at a time); `transfer()` reaches it, `reset()` puts it back to its start.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <algorithm>

#include "link/ReplyFraming.h"

namespace pbxlink {

// Bytes ReceiveBuffer holds (indexes 0 to 50,000).
inline constexpr int kReceiveBufferSize = 50001;
// Requests asked again before a sequence fails: of the table (or record) asked since it was
// asked first, and of a table fetched again, its fetches in the whole sequence (but one that
// brought it back with the bytes it held).
inline constexpr int kMaxAskedAgain = 3;

// What a request for data asks for.
enum class DataRequest { None, Table, MiniBar };

// What the step waiting for an answer does next.
enum class Next {
  Wait,        // nothing to act on yet
  Take,        // the answer is whole and right: take it
  AskAgain,    // probe the link and ask for `table` again
  FetchAgain,  // the table taken as `table` holds another answer's piece: probe, fetch it again
  Fail,        // asked again too often: the sequence fails
};

struct Verdict {
  Next next = Next::Wait;
  qint32 table = 0;  // the table (or mini-bar record) to take or to ask for
  QString reason;    // why it is asked for again, for the log; empty for an error reply
};

// The pieces of one answer as they came, from the reply code on (code, number, bytes).
struct AnswerPieces {
  qint32 code = 0;  // the table (or mini-bar record) they carry
  QSet<QByteArray> pieces;
  // The number and length of each further piece held (placeOf()): where in the table a piece of
  // that number and length stands, whatever its bytes. No more than the pieces held.
  QSet<int> places;
  QByteArray last;  // the piece that came last: of a whole table, the one that completed it
  int count = 0;
  void clear() { *this = AnswerPieces(); }
  void add(const QByteArray& piece) {
    pieces.insert(piece);
    if (isFurther(piece)) places.insert(placeOf(piece));
    last = piece;
    ++count;
  }
  bool holds(QByteArrayView piece) const {
    return pieces.contains(QByteArray::fromRawData(piece.data(), piece.size()));
  }
  // The length of a full packet's piece held that `bytes` begins with; 0 where none.
  qsizetype heldPrefix(QByteArrayView bytes) const;
  // Whether `reply` (a reply that ran to the end of a LAN arrival, from its first byte) is the
  // last piece again, followed by what ends it (endsALastPiece, the test the framing cuts that
  // piece by): that piece is there to be seen, not hidden behind other bytes. A longer piece that
  // merely begins with its bytes, followed by no reply that runs to the end, is not.
  bool lastAgainIn(QByteArrayView reply, const PieceHints& hints) const;
  // The piece's code and number are those of the last one (`piece` may run on past it).
  bool numberOfLast(QByteArrayView piece) const {
    return count > 1 && piece.size() > 1 && last.size() > 1 && piece[0] == last[0] && piece[1] == last[1];
  }
  // A further piece of the last one's number and length, with other bytes: of two pieces
  // that can each complete the table, one came from another answer.
  bool contradictsLast(const QByteArray& piece) const {
    return numberOfLast(piece) && piece.size() == last.size() && piece != last;
  }
  // A further piece of the number and length of any further piece held (the one that completed
  // the table or one before it), with none of their bytes: of two pieces that can each stand at
  // that place in the table, one came from another answer.
  bool contradicts(const QByteArray& piece) const {
    return count > 1 && isFurther(piece) && places.contains(placeOf(piece)) && !holds(piece);
  }

 private:
  static bool isFurther(const QByteArray& piece) { return piece.size() > 1 && static_cast<quint8>(piece[0]) == 0x8E; }
  static int placeOf(const QByteArray& piece) {
    return static_cast<quint8>(piece[1]) << 16 | static_cast<int>(std::min<qsizetype>(piece.size(), 0xFFFF));
  }
};

struct TransferState {
  // Reply flags, set by the reply parser, cleared by the waiting code.
  bool ReplyOK = false;
  bool ReplyConfig = false;
  bool ReplySeq = false;
  bool ReplyMiniBar = false;
  bool ReplyVersion = false;
  // An error reply refused the latest request for data (the answer ledger took it for one of its
  // tries, or it broke that request's answer off); an error reply to any other packet leaves it.
  bool ReplyError = false;
  bool DataArrived = false;

  qint16 ReceivedSeq = 0;
  qint16 ConfigVersion = 0;
  qint32 TableCounter = 0;
  // The table the latest first piece named, stored or not, or a level-password table a first
  // piece the trace found named where the parse never judged it: the further pieces after it may
  // be of its answer (the trace masks them where it is a level-password table).
  qint32 LatestFirstTable = 0;
  qint32 TableSize = 0;
  qint32 ReceiveCount = 0;
  QByteArray ReceiveBuffer = QByteArray(kReceiveBufferSize, '\0');
  qint16 DataReplyKind = 0;
  // Two table answers came in crossing each other (a first piece while another answer was
  // still incomplete, a further piece that does not continue the answer under way): their
  // pieces cannot be told apart, so neither is stored. Cleared by newAnswer(); decide() asks
  // for the table again.
  bool AnswersCrossed = false;
  // The table taken last that a piece of another answer has completed or stands in: the
  // exchange's own piece of that place came afterwards, alone, with other bytes. 0: none.
  // decide() fetches it again.
  qint32 SpoiledTable = 0;
  // Requests of the table (or record) asked for that were asked again: since it was asked
  // first, or for a table fetched again, since the sequence began (a fetch that brought the
  // table back with the bytes it held not counted). The fourth ends the sequence.
  int Retries = 0;
  QString MiniBarName;
  qint32 MiniBarValue = 0;
  // The 20 name bytes and the 2 price bytes of the last mini-bar reply, as they came;
  // TableCounter holds its record number.
  QByteArray MiniBarItem;

  // Statistics; ResetLink zeroes them at the start of every transfer.
  qint16 ErrorCount = 0;
  qint16 EnquiryCount = 0;
  qint16 PacketCount = 0;
  qint32 BytesSent = 0;
  qint32 BytesReceived = 0;
  qint32 TransferTime = 0;

  // Command layer: sequence byte of the piece under way and the start of the current wait.
  quint8 TxSeq = 0;
  qint64 WaitStart = 0;

  void reset() { *this = TransferState(); }
  // A request for data (a table, a mini-bar record) starts a new answer to that request:
  // nothing of an answer asked for before counts for it, neither its flags nor its bytes, size
  // or pieces. The command layer calls this before every try of such a request, and nothing
  // else resets these fields by hand. DataReplyKind stays, so a late piece of an abandoned
  // answer is still answered (it is not stored: no answer is under way until the new one's
  // first piece comes). What was taken last stays: a piece of it again is the same data
  // (its first piece only while the new answer has not begun).
  void newAnswer(DataRequest kind, qint32 code);
  // The start of a sequence of requests (a get-all, a verified send, a mini-bar get): nothing
  // is taken yet and no request has been asked again.
  void newSequence();
  // The start of a transfer: no reply flag stands, and nothing of an answer to a request of an
  // earlier transfer counts.
  void newTransfer() {
    ReplyOK = ReplyConfig = ReplySeq = ReplyMiniBar = ReplyVersion = false;
    newAnswer(DataRequest::None, 0);
    newSequence();
  }

  // A table piece (reply 0x82 or 0x8E) of `length` bytes from the exchange: stored when it
  // begins or continues the answer to the latest request, and otherwise judged against what
  // is held (see TransferState.cpp), knowing whether it follows the piece before it in a run of
  // pieces no answer took. `mayHoldMore`: a LAN arrival's reply that could not be told apart
  // from other replies behind it. Sets ReplyConfig, DataArrived, AnswersCrossed and
  // SpoiledTable; the caller answers it.
  void tablePiece(const QByteArray& packet, int length, bool mayHoldMore);
  // A further piece that comes after a data reply (0x84): it is neither stored nor answered, but
  // it is judged as the exchange's own piece of the table completed last (below).
  void pieceAfterDataReply(const QByteArray& packet, int length);
  // A reply of a LAN arrival that may hide another behind it (ReplyFraming.h): the exchange's own
  // last piece of the table completed last may be among them, unseen. Unless the reply is that
  // piece again followed by what ends it (AnswerPieces::lastAgainIn), that table is asked for
  // again (not yet taken) or fetched again (taken).
  void mayHideAReply(const QByteArray& packet, int length);
  // A LAN read that ends inside a reply's head, before it says which piece it is
  // (pieceHeadCutShort): that reply goes unseen. It may be the exchange's own last piece of the
  // table completed last, which is asked for again (not yet taken) or fetched again (taken), and
  // the piece the answer under way expects or the first piece awaited, which is asked for again,
  // as where a reply may hide another.
  void readEndsInsideAHead();
  // What the framing of a LAN arrival may take as the length of a further piece (ReplyFraming.h):
  // the piece the answer under way expects next, the pieces held, and the last piece of the
  // answer to the latest request once whole or of the table taken while no answer to the latest
  // request has begun.
  PieceHints pieceHints() const;
  // A table's first piece announcing more than the receive buffer holds: nothing of it is
  // stored or taken. An answer under way, or whole and not yet taken, that it comes inside is
  // given up (asked again); what is held of the table taken stays.
  void refuseAnswer();
  // A mini-bar record (reply 0x88, at least 29 bytes): taken only while a mini-bar record is
  // asked for. The record taken last coming again is the same data: it changes nothing.
  void miniBarRecord(const QByteArray& packet);

  // What the step waiting for the answer to its latest request does next, decided for every
  // step in the same way, in this order: a table taken that another answer's piece completed
  // is fetched again; crossed answers, a reply of another table or record or of another size
  // than `length` (-1: any size), an error reply and no new byte for `stallMs` (0: no limit)
  // are asked for again; a whole answer is taken. Asking again counts a retry of the table
  // asked, fetching again one of the table fetched; the fourth of either fails. Taking clears
  // the flags and keeps the answer as the one taken last. A table fetched again that comes back
  // with the bytes it held gives that fetch's try back. A suspect piece still unsettled came
  // alone: it is judged first.
  Verdict decide(qint32 length, qint64 stallMs);
  // The table completed last, whose own pieces the exchange may still send: the answer to the
  // latest request once whole and not yet taken, and the table taken while no answer to the
  // latest request has begun. Where it came in more than one piece, another answer's pieces may
  // stand in it, and its own piece of that place would show that; every path that may see such a
  // piece (a reply of its own, one after a data reply, one that may hide it) judges it against
  // that table in the same way (judgeOwnPiece()).
  //
  // True when the table taken last is such a table: it came in more than one piece, no answer
  // has begun since, and no fetch brought it back with the bytes it held (judged no more). A step
  // that ends the sequence checks once more before it sets normal mode.
  bool takenMayBeSpoiled() const { return takenJudged() && taken_.count > 1 && SpoiledTable == 0; }
  // A level-password table is asked for (its answer awaited or under way).
  bool askingSecretTable() const;

  void resetCounters() {
    ErrorCount = EnquiryCount = PacketCount = 0;
    BytesSent = BytesReceived = TransferTime = 0;
  }
  // The table bytes received so far (ReceiveCount of them).
  QByteArray receivedTable() const { return ReceiveBuffer.left(ReceiveCount); }

 private:
  void storeTableBytes(const QByteArray& packet, int from, int length);
  void beginAnswer(const QByteArray& packet, int length, const QByteArray& piece);
  void continueAnswer(const QByteArray& packet, int length, const QByteArray& piece);
  void cross(const QString& why);
  void spoil(const QString& how);
  // The answer to the latest request is whole, not yet taken, and came in more than one piece.
  bool wholeMayBeSpoiled() const { return whole() && answer_.count > 1; }
  // `piece` (from the reply code on) judged as the exchange's own piece of the table completed
  // last: its own bytes again (any piece held) change nothing; other bytes under the number and
  // length of a further piece held of that table show that one of the two came from another
  // answer, and the table is asked for again (whole, not yet taken: the answers crossed) or
  // fetched again (taken, until the answer to the latest request begins; under the number and
  // length of the piece that completed it whatever came before, at once, or as the suspect where
  // the piece is `inRun`, which the next table piece or the step settles; under any other only
  // while no other table's answer is under way and where the piece comes alone: a piece `inRun`
  // spoils nothing, and any other is kept as the suspect). A table taken that a fetch brought back
  // with the bytes it held is judged no more. Returns whether it did (a suspect kept included);
  // `after` ends the log line.
  bool judgeOwnPiece(const QByteArray& piece, const QString& after, bool inRun);
  // The suspect, if any, judged by the reply after it: `followed` (it follows the suspect in its
  // run) drops it as another answer's piece; anything else shows it came alone (or ended its run
  // at the table taken's last place), and spoils the table taken.
  void settleSuspect(bool followed);
  // A further piece that follows, by its number, the table piece before it, where no answer took
  // either of them and none is under way: the two are of one run.
  bool followsRun(const QByteArray& packet) const;
  // The body of tablePiece(); sets pieceStored_ when the piece begins or continues the answer.
  void judgeTablePiece(const QByteArray& packet, int length, bool mayHoldMore, bool inRun);
  // The table taken may still be found spoiled: no answer to the latest request has begun since
  // it was taken, and it did not come twice with the same bytes.
  bool takenJudged() const { return takenOpen_ && !confirmed_.contains(taken_.code); }
  // A first piece (at least 9 bytes) of the table the latest request asks for.
  bool firstPieceAsked(const QByteArray& packet) const {
    return static_cast<quint8>(packet[3]) == 0x82 && asked_ == DataRequest::Table &&
           static_cast<quint8>(packet[5]) + 256 * static_cast<quint8>(packet[6]) == askedCode_;
  }
  bool awaiting() const { return asked_ != DataRequest::None && !begun_ && !AnswersCrossed; }
  bool underWay() const { return begun_ && !AnswersCrossed && ReceiveCount < TableSize; }
  // The length of the piece the answer under way expects next, from its first byte: the exchange
  // sends every piece of a table full (64 bytes) but the last, which carries the bytes the table
  // still needs.
  int expectedLength() const { return 5 + std::min(kLongestReply - 5, TableSize - ReceiveCount); }
  bool whole() const { return begun_ && !AnswersCrossed && ReceiveCount >= TableSize; }

  DataRequest asked_ = DataRequest::None;  // what the latest request asked for
  qint32 askedCode_ = 0;                   // its table or record number
  bool begun_ = false;                     // the answer to it has begun
  qint16 nextPiece_ = 0;                   // the exchange's number of its next piece
  AnswerPieces answer_;                    // its pieces, as they came
  AnswerPieces taken_;                     // the table or record taken last
  bool takenOpen_ = false;                 // no later answer has begun since it was taken
  qint32 fetchedAgain_ = 0;                // the table decide() fetches again, until it is taken
  QHash<qint32, int> fetchTries_;          // the tries of each table fetched again, by table
  qint64 lastByteMs_ = 0;                  // when the answer last grew (or was asked for)
  QByteArray takenBytes_;                  // the bytes of the table taken last
  QByteArray spoiledBytes_;                // those of the table fetched again, as it was found spoiled
  QSet<qint32> confirmed_;                 // tables a fetch brought back with the bytes they held
  // A further piece (from the reply code on) that shows the table taken spoiled where no piece of
  // its run follows it, and the log text for it; empty: none. Settled by the next reply
  // (settleSuspect()).
  QByteArray suspect_;
  QString suspectWhy_;
  // The number a further piece carries to follow, in one run, the table piece that came last,
  // where no answer took that piece and none is under way; -1 where an answer took it (or none
  // came since the sequence began).
  int strayNext_ = -1;
  bool pieceStored_ = false;               // the piece being judged began or continued the answer
};

TransferState& transfer();

// Level-password tables: their bytes never reach a log line.
inline bool isSecretTable(qint32 code) { return code >= 29 && code <= 31; }

}  // namespace pbxlink
