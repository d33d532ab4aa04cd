#pragma once
// The command layer: command packets, their pieces, the waits for the exchange's replies with
// enquiries and resends, and the reply parser that fills the transfer state. Two variants share
// it: L3Serial (connection types 1 to 4, through the data link) and L3Server (the relay server's
// envelope). Every operation writes its line to "send.log" and returns whether it succeeded.
//
// The exchange answers every packet it takes once, in order; the answers still owed on the link
// are kept in the answer ledger (AnswerLedger.h), and a command decides only on the answers its
// own packets took there, never on one owed to an earlier try or command (CommandLayer.cpp).

#include <QBitArray>
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>

#include "link/TransferState.h"

namespace pbxlink {

class ReadSecrets;

enum CommandCodes : quint8 {
  CmdIdle = 0,
  CmdSendConfig = 1,
  CmdGetConfig = 2,
  CmdSendBillingTable = 3,
  CmdSetTime = 9,
  CmdSetMode = 10,
  CmdGetVersion = 11,
  CmdCheckPassword = 12,
  CmdEnquiry = 13,
  CmdContinuation = 14,
  CmdSendMiniBar = 17,
  CmdGetMiniBar = 18,
};

// Which reply flag a command awaits.
enum ReplyKinds : qint16 { ReplyKindOK = 0, ReplyKindVersion = 1, ReplyKindConfig = 2, ReplyKindMiniBar = 5 };

// Modes of set mode.
enum SetModeValues : quint8 { ModeNormal = 0, ModeConfig = 1, ModeBilling = 2, ModeMiniBar = 4 };

inline constexpr int kMaxPacket = 64;
inline constexpr int kLastPieceWaitMs = 3000;
inline constexpr int kEnquiryWaitMs = 3000;
inline constexpr int kMaxTries = 3;
inline constexpr int kMaxEnquiriesPerTry = 3;

class CommandLayer {
 public:
  virtual ~CommandLayer() = default;

  bool SendIdle(quint8 pid, quint8 cid);
  bool GetConfig(qint16 code, quint8 pid, quint8 cid);
  bool GetMiniBar(qint16 n, quint8 pid, quint8 cid);
  // t: hh mm (BCD), weekday (0 Sunday), dd mm yy (BCD).
  bool SendSetTime(const QByteArray& t, quint8 pid, quint8 cid);
  bool SendSetMode(quint8 mode, quint8 pid, quint8 cid);
  // The three packed password bytes, in the order they go out.
  bool CheckPassword(const std::array<quint8, 3>& p, quint8 pid, quint8 cid);
  bool GetVersion(quint8 pid, quint8 cid);
  bool SendConfig(const QByteArray& record, qint32 length, qint16 code, quint8 pid, quint8 cid);
  bool SendBillingTable(const QByteArray& data, qint32 length, quint8 table, quint8 sector, quint8 pid, quint8 cid);
  bool SendMiniBar(const QByteArray& block, qint32 length, qint16 index, quint8 pid, quint8 cid);
  void SendEnquiry(quint8 pid, quint8 cid);
  void RespondOK(quint8 address);

  // The exchange routine. Payload bytes from `secretFrom` on (when not negative) never reach a
  // log line.
  bool SendCommand(const QByteArray& payload, qint32 length, quint8 command, quint8 pid, quint8 cid,
                   qint16 replyKind, bool noSequence, int secretFrom = -1);

  // One reply packet of `length` bytes from the exchange (Serial and Server: one reply each, but
  // where it is longer than any reply, then taken apart as a LAN arrival is).
  void ParseReply(const QByteArray& packet, int length);
  // One LAN arrival: one reply or more, taken apart reply by reply where a reply's length is
  // certain (ReplyParser.cpp), each judged and answered in turn. Where `trace` is given, every
  // reply found is handed to it before it is judged: for the bytes that never reach a log line,
  // and for what the read ends inside, which the next read continues (ReceivedSecrets.h).
  void ParseArrival(const QByteArray& bytes, ReadSecrets* trace = nullptr);

  // Whether the exchange refused the last command: an error reply was taken for one of its own
  // tries (an error owed to another packet is not its refusal).
  bool refused() const { return refused_; }

 protected:
  virtual bool isServer() const = 0;
  virtual void transmit(const QByteArray& packet, const QBitArray& secret, quint8 pid, quint8 cid) = 0;
  virtual int fullPieceWaitMs() const = 0;
  virtual void answerEnquiry() = 0;

 private:
  struct Outgoing;
  enum class Enquiry { Acknowledged, NotTaken, Failed };
  bool sendPieces(const QByteArray& payload, qint32 length, quint8 command, quint8 pid, quint8 cid,
                  qint16 replyKind, bool noSequence, int secretFrom);
  // One full piece, with its tries and their enquiries; false when the command fails.
  bool sendFullPiece(Outgoing& out);
  // The enquiries of one try of a full piece, until one is answered or it is acknowledged.
  Enquiry enquire(Outgoing& out, const std::function<bool()>& acknowledged);
  // The last piece (or the whole command) with its tries; the command's result.
  bool sendLastPiece(Outgoing& out, qint16 replyKind);
  bool requestData(DataRequest kind, qint16 code, quint8 command, qint16 replyKind, quint8 pid, quint8 cid);
  // A version request sent ahead of a command's packet, unawaited, where the count of answers owed
  // is in doubt (AnswerLedger.h): owed in the answer ledger, logged and sent.
  quint64 sendRecount(quint8 pid, quint8 cid);
  // The wait of a try for `done`, `ms` long from `clockFrom`: from now, or, for the first packet
  // of a command a recount went ahead of (not a request for data), from when the recount's answer
  // comes, where it comes within `ms`.
  bool waitForTry(const std::function<bool()>& done, qint64 ms, qint64& clockFrom);
  // Judges and answers one reply of `length` bytes; `mayHoldMore`: a LAN arrival's reply that
  // may hide another behind it (ReplyFraming.h).
  void parseOne(const QByteArray& packet, int length, bool mayHoldMore);

  // The data the request being sent asks for (a table, a mini-bar record), if any.
  DataRequest asking_ = DataRequest::None;
  qint32 askingCode_ = 0;
  bool refused_ = false;
  // The recount sent ahead of the command under way, while its first try awaits it; 0: none.
  quint64 recountAhead_ = 0;
  // An answer was taken for one of the tries of the last piece of the command under way.
  bool lastPieceAnswered_ = false;
};

// The variant for a connection type: 1 to 4 the serial layer, every other value the server's.
CommandLayer& commandLayerFor(int connectionType);

// The head of a packet of the PC: 0x12, the address of `pid` and `cid`, 0x00 and `code`.
QByteArray packetHead(quint8 pid, quint8 cid, quint8 code);

// The answer packet of the PC (OK, or sequence with `sequence`).
QByteArray answerPacket(quint8 address, quint8 code);

// Puts the data link, the command layers' state, the socket receiver and the link values back
// to the program's start.
void resetLinkLayers();

}  // namespace pbxlink
