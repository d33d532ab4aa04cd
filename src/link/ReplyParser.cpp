// The reply parser shared by both command layers: flags, table and mini-bar data, sequence and
// version, and the PC's answers. Every offset is checked against the packet's length; a reply
// too short for its code is dropped with a trace line, and no table byte is stored past the
// announced size or the receive buffer.
//
// Table pieces and mini-bar records are judged by the transfer state against the answer under
// way and what was taken last (TransferState.cpp); every piece is answered all the same.

#include "link/CommandLayer.h"
#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/LinkGlobals.h"
#include "link/LinkLog.h"
#include "link/TransferState.h"

#include <algorithm>

namespace pbxlink {
namespace {

// Shortest packet each reply code needs for the bytes it reads.
int minimumLength(quint8 code) {
  switch (code) {
    case 0x89: return 5;
    case 0x8B: return 6;
    case 0x82: return 9;
    case 0x8E: return 5;
    case 0x88: return 29;
    default: return 4;
  }
}

QString versionText(qint16 version) {
  const QString number = QString::number(version / 100.0, 'g', 10);
  return version >= 0 ? QStringLiteral(" ") + number : number;
}

quint8 at(const QByteArray& p, int i) { return static_cast<quint8>(p[i]); }

}  // namespace

// A table piece, answered. A LAN arrival (or a packet longer than a reply) that begins with a
// piece whose length is known, followed by another reply's head, is that piece and the replies
// after it, each judged and answered in turn.
void CommandLayer::tablePiece(const QByteArray& packet, int length) {
  TransferState& t = transfer();
  const int piece = inArrival_ || length > kMaxPacket ? t.pieceAhead(packet, length) : 0;
  if (piece == 0) {
    t.tablePiece(packet, length);
    RespondOK(LinkAddress);
    return;
  }
  t.tablePiece(packet.left(3 + piece), 3 + piece);
  RespondOK(LinkAddress);
  ParseReply(packet.mid(3 + piece), length - 3 - piece);
}

void CommandLayer::ParseArrival(const QByteArray& bytes) {
  inArrival_ = true;
  ParseReply(bytes, static_cast<int>(bytes.size()));
  inArrival_ = false;
}

void CommandLayer::ParseReply(const QByteArray& packet, int length) {
  length = std::clamp<int>(length, 0, static_cast<int>(packet.size()));
  if (length < 2 || at(packet, 0) != 0x21 || at(packet, 1) != 0x00) return;
  if (length < 4 || length < minimumLength(at(packet, 3))) {
    linelog::traceLine(QStringLiteral("!Error: reply too short, ") + QString::number(length) + QStringLiteral(" bytes."));
    return;
  }
  TransferState& t = transfer();
  const quint8 code = at(packet, 3);
  switch (code) {
    case 0x0D:
      answerEnquiry();
      break;
    case 0x89:
      t.ReceivedSeq = at(packet, 4);
      t.ReplySeq = true;
      linelog::logLine(QStringLiteral("Recieve Seq : ") + QString::number(t.ReceivedSeq));
      break;
    case 0x80:
      if (isServer())
        linelog::logLine(QStringLiteral("Res OK"));
      else
        linelog::traceLine(QStringLiteral("Res OK"));
      t.ReplyOK = true;
      break;
    case 0x8F:
      linelog::logLine(QStringLiteral("Ack Error Command"));
      t.ReplyError = true;
      ++t.ErrorCount;
      break;
    case 0x8B:
      t.ConfigVersion = static_cast<qint16>(at(packet, 4) + 256 * at(packet, 5));
      linelog::logLine(QStringLiteral("Reveive Version : ") + versionText(t.ConfigVersion));
      t.ReplyVersion = true;
      break;
    case 0x88:
      t.miniBarRecord(packet);
      RespondOK(LinkAddress);
      break;
    case 0x84:
      t.DataReplyKind = 2;
      RespondOK(LinkAddress);
      break;
    case 0x82: {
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
      tablePiece(packet, length);
      break;
    }
    case 0x8E:
      if (!isServer()) t.ReceivedSeq = at(packet, 4);
      if (t.DataReplyKind != 1) break;
      tablePiece(packet, length);
      break;
    default:
      break;
  }
}

}  // namespace pbxlink
