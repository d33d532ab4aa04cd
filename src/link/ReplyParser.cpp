// The reply parser shared by both command layers: flags, table and mini-bar data, sequence and
// version, and the PC's answers. Every offset is checked against the packet's length; a reply
// too short for its code is dropped with a trace line, and no table byte is stored past the
// announced size or the receive buffer. A table is stored from one answer only: its pieces
// follow one another by the exchange's piece number, and when two answers cross (a request
// repeated while the first answer was late) neither is stored.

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

// A first piece while another answer is still being assembled, or a table reply longer than a
// packet (two replies in one LAN arrival): the pieces of two answers cannot be told apart.
// Nothing more of the table is stored, and the waiting step asks for it again.
void CommandLayer::answersCrossed(qint32 table) {
  TransferState& t = transfer();
  linelog::logLine(QStringLiteral("!Error: two answers of table ") + QString::number(table) +
                   QStringLiteral(" crossed, not stored."));
  t.NextPiece = -1;
  t.AnswersCrossed = true;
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
      // What this first piece meets: an answer still being assembled, or a whole table that
      // the waiting step has not taken yet.
      const bool underWay = t.DataReplyKind == 1 && t.NextPiece >= 0 && t.ReceiveCount < t.TableSize;
      const bool waiting = t.DataReplyKind == 1 && t.DataArrived && t.ReceiveCount >= t.TableSize;
      t.DataReplyKind = 1;
      t.ReplyConfig = true;
      if (!isServer()) t.ReceivedSeq = at(packet, 4);
      const qint32 table = at(packet, 5) + 256 * at(packet, 6);
      if (underWay || length > kMaxPacket) {
        answersCrossed(table);
      } else if (waiting) {
        // A late answer after a whole one: the whole one stays, nothing of this one is stored.
        linelog::traceLine(QStringLiteral("!Error: another answer of table ") + QString::number(table) +
                           QStringLiteral(" after a whole one, not stored."));
        t.NextPiece = -1;
      } else {
        t.TableCounter = table;
        t.TableSize = size;
        t.NextPiece = static_cast<qint16>((at(packet, 4) + 1) & 0xFF);
        linelog::logLine(QStringLiteral("GET CONFIG , ") + QString::number(t.TableCounter) +
                         QStringLiteral(" , size = ") + QString::number(t.TableSize));
        t.ReceiveCount = 0;
        storeTableBytes(packet, 9, length);
        if (t.ReceiveCount >= t.TableSize) {
          linelog::logLine(QStringLiteral("END GET CONFIG"));
          t.DataArrived = true;
        }
      }
      RespondOK(LinkAddress);
      break;
    }
    case 0x8E: {
      if (!isServer()) t.ReceivedSeq = at(packet, 4);
      if (t.DataReplyKind != 1) break;
      // Only the piece that continues the answer being assembled, by the exchange's piece
      // number, is stored; any other is answered but not stored.
      const int piece = at(packet, 4);
      const bool complete = t.ReceiveCount >= t.TableSize;
      if (length > kMaxPacket && t.NextPiece >= 0 && !complete) {
        answersCrossed(t.TableCounter);
      } else if (length > kMaxPacket || piece != t.NextPiece) {
        linelog::traceLine(QStringLiteral("!Error: table piece ") + QString::number(piece) +
                           QStringLiteral(" does not continue the table, not stored."));
      } else {
        t.NextPiece = static_cast<qint16>((piece + 1) & 0xFF);
        storeTableBytes(packet, 5, length);
        // A piece after the table is complete is neither stored nor counted as a new arrival.
        if (!complete && t.ReceiveCount >= t.TableSize) {
          t.DataArrived = true;
          linelog::logLine(QStringLiteral("END GET CONFIG"));
        }
      }
      RespondOK(LinkAddress);
      break;
    }
    default:
      break;
  }
}

}  // namespace pbxlink
