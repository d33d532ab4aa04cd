#pragma once
// Which received bytes a trace line writes as "*": the table bytes of a level-password piece
// (tables 29-31), of every reply that begins, or may begin, in the bytes the line shows. A first
// piece is judged by the table it names, a further piece by the answer it may belong to.
//
// A data frame's packet is whole: it is marked alone (packetSecrets). A LAN connection's reads
// and the modem text are parts of one stream, cut anywhere: a reply the bytes so far end inside
// is kept (OpenReplies) and judged whole, its first bytes with the next ones, when its rest comes.
// The modem text is judged with the bytes of broken frames the receiver took in between without
// showing them (TextSecrets).

#include <QBitArray>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace pbxlink {

// The marks of a data frame's packet: from the earliest level-password byte of a reply that
// begins at its start or at a reply's head inside it, to its end.
QBitArray packetSecrets(QByteArrayView packet);
// The same for the packet of a frame refused for its checksum: it may be a level-password piece
// whose head the line damaged (a byte lost or gained), so while such a table is asked for or its
// answer may be under way, its bytes past a head's four are marked too.
QBitArray refusedPacketSecrets(QByteArrayView packet);

// The replies the bytes of a stream so far end inside, kept from their first byte (fewer than a
// reply's 64), for the next bytes to complete:
// - the one at a reply's boundary (the end of a reply whose length is certain, or the start of a
//   read that begins a reply), where its length is certain (a reply of fixed length, a first
//   piece by its size field) or its head is still too short to tell (a first piece's first 8
//   bytes or fewer, fewer than 4 bytes that may begin a reply);
// - the first pieces (or such short heads) that begin inside a reply and run past the end.
// A reply of no certain length (a further piece, a data reply) is not kept: bytes that begin no
// reply are judged where they come, as the rest of such a piece may be. Only the modem text,
// where the receiver tells where a frame ends, keeps further pieces too (leaveFurtherOpen).
class OpenReplies {
 public:
  void clear() {
    boundary_.clear();
    inside_.clear();
    further_.clear();
  }
  // The next bytes of the stream: marks in `secret` (from 0) those that continue a reply kept,
  // judged with its first bytes as one reply: a first piece's table bytes where it names a
  // level-password table, up to its end, and a further piece's where it may be such a table's,
  // up to a reply's 64 bytes. What still runs on past `next` stays kept. Returns how many of the
  // first bytes of `next` are the rest of the reply kept at a reply's boundary; 0 where there is
  // none, or it turns out to have no certain length.
  qsizetype continueWith(QByteArrayView next, QBitArray* secret);
  // The bytes of the stream end with `last`: keeps what they end inside. `boundary` is where a
  // reply begins in `last` for certain (-1: nowhere known); from there the replies are followed
  // while their lengths are certain, to one that runs past the end.
  void leaveOpen(QByteArrayView last, qsizetype boundary);
  // Keeps, besides, the further pieces (and the heads too short to tell) that begin in the last
  // 63 bytes of `last`: any of them may run past the end.
  void leaveFurtherOpen(QByteArrayView last);

 private:
  QByteArray boundary_;
  QList<QByteArray> inside_;
  QList<QByteArray> further_;
};

// The marks of the modem text: the bytes outside frames, a line per carriage return (a line the
// bound of kept text cuts is not written). On a framed line they are mostly a broken frame's: one
// whose DLE STX, STX or a DLE the line lost, or which the receiver dropped as too long, goes on as
// text up to its DLE ETX. The text is judged as one stream (OpenReplies) with the bytes the
// receiver took between its bytes without showing them (hidden): a doubled DLE, the byte a DLE
// made an escape of, the bytes of a frame it dropped, refused or left. A frame holds whole
// replies: at a DLE ETX, and at a DLE STX or a control frame outside a data frame, no reply kept
// goes on. The checksum that follows the DLE ETX of a frame whose start was lost is marked where
// a byte of that frame was, as it gives away their sum.
class TextSecrets {
 public:
  void clear() {
    open_.clear();
    marks_.clear();
    held_ = checksum_ = false;
  }
  // Before the next byte of the text `line` (the bytes since the last line ended) came `bytes`
  // of the stream that no line shows.
  void hidden(QByteArrayView line, QByteArrayView bytes);
  // Before the next byte of `line` came a DLE that begins or ends a frame or a control frame;
  // `brokenFrameEnds`: a DLE ETX outside a data frame, the next byte the checksum of the frame
  // whose start was lost.
  void frameBoundary(QByteArrayView line, bool brokenFrameEnds);
  // `line` ends: its bytes, with the carriage return that ends it (which the stream carried) or
  // without (where the bound cut it). Their marks; the next line begins.
  QBitArray endLine(QByteArrayView line);

 private:
  // Judges the bytes of `line` not judged yet.
  void judge(QByteArrayView line);
  // The marks of the next bytes of the stream.
  QBitArray markBytes(QByteArrayView bytes);

  OpenReplies open_;
  QBitArray marks_;  // of the first bytes of the line, judged
  bool held_ = false;  // a byte since the last frame boundary is marked
  bool checksum_ = false;  // the next byte is the checksum of a frame that held a marked byte
};

// The marks of one LAN read for its "Recv:" line, made reply by reply as the parse takes the
// read apart, so that each reply is judged as the parse is about to judge it (a further piece by
// the answer under way), with the replies the reads before it left open (OpenReplies). While the
// trace is off no line is written, but what the reads end inside is kept all the same (Keep): the
// trace may be switched on before the next read, which may begin with a level-password piece's
// rest.
class ReadSecrets {
 public:
  enum Use { Mark, Keep };
  // Marks the bytes of `read` that continue the replies `open` keeps; with Keep, only follows them
  // (a level-password first piece they complete counts as the latest all the same).
  ReadSecrets(OpenReplies* open, QByteArrayView read, Use use = Mark);
  // `reply`, at `at` of the read, as the parse frames it (CommandLayer::ParseArrival): the
  // level-password bytes of the reply and of those it may hide, each to its end. The rest of a
  // reply left open at a reply's boundary is judged by that reply, and what follows it as
  // replies of its own; other bytes that begin no reply are marked all where a further piece of
  // a level-password table may come. With Keep, nothing is marked, but a level-password first
  // piece found counts as the latest all the same, as it does while the trace is on.
  void reply(qsizetype at, QByteArrayView reply);
  // The read's marks (with Keep, only those of the replies kept); `open` keeps what the read ends
  // inside.
  QBitArray finish();

 private:
  OpenReplies* open_;
  QByteArrayView read_;
  Use use_;
  QBitArray secret_;
  qsizetype rest_ = 0;  // the first bytes of the read that are the rest of the reply left open
  qsizetype last_ = 0;  // where the last reply the parse framed begins
};

}  // namespace pbxlink
