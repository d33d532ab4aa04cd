// The exchange routine: a command goes out in pieces. Each full piece waits for its OK (4
// seconds, 3 through the relay server) and then asks the exchange with enquiries which piece it
// expects; the last piece has three tries of 3 seconds each for the reply the command awaits,
// and an error reply makes the next try.
//
// A command that awaits OK counts the tries of its last piece and the OK and error replies that
// came since the first (TransferState::Answers). A slow exchange answers a try after the program
// has tried again, and then answers the repeat as well; when a try's wait ends with fewer answers
// than tries and at least one has come, the command waits for the rest, up to two tries' waits
// after the latest try went out, and only then judges what came: an error reply makes the next
// try, the OK success. So no answer the command is owed is left over for the next command to take.
// A try that got no answer at all is repeated at once, as before (an exchange that stays silent
// still fails the command after 9 seconds), and a lost answer costs at most one wait more.
// Requests for data and the version request are answered with data, judged where it is taken.

#include "link/CommandLayer.h"

#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/L3Server.h"
#include "link/LinkGlobals.h"
#include "link/LinkLog.h"
#include "link/ReceiveRouting.h"
#include "link/TransferState.h"
#include "platform/Clock.h"

#include <algorithm>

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

// The payload with its data: `length` bytes of `data`, zero-filled when it holds fewer.
QByteArray dataBytes(const QByteArray& data, qint32 length) {
  return data.left(std::max(0, length)).leftJustified(std::max(0, length), '\0', true);
}

}  // namespace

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
  QByteArray packet;
  packet.append(char(0x12)).append(char((pid * 16 + cid) & 0xFF)).append(char(0x00)).append(char(CmdEnquiry));
  transmit(packet, QBitArray(), pid, cid);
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

bool CommandLayer::sendPieces(const QByteArray& payload, qint32 length, quint8 command, quint8 pid, quint8 cid,
                              qint16 replyKind, bool noSequence, int secretFrom) {
  TransferState& t = transfer();
  t.TxSeq = 0;
  const int pieceSize = noSequence ? kMaxPacket - 4 : kMaxPacket - 5;
  const QByteArray data = payload.left(std::clamp<qint64>(length, 0, payload.size()));
  qsizetype offset = 0;
  bool first = true;

  auto buildPiece = [&](qsizetype count, QBitArray& secret) {
    QByteArray piece;
    piece.append(char(0x12)).append(char((pid * 16 + cid) & 0xFF)).append(char(0x00));
    piece.append(char(first ? command : quint8(CmdContinuation)));
    if (!noSequence) piece.append(char(t.TxSeq));
    const qsizetype head = piece.size();
    piece += data.mid(offset, count);
    secret.clear();
    if (secretFrom >= 0) {
      secret.resize(piece.size());
      for (qsizetype i = 0; i < count; ++i)
        if (offset + i >= secretFrom) secret.setBit(head + i);
    }
    return piece;
  };
  auto wait = [&](const bool& flag, int ms) {
    t.WaitStart = clk::nowMs();
    return clk::pumpUntil([&flag] { return flag; }, ms);
  };

  // Full pieces: each waits for its OK, then chases a lost one with enquiries.
  while (data.size() - offset > pieceSize) {
    QBitArray secret;
    const QByteArray piece = buildPiece(pieceSize, secret);
    int tries = 0;
    for (;;) {
      t.ReplyOK = false;
      if (++tries > kMaxTries) return false;
      transmit(piece, secret, pid, cid);
      if (wait(t.ReplyOK, fullPieceWaitMs())) break;
      if (clk::abortRequested()) return false;
      bool answered = false;
      for (int n = 1; n <= kMaxEnquiriesPerTry && !answered; ++n) {
        linelog::logLine(QStringLiteral("Send Enquiry Seq : ") + QString::number(n));
        t.ReplySeq = false;
        SendEnquiry(pid, cid);
        answered = wait(t.ReplySeq, kEnquiryWaitMs);
        if (!answered && clk::abortRequested()) return false;
      }
      if (!answered) return false;
      // The exchange answers with the sequence number it expects next; compared modulo 256,
      // since the pieces of a long table wrap TxSeq.
      const int received = t.ReceivedSeq;
      const int ahead = (received - t.TxSeq) & 0xFF;
      const QString pair = QStringLiteral("Rev = ") + QString::number(received) + QStringLiteral(", Send = ") +
                           QString::number(t.TxSeq);
      if (ahead == 1) {
        linelog::logLine(QStringLiteral("Seq OK, ") + pair);
        break;
      }
      if (ahead == 0) {
        linelog::logLine(QStringLiteral("Seq OK, ") + pair);
        linelog::logLine(QStringLiteral("Send again"));
        continue;
      }
      if (first) {
        linelog::logLine(QStringLiteral("Seq OK, ") + pair);
        linelog::logLine(QStringLiteral("First pack Send again"));
        continue;
      }
      linelog::logLine(QStringLiteral("Seq conflict, ") + pair);
      return false;
    }
    ++t.TxSeq;
    ++t.PacketCount;
    t.BytesSent += pieceSize;
    offset += pieceSize;
    first = false;
  }

  // The last piece (or the whole command): up to three tries for the awaited reply.
  const qsizetype remaining = data.size() - offset;
  QBitArray secret;
  const QByteArray piece = buildPiece(remaining, secret);
  ++t.PacketCount;
  t.BytesSent += static_cast<qint32>(remaining);
  bool* flag = replyFlag(replyKind);
  const bool dataRequest = asking_ != DataRequest::None;
  // A command that awaits OK gets one answer, OK or error, for each try the exchange took, in
  // the order the tries came. Counted from the last piece's first try: a full piece went on only
  // after its OK or an enquiry's answer, which the exchange sends after that OK, so none of theirs
  // is still owed (an enquiry answered later than its own wait aside).
  const bool countsAnswers = replyKind == ReplyKindOK;
  const qint32 answersBefore = t.Answers;
  int lost = 0;  // answers given up for lost, not awaited again
  for (int tries = 1; tries <= kMaxTries; ++tries) {
    // Every try of a request for data (a table, a mini-bar record), whichever sequence asks,
    // starts a new answer: nothing of an answer to an earlier try counts for it.
    if (dataRequest)
      t.newAnswer(asking_, askingCode_);
    else
      t.ReplyError = false;
    *flag = false;
    transmit(piece, secret, pid, cid);
    const qint64 sentMs = clk::nowMs();
    wait(*flag, kLastPieceWaitMs);
    if (countsAnswers && t.Answers != answersBefore) {
      // An exchange that answered one of the tries is slow, not gone: the answers still owed to
      // the others are awaited until two tries' waits after the latest went out, so that none of
      // them is left to be taken by the next command. Those that have not come by then are lost.
      const auto owed = [&] { return tries - lost - (t.Answers - answersBefore); };
      if (owed() > 0 && !clk::pumpUntil([&] { return owed() <= 0; }, sentMs + 2 * kLastPieceWaitMs - clk::nowMs()))
        lost += std::max(0, owed());
    }
    if (t.ReplyError && (PasswordDialogOpen || !dataRequest || !*flag)) {
      if (PasswordDialogOpen) return false;
      linelog::logLine(QStringLiteral("get res err send this pack again"));
      continue;
    }
    // An answer that came with an error reply in the same pass is handled first, as if the
    // error had come a moment later: the request succeeded, and the error stays set for the
    // step that polls the answer, which counts it there as an error in the middle of the table.
    // How the bytes were grouped into reads then makes no difference.
    if (*flag) return true;
    if (clk::abortRequested()) return false;
  }
  return false;
}

CommandLayer& commandLayerFor(int connectionType) {
  if (isServerType(connectionType)) return l3Server();
  return l3Serial();
}

void resetLinkLayers() {
  dataLink().reset();
  transfer().reset();
  socketReceiver().reset();
  resetLinkGlobals();
}

}  // namespace pbxlink
