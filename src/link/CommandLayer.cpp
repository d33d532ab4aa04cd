// The exchange routine: a command goes out in pieces. Each full piece waits for its OK (4
// seconds, 3 through the relay server) and then asks the exchange with enquiries which piece it
// expects; the last piece has three tries of 3 seconds each for the reply the command awaits,
// and an error reply makes the next try.
//
// Every packet that owes an answer is entered in the answer ledger (AnswerLedger.h) as it goes
// out, and every answer that comes is taken there for the oldest packet owed one of its kind. A
// command decides only on what its own packets took: a full piece on an OK its command's packets
// took while it waited, or on the answer to one of its own enquiries; the last piece on the
// answers to its own tries. It succeeds only when an OK answered one of its tries (a request for
// data: when the data asked for came), and an answer owed to an earlier try or command, late as
// it may come, is never taken for it.
//
// A slow exchange answers a try after the program has tried again, and answers the repeat too.
// Where a try's wait ends with fewer answers to the tries than tries, and the exchange has
// answered something since the last piece's first try (an OK or an error: it is slow, not gone),
// the command waits for the rest up to two tries' waits after the latest try went out, and then
// judges what came; a version request, which needs one answer, only until one came. An answer
// that has not come by then stays owed in the ledger and is taken for its try whenever it comes.
// A try that got no answer at all is repeated at once, so an exchange that stays silent fails a
// command after 9 seconds. While the exchange's data link sends a frame of its own again (its
// enquiries), the answers behind that frame wait in the exchange: a wait that would end meanwhile
// goes on until a try's wait after it gives that frame up, and never past 10.5 seconds after its
// first enquiry about that frame, whatever frames come between (pumpWhilePeerRetries). Its
// enquiries are no answer: a command of one packet against an exchange that only enquires fails
// after 19.5 seconds at most, and after 40.5 at most however the enquiries come. Once the window
// is closed (the abort flag) a command sends nothing more.
//
// Where the count of answers owed is in doubt (AnswerLedger.h), the next command is preceded by a
// recount: a version request it does not await. Its answer comes after those of every packet sent
// before it: an OK that comes before it is held there, and an error reply there is its refusal,
// neither taken for this command's, unless a second OK behind a held one shows the recount's
// answer lost (the two then go on to this command's packets). Where the recount's answer comes
// within the first try's wait, that wait starts again from it (waitForTry()); a request for data
// keeps its wait. A lost recount answer costs the command a try; no command fails unsent.

#include "link/CommandLayer.h"

#include "link/AnswerLedger.h"
#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/L3Server.h"
#include "link/LinkGlobals.h"
#include "link/LinkLog.h"
#include "link/ReceiveRouting.h"
#include "link/TransferState.h"
#include "platform/Clock.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace pbxlink {
namespace clk = platform::clock;

namespace {

quint8 lo(qint32 v) { return static_cast<quint8>(v & 0xFF); }
quint8 hi(qint32 v) { return static_cast<quint8>((v >> 8) & 0xFF); }

bool* replyFlag(qint16 replyKind) {
  TransferState& t = transfer();
  switch (replyKind) {
    case ReplyKindVersion: return &t.ReplyVersion;
    case ReplyKindConfig: return &t.ReplyConfig;
    case ReplyKindMiniBar: return &t.ReplyMiniBar;
    default: return &t.ReplyOK;
  }
}

// Pumps events until `done` holds, for up to `ms`, and on while the exchange's data link chases a
// frame of its own (DataLink::peerRetryingUntil()), until a try's wait after it gives that frame
// up: the answers behind that frame wait in the exchange meanwhile. Only the loss under way when
// the wait would have ended stretches it, and no further than a try's wait after the latest time
// the exchange gives that frame up, counted from its first enquiry about it (DataLink::
// peerGivesUpBy()): a loss that follows it, after a frame that came between the enquiries or
// after a pause, stretches the next wait it meets, never this one.
bool pumpWhilePeerRetries(const std::function<bool()>& done, qint64 ms) {
  qint64 deadline = clk::nowMs() + ms;
  qint64 bound = 0;  // the latest end of the stretch (0: no loss met yet)
  for (;;) {
    if (clk::pumpUntil(done, deadline - clk::nowMs())) return true;
    if (clk::abortRequested()) return false;
    const DataLink& link = dataLink();
    if (bound == 0 && link.peerGivesUpBy() > 0) bound = link.peerGivesUpBy() + kLastPieceWaitMs;
    const qint64 until = std::min(link.peerRetryingUntil() + kLastPieceWaitMs, bound);
    if (until <= deadline || until <= clk::nowMs()) return false;
    deadline = until;
  }
}

// Waits for `done` as above; the wait's start is kept for the send arrows.
bool waitFor(const std::function<bool()>& done, qint64 ms) {
  transfer().WaitStart = clk::nowMs();
  return pumpWhilePeerRetries(done, ms);
}

// The payload with its data: `length` bytes of `data`, zero-filled when it holds fewer.
QByteArray dataBytes(const QByteArray& data, qint32 length) {
  return data.left(std::max(0, length)).leftJustified(std::max(0, length), '\0', true);
}

}  // namespace

QByteArray packetHead(quint8 pid, quint8 cid, quint8 code) {
  QByteArray packet;
  packet.append(char(0x12)).append(char((pid * 16 + cid) & 0xFF)).append(char(0x00)).append(char(code));
  return packet;
}

QByteArray answerPacket(quint8 address, quint8 code) {
  QByteArray packet;
  packet.append(char(0x12));
  if (DirectLink)
    packet.append(char(0xFF)).append(char(0xFF));
  else
    packet.append(char(address)).append(char(0x00));
  packet.append(char(code));
  return packet;
}

bool CommandLayer::SendIdle(quint8 pid, quint8 cid) {
  linelog::logLine(QStringLiteral("Send Idle"));
  return SendCommand(QByteArray(), 0, CmdIdle, pid, cid, ReplyKindOK, true);
}

bool CommandLayer::GetConfig(qint16 code, quint8 pid, quint8 cid) {
  linelog::logLine((isServer() ? QStringLiteral("Get Config - ") : QStringLiteral("Get config - ")) + QString::number(code));
  return requestData(DataRequest::Table, code, CmdGetConfig, ReplyKindConfig, pid, cid);
}

bool CommandLayer::GetMiniBar(qint16 n, quint8 pid, quint8 cid) {
  linelog::logLine((isServer() ? QStringLiteral("Get MiniBar - ") : QStringLiteral("Get minibar - ")) + QString::number(n));
  return requestData(DataRequest::MiniBar, n, CmdGetMiniBar, ReplyKindMiniBar, pid, cid);
}

// A request for data: its number goes low byte first, and every try of it starts a new answer
// to it (sendPieces).
bool CommandLayer::requestData(DataRequest kind, qint16 code, quint8 command, qint16 replyKind, quint8 pid, quint8 cid) {
  QByteArray payload;
  payload.append(char(lo(code))).append(char(hi(code)));
  asking_ = kind;
  askingCode_ = code;
  const bool ok = SendCommand(payload, 2, command, pid, cid, replyKind, true);
  asking_ = DataRequest::None;
  return ok;
}

bool CommandLayer::SendSetTime(const QByteArray& t, quint8 pid, quint8 cid) {
  linelog::logLine(QStringLiteral("Send Set Time"));
  return SendCommand(dataBytes(t, 6), 6, CmdSetTime, pid, cid, ReplyKindOK, true);
}

bool CommandLayer::SendSetMode(quint8 mode, quint8 pid, quint8 cid) {
  linelog::logLine(QStringLiteral("Send set mode - ") + QString::number(mode));
  return SendCommand(QByteArray(1, char(mode)), 1, CmdSetMode, pid, cid, ReplyKindOK, true);
}

bool CommandLayer::CheckPassword(const std::array<quint8, 3>& p, quint8 pid, quint8 cid) {
  linelog::logLine(QStringLiteral("Chk pass"));
  QByteArray payload;
  for (quint8 b : p) payload.append(char(b));
  return SendCommand(payload, 3, CmdCheckPassword, pid, cid, ReplyKindOK, true, 0);
}

bool CommandLayer::GetVersion(quint8 pid, quint8 cid) {
  linelog::logLine(QStringLiteral("Get version"));
  return SendCommand(QByteArray(), 0, CmdGetVersion, pid, cid, ReplyKindVersion, true);
}

bool CommandLayer::SendConfig(const QByteArray& record, qint32 length, qint16 code, quint8 pid, quint8 cid) {
  const qint64 start = clk::nowMs();
  linelog::logLine(QStringLiteral("Send Config:  ") + QString::number(code));
  QByteArray payload;
  payload.append(char(lo(code))).append(char(hi(code))).append(char(lo(length))).append(char(hi(length)));
  payload += dataBytes(record, length);
  const bool ok = SendCommand(payload, static_cast<qint32>(payload.size()), CmdSendConfig, pid, cid, ReplyKindOK,
                              false, isSecretTable(code) ? 4 : -1);
  transfer().TransferTime += static_cast<qint32>(clk::nowMs() - start);
  return ok;
}

bool CommandLayer::SendBillingTable(const QByteArray& data, qint32 length, quint8 table, quint8 sector, quint8 pid,
                                    quint8 cid) {
  linelog::logLine(QStringLiteral("Send Billing Table = ") + QString::number(table));
  QByteArray payload;
  payload.append(char(table)).append(char(sector)).append(char(lo(length))).append(char(hi(length)));
  payload += dataBytes(data, length);
  return SendCommand(payload, static_cast<qint32>(payload.size()), CmdSendBillingTable, pid, cid, ReplyKindOK, false);
}

bool CommandLayer::SendMiniBar(const QByteArray& block, qint32 length, qint16 index, quint8 pid, quint8 cid) {
  const qint64 start = clk::nowMs();
  linelog::logLine(QStringLiteral("Send MiniBar :  ") + QString::number(index));
  QByteArray payload;
  payload.append(char(lo(index))).append(char(hi(index))).append(char(lo(length))).append(char(hi(length)));
  payload += dataBytes(block, length);
  const bool ok =
      SendCommand(payload, static_cast<qint32>(payload.size()), CmdSendMiniBar, pid, cid, ReplyKindOK, false);
  transfer().TransferTime += static_cast<qint32>(clk::nowMs() - start);
  return ok;
}

void CommandLayer::SendEnquiry(quint8 pid, quint8 cid) {
  linelog::logLine(QStringLiteral("Send Enquriy"));
  ++transfer().EnquiryCount;
  transmit(packetHead(pid, cid, CmdEnquiry), QBitArray(), pid, cid);
}

void CommandLayer::RespondOK(quint8 address) {
  if (isServer())
    linelog::logLine(QStringLiteral("Send Respond OK"));
  else
    linelog::traceLine(QStringLiteral("Send Respond OK"));
  transmit(answerPacket(address, 0x80), QBitArray(), LinkAddress >> 4, LinkAddress & 0x0F);
}

bool CommandLayer::SendCommand(const QByteArray& payload, qint32 length, quint8 command, quint8 pid, quint8 cid,
                               qint16 replyKind, bool noSequence, int secretFrom) {
  return sendPieces(payload, length, command, pid, cid, replyKind, noSequence, secretFrom);
}

// One command on its way out: its payload and the piece under way.
struct CommandLayer::Outgoing {
  QByteArray data;
  quint8 command = 0;
  quint8 pid = 0;
  quint8 cid = 0;
  bool noSequence = true;
  int secretFrom = -1;
  qsizetype offset = 0;  // payload bytes acknowledged
  bool first = true;     // the piece under way is the command's first
  QList<int> sequences;  // the numbers the answers to its enquiries carried

  qsizetype pieceSize() const { return noSequence ? kMaxPacket - 4 : kMaxPacket - 5; }
  // The next piece, of `count` payload bytes from `offset`; `secret` marks its bytes that never
  // reach a log line.
  QByteArray piece(qsizetype count, QBitArray& secret) const {
    QByteArray p = packetHead(pid, cid, first ? command : quint8(CmdContinuation));
    if (!noSequence) p.append(char(transfer().TxSeq));
    const qsizetype head = p.size();
    p += data.mid(offset, count);
    secret.clear();
    if (secretFrom >= 0) {
      secret.resize(p.size());
      for (qsizetype i = 0; i < count; ++i)
        if (offset + i >= secretFrom) secret.setBit(head + i);
    }
    return p;
  }
};

bool CommandLayer::sendPieces(const QByteArray& payload, qint32 length, quint8 command, quint8 pid, quint8 cid,
                              qint16 replyKind, bool noSequence, int secretFrom) {
  refused_ = false;
  AnswerLedger& owed = answerLedger();
  owed.beginCommand();
  // However the command ends, it is judged: what its packets are still owed counts from here.
  struct Judged {
    AnswerLedger& owed;
    ~Judged() { owed.endCommand(); }
  } judged{owed};
  TransferState& t = transfer();
  t.TxSeq = 0;
  // Where the count is in doubt, a recount goes ahead of the command unawaited: an OK that comes
  // before its answer is held there (it answers a packet sent before it, late or again), and an
  // error reply there is the recount's refusal; only a second OK behind a held one shows the
  // recount's answer lost, and gives the held OK and itself to this command's packets. Its own
  // answer is awaited behind the recount's (waitForTry()). A version request standing already
  // does that by itself, unless the exchange may still be assembling an earlier command: the
  // recount, a command of its own, breaks that assembly off before this command's pieces go. A
  // version request's own packet does both.
  recountAhead_ = 0;
  if (owed.inDoubt() && command != CmdGetVersion && (!owed.versionOwed() || owed.assemblyMayBeOpen()))
    recountAhead_ = sendRecount(pid, cid);
  Outgoing out;
  out.data = payload.left(std::clamp<qint64>(length, 0, payload.size()));
  out.command = command;
  out.pid = pid;
  out.cid = cid;
  out.noSequence = noSequence;
  out.secretFrom = secretFrom;
  lastPieceAnswered_ = false;
  bool done = true;
  while (out.data.size() - out.offset > out.pieceSize()) {
    done = sendFullPiece(out);
    if (!done) break;
    ++t.TxSeq;
    ++t.PacketCount;
    t.BytesSent += static_cast<qint32>(out.pieceSize());
    out.offset += out.pieceSize();
    out.first = false;
  }
  if (done) done = sendLastPiece(out, replyKind);
  if (done)
    owed.commandCarriedOut();
  else if (out.data.size() > out.pieceSize() && !lastPieceAnswered_)
    owed.assemblyMayStayOpen();
  return done;
}

// A full piece waits for its OK, then chases a lost one with enquiries. An OK that one of this
// command's packets takes while the piece waits acknowledges it: its own, or, where an earlier
// piece was acknowledged by an enquiry's answer and its OK had not come, that OK or this piece's
// own taken in its place (OKs come in order); the count of OKs owed stays right.
bool CommandLayer::sendFullPiece(Outgoing& out) {
  AnswerLedger& owed = answerLedger();
  QBitArray secret;
  const QByteArray piece = out.piece(out.pieceSize(), secret);
  QList<AnswerLedger::Ticket> tries;
  for (;;) {
    if (tries.size() >= kMaxTries) return false;
    if (!out.first || !tries.isEmpty()) {
      if (clk::abortRequested()) return false;  // a closed window gets no further packet
    }
    const int oksBefore = owed.okOfCommand();
    const auto acknowledged = [&] { return owed.okOfCommand() > oksBefore; };
    tries << owed.owe(Owes::OkOrError);
    transmit(piece, secret, out.pid, out.cid);
    qint64 clockFrom = 0;
    if (waitForTry(acknowledged, fullPieceWaitMs(), clockFrom)) return true;
    if (clk::abortRequested()) return false;
    owed.waitEnded(tries.last());
    switch (enquire(out, acknowledged)) {
      case Enquiry::Acknowledged:
        // The exchange took the piece: what is still owed to its tries is an OK.
        for (const AnswerLedger::Ticket p : tries) owed.taken(p);
        return true;
      case Enquiry::NotTaken:
        // No answer will come for the tries sent so far.
        for (const AnswerLedger::Ticket p : tries) owed.notTaken(p);
        continue;
      case Enquiry::Failed:
        return false;
    }
  }
}

// The enquiries of one try of a full piece; only their answers count for it. The exchange answers
// with the sequence number it expects next; compared modulo 256, since the pieces of a long table
// wrap TxSeq. An answer that names a piece behind the one asked about, with a number an earlier
// enquiry of the command was answered with, is that answer again (a repeat taken in this
// enquiry's place): the next enquiry takes this one's own answer.
CommandLayer::Enquiry CommandLayer::enquire(Outgoing& out, const std::function<bool()>& acknowledged) {
  AnswerLedger& owed = answerLedger();
  QList<AnswerLedger::Ticket> enquiries;  // this try's, not yet judged
  const auto enquiryAnswered = [&] {
    return std::any_of(enquiries.begin(), enquiries.end(), [&](AnswerLedger::Ticket e) { return owed.got(e) != Got::Nothing; });
  };
  for (int n = 1; n <= kMaxEnquiriesPerTry; ++n) {
    if (clk::abortRequested()) return Enquiry::Failed;
    linelog::logLine(QStringLiteral("Send Enquiry Seq : ") + QString::number(n));
    enquiries << owed.owe(Owes::Sequence);
    SendEnquiry(out.pid, out.cid);
    if (!waitFor([&] { return acknowledged() || enquiryAnswered(); }, kEnquiryWaitMs)) {
      if (clk::abortRequested()) return Enquiry::Failed;
      continue;
    }
    if (acknowledged()) return Enquiry::Acknowledged;
    // The latest answer of this try's enquiries.
    int received = 0;
    for (const AnswerLedger::Ticket e : enquiries)
      if (owed.sequenceOf(e) >= 0) received = owed.sequenceOf(e);
    enquiries.erase(std::remove_if(enquiries.begin(), enquiries.end(), [&](AnswerLedger::Ticket e) { return owed.got(e) != Got::Nothing; }),
                    enquiries.end());
    const int sent = transfer().TxSeq;
    const int ahead = (received - sent) & 0xFF;
    const QString pair = QStringLiteral("Rev = ") + QString::number(received) + QStringLiteral(", Send = ") + QString::number(sent);
    const bool again = out.sequences.contains(received);
    out.sequences << received;
    // The first piece's number answered while the exchange may still be assembling an earlier
    // command may be that command's: the piece is sent again, which begins this command anew.
    if (ahead == 1 && !(out.first && owed.assemblyMayBeOpen())) {
      linelog::logLine(QStringLiteral("Seq OK, ") + pair);
      return Enquiry::Acknowledged;
    }
    if (ahead == 0 || out.first) {
      linelog::logLine(QStringLiteral("Seq OK, ") + pair);
      linelog::logLine(ahead == 0 ? QStringLiteral("Send again") : QStringLiteral("First pack Send again"));
      return Enquiry::NotTaken;
    }
    if (again) {
      linelog::logLine(QStringLiteral("Seq again, ") + pair);
      continue;
    }
    linelog::logLine(QStringLiteral("Seq conflict, ") + pair);
    return Enquiry::Failed;
  }
  return Enquiry::Failed;
}

// The last piece (or the whole command): up to three tries for the awaited reply. Only an answer
// that one of its own tries took counts: an OK (success), an error reply (the next try, after the
// wait), the data asked for.
bool CommandLayer::sendLastPiece(Outgoing& out, qint16 replyKind) {
  TransferState& t = transfer();
  AnswerLedger& owed = answerLedger();
  const qsizetype remaining = out.data.size() - out.offset;
  QBitArray secret;
  const QByteArray piece = out.piece(remaining, secret);
  ++t.PacketCount;
  t.BytesSent += static_cast<qint32>(remaining);
  bool* flag = replyFlag(replyKind);
  const bool dataRequest = asking_ != DataRequest::None;
  const Owes owes = asking_ == DataRequest::Table     ? Owes::Table
                    : asking_ == DataRequest::MiniBar ? Owes::MiniBar
                    : replyKind == ReplyKindVersion   ? Owes::Version
                                                      : Owes::OkOrError;
  QList<AnswerLedger::Ticket> tries;
  const auto ownAnswers = [&](Got kind) {
    return std::count_if(tries.begin(), tries.end(), [&](AnswerLedger::Ticket p) { return owed.got(p) == kind; });
  };
  // Requests for table data succeed on the reply state's flag, which only the answer to the
  // table or record asked for raises (TransferState); the others on an answer of their own.
  const auto succeeded = [&] {
    if (dataRequest) return *flag;
    return ownAnswers(owes == Owes::Version ? Got::Data : Got::Ok) > 0;
  };
  // Answers the tries still await: one per try, less those its tries took (a lost answer's try
  // may take the answer of a later one: they are counted, not named) and those awaited to the
  // end of their bound, which stay owed in the ledger but are awaited no more.
  int givenUp = 0;
  const auto awaited = [&] {
    const auto took = std::count_if(tries.begin(), tries.end(), [&](AnswerLedger::Ticket p) { return owed.got(p) != Got::Nothing; });
    return static_cast<int>(tries.size() - took) - givenUp;
  };
  const auto judged = [&](bool ok) {
    refused_ = ownAnswers(Got::Error) > 0;
    lastPieceAnswered_ = ok || refused_;
    return ok;
  };
  const int answersBefore = owed.answers();
  qsizetype errorsBefore = 0;
  // A full piece whose OK has not come (its enquiry's answer acknowledged it) takes the next OK
  // that comes, its own if it is late, or else the last piece's: the last piece has a try more for
  // each, so that a lost OK costs the command a try, never the command; not where the exchange
  // refused one of its tries.
  const int maxTries = kMaxTries + (out.first ? 0 : owed.ownOwed());
  const auto another = [&](int n) { return n <= kMaxTries || (n <= maxTries && ownAnswers(Got::Error) == 0); };
  for (int n = 1; another(n); ++n) {
    // Every try of a request for data (a table, a mini-bar record), whichever sequence asks,
    // starts a new answer: nothing of an answer to an earlier try counts for it.
    if (dataRequest)
      t.newAnswer(asking_, askingCode_);
    else
      t.ReplyError = false;
    *flag = false;
    if (n > 1 || !out.first) {
      if (clk::abortRequested()) return judged(false);  // a closed window gets no further packet
    }
    tries << owed.owe(owes, dataRequest ? askingCode_ : -1);
    transmit(piece, secret, out.pid, out.cid);
    qint64 sentMs = 0;
    waitForTry(succeeded, kLastPieceWaitMs, sentMs);
    if (clk::abortRequested()) return judged(false);
    owed.waitEnded(tries.last());
    // A version request needs one answer: once one came, the others it is owed are not awaited.
    const bool awaits = owes == Owes::OkOrError || (owes == Owes::Version && !succeeded());
    if (awaits && owed.answers() != answersBefore && awaited() > 0) {
      // An exchange that answered something since the first try is slow, not gone: the answers
      // still owed to the tries are awaited until two tries' waits after the latest went out,
      // and only then is what came judged. One that has not come by then stays owed (the ledger
      // takes it for its try whenever it comes) and is not awaited again.
      const auto rest = [&] { return awaited() <= 0 || (owes == Owes::Version && succeeded()); };
      if (!pumpWhilePeerRetries(rest, sentMs + 2 * kLastPieceWaitMs - clk::nowMs())) {
        if (clk::abortRequested()) return judged(false);
        givenUp += std::max(0, awaited());
      }
    }
    // An answer asked for that came with an error reply in the same pass is handled first, as if
    // the error had come a moment later: the request succeeded, and the error stays set for the
    // step that polls the answer, which counts it there as an error in the middle of the table.
    // How the bytes were grouped into reads then makes no difference. An OK to one try of a
    // command is success whatever its other tries got: the exchange carried it out.
    if (succeeded()) return judged(true);
    if (ownAnswers(Got::Error) > errorsBefore) {
      errorsBefore = ownAnswers(Got::Error);
      if (PasswordDialogOpen) return judged(false);
      linelog::logLine(QStringLiteral("get res err send this pack again"));
    }
  }
  return judged(false);
}

bool CommandLayer::waitForTry(const std::function<bool()>& done, qint64 ms, qint64& clockFrom) {
  transfer().WaitStart = clockFrom = clk::nowMs();
  const AnswerLedger& owed = answerLedger();
  const AnswerLedger::Ticket recount = std::exchange(recountAhead_, 0);
  // The exchange answers the recount first: where that answer comes within the try's wait, the
  // try's own wait starts then, so that an exchange that works one packet at a time never gets a
  // command twice. Where it does not (lost, or the exchange slower than a try's wait), the wait
  // ends as any try's does. A request for data keeps its wait from when it went: the exchange
  // answers a request asked again with the same data, and a Load asks again after a try's wait.
  if (recount != 0 && asking_ == DataRequest::None && owed.owed(recount)) {
    if (!pumpWhilePeerRetries([&] { return done() || !owed.owed(recount); }, ms)) return false;
    if (done()) return true;
    clockFrom = clk::nowMs();
  }
  return pumpWhilePeerRetries(done, ms);
}

AnswerLedger::Ticket CommandLayer::sendRecount(quint8 pid, quint8 cid) {
  linelog::logLine(QStringLiteral("Get version (recount the answers)"));
  const AnswerLedger::Ticket ticket = answerLedger().owe(Owes::Recount);
  transmit(packetHead(pid, cid, CmdGetVersion), QBitArray(), pid, cid);
  return ticket;
}

CommandLayer& commandLayerFor(int connectionType) {
  if (isServerType(connectionType)) return l3Server();
  return l3Serial();
}

void resetLinkLayers() {
  dataLink().reset();
  answerLedger().reset();
  transfer().reset();
  socketReceiver().reset();
  resetLinkGlobals();
}

}  // namespace pbxlink
