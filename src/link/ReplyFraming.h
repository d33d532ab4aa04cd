#pragma once
// Where the replies of one LAN arrival begin and end. A LAN reply carries no length, and one read
// of the socket may bring several of the exchange's writes together; the framing step takes the
// arrival apart from its start, one reply at a time, and cuts a reply short of the arrival's end
// only where its length is certain and what follows reads as replies (a read may end inside the
// last of them). One test, readsAsReplies, says what reads as replies: the framing cuts a further
// piece by it, a reply that runs to the end may hide another by it, and bytes at the start of an
// arrival that begin no reply (the rest of a reply the reads cut) end where what follows reads as
// replies by it. A table's last piece ends by a wider test, endsALastPiece, by which the reply
// state also spares a read that is that piece again. It depends on nothing but the arrival's bytes
// and what the reply state tells it of the table pieces it may meet (PieceHints), and it walks the
// arrival without copying it.

#include <QByteArrayView>
#include <QtGlobal>

namespace pbxlink {

struct AnswerPieces;

// The longest reply packet: a table piece full of table bytes.
inline constexpr int kLongestReply = 64;

// What the reply state vouches for of the length of a further table piece (reply 8E). Lengths
// count from the reply's first byte (21), its four head bytes and the number included.
struct PieceHints {
  struct Numbered {
    int number = -1;  // the piece number (byte 4); -1: none
    int length = 0;
  };
  // The piece the answer under way expects next, as long as the table's size gives it. Where its
  // number comes, no other length applies.
  Numbered expected;
  // With `expected`: the table bytes the answer under way still needs.
  int left = 0;
  // The last piece of the answer to the latest request once it is whole, and of the table taken
  // while no answer to the latest request has begun: the exchange's own last piece of that table
  // is as long as the piece that completed it.
  Numbered lastOfAnswer;
  Numbered lastOfTaken;
  // Pieces held, of the answer to the latest request and of the table taken: a full piece (64
  // bytes) gives its length. A shorter piece gives none: a piece merely beginning with its bytes
  // (the exchange's own piece of that number after another answer's shorter piece was stored)
  // would be cut there.
  const AnswerPieces* answer = nullptr;
  const AnswerPieces* taken = nullptr;
};

struct Frame {
  int length = 0;  // bytes of the reply, from the place the arrival is read at
  // The reply ran to the end of the arrival, its length not certain, and it may hide another
  // reply: it is longer than any reply, or a reply's head inside it is followed, to the end, by
  // what reads as replies.
  bool mayHoldMore = false;
};

// The reply `rest` begins with. A reply ends short of the end of `rest` only where its length is
// certain: a reply of fixed length (4 to 29 bytes) or a first piece (its head and the bytes its
// size field gives it, up to a full packet) where another reply's head follows or `rest` ends
// inside a reply's head behind it, and a further piece at a length `hints` gives where what follows
// reads as replies (a table's last piece also where what follows ends it: endsALastPiece). Bytes
// that begin no reply (the rest of a reply the reads cut) end where the arrival reads as replies to
// its end (one whole reply at least before a reply it ends inside), and are not a reply. Anything
// else is all of `rest`.
Frame frameReply(QByteArrayView rest, const PieceHints& hints);

// Whether all of `bytes` reads as replies (ReplyFraming.cpp): replies of fixed length and first
// pieces, each whole, up to the end, up to a reply `bytes` end inside (a reply's head cut short, a
// reply of fixed length or a first piece shorter than its length, a further piece cut before its
// number), or up to a further piece that `hints` vouch for or that has a full piece's bytes before
// the end, which is framed in its turn. A data reply vouches for no length: it is not read as a
// reply here.
bool readsAsReplies(QByteArrayView bytes, const PieceHints& hints);

// Whether a table's last piece, at the length the reply state gives it, ends where `behind`
// begins: `behind` is empty, reads as replies, or begins with a reply whose end it does not give
// (a data reply, a further piece of any number, a reply `behind` ends inside, even inside its
// head). A reply of fixed length followed by bytes that do not read as replies does not end it.
bool endsALastPiece(QByteArrayView behind, const PieceHints& hints);

// Whether a reply the parser acts on begins at `from`: 21 00, any byte, and a reply code.
bool replyAt(QByteArrayView bytes, qsizetype from);

// Whether `bytes`, fewer than 4, may be the first bytes of a reply's head (21, 21 00, or 21 00 and
// one byte): a read or a line may end inside a head.
bool headCutShort(QByteArrayView bytes);

// Whether `bytes`, the end of a LAN read, are the head of a reply cut before it says which piece
// it is: a head cut short (headCutShort), or a further piece's four head bytes without its
// number. The reply they begin goes unseen (its rest begins no reply in the next read), and it
// may be any piece.
bool pieceHeadCutShort(QByteArrayView bytes);

// The certain length of the reply of fixed length or the first piece (its 9 head bytes and the
// table bytes its size field announces, up to a full packet) that `bytes` (4 bytes or more)
// begin with, which may run past the end of `bytes`; 0 for the other replies, and for a first
// piece too short to give its size.
int certainReplyLength(QByteArrayView bytes);

// The length of a reply that always has the same length (OK, error, enquiry, sequence, version,
// mini-bar record); 0 for the other codes.
int fixedReplyLength(quint8 code);

}  // namespace pbxlink
