#pragma once
// A model of a Load's replies: the real get-all course (transfer/GetAllSteps.h), command layer,
// data link, reply framing, parser and transfer state run on virtual time (platform/Clock.h)
// against a modelled exchange that holds the tables of a version at their real sizes and answers
// each request for a table with its pieces, in the order of the requests, as an exchange sends
// them: each further piece on the program's OK of the piece before, while it awaits that OK. Any
// other command breaks the answer under way off. Its faults, each drawn from a seeded generator:
// an answer begins late (the program asks again after 3 seconds, and the exchange answers the
// repeat too: the newer answer breaks the one under way off), or only its first piece comes late
// (the answer is the one under way at once, and the OK of a late first piece, whichever request
// it answers, brings the next further piece of the answer under way); a piece held up on its way
// (it comes later, behind what was sent after it, and the answer waits for its OK meanwhile:
// a piece of its answer that an OK of another piece brings comes behind it all the same), or
// held up with the piece of its place of the answer before coming in its turn; pieces of the answer
// before that still come, before, between or after the pieces of the answers after it; a piece
// lost on its way; a piece that comes twice; an error reply in place of a piece, which breaks the
// answer off; and on LAN, replies that come in one read with the one before and reads cut in two
// (at any byte, or inside a reply's head or right behind its number), the reads of pieces that
// come out of their turn as often as a profile says, and such a piece in one read right behind the
// next reply other than a piece, the read ending inside its head or right behind its number. What
// the exchange sent and how each reply came (in which reads, in what order) is kept, so that a
// Load that finishes with bytes the exchange does not hold can be told by its shape.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace loadmodel {

// The faults of one run's exchange. Times in program milliseconds.
struct Profile {
  const char* name;
  // How late an answer begins after its request: `lateMs` plus up to `jitterMs`. With
  // `slowFirst`, only its first piece is late.
  int lateMs = 0;
  int jitterMs = 0;
  bool slowFirst = false;
  // Of an answer, a piece (its last half of the time) held up on its way for up to `heldMs`.
  double heldP = 0;
  int heldMs = 0;
  // Of the answer before the one that begins, one to four of its further pieces (of any place,
  // near its last half of the time) come again, each up to `staleMs` later: before, between or
  // after the pieces of the answers after it.
  double staleP = 0;
  int staleMs = 0;
  // Of an answer, a piece (its last half of the time) held up on its way for up to `heldMs`, and
  // the piece of that place of the answer before it coming in its turn.
  double swapP = 0;
  double lostP = 0;   // of an answer, a piece (its last half of the time) lost on its way
  double twiceP = 0;  // of an answer, a piece (its last half of the time) that comes twice
  double errorP = 0;  // of an answer, an error reply in place of a piece, which breaks it off
  double mergeP = 0;  // LAN: a reply comes in one read with the one before it
  double splitP = 0;  // LAN: a read comes cut in two at a random byte
  // LAN: the read of a piece that comes out of its turn (held up, or of the answer before) comes
  // cut in two (the cut placed as splitP's).
  double cutOutOfTurnP = 0;
  // LAN: a piece that comes out of its turn comes in one read right behind the next reply other
  // than a piece that the exchange sends before the piece is due (an OK, an error reply, a
  // version...), the read ending inside the piece's head or right behind its number (its rest in
  // a read of its own).
  double behindReplyP = 0;
};

// The ways the README names in which a Load keeps bytes of another answer in a table, where the
// exchange's own piece of that place goes unseen.
enum class Shape {
  Lost,          // it was lost on its way
  AfterNext,     // it came only after the answer to the next request began
  BeforeFirst,   // it came before the first piece of its answer (that one held up on its way)
  Split,         // LAN: it came split over two reads, cut after its number or inside its head behind a piece that runs to the end of the read
  UnjudgedRead,  // LAN: the own last piece in a read of 64 bytes or less with whole replies behind it, then a reply the read ends inside
  // In a run of another answer's pieces: a piece other than the last right behind a piece it
  // follows by number, or followed by the next; the last piece between two such pieces.
  Run,
  UnderWay,      // a piece other than the last, while another table's answer was under way
  JudgedNoMore,  // the table came back from a fetch with the bytes it held earlier in the Load: no piece is judged against it since
  EqualsHeld,    // it equals a piece the other table held (taken, or under way), in place of that one's own: the same data
  Violation,     // none of these
};
inline constexpr int kShapes = static_cast<int>(Shape::Violation) + 1;
const char* shapeName(Shape shape);

// What became of one Load.
struct LoadResult {
  bool finished = false;
  bool hung = false;  // still running after hours of program time
  QMap<int, int> asked;  // requests the exchange received, by table
  int probes = 0;        // idle probes the exchange received
  int versionRequests = 0;
  int tables = 0;        // tables of the version
  bool lastInPieces = false;  // the last table comes in more than one piece
  // Tables the Load finished with that the exchange does not hold so: the shape of each place
  // (piece) where it differs, in order (a table is a violation where any place fits none).
  QMap<int, QList<Shape>> other;
  // Fetches of a table whose taken bytes were the exchange's, by table, and the tables a fetch
  // brought back with other bytes.
  QMap<int, int> needless;
  QList<int> fetchedOther;
  qint64 ms = 0;  // program time of the Load
  QString explain;  // what made a violation one
};

// One Load of `version` on connection type `type` (Serial, Lan or 0 for the relay server) against
// an exchange with `profile`'s faults, drawn from `seed`. With `trace`, the program's log lines and
// what the exchange got and sent, each with its program time, go to stderr.
LoadResult run(int type, int version, const Profile& profile, std::uint64_t seed, bool trace = false);

}  // namespace loadmodel
