// The reply parser shared by both command layers: flags, table and mini-bar data, sequence and
// version, and the PC's answers. Every offset is checked against the packet's length; a reply
// too short for its code is dropped with a trace line, and no table byte is stored past the
// announced size or the receive buffer.
//
// A LAN arrival carries no length: it is one reply or more, as the exchange's writes met on the
// way. ParseArrival takes it apart reply by reply from its start (ReplyFraming.cpp): a reply
// ends short of the arrival's end only where its length is certain (a reply of fixed length, a
// first piece by its size field, and a further piece at the length the transfer state vouches
// for: (1) the piece expected next, (2) a full piece held, (3) the last piece of a whole answer,
// (4) that of the table taken, all taking every piece but a table's last as full) and what follows
// reads as replies, up to a reply the arrival ends inside (behind a table's last piece, also a
// reply whose end the arrival does not give). An arrival that begins with the rest of a reply the
// reads cut drops only that rest, up to where it reads as replies to its end (one whole reply at
// least before a reply it ends inside). Anything else runs to the end of the arrival, and is
// judged knowing whether it may hide another reply (a reply's head inside it with what reads as
// replies to the end). An arrival that ends inside a reply's head, before it says which piece it
// is, leaves that reply unseen (its rest begins no reply in the next read): it may be the own last
// piece of the table completed last (TransferState::readEndsInsideAHead()). Each reply found is
// judged and answered before the next is framed, so the
// next is read with what the one before it began (a first piece's answer under way). Serial and
// Server packets are one reply each; one longer than any reply is taken apart in the same way.
//
// With the trace on, each reply found is marked for the read's "Recv:" line as it is about to be
// judged; with it off, it is handed on all the same, for what the read ends inside to be kept
// (ReceivedSecrets.h).
//
// Table pieces and mini-bar records are judged by the transfer state against the answer under
// way and what was taken last (TransferState.cpp); every piece is answered all the same, but a
// further piece after a data reply (0x84), until the next first piece.

#include "link/AnswerLedger.h"
#include "link/CommandLayer.h"
#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/LinkGlobals.h"
#include "link/LinkLog.h"
#include "link/ReceivedSecrets.h"
#include "link/ReplyFraming.h"
#include "link/TransferState.h"

#include <algorithm>

namespace pbxlink {
namespace {

QString versionText(qint16 version) {
  const QString number = QString::number(version / 100.0, 'g', 10);
  return version >= 0 ? QStringLiteral(" ") + number : number;
}

quint8 at(const QByteArray& p, int i) { return static_cast<quint8>(p[i]); }

// Shortest packet each reply code needs for the bytes it reads.
int minimumLength(quint8 code) {
  if (code == 0x82) return 9;
  if (code == 0x8E) return 5;
  return std::max(4, fixedReplyLength(code));
}

}  // namespace

void CommandLayer::ParseArrival(const QByteArray& bytes, ReadSecrets* trace) {
  const QByteArrayView arrival(bytes);
  for (qsizetype from = 0; from < arrival.size();) {
    // Each reply is judged before the next is framed: the next is read with what it began.
    const QByteArrayView rest = arrival.sliced(from);
    const Frame f = frameReply(rest, transfer().pieceHints());
    const int length = std::max(1, f.length);
    const QByteArray reply = rest.first(length).toByteArray();
    if (trace) trace->reply(from, reply);
    // A read that ends inside a reply's head leaves that reply unseen, whichever piece it is.
    if (length == rest.size() && pieceHeadCutShort(reply)) transfer().readEndsInsideAHead();
    parseOne(reply, length, f.mayHoldMore);
    from += length;
  }
}

void CommandLayer::ParseReply(const QByteArray& packet, int length) {
  length = std::clamp<int>(length, 0, static_cast<int>(packet.size()));
  // A packet longer than any reply holds more than one.
  if (length > kMaxPacket)
    ParseArrival(packet.left(length));
  else
    parseOne(packet, length, false);
}

void CommandLayer::parseOne(const QByteArray& packet, int length, bool mayHoldMore) {
  if (length < 2 || at(packet, 0) != 0x21 || at(packet, 1) != 0x00) return;
  if (length < 4 || length < minimumLength(at(packet, 3))) {
    linelog::traceLine(QStringLiteral("!Error: reply too short, ") + QString::number(length) + QStringLiteral(" bytes."));
    return;
  }
  TransferState& t = transfer();
  const quint8 code = at(packet, 3);
  if (mayHoldMore) t.mayHideAReply(packet, length);
  switch (code) {
    case 0x0D:
      answerEnquiry();
      break;
    case 0x89:
      t.ReceivedSeq = at(packet, 4);
      t.ReplySeq = true;
      answerLedger().sequence(at(packet, 4));
      linelog::logLine(QStringLiteral("Recieve Seq : ") + QString::number(t.ReceivedSeq));
      break;
    case 0x80:
      if (isServer())
        linelog::logLine(QStringLiteral("Res OK"));
      else
        linelog::traceLine(QStringLiteral("Res OK"));
      t.ReplyOK = true;
      answerLedger().ok();
      break;
    case 0x8F:
      linelog::logLine(QStringLiteral("Ack Error Command"));
      ++t.ErrorCount;
      // The request for data it answered (or whose answer it broke off) is refused; an error the
      // ledger takes for another packet is that packet's.
      if (answerLedger().error()) t.ReplyError = true;
      break;
    case 0x8B:
      t.ConfigVersion = static_cast<qint16>(at(packet, 4) + 256 * at(packet, 5));
      linelog::logLine(QStringLiteral("Reveive Version : ") + versionText(t.ConfigVersion));
      t.ReplyVersion = true;
      answerLedger().version();
      break;
    case 0x88:
      answerLedger().miniBarRecord(at(packet, 5) + 256 * at(packet, 6));
      t.miniBarRecord(packet);
      RespondOK(LinkAddress);
      break;
    case 0x84:
      t.DataReplyKind = 2;
      RespondOK(LinkAddress);
      break;
    case 0x82: {
      t.LatestFirstTable = at(packet, 5) + 256 * at(packet, 6);
      answerLedger().tableFirstPiece(t.LatestFirstTable);
      const qint32 size = at(packet, 7) + 256 * at(packet, 8);
      if (size > kReceiveBufferSize) {
        // No table of the exchange comes near the buffer: the reply is refused unanswered, so a
        // request it would answer fails, and nothing of it is stored or taken.
        linelog::traceLine(QStringLiteral("!Error: table size too large, ") + QString::number(size) +
                       QStringLiteral(" bytes."));
        t.refuseAnswer();
        break;
      }
      t.DataReplyKind = 1;
      if (!isServer()) t.ReceivedSeq = at(packet, 4);
      t.tablePiece(packet, length, mayHoldMore);
      RespondOK(LinkAddress);
      break;
    }
    case 0x8E:
      if (!isServer()) t.ReceivedSeq = at(packet, 4);
      if (t.DataReplyKind != 1) {
        // After a data reply no piece is stored or answered until the next first piece.
        t.pieceAfterDataReply(packet, length);
        break;
      }
      t.tablePiece(packet, length, mayHoldMore);
      RespondOK(LinkAddress);
      break;
    default:
      break;
  }
}

}  // namespace pbxlink
