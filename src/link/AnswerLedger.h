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
// before it, so what has not come by then is lost.
//
// Matching:
// - an OK goes to the oldest command packet owed an OK or an error; a request for data or for the
//   version is passed over (it is answered with data), an enquiry too (its answer is a sequence
//   number);
// - an error reply goes to the oldest command packet or request still owed;
// - an OK that meets an unanswered recount (a version request sent only to bring the count back)
//   before any packet it can answer is an answer to a packet sent before the recount whose entry
//   is gone (a repeat): dropped, whatever packets the recount has behind it; an error there is
//   taken for the recount refused (and the count may still be off: recounted again);
// - a sequence answer goes to the oldest enquiry, a table's first piece to the oldest request for
//   a table, a mini-bar record to the oldest request for one, a version answer to the oldest
//   version request or recount (and every entry older than it goes);
// - an error that nothing is owed, right behind a table's pieces with no packet sent since its
//   request, ends that answer (the exchange breaks an answer off so).
//
// The count may have shifted (an answer came that nothing was owed, an error reply came, a try's
// wait ended before its answer came, the exchange enquired whether its last frame came): a lost
// answer leaves an entry that takes the answer of a later packet, so later commands wait for
// answers that already came; a repeated answer is taken for a later packet, so a command could
// take it for its own. The command layer then sends a version request before the next command
// (CommandLayer.cpp), whose answer brings the count back. A lost answer costs later commands a
// try until then. A repeat may pass the command it lands in; where nothing marked the count as
// uncertain (the exchange answers within the waits and refuses nothing, and the repeat came
// after the next command went out) each later command takes the answer of the one before, until
// one of those marks comes.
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
  // A packet goes out that owes an answer; its ticket, to ask what came for it.
  Ticket owe(Owes what);

  Got got(Ticket ticket) const;
  // The sequence number the answer to enquiry `ticket` carried; -1 when none came.
  int sequenceOf(Ticket ticket) const;
  bool owed(Ticket ticket) const;
  // OKs taken by the packets of the command under way.
  int okOfCommand() const { return okOfCommand_; }
  // Packets the exchange says it never took (an enquiry's answer): no answer will come for them.
  void notTaken(Ticket ticket);
  // The wait for the answer to `ticket` ended while it was still owed: lost or late, the count
  // may shift from there.
  void tryUnanswered(Ticket ticket) { shiftFrom(ticket); }
  // The exchange asked whether its last frame came: it may send that frame again.
  void mayRepeat() { shiftFrom(last_); }
  // Whether the count may have shifted since the last version request went out.
  bool mayHaveShifted() const { return shiftAt_ != 0 && shiftAt_ >= lastVersion_; }

  // Answers from the exchange.
  void ok() { okOrError(true); }
  void error() { okOrError(false); }
  void sequence(int value);
  void version();
  void tableFirstPiece() { data(Owes::Table); }
  void miniBarRecord() { data(Owes::MiniBar); }

  // OK and error replies that came on this link.
  int answers() const { return answersCount_; }
  // Entries still owed an answer (tests, trace).
  int owedCount() const { return static_cast<int>(owed_.size()); }

 private:
  struct Entry {
    Ticket ticket = 0;
    Owes what = Owes::OkOrError;
    quint64 command = 0;
  };
  struct Answer {
    Got got = Got::Nothing;
    int sequence = -1;
  };
  void okOrError(bool ok);
  void data(Owes what);
  void record(const Entry& e, Answer a);
  void shiftFrom(Ticket ticket) { shiftAt_ = std::max(shiftAt_, ticket); }

  std::deque<Entry> owed_;                      // oldest first
  std::unordered_map<Ticket, Answer> answers_;  // what came for the current command's packets
  Ticket last_ = 0;                             // the newest ticket
  Ticket lastVersion_ = 0;                      // the newest version request
  Ticket shiftAt_ = 0;                          // the newest ticket when the count may have shifted
  Ticket lastData_ = 0;                         // the newest table request answered with data
  quint64 command_ = 0;
  int okOfCommand_ = 0;
  int answersCount_ = 0;
};

AnswerLedger& answerLedger();

}  // namespace pbxlink
