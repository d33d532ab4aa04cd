// The reply parser shared by both command layers: flags, table and mini-bar data, sequence and
// version, and the PC's answers. Every offset is checked against the packet's length; a reply
// too short for its code is dropped with a trace line, and no table byte is stored past the
// announced size or the receive buffer.
//
// A LAN arrival carries no length: it is one reply or more, as the exchange's writes met on the
// way. One place takes it apart (ParseArrival), reply by reply from its start, before the rules
// judge the reply: a reply ends at its length only where that length is certain and another
// reply begins right behind it (21 00, any byte, a reply code the parser acts on). Certain are
// the fixed lengths (OK, error, enquiry: 4 bytes; sequence 5; version 6; mini-bar record 29),
// a first piece's (its head and the bytes its size field announces, up to a full packet of 64)
// and a further piece's where the transfer state knows it (TransferState::pieceLength: the
// piece the answer under way expects next, a piece held, the exchange's own last piece of the
// table taken). Anything else runs to the end of the arrival. A piece of the answer the
// exchange is sending is therefore never cut, whatever its bytes: its length is all of what
// came. Each reply found is judged and answered before the length of the next is decided, so
// the next is read with what the one before it began (a first piece's answer under way).
// Serial and Server packets are one reply each; one longer than any reply is taken apart in the
// same way.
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

QString versionText(qint16 version) {
  const QString number = QString::number(version / 100.0, 'g', 10);
  return version >= 0 ? QStringLiteral(" ") + number : number;
}

quint8 at(const QByteArray& p, int i) { return static_cast<quint8>(p[i]); }

// The length of a reply that always has the same length; 0 where the code gives none.
int fixedLength(quint8 code) {
  switch (code) {
    case 0x0D:
    case 0x80:
    case 0x8F: return 4;
    case 0x89: return 5;
    case 0x8B: return 6;
    case 0x88: return 29;
    default: return 0;
  }
}

// Shortest packet each reply code needs for the bytes it reads.
int minimumLength(quint8 code) {
  if (code == 0x82) return 9;
  if (code == 0x8E) return 5;
  return std::max(4, fixedLength(code));
}

// Whether a reply the parser acts on begins at `at`: 21 00, any byte, and a reply code.
bool replyAt(const QByteArray& bytes, int at) {
  if (at + 4 > bytes.size() || bytes[at] != 0x21 || bytes[at + 1] != 0x00) return false;
  switch (static_cast<quint8>(bytes[at + 3])) {
    case 0x0D: case 0x80: case 0x82: case 0x84: case 0x88: case 0x89: case 0x8B: case 0x8E: case 0x8F: return true;
    default: return false;
  }
}

// Where the first reply of `bytes` ends: at its length, where that length is certain and
// another reply begins there; otherwise it is all of `bytes`. Certain are the length of a reply
// of fixed length, a first piece's (its head and the bytes its size field gives it, up to a
// full packet) and a further piece's where the transfer state knows it.
int firstReplyLength(const QByteArray& bytes) {
  const int size = static_cast<int>(bytes.size());
  if (size < 4 || at(bytes, 0) != 0x21 || at(bytes, 1) != 0x00) return size;
  const quint8 code = at(bytes, 3);
  int length = fixedLength(code);
  if (code == 0x82 && size >= 9)
    length = 9 + std::min(at(bytes, 7) + 256 * at(bytes, 8), kMaxPacket - 9);
  else if (code == 0x8E && size >= 5)
    length = transfer().pieceLength(bytes);
  return length > 0 && replyAt(bytes, length) ? length : size;
}

}  // namespace

void CommandLayer::ParseArrival(const QByteArray& bytes) {
  for (qsizetype from = 0; from < bytes.size();) {
    const QByteArray rest = bytes.mid(from);
    const int length = std::max(1, firstReplyLength(rest));
    parseOne(rest.left(length), length);
    from += length;
  }
}

void CommandLayer::ParseReply(const QByteArray& packet, int length) {
  length = std::clamp<int>(length, 0, static_cast<int>(packet.size()));
  // A packet longer than any reply holds more than one.
  if (length > kMaxPacket)
    ParseArrival(packet.left(length));
  else
    parseOne(packet, length);
}

void CommandLayer::parseOne(const QByteArray& packet, int length) {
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
      t.tablePiece(packet, length);
      RespondOK(LinkAddress);
      break;
    }
    case 0x8E:
      if (!isServer()) t.ReceivedSeq = at(packet, 4);
      if (t.DataReplyKind != 1) break;
      t.tablePiece(packet, length);
      RespondOK(LinkAddress);
      break;
    default:
      break;
  }
}

}  // namespace pbxlink
