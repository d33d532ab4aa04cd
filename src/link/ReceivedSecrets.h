#pragma once
// Which received bytes a trace line writes as "*": the table bytes of a level-password piece
// (tables 29-31), of every reply that begins, or may begin, in the bytes the line shows. A first
// piece is judged by the table it names, a further piece by the answer it may belong to.
//
// A data frame's packet is whole: it is marked alone (packetSecrets). A LAN connection's reads
// and the modem text are parts of one stream, cut anywhere: a reply the bytes so far end inside
// is kept (OpenReplies) and judged whole, its first bytes with the next ones, when its rest comes.

#include <QBitArray>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace pbxlink {

// The marks of a data frame's packet: from the earliest level-password byte of a reply that
// begins at its start or at a reply's head inside it, to its end.
QBitArray packetSecrets(QByteArrayView packet);

// The replies the bytes of a stream so far end inside, kept from their first byte (fewer than a
// reply's 64), for the next bytes to complete:
// - the one at a reply's boundary (the end of a reply whose length is certain, or the start of a
//   read that begins a reply), where its length is certain (a reply of fixed length, a first
//   piece by its size field) or its head is still too short to tell (a first piece's first 8
//   bytes or fewer, fewer than 4 bytes that may begin a reply);
// - the first pieces (or such short heads) that begin inside a reply and run past the end.
// A reply of no certain length (a further piece, a data reply) is not kept: bytes that begin no
// reply are judged where they come, as the rest of such a piece may be.
class OpenReplies {
 public:
  void clear() {
    boundary_.clear();
    inside_.clear();
  }
  // The next bytes of the stream: marks in `secret` (from 0) those that continue a reply kept,
  // judged with its first bytes as one reply: a first piece's table bytes where it names a
  // level-password table, up to its end. What still runs on past `next` stays kept. Returns how
  // many of the first bytes of `next` are the rest of the reply kept at a reply's boundary; 0
  // where there is none, or it turns out to have no certain length.
  qsizetype continueWith(QByteArrayView next, QBitArray* secret);
  // The bytes of the stream end with `last`: keeps what they end inside. `boundary` is where a
  // reply begins in `last` for certain (-1: nowhere known); from there the replies are followed
  // while their lengths are certain, to one that runs past the end.
  void leaveOpen(QByteArrayView last, qsizetype boundary);
  // One line of modem text (with the carriage return that ends it, which the stream carried):
  // its marks. Text has no reply boundaries: every reply that may begin in it is judged alone.
  QBitArray markText(QByteArrayView text);

 private:
  QByteArray boundary_;
  QList<QByteArray> inside_;
};

// The marks of one LAN read for its "Recv:" line, made reply by reply as the parse takes the
// read apart, so that each reply is judged as the parse is about to judge it (a further piece by
// the answer under way), with the replies the reads before it left open (OpenReplies).
class ReadSecrets {
 public:
  // Marks the bytes of `read` that continue the replies `open` keeps.
  ReadSecrets(OpenReplies* open, QByteArrayView read);
  // `reply`, at `at` of the read, as the parse frames it (CommandLayer::ParseArrival): the
  // level-password bytes of the reply and of those it may hide, each to its end. The rest of a
  // reply left open at a reply's boundary is judged by that reply, and what follows it as
  // replies of its own; other bytes that begin no reply are marked all where a further piece of
  // a level-password table may come.
  void reply(qsizetype at, QByteArrayView reply);
  // The read's marks; `open` keeps what the read ends inside.
  QBitArray finish();

 private:
  OpenReplies* open_;
  QByteArrayView read_;
  QBitArray secret_;
  qsizetype rest_ = 0;  // the first bytes of the read that are the rest of the reply left open
  qsizetype last_ = 0;  // where the last reply the parse framed begins
};

}  // namespace pbxlink
