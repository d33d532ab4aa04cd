#pragma once
// The answers the exchange still owes on the open link, and which packet each answer that comes
// is for.
//
// The exchange answers every packet it takes once, in the order the packets came: an OK or an
// error reply to a command's piece or to a command, a sequence answer to an enquiry, the version
// or an error reply to a version request, data (a table's first piece, a mini-bar record) or an
// error reply to a request for data. An OK or an error carries nothing that says which packet it
// answers, so they are matched by count: the ledger keeps every packet that is still owed an
// answer, oldest first, and gives each answer that comes to the oldest packet owed one of its
// kind. No entry is given up by a clock. Where the count cannot tell, an answer goes to the older
// of the packets it may answer: a later packet then waits for an answer that already came (it
// costs a try), and never takes one owed to an earlier packet.
//
// Matching:
// - an OK goes to the oldest command packet owed an OK or an error; a request for data, an
//   enquiry and a version request given up are passed over (they are answered otherwise);
// - an error reply goes to the oldest command packet, request or version request still owed
//   (a version request's refusal is its answer), but a full piece the exchange's enquiry answer
//   acknowledged (it took the piece: it owes an OK only);
// - a sequence answer goes to the oldest enquiry; a table's first piece to the oldest request for
//   that table (for any table where none asked for it), a mini-bar record to the oldest request
//   for that record in the same way: the exchange answers requests for data in turn, so the
//   requests of its kind and the version requests sent before it and still owed were answered
//   or lost (an OK may still overtake a slow answer of data, so nothing else leaves);
// - a version answer goes to the oldest version request. That request's answer (the version, or
//   an error reply taken for it) comes after the answers to every packet sent before it, so what
//   those still owe leaves, given up as lost. A request for data stays (a slow answer of data may
//   come behind later answers);
// - one version request (a "Get version" try, or a recount: a version request sent only to bring
//   the count back) stands before the packets sent after it at a time; one sent while another is
//   owed gives that one up, which still takes its answer, the version or an error, when it comes.
//   An OK that meets the standing request before any packet it can answer is held there: it
//   answers a packet sent before the request whose entry is gone (one given up as lost, or a
//   repeat), and is dropped when the request's answer comes. One OK held by a "Get version" try,
//   a second one held by a recount, shows that the request's own answer was lost (or was taken
//   for one given up before it): the request leaves, and what it held goes on to the packets
//   behind it. An error reply that meets the standing request is its refusal, whatever it holds:
//   what it held is dropped with it;
// - an error right behind a table's pieces, with no packet sent since its request, ends that
//   answer (the exchange breaks an answer off so).
//
// In doubt (inDoubt()): the count may be off. An answer came late (after its try's wait), a command
// was judged with an answer owed to one of its pieces, tries or enquiries, an error reply came, an
// answer came that nothing was owed or an OK was held, the exchange enquired whether its last frame
// came (it may send it again), a version request is owed, a version answer was taken for a request
// given up (it says nothing of the packets sent after that request), or an OK or an error given up
// as lost may still come (a version answer overtook it). The next command sends a recount ahead of
// its first packet without awaiting it, unless a version request stands already: an OK that comes
// before that recount's answer is held there (it answers a packet sent before it) and an error
// reply there is the recount's refusal, neither taken for the command's; only a second OK behind a
// held one shows the recount's answer lost, and the two then go on to the packets behind it, the
// command's own among them. The doubt is settled by the answer to a version request sent after it,
// with nothing given up as lost since; an answer given up as lost keeps it until an answer that
// nothing could take has come (one is looked for), or for kLostLookedForMs after it was given up.
//
// What one fault costs, and what nothing marks (an OK carries nothing that names its packet):
// - an answer lost costs a try of the command it belongs to, or of the one in flight; it never
//   completes a command. Its packet stays owed until a version answer gives it up, and meanwhile
//   takes the next answer of its kind, which leaves the packet that answer was for owed in its
//   place. A version request lost on its way, its answer lost, or its error reply taken by such a
//   packet owed before it, leaves the count one version answer behind: each version request after
//   it is taken for the one before it, which costs its command a try, until an OK or an error
//   meets the request standing (above: the OK a "Get version" try meets or a recount's second
//   releases it; an error is its refusal, which drops what it held, the command's own OK among
//   them, and leaves that command's try owed). Where a packet owed for a loss stands before the
//   request, the answers go to it first, so the count can stay behind as long as the link is
//   open, each command leaving packets owed for the next, and commands the exchange carried out
//   fail;
// - an answer repeated is taken for the oldest packet owed one of its kind, unless a version
//   request stands before it (then it is held, once). Where that packet belongs to a command in
//   flight, the repeat can stand for its answer: a refused command can be reported done by it
//   (one), and each later command then takes the answer of the one before until an error reply,
//   an answer nothing owes or a missing answer marks the count; the first of them the exchange
//   refuses is the one reported done, and its own error reply ends the run. So one repeat passes
//   at most one refused command where every answer comes within its try's wait, whatever is lost
//   or refused. Where answers come later than the waits, it can pass more: a late error reply
//   taken for a recount's refusal leaves that recount's answer to the next version request, which
//   gives up an OK still on its way, a later command the exchange refused takes that OK, and the
//   same can follow again.
//
// One instance for the program (one link is open at a time); DataLink::ResetLink, called
// whenever a link is opened, starts it afresh.

#include <QtGlobal>
#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>

namespace pbxlink {

// How long an OK or an error given up as lost is looked for.
inline constexpr qint64 kLostLookedForMs = 30000;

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
  // packets puts the count in doubt.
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
  // A full piece the exchange says it took (an enquiry's answer) while its OK had not come: an OK
  // may still come for it, an error reply never.
  void taken(Ticket ticket);
  // The exchange asked whether its last frame came: it may send that frame again.
  void mayRepeat() { doubtFrom(last_); }
  // The count may be off and no version answer has settled it: the next command sends a recount
  // ahead of its first packet.
  bool inDoubt() const;
  // A version request (a "Get version" try, a recount) is owed its answer and stands before the
  // packets sent after it, as a recount does.
  bool versionOwed() const;
  // OKs or errors still owed to packets of the command under way (full pieces the exchange's
  // enquiry answers acknowledged while their OKs had not come).
  int ownOwed() const;
  // A command of several pieces ended with no answer to its last piece: the exchange may still be
  // assembling it, and would take the next command's further pieces as its own. Until the answer
  // to a packet sent after it shows that a command of its own came between (a version request
  // answered, a command carried out), the next command sends a recount ahead of it, and an
  // enquiry's answer never counts as the next command's first piece received.
  void assemblyMayStayOpen() { openAt_ = last_; }
  void commandCarriedOut() { openAt_ = 0; }
  bool assemblyMayBeOpen() const { return openAt_ != 0 && counted_ <= openAt_; }
  // The wait for the answer to `ticket` ended while it was still owed: it came late, if at all.
  void waitEnded(Ticket ticket) {
    if (owed(ticket)) doubtFrom(last_);
  }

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

  // OK and error replies that came on this link: whether the exchange answers, however slowly (its
  // enquiries about a frame of its own are no answer: they show a loss the waits go on for by
  // themselves).
  int answers() const { return activity_; }
  // Entries still owed an answer (tests, trace).
  int owedCount() const { return static_cast<int>(owed_.size()); }
  // The entries owed and the marks, in short (tests, trace).
  std::string describe() const;

 private:
  struct Entry {
    Ticket ticket = 0;
    Owes what = Owes::OkOrError;
    quint64 command = 0;
    qint32 code = -1;      // the table or record a request for data asks for
    bool givenUp = false;  // a version request given up for a later one: it stands before nothing
    bool okOnly = false;   // a full piece the exchange said it took: owed an OK, never an error
    int held = 0;          // a version request standing: OKs that met it before any packet they can answer
  };
  struct Answer {
    Got got = Got::Nothing;
    int sequence = -1;
  };
  using Iterator = std::deque<Entry>::iterator;
  bool okOrError(bool ok);
  // Takes an OK or an error for the packet it answers (okOrError() without counting it).
  bool take(bool ok);
  void data(Owes what, qint32 code);
  void record(const Entry& e, Answer a);
  // The answer (the version, or an error) of the version request `it` came.
  void answered(Iterator it, Got got);
  // The entries sent before `ticket` leave as lost (requests for data excepted: a slow answer of
  // data may come behind later answers).
  void loseBefore(Ticket ticket);
  // An OK or an error that nothing can take.
  void dropped();
  void doubtFrom(Ticket ticket) { doubtAt_ = std::max(doubtAt_, ticket); }
  static bool versionRequest(const Entry& e) { return e.what == Owes::Version || e.what == Owes::Recount; }
  // The version request that stands before the packets sent after it.
  static bool standing(const Entry& e) { return versionRequest(e) && !e.givenUp; }
  static bool dataRequest(const Entry& e) { return e.what == Owes::Table || e.what == Owes::MiniBar; }

  std::deque<Entry> owed_;                      // oldest first
  std::unordered_map<Ticket, Answer> answers_;  // what came for the current command's packets
  Ticket last_ = 0;                             // the newest ticket
  Ticket counted_ = 0;                          // the newest version request answered
  Ticket doubtAt_ = 0;                          // the newest ticket when the count was put in doubt
  Ticket openAt_ = 0;                           // the newest ticket when an assembly may have stayed open
  // An OK or an error given up as lost may still come (overtaken by the answer that gave it up):
  // one is looked for, until kLostLookedForMs after the last was given up.
  int lostMayCome() const;
  int lostMayCome_ = 0;
  qint64 lostLookedForUntil_ = 0;
  int unclaimed_ = 0;                           // OKs and errors that came with no entry to take them
  Ticket lastData_ = 0;                         // the newest table request answered with data
  quint64 command_ = 0;
  quint64 dataCommand_ = 0;                     // the latest command that asked for data
  int okOfCommand_ = 0;
  int activity_ = 0;
};

AnswerLedger& answerLedger();

}  // namespace pbxlink
