#pragma once
// The answers the exchange still owes on the open link, and which packet each answer that comes
// is for.
//
// The exchange answers every packet it takes once, in the order the packets came: an OK or an
// error reply to a command's piece or to a command, a sequence answer to an enquiry, data (a
// table's first piece, a mini-bar record, the version) or an error reply to a request for data.
// An OK or an error carries nothing that says which packet it answers, so they are matched by
// count: the ledger keeps every packet that is still owed an answer, oldest first, and gives
// each answer that comes to the oldest packet owed one of its kind. No entry is given up by a
// clock. An entry leaves the ledger when its answer comes, when the exchange says it never took
// the packet (an enquiry's answer shows the piece was not received), or when the answer to a
// later version request comes: the exchange answers that request only after every packet sent
// before it, so what has not come by then is lost (a request for data excepted, below).
//
// Matching:
// - an OK goes to the oldest command packet owed an OK or an error; a request for data or for the
//   version is passed over (it is answered with data), an enquiry too (its answer is a sequence
//   number);
// - an error reply goes to the oldest command packet or request still owed;
// - an OK or an error that meets a recount still awaited (a version request sent only to bring the
//   count back) before any packet it can answer answers a packet sent before the recount whose
//   entry is gone (a repeat, or an answer whose packet's entry took another's): dropped;
// - a sequence answer goes to the oldest enquiry; a table's first piece to the oldest request for
//   that table (for any table where none asked for it), a mini-bar record to the oldest request
//   for that record in the same way: the exchange answers requests for data in turn, so the
//   requests of its kind sent before it and still owed were lost on their way (an OK may still
//   overtake a slow answer of data, so nothing else leaves);
// - a version answer goes to the oldest version request or recount, and only to one: every entry
//   older than it goes (come or lost), but a request for data (a slow answer of data may come
//   behind later answers). Where an OK or an error was still owed before it, the count stays
//   uncertain: those answers were lost, or this version answer came again ahead of them (a
//   repeat), and then they are still on their way; a recount asks once more;
// - the tries of a version request still owed when their command has ended take only a version
//   answer, and leave once an OK or an error is taken for a packet sent after them (it would
//   have come after their answer): a lost version answer never holds back a later version
//   request's answer beyond that;
// - an error that nothing is owed, right behind a table's pieces with no packet sent since its
//   request, ends that answer (the exchange breaks an answer off so).
//
// Two marks say the count may be off, each until a version answer settles it:
// - shifted (mayHaveShifted()): a command was judged with the OK or error owed to one of its pieces
//   or tries still missing (after its bounded wait: an answer that came in it shifts nothing), or
//   a version answer came with such answers still owed before it. A lost answer leaves an entry
//   that takes the answer of a later packet, and an answer that comes very late would be taken for
//   a later packet. The command layer awaits a recount before the next command's first packet
//   (CommandLayer.cpp); only the answer to a version request sent after the mark, with nothing of
//   those kinds still owed before it, settles it;
// - in doubt (inDoubt()): an answer came late (after its try's wait, within its command's bounded
//   wait), a command was judged with an enquiry's answer missing (a lost one costs a later
//   enquiry its wait: its entry takes that enquiry's answer, and the next enquiry's tells the
//   same), an error reply came, an answer came that nothing was owed (an OK, an error, a sequence
//   answer or a version answer), or the exchange enquired whether its last frame came (it may send
//   it again). Every answer is where it belongs, but a repeat may have taken one's place unseen,
//   or be on its way. The next command sends a recount ahead of its first packet without awaiting
//   it: the answers that come before that recount's answer are dropped. Where its answer is lost,
//   the command's next try gives it up (recountLost()). Any version answer that comes after an
//   answer nothing was owed, or after the exchange's enquiry, settles them (what they answer was
//   sent before its request); the others are settled by the answer to a version request sent
//   after them.
// A request for data whose try is still owed when the data came marks nothing: its answer is
// data, which no command takes, or an error, which completes no command.
//
// What one fault costs, and what nothing marks (an OK carries nothing that names its packet):
// - an answer lost costs a try of the command it belongs to, or of the one in flight (the recount
//   included); it never completes a command, and never fails a later command the exchange takes;
// - an answer repeated is taken for the oldest packet owed one of its kind, unless a recount
//   stands before it. Where that packet belongs to a command in flight, the repeat can stand for
//   its answer: a refused command can be reported done by it (one), and the answer that command's
//   packet was really given is then taken for the next packet owed one, so each later command
//   takes the answer of the one before until an answer nothing owes, an error reply or a missing
//   answer marks the count. The first of those commands the exchange refuses is the one reported
//   done: a refused command's own error reply ends the run. So one repeat passes at most one
//   refused command.
//
// One instance for the program (one link is open at a time); DataLink::ResetLink, called
// whenever a link is opened, starts it afresh.

#include <QtGlobal>
#include <algorithm>
#include <deque>
#include <unordered_map>

namespace pbxlink {

// What a packet the PC sent is owed.
enum class Owes : quint8 {
  OkOrError,  // a command or a piece of one
  Sequence,   // an enquiry
  Version,    // a version request (the version or an error)
  Recount,    // a version request sent only to bring the count back
  Table,      // a request for a table (its first piece or an error)
  MiniBar,    // a request for a mini-bar record (the record or an error)
};

// What came for a packet.
enum class Got : quint8 { Nothing, Ok, Error, Data };

class AnswerLedger {
 public:
  using Ticket = quint64;

  void reset() { *this = AnswerLedger(); }

  // A command begins: the OKs its packets take are counted from here (okOfCommand()), and the
  // answers recorded for the packets of earlier commands are forgotten.
  void beginCommand();
  // The command has been judged: an OK, an error or a sequence answer still owed to one of its
  // packets makes the count uncertain; its version requests still owed take only a version
  // answer from now on.
  void endCommand();
  // A packet goes out that owes an answer; its ticket, to ask what came for it. `code`: the
  // table or mini-bar record a request for data asks for.
  Ticket owe(Owes what, qint32 code = -1);

  Got got(Ticket ticket) const;
  // The sequence number the answer to enquiry `ticket` carried; -1 when none came.
  int sequenceOf(Ticket ticket) const;
  bool owed(Ticket ticket) const;
  // OKs taken by the packets of the command under way.
  int okOfCommand() const { return okOfCommand_; }
  // Packets the exchange says it never took (an enquiry's answer): no answer will come for them.
  void notTaken(Ticket ticket);
  // The exchange asked whether its last frame came: it may send that frame again.
  void mayRepeat() { unsettled_ = true; }
  // The count may have shifted, and no version answer has settled it yet: a recount is awaited.
  bool mayHaveShifted() const { return shiftAt_ != 0 && shiftAt_ >= counted_; }
  // The count holds, but a repeat may have taken an answer's place or be on its way, and no
  // version answer has settled it yet: a recount goes ahead of the next command unawaited.
  bool inDoubt() const { return unsettled_ || (doubtAt_ != 0 && doubtAt_ >= counted_); }
  // The wait for the answer to `ticket` ended while it was still owed: it came late, if at all.
  void waitEnded(Ticket ticket) {
    if (owed(ticket)) doubtFrom(ticket);
  }
  // The recount sent ahead of the command under way, unawaited, got no answer by the time the
  // command tries again: its answer was lost. It takes only a version answer from now on.
  void recountLost();

  // Answers from the exchange.
  void ok() { okOrError(true); }
  // Returns whether the error answered the latest request for data (a try of it, or its answer
  // broken off): only then is that request refused.
  bool error() { return okOrError(false); }
  void sequence(int value);
  void version();
  // A table's first piece or a mini-bar record, naming its table or record.
  void tableFirstPiece(qint32 code) { data(Owes::Table, code); }
  void miniBarRecord(qint32 number) { data(Owes::MiniBar, number); }

  // OK and error replies that came on this link.
  int answers() const { return answersCount_; }
  // Entries still owed an answer (tests, trace).
  int owedCount() const { return static_cast<int>(owed_.size()); }

 private:
  struct Entry {
    Ticket ticket = 0;
    Owes what = Owes::OkOrError;
    quint64 command = 0;
    qint32 code = -1;    // the table or record a request for data asks for
    bool ended = false;  // a version request whose command has ended
  };
  struct Answer {
    Got got = Got::Nothing;
    int sequence = -1;
  };
  bool okOrError(bool ok);
  void data(Owes what, qint32 code);
  void record(const Entry& e, Answer a);
  void shiftFrom(Ticket ticket) { shiftAt_ = std::max(shiftAt_, ticket); }
  void doubtFrom(Ticket ticket) { doubtAt_ = std::max(doubtAt_, ticket); }
  static bool versionRequest(const Entry& e) { return e.what == Owes::Version || e.what == Owes::Recount; }

  std::deque<Entry> owed_;                      // oldest first
  std::unordered_map<Ticket, Answer> answers_;  // what came for the current command's packets
  Ticket last_ = 0;                             // the newest ticket
  Ticket counted_ = 0;                          // the newest version request answered with a count it vouches for
  Ticket shiftAt_ = 0;                          // the newest ticket when the count may have shifted
  Ticket doubtAt_ = 0;                          // the newest ticket when a repeat may have come
  // An answer came that nothing was owed, or the exchange enquired about its last frame: what
  // such an answer answers (or repeats) was sent before any version request whose answer comes
  // after it, so that answer settles it.
  bool unsettled_ = false;
  Ticket lastData_ = 0;                         // the newest table request answered with data
  quint64 command_ = 0;
  quint64 dataCommand_ = 0;                     // the latest command that asked for data
  int okOfCommand_ = 0;
  int answersCount_ = 0;
};

AnswerLedger& answerLedger();

}  // namespace pbxlink
