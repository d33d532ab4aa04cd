// The reply parser shared by both command layers: flags, table and mini-bar data, sequence and
// version, and the PC's answers. Every offset is checked against the packet's length; a reply
// too short for its code is dropped with a trace line, and no table byte is stored past the
// announced size or the receive buffer.
//
// A table is stored only from the pieces of one answer to the latest request: a first piece,
// then further pieces each carrying the number that continues it (the exchange numbers the
// pieces of every answer from 0 in byte 4) and no more bytes than the table still needs. The
// piece just taken coming again (the exchange sending it anew after a lost OK) is the same
// answer. Any other piece belongs to another answer still live on the line (a request repeated
// while its answer was late, an answer given up after an error reply or a stall): inside an
// answer being assembled the answer is given up, and before an answer begins or after a table
// is whole the next answer to begin is given up; a given-up answer is asked for again. Where the
// protocol cannot tell the answers apart, a piece of another answer is stored: it must carry
// exactly the number expected next and no more bytes than the table still needs (as the last
// piece, exactly those), and it stays only when the exchange's own piece of that number does
// not reach the PC before the next table's answer has begun (lost, or late itself): when that
// piece comes, the table is given up, or asked for again if the get-all has taken it already.

#include "link/CommandLayer.h"
#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/LinkGlobals.h"
#include "link/LinkLog.h"
#include "link/TransferState.h"
#include "platform/CodePage.h"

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

void CommandLayer::storeTableBytes(const QByteArray& packet, int from, int length) {
  TransferState& t = transfer();
  const int carried = std::max(0, length - from);
  const int room = std::max(0, std::min(t.TableSize, kReceiveBufferSize) - t.ReceiveCount);
  const int stored = std::min(carried, room);
  for (int i = 0; i < stored; ++i) t.ReceiveBuffer[t.ReceiveCount + i] = packet[from + i];
  t.ReceiveCount += stored;
  t.BytesReceived += stored;
  if (stored < carried)
    linelog::traceLine(QStringLiteral("!Error: ") + QString::number(carried - stored) +
                   QStringLiteral(" bytes beyond the table's size dropped."));
}

// A first piece while another answer is still being assembled, a further piece that does not
// continue it, or a table reply longer than a packet (two replies in one LAN arrival): the
// pieces of two answers cannot be told apart. Nothing more of the table is stored, and the
// waiting step asks for it again.
void CommandLayer::answersCrossed(qint32 table) {
  TransferState& t = transfer();
  linelog::logLine(QStringLiteral("!Error: two answers of table ") + QString::number(table) +
                   QStringLiteral(" crossed, not stored."));
  t.NextPiece = -1;
  t.DataArrived = false;
  t.AnswersCrossed = true;
  t.StrayAnswer = false;
}

// A table piece that is not stored: it belongs to another answer than the one under way, so
// that answer is live on the line. Inside an answer being assembled, the answer is given up
// (crossed). Where none is being assembled, or after the table is whole, the next answer to
// begin is given up instead, as that other answer may go on inside it. A piece with the number
// of the piece that completed a whole table (and other bytes) shows that one of the two came
// from another answer: a table not yet taken is given up, a table already taken is reported
// spoiled so that it is asked for again.
void CommandLayer::strayPiece(const QByteArray& piece, bool merged) {
  TransferState& t = transfer();
  const int number = static_cast<quint8>(piece[1]);
  if (t.AnswersCrossed) {
    // What is left of answers already given up: the table is asked for again anyway.
    linelog::traceLine(QStringLiteral("!Error: table piece ") + QString::number(number) +
                       QStringLiteral(" of crossed answers, not stored."));
    return;
  }
  const bool whole = t.NextPiece >= 0 && t.ReceiveCount >= t.TableSize;
  // Another piece of the whole table's last number; an arrival of more than one reply that
  // begins with that very piece is the piece again, followed by another reply.
  const bool again = merged ? piece.startsWith(t.WholeLast) : piece == t.WholeLast;
  const bool ofWhole =
      t.WholeLast.size() > 1 && t.WholeLast[0] == piece[0] && t.WholeLast[1] == piece[1] && !again;
  if (ofWhole && whole && t.DataArrived) {
    answersCrossed(t.TableCounter);
    return;
  }
  if (ofWhole && !t.TakenSpoiled) {
    t.TakenSpoiled = true;
    linelog::logLine(QStringLiteral("!Error: table piece ") + QString::number(number) +
                     QStringLiteral(" came twice with other bytes, the table taken is asked for again."));
  }
  // More than one reply in one LAN arrival while an answer is awaited: its first piece may be
  // among them.
  if ((t.NextPiece >= 0 || merged) && !whole) {
    answersCrossed(t.TableCounter);
  } else {
    t.StrayAnswer = true;
    linelog::logLine(QStringLiteral("!Error: table piece ") + QString::number(number) +
                     QStringLiteral(" of another answer, not stored; the next answer is asked for again."));
  }
}

// The piece just stored completed the table: it is whole, and its last piece is kept.
void CommandLayer::tableWhole() {
  TransferState& t = transfer();
  if (t.ReceiveCount < t.TableSize) return;
  t.WholeLast = t.LastPiece;
  t.DataArrived = true;
  linelog::logLine(QStringLiteral("END GET CONFIG"));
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
    case 0x88: {
      t.ReplyMiniBar = true;
      t.DataArrived = true;
      t.TableCounter = at(packet, 5) + 256 * at(packet, 6);
      QByteArray name;
      for (int i = 7; i <= 26; ++i)
        if (packet[i] != 0) name.append(packet[i]);
      t.MiniBarName = platform::fromCp874(name);
      t.MiniBarValue = at(packet, 27) + 256 * at(packet, 28);
      t.MiniBarItem = packet.mid(7, 22);
      RespondOK(LinkAddress);
      break;
    }
    case 0x84:
      t.DataReplyKind = 2;
      RespondOK(LinkAddress);
      break;
    case 0x82: {
      const qint32 size = at(packet, 7) + 256 * at(packet, 8);
      if (size > kReceiveBufferSize) {
        // No table of the exchange comes near the buffer: refuse the reply, so the request fails.
        linelog::traceLine(QStringLiteral("!Error: table size too large, ") + QString::number(size) +
                       QStringLiteral(" bytes."));
        t.DataReplyKind = 0;
        t.NextPiece = -1;
        break;
      }
      t.DataReplyKind = 1;
      t.ReplyConfig = true;
      if (!isServer()) t.ReceivedSeq = at(packet, 4);
      const qint32 table = at(packet, 5) + 256 * at(packet, 6);
      const QByteArray piece = packet.mid(3, length - 3);
      const bool idle = t.NextPiece < 0 && !t.AnswersCrossed;
      if (length > kMaxPacket) {
        answersCrossed(table);
      } else if (idle && t.StrayAnswer) {
        // Another answer is live on the line: this one may be joined by its pieces.
        answersCrossed(table);
      } else if (idle) {
        t.TableCounter = table;
        t.TableSize = size;
        t.NextPiece = static_cast<qint16>((at(packet, 4) + 1) & 0xFF);
        t.LastPiece = piece;
        linelog::logLine(QStringLiteral("GET CONFIG , ") + QString::number(t.TableCounter) +
                         QStringLiteral(" , size = ") + QString::number(t.TableSize));
        t.ReceiveCount = 0;
        storeTableBytes(packet, 9, length);
        tableWhole();
      } else if (piece == t.LastPiece || piece == t.WholeLast) {
        linelog::traceLine(QStringLiteral("Table piece 0 again, the same answer."));
      } else {
        strayPiece(piece, false);
      }
      RespondOK(LinkAddress);
      break;
    }
    case 0x8E: {
      if (!isServer()) t.ReceivedSeq = at(packet, 4);
      if (t.DataReplyKind != 1) break;
      // Only the piece that continues the answer being assembled, by the exchange's piece
      // number, with no more bytes than the table still needs, is stored; the piece just taken
      // coming again is the same answer; any other piece belongs to another answer. All are
      // answered.
      const int number = at(packet, 4);
      const QByteArray piece = packet.mid(3, length - 3);
      const bool assembling = t.NextPiece >= 0 && t.ReceiveCount < t.TableSize;
      if (assembling && length <= kMaxPacket && number == t.NextPiece && length - 5 <= t.TableSize - t.ReceiveCount) {
        t.NextPiece = static_cast<qint16>((number + 1) & 0xFF);
        t.LastPiece = piece;
        storeTableBytes(packet, 5, length);
        tableWhole();
      } else if (piece == t.LastPiece || piece == t.WholeLast) {
        linelog::traceLine(QStringLiteral("Table piece ") + QString::number(number) +
                           QStringLiteral(" again, the same answer."));
      } else {
        strayPiece(piece, length > kMaxPacket);
      }
      RespondOK(LinkAddress);
      break;
    }
    default:
      break;
  }
}

}  // namespace pbxlink
