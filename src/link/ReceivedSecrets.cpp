// Which received bytes a trace line writes as "*" (ReceivedSecrets.h).
//
// A level-password piece's secret bytes are its table bytes: from byte 9 of a first piece that
// names table 29, 30 or 31, and from byte 5 of a further piece that comes while the answer under
// way, or the one the latest first piece began, is such a table's. Within the bytes a line shows,
// they are marked from the earliest such byte to the end of the reply they are found in. A first
// piece of such a table found anywhere counts as the latest first piece (LatestFirstTable), so
// the further pieces after it are starred even where the parse never judged it.
//
// Across a stream's cuts (LAN reads, lines of modem text), a reply whose head or bytes run past
// the end is kept and completed with the next bytes: a first piece cut before its table number
// is judged by the number the next bytes bring, and its table bytes are marked up to its end
// (its size field), whatever they look like. The rest of a reply kept at a reply's boundary is
// that reply's alone: what follows it begins a reply of its own, and the rest of a reply that is
// no level-password piece (an OK, a first piece of another table) is shown. A read that begins a
// reply is judged on its own. Bytes that begin no reply and continue none kept (the rest of a
// further piece, a data reply) are marked all where a further piece of a level-password table
// may come.
//
// That last rule is the LAN reads' alone. The modem text is most often a broken frame's rest,
// and the receiver knows where each frame ends (TextSecrets): the stream the text is judged as
// holds, in their places, the bytes the receiver took without writing them (the first byte of a
// packet whose STX, or one DLE of its address, the line lost, which a DLE made an escape of; the
// bytes of a frame dropped as too long, refused for its address or checksum, or left where the
// line lost one DLE of a doubled packet byte), so a reply whose head no line shows is judged
// whole with its rest, and a level-password first piece in them counts as the latest. A further
// piece the text ends inside is kept too: its rest is marked, where it may be a level-password
// table's, up to a reply's 64 bytes or the next DLE that begins or ends a frame or a control
// frame, whichever comes first, and the text after a frame's end (an OK, another table's piece, a
// modem's answer) is shown. The checksum after the DLE ETX of a frame whose start was lost is
// starred where a byte of that frame was.
//
// The LAN reads are followed across their cuts while the trace is off too (ReadSecrets::Keep), as
// the modem text is: the replies they end inside are kept, and a level-password first piece that
// the parse never sees (its head cut over two reads, or inside the bytes at a read's start that
// begin no reply or the reply that runs to its end, the only ones that may hide one) counts as the
// latest, so the first read after the trace is switched on stars what continues such a piece or
// its table.

#include "link/ReceivedSecrets.h"

#include "link/ReplyFraming.h"
#include "link/TransferState.h"

#include <algorithm>

namespace pbxlink {
namespace {

quint8 byteAt(QByteArrayView bytes, qsizetype i) { return static_cast<quint8>(bytes[i]); }

bool beginsWithHead(QByteArrayView bytes) { return bytes.size() >= 2 && byteAt(bytes, 0) == 0x21 && bytes[1] == 0; }

// Whether a further piece that comes now may carry a level-password table's bytes: of the answer
// under way, or of the one the latest first piece began, stored or not, and after a data reply
// too (such a piece is not stored, but its bytes are the table's all the same).
bool furtherPieceSecret() {
  const TransferState& t = transfer();
  return isSecretTable(t.TableCounter) || isSecretTable(t.LatestFirstTable);
}

// Where the level-password bytes of the reply `packet` begins with begin; -1: none. A first
// piece of a level-password table counts from here on as the latest first piece, whether the
// parse judges it or never sees it (its head cut over two reads, inside another reply, in a
// frame behind another reply or in modem text): the further pieces after it are starred.
qsizetype replySecretFrom(QByteArrayView packet) {
  if (packet.size() < 5 || !beginsWithHead(packet)) return -1;
  const quint8 code = byteAt(packet, 3);
  qsizetype from = -1;
  if (code == 0x82 && packet.size() >= 7) {
    const qint32 table = byteAt(packet, 5) + 256 * byteAt(packet, 6);
    if (isSecretTable(table)) {
      from = 9;
      transfer().LatestFirstTable = table;
    }
  } else if (code == 0x8E) {
    if (furtherPieceSecret()) from = 5;
  }
  return from < packet.size() ? from : -1;
}

// From `from` (-1: none), the earliest secret byte of `bytes` that a reply beginning at a
// reply's head inside them (past their first byte) gives.
qsizetype earliestInside(QByteArrayView bytes, qsizetype from) {
  for (qsizetype i = bytes.indexOf('\x21', 1); i >= 0; i = bytes.indexOf('\x21', i + 1)) {
    if (from >= 0 && i >= from) break;
    const qsizetype inside = replyAt(bytes, i) ? replySecretFrom(bytes.sliced(i)) : -1;
    if (inside >= 0 && (from < 0 || i + inside < from)) from = i + inside;
  }
  return from;
}

void markFrom(QBitArray* secret, qsizetype at, QByteArrayView bytes, qsizetype from) {
  if (from >= 0) secret->fill(true, at + from, at + bytes.size());
}

// Marks in `secret`, from `at`, the secret bytes of replies that begin in `bytes`, at their first
// byte or inside them.
void markHeads(QBitArray* secret, qsizetype at, QByteArrayView bytes) {
  markFrom(secret, at, bytes, earliestInside(bytes, replySecretFrom(bytes)));
}

// With the trace off: the first level-password first piece whose head `bytes` hold, at their
// start or inside them, counts as the latest first piece, as it does where the trace marks them
// (replySecretFrom), so that the further pieces after it are starred once the trace is on. Only
// a first piece's code is looked for, which table bytes and most replies hold seldom.
void noteFirstPiece(QByteArrayView bytes) {
  for (qsizetype i = bytes.indexOf('\x82', 3); i >= 0 && i + 3 < bytes.size(); i = bytes.indexOf('\x82', i + 1)) {
    const qint32 table = byteAt(bytes, i + 2) + 256 * byteAt(bytes, i + 3);  // bytes 5 and 6 of the head
    if (byteAt(bytes, i - 3) == 0x21 && bytes[i - 2] == 0 && isSecretTable(table)) {
      transfer().LatestFirstTable = table;
      return;
    }
  }
}

// Where the secret bytes of one reply of a LAN read begin, at its first byte or inside it (-1:
// none); where it begins no reply (the rest of one the reads cut), at its first byte where a
// further piece of a level-password table may come.
qsizetype readReplySecretFrom(QByteArrayView reply) {
  return earliestInside(reply, beginsWithHead(reply) ? replySecretFrom(reply) : furtherPieceSecret() ? 0 : -1);
}

// The length of the reply `bytes` begin with, where it is certain (a reply of fixed length, a
// first piece by its size field); -1 where its head is too short to tell (fewer than 4 bytes that
// may begin a reply, a first piece's first 8 bytes or fewer); 0 where no reply of certain length
// begins there.
qsizetype certainLengthOf(QByteArrayView bytes) {
  if (bytes.size() < 4) return headCutShort(bytes) ? -1 : 0;
  if (!replyAt(bytes, 0)) return 0;
  if (byteAt(bytes, 3) == 0x82 && bytes.size() < 9) return -1;
  return certainReplyLength(bytes);
}

// The length a further piece that `bytes` begin with may have, a reply's 64 bytes at the most
// (its own is not known); -1 where the head is too short to tell (fewer than 4 bytes that may
// begin a reply); 0 where no further piece begins there.
qsizetype furtherLengthOf(QByteArrayView bytes) {
  if (bytes.size() < 4) return certainLengthOf(bytes);
  return replyAt(bytes, 0) && byteAt(bytes, 3) == 0x8E ? kLongestReply : 0;
}

// Whether `bytes` begin with what may be a first piece that runs past their end.
bool firstPieceRunsOn(QByteArrayView bytes) {
  const qsizetype length = certainLengthOf(bytes);
  return length < 0 || (length > bytes.size() && byteAt(bytes, 3) == 0x82);
}

// Whether `bytes` begin with what may be a further piece; it runs past their end, as `bytes` are
// fewer than 64.
bool furtherPieceRunsOn(QByteArrayView bytes) { return furtherLengthOf(bytes) != 0; }

using LengthOf = qsizetype (*)(QByteArrayView);

// The reply kept in `open` (its first bytes), completed with the first of `next` and measured by
// `lengthOf` (certainLengthOf, furtherLengthOf): marks in `secret` the secret bytes of `next` it
// holds and returns how many of `next` are its rest. Where it still runs on past `next`, `open`
// takes all of `next`; where it has ended, or turns out to be no reply `lengthOf` measures (then
// 0 is returned), `open` is emptied.
qsizetype continueReply(QByteArray* open, QByteArrayView next, QBitArray* secret, LengthOf lengthOf) {
  const qsizetype had = open->size();
  const QByteArray whole = *open + next.first(std::min<qsizetype>(next.size(), kLongestReply - had)).toByteArray();
  const qsizetype length = lengthOf(whole);
  if (length == 0) {
    open->clear();
    return 0;
  }
  // A head still too short to tell is shorter than 9 bytes: it took all of `next`, which holds no
  // table byte yet. A reply that runs on past `next` took all of it too (no reply is longer than
  // `whole` may be).
  if (length < 0) {
    *open = whole;
    return next.size();
  }
  const qsizetype end = std::min(length, whole.size());
  QBitArray marks(end);
  markHeads(&marks, 0, QByteArrayView(whole).first(end));
  for (qsizetype i = had; i < end; ++i)
    if (marks.testBit(i)) secret->setBit(i - had);
  if (length > whole.size()) {
    *open = whole;
    return next.size();
  }
  open->clear();
  return length - had;
}

// Each reply kept in `open` continued with `next` (continueReply); those that run on past it stay.
void continueEach(QList<QByteArray>* open, QByteArrayView next, QBitArray* secret, LengthOf lengthOf) {
  QList<QByteArray> still;
  for (QByteArray reply : std::as_const(*open)) {
    continueReply(&reply, next, secret, lengthOf);
    if (!reply.isEmpty()) still.append(reply);
  }
  *open = still;
}

// Keeps in `open` the replies that begin in `last` past `past` and within its last 63 bytes (no
// reply is longer than 64 bytes: one that begins earlier has ended) where `runsOn` says so.
void keepRunningOn(QList<QByteArray>* open, QByteArrayView last, qsizetype past, bool (*runsOn)(QByteArrayView)) {
  const qsizetype size = last.size();
  for (qsizetype i = std::max(past + 1, size - (kLongestReply - 1)); i < size; ++i)
    if (byteAt(last, i) == 0x21 && runsOn(last.sliced(i))) open->append(last.sliced(i).toByteArray());
}

}  // namespace

QBitArray packetSecrets(QByteArrayView packet) {
  QBitArray secret(packet.size());
  markHeads(&secret, 0, packet);
  return secret;
}

QBitArray refusedPacketSecrets(QByteArrayView packet) {
  QBitArray secret = packetSecrets(packet);
  if (transfer().askingSecretTable() || furtherPieceSecret())
    for (qsizetype i = 4; i < packet.size(); ++i) secret.setBit(i);
  return secret;
}

qsizetype OpenReplies::continueWith(QByteArrayView next, QBitArray* secret) {
  const qsizetype rest = boundary_.isEmpty() ? 0 : continueReply(&boundary_, next, secret, certainLengthOf);
  continueEach(&inside_, next, secret, certainLengthOf);
  continueEach(&further_, next, secret, furtherLengthOf);
  return rest;
}

void OpenReplies::leaveOpen(QByteArrayView last, qsizetype boundary) {
  const qsizetype size = last.size();
  // First pieces are looked for past this place: inside the reply at the boundary that runs past
  // the end, or the first of no certain length.
  qsizetype past = -1;
  if (boundary_.isEmpty() && boundary >= 0) {
    qsizetype at = boundary;
    while (at < size) {
      const qsizetype length = certainLengthOf(last.sliced(at));
      if (length == 0) break;
      if (length < 0 || at + length > size) {
        boundary_ = last.sliced(at).toByteArray();
        break;
      }
      at += length;
    }
    past = at;
  }
  keepRunningOn(&inside_, last, past, firstPieceRunsOn);
}

void OpenReplies::leaveFurtherOpen(QByteArrayView last) { keepRunningOn(&further_, last, -1, furtherPieceRunsOn); }

void TextSecrets::hidden(QByteArrayView line, QByteArrayView bytes) {
  judge(line);
  markBytes(bytes);
}

void TextSecrets::frameBoundary(QByteArrayView line, bool brokenFrameEnds) {
  judge(line);
  open_.clear();
  checksum_ = brokenFrameEnds && held_;
  held_ = false;
}

QBitArray TextSecrets::endLine(QByteArrayView line) {
  judge(line);
  const QBitArray marks = marks_;
  marks_.clear();
  return marks;
}

void TextSecrets::judge(QByteArrayView line) {
  const qsizetype done = marks_.size();
  if (line.size() <= done) return;
  const QBitArray next = markBytes(line.sliced(done));
  marks_.resize(line.size());
  for (qsizetype i = 0; i < next.size(); ++i)
    if (next.testBit(i)) marks_.setBit(done + i);
}

QBitArray TextSecrets::markBytes(QByteArrayView bytes) {
  // Text has no reply boundaries: every reply that may begin in it is judged alone.
  QBitArray secret(bytes.size());
  if (bytes.isEmpty()) return secret;
  open_.continueWith(bytes, &secret);
  markHeads(&secret, 0, bytes);
  open_.leaveOpen(bytes, -1);
  open_.leaveFurtherOpen(bytes);
  held_ = held_ || secret.count(true) > 0;
  if (checksum_) secret.setBit(0);
  checksum_ = false;
  return secret;
}

ReadSecrets::ReadSecrets(OpenReplies* open, QByteArrayView read, Use use)
    : open_(open), read_(read), use_(use), secret_(read.size()) {
  rest_ = open_->continueWith(read, &secret_);
}

void ReadSecrets::reply(qsizetype at, QByteArrayView reply) {
  last_ = at;
  // The rest of a reply left open at a reply's boundary is judged by that reply (continueWith):
  // what follows it is judged on its own.
  const qsizetype judged = at == 0 && rest_ > 0 && !beginsWithHead(reply) ? std::min(rest_, reply.size()) : 0;
  const QByteArrayView own = reply.sliced(judged);
  if (use_ == Keep) {
    // Only the bytes at the start of a read that begin no reply and the reply that runs to its end
    // may hold a first piece the parse never sees: the others end where a reply's head follows.
    if ((at == 0 && !beginsWithHead(reply)) || at + reply.size() == read_.size()) noteFirstPiece(own);
    return;
  }
  if (!own.isEmpty()) markFrom(&secret_, at + judged, own, readReplySecretFrom(own));
}

QBitArray ReadSecrets::finish() {
  open_->leaveOpen(read_, rest_ > 0 ? rest_ : last_);
  return secret_;
}

}  // namespace pbxlink
