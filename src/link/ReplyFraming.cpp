// How a LAN arrival is taken apart (ReplyFraming.h). The lengths that are certain:
// - a reply of fixed length: OK, error and enquiry 4 bytes, sequence 5, version 6, mini-bar
//   record 29;
// - a first piece (82): its 9 head bytes and the table bytes its size field announces, up to a
//   full packet of 64 bytes;
// - a further piece (8E), from what the reply state holds (PieceHints), tried in this order:
//   1. the piece the answer under way expects next, at the length the table's size gives it;
//      where its number comes, this is the only length tried;
//   2. a full piece held (64 bytes) that the arrival begins with, of the answer to the latest
//      request or of the table taken;
//   3. the last piece of the answer to the latest request once it is whole, at its length;
//   4. the last piece of the table taken while no answer to the latest request has begun, at its
//      length.
// These lengths assume, as the exchange sends them, that every piece of a table but the last is
// full (64 bytes, 59 of the table); an exchange that sent shorter pieces, in one read with the
// next reply, would have them read with what follows.
//
// A reply of fixed length or a first piece is cut where another reply's head follows, or where the
// arrival ends inside a reply's head behind it (that reply goes unseen, and the reply state judges
// it so: TransferState::readEndsInsideAHead()). A further
// piece is cut only where what follows reads as replies (readsAsReplies): replies of fixed length
// and first pieces, each whole, up to the arrival's end, up to a reply the arrival ends inside (a
// read may end anywhere: a reply's head cut short, a reply of fixed length or a first piece
// shorter than its length, a further piece cut before its number), or up to a further piece that
// reads as a reply. A further piece has no length of its own, so it reads as a reply only where
// the reply state vouches for it or where the arrival holds a whole piece's bytes from it:
// - it carries the number of a piece the reply state vouches for: the piece the answer under way
//   expects next, the last piece of that answer once whole, or the last piece of the table taken
//   while no answer to the latest request has begun (behind the piece expected, which is cut
//   ahead of it, the hints are those the state gives once that piece is stored: the piece after
//   it, or that piece as the last of the whole answer);
// - or the arrival holds a full piece's 64 bytes from its head on (every piece of the exchange
//   but a table's last is full, and a full piece held is one of them).
// The walk ends at such a piece, which is framed in its turn; the arrival may end inside it. A
// data reply (84) has no length either, and nothing vouches for one: the exchange sends none in
// answer to any request of a transfer. It never reads as a reply behind another; the replies
// behind a data reply count by their own heads.
//
// A table's last piece (lengths 3 and 4) is cut by a wider test (endsALastPiece): also where the
// reply right behind its length is one whose end the arrival does not give, a data reply of any
// length, a further piece of any number, a reply or a reply's head the arrival ends inside. Such a
// piece is judged, not stored: the exchange's own last piece of a table completed last is exactly
// that long, whatever follows it, and a longer piece of another answer of that number with such a
// head at that length is judged by its front in the same way (the reply state asks for that table
// again where the front's bytes differ from the last piece held). A reply of fixed length with
// bytes behind it that do not read as replies does not end it.
//
// An arrival that does not begin with a reply (the rest of one the reads cut, or bytes that begin
// none) is cut at the first place from which it reads as replies to its end (readsAsReplies); the
// bytes before it are the rest, which the parser drops. Where the arrival ends inside a reply, a
// place counts only with one whole reply at least before that reply: a head cut short right
// behind the rest may be the rest's own bytes. Where no such place is, it is all one rest. The
// places are tried in turn, and a place from which the walk fails is never walked again (a walk
// that passes it fails there too), so an arrival of any length is walked over at most twice.
//
// A piece of the exchange's own answer is never cut short of its length, whatever its bytes: the
// piece expected next is as long as the table's size gives it, a full piece it begins with is all
// of it, and a table's last piece is as long as the piece that completed the table, which carried
// exactly the bytes the table still needed. A reply of no certain length runs to the end of the
// arrival. It may hide another reply behind it (mayHoldMore), and the reply state judges it so,
// where it is longer than any reply, or where a reply's head inside it is followed, to the end of
// the arrival, by what reads as replies (one whole reply at least where the arrival ends inside a
// reply, as for a rest). So bytes inside a reply that look like a reply's head hide nothing where
// what follows them to the end does not read as replies: a head of fixed length or a first
// piece's that whole replies do not follow to the end, a head cut short or a reply the arrival
// ends inside with no whole reply before it, a further piece's head of a number the reply state
// does not vouch for (a reply that runs to the end is at most 64 bytes, so no full piece stands
// inside it), and a data reply's head, whatever follows it.

#include "link/ReplyFraming.h"

#include "link/TransferState.h"

#include <QBitArray>

#include <algorithm>
#include <climits>

namespace pbxlink {
namespace {

quint8 at(QByteArrayView p, qsizetype i) { return static_cast<quint8>(p[i]); }

bool actedOn(quint8 code) {
  switch (code) {
    case 0x0D: case 0x80: case 0x82: case 0x84: case 0x88: case 0x89: case 0x8B: case 0x8E: case 0x8F: return true;
    default: return false;
  }
}

// What the reply state vouches for once the piece it expects next (at its length) is stored: the
// piece after it, or, where it completes the table, that piece as the last of the whole answer.
PieceHints afterExpected(const PieceHints& hints) {
  PieceHints after = hints;
  const int carried = hints.expected.length - 5;
  after.expected = {};
  after.left = 0;
  if (hints.left > carried) {
    after.expected = {(hints.expected.number + 1) & 0xFF, 5 + std::min(kLongestReply - 5, hints.left - carried)};
    after.left = hints.left - carried;
  } else {
    after.lastOfAnswer = hints.expected;
  }
  return after;
}

// One step of the walk over what reads as replies at `bytes` (not empty): the length of a whole
// reply of certain length to pass over; kReads where all of `bytes` reads as replies from here (a
// further piece the reply state vouches for or with a full piece's bytes before the end); kCut
// where the read ends inside the reply here, for certain: a reply's head cut short (21, 21 00, or
// 21 00 and one byte), a reply of fixed length or a first piece shorter than its length (a first
// piece cut before its size field too), a further piece cut before its number; kFails where it
// does not read as replies (a data reply, whole at any length, among them).
constexpr qsizetype kReads = 0, kFails = -1, kCut = -2;

qsizetype step(QByteArrayView bytes, const PieceHints& hints) {
  if (!replyAt(bytes, 0)) return headCutShort(bytes) ? kCut : kFails;
  const qsizetype size = bytes.size();
  const quint8 code = at(bytes, 3);
  if (code == 0x8E) {
    if (size >= kLongestReply) return kReads;
    if (size < 5) return kCut;
    const int number = at(bytes, 4);
    const bool vouched = number == hints.expected.number || number == hints.lastOfAnswer.number || number == hints.lastOfTaken.number;
    return vouched ? kReads : kFails;
  }
  const int length = certainReplyLength(bytes);  // 0 for a data reply and a first piece cut before its size
  if (length == 0) return code == 0x82 ? kCut : kFails;
  return length > size ? kCut : length;
}

// Whether the read ends inside the reply `bytes` begin with, for certain (step: kCut).
bool endsInsideAReply(QByteArrayView bytes) { return step(bytes, PieceHints{}) == kCut; }

// Whether `bytes` begin with a reply whose end they do not give: one they end inside
// (endsInsideAReply), a data reply, or a further piece.
bool runsToTheEnd(QByteArrayView bytes) {
  return endsInsideAReply(bytes) || (replyAt(bytes, 0) && (at(bytes, 3) == 0x84 || at(bytes, 3) == 0x8E));
}

// The first place past the start of `bytes` from which all of it reads as replies
// (readsAsReplies), one whole reply at least where the read ends inside a reply (a head cut short
// alone may be a reply's bytes); -1 where there is none.
qsizetype repliesFrom(QByteArrayView bytes, const PieceHints& hints) {
  const qsizetype size = bytes.size();
  QBitArray failed;  // places from which the walk is known to fail; sized at the first failure
  auto known = [&failed](qsizetype place) { return !failed.isEmpty() && failed.testBit(place); };
  for (qsizetype i = bytes.indexOf('\x21', 1); i >= 0; i = bytes.indexOf('\x21', i + 1)) {
    if (known(i)) continue;
    qsizetype j = i, length = 0;
    while (j < size && !known(j)) {
      length = step(bytes.sliced(j), hints);
      if (length <= 0) break;
      j += length;
    }
    if (j == size || (!known(j) && (length == kReads || (length == kCut && j > i)))) return i;
    // The walk fails from every place it passed: none of them is walked again, so each byte is
    // walked over at most twice, whatever the read holds. (A place where the read ends inside a
    // reply fails only as the walk's start, and every later walk starts past it.)
    if (failed.isEmpty()) failed.resize(size);
    for (qsizetype k = i; k < j; k += step(bytes.sliced(k), hints)) failed.setBit(k);
    failed.setBit(j);
  }
  return -1;
}

}  // namespace

int fixedReplyLength(quint8 code) {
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

int certainReplyLength(QByteArrayView bytes) {
  const quint8 code = at(bytes, 3);
  if (code == 0x82) return bytes.size() >= 9 ? 9 + std::min(at(bytes, 7) + 256 * at(bytes, 8), kLongestReply - 9) : 0;
  return fixedReplyLength(code);
}

bool replyAt(QByteArrayView bytes, qsizetype from) {
  return from >= 0 && from + 4 <= bytes.size() && at(bytes, from) == 0x21 && at(bytes, from + 1) == 0x00 &&
         actedOn(at(bytes, from + 3));
}

bool headCutShort(QByteArrayView bytes) {
  return !bytes.isEmpty() && bytes.size() < 4 && at(bytes, 0) == 0x21 && (bytes.size() < 2 || at(bytes, 1) == 0x00);
}

bool pieceHeadCutShort(QByteArrayView bytes) {
  return headCutShort(bytes) || (bytes.size() == 4 && replyAt(bytes, 0) && at(bytes, 3) == 0x8E);
}

bool readsAsReplies(QByteArrayView bytes, const PieceHints& hints) {
  while (!bytes.isEmpty()) {
    const qsizetype length = step(bytes, hints);
    if (length <= 0) return length != kFails;
    bytes = bytes.sliced(length);
  }
  return true;
}

bool endsALastPiece(QByteArrayView behind, const PieceHints& hints) {
  return behind.isEmpty() || readsAsReplies(behind, hints) || runsToTheEnd(behind);
}

Frame frameReply(QByteArrayView rest, const PieceHints& hints) {
  const qsizetype size = rest.size();
  const int whole = static_cast<int>(std::min<qsizetype>(size, INT_MAX));
  if (!replyAt(rest, 0)) {
    // The rest of a reply the reads cut, or bytes that begin no reply: they end where the read
    // reads as replies to its end.
    const qsizetype from = repliesFrom(rest, hints);
    if (from > 0) return {static_cast<int>(from), false};
    if (size < 4 || at(rest, 0) != 0x21 || at(rest, 1) != 0x00) return {whole, false};
  }
  const quint8 code = at(rest, 3);
  // `length` is certain: the reply ends there when all of `rest` is the reply or what comes behind
  // it reads as replies, with what the reply state vouches for once this reply is judged.
  auto fits = [&](qsizetype length, const PieceHints& behind) {
    return length > 0 && (length == size || (length < size && readsAsReplies(rest.sliced(length), behind)));
  };
  if (code != 0x8E) {
    const int length = certainReplyLength(rest);
    if (length > 0 && (length == size || (length < size && (replyAt(rest, length) || headCutShort(rest.sliced(length))))))
      return {length, false};
  } else if (size >= 5) {
    const int number = at(rest, 4);
    if (number == hints.expected.number) {
      if (fits(hints.expected.length, afterExpected(hints))) return {hints.expected.length, false};
    } else {
      // A piece held, or a table's last piece, again: what follows is read with the hints as they
      // stand (only the piece expected moves them on). A table's last piece also ends where what
      // follows runs to the end of the read (endsALastPiece).
      const QByteArrayView piece = rest.sliced(3);
      const qsizetype held = std::max(hints.answer ? hints.answer->heldPrefix(piece) : 0,
                                      hints.taken ? hints.taken->heldPrefix(piece) : 0);
      if (fits(held > 0 ? 3 + held : 0, hints)) return {static_cast<int>(3 + held), false};
      for (const PieceHints::Numbered& last : {hints.lastOfAnswer, hints.lastOfTaken})
        if (number == last.number && last.length > 0 && last.length <= size && endsALastPiece(rest.sliced(last.length), hints))
          return {last.length, false};
    }
  }
  if (size > kLongestReply) return {whole, true};
  // A piece held that is all of `rest` hides nothing, whatever its bytes.
  const bool held = (hints.answer && hints.answer->holds(rest.sliced(3))) || (hints.taken && hints.taken->holds(rest.sliced(3)));
  return {whole, !held && repliesFrom(rest, hints) > 0};
}

}  // namespace pbxlink
