#pragma once
// Fault knobs of the simulated exchange. Every knob is plain data: a test (or the command line)
// fills in what it wants before or during a session; counters that say "n times" are used up as
// the faults happen. Delays are in program milliseconds (divided by the simulator's speed).

#include <QList>

namespace pbxsim {

// In: from the PC to the exchange. Out: from the exchange to the PC.
enum class Dir { In, Out };

// What a wire fault counts: single bytes, data frames (on LAN and Server: whole packets), or
// acknowledgement frames Ack0/Ack1 (data-link transports only).
enum class Unit { Byte, Frame, Ack };

// Drop: the unit is lost. Corrupt: a byte is flipped; for a data frame its checksum, for an
// acknowledgement its parity (Ack0 becomes Ack1 and back).
enum class Action { Drop, Corrupt };

// The nth unit (counted from 1, per connection and direction) suffers the action once.
struct WireFault {
  Dir dir = Dir::Out;
  Unit unit = Unit::Frame;
  Action action = Action::Drop;
  int nth = 1;
};

// How the exchange answers the PC's establish frame.
enum class EstablishAnswer {
  Ack0,          // 10 30 10 (the plain answer)
  OwnEstablish,  // its own establish frame 10 02 10 10 10 03 24, which resets both counters
  Silent,        // no answer at all
};

// What the modem says after a dial command.
enum class DialResult { Connect, Busy, NoCarrier, NoDialtone, Ok, Silent };

struct Faults {
  QList<WireFault> wire;

  // Answer late: the next `lateCount` replies (-1: every reply) to command `lateCode` (-1: any)
  // go out `lateMs` program milliseconds after the packet they answer arrived (the command,
  // or for a table's further piece the PC's OK of the piece before).
  int lateMs = 0;
  int lateCount = -1;
  int lateCode = -1;
  // Late replies go out in the order they were made, as an exchange that answers its packets in
  // turn: one whose lateness ends before that of a reply made earlier waits for it. A reply
  // made while this is off, or with no lateness, goes out at once all the same.
  bool lateInOrder = false;

  // The next `lostReplies` replies the exchange makes never reach the PC (set it as a command is
  // taken, and the reply to that command is the one lost). A reply keeps its lateness and is lost
  // when it goes out. On LAN and through the relay server the packet is lost once; on a data link
  // its frame is lost every time it is sent, the resends after the exchange's enquiries included,
  // until the exchange gives the frame up (DataLink::MaxEnquiries, some 7 seconds): the frames
  // queued behind it wait for that, as on any data link.
  int lostReplies = 0;

  // Answer the next `errorCount` complete commands with code `errorCode` (-1: any) with an
  // error reply (8F) instead of doing them.
  int errorCount = 0;
  int errorCode = -1;

  // After this many packets received on a connection the exchange ignores everything on it,
  // acknowledgements and enquiries included (-1: never).
  int silentAfter = -1;
  // After this many packets received the next one closes the connection instead of being
  // handled (-1: never). On a pseudo-terminal a modem hangs up ("NO CARRIER"); a plain serial
  // line falls silent, as a cable pulled at the exchange.
  int closeAfter = -1;

  // Table replies: announce this table number instead of the one asked for (-1: off), and
  // announce (and send) `oversizeBy` bytes more than the table holds (filled with 00).
  int wrongTableNumber = -1;
  int oversizeBy = 0;

  // Table replies: the next `corruptTableCount` replies (-1: every reply) to a request of table
  // `corruptTable` (-1: off) carry its last byte inverted, as a table the exchange holds
  // differently from what it was sent.
  int corruptTable = -1;
  int corruptTableCount = 0;

  // LAN only: an exchange that takes one packet per TCP arrival. Of an arrival that carries
  // more than one packet the first is handled and the rest are lost.
  bool onePacketPerArrival = false;

  // TCP only: split the next `splitCount` replies after `splitAt` bytes into two writes, and
  // write the next `mergeCount` replies together with the reply that follows each.
  int splitAt = 0;
  int splitCount = 0;
  int mergeCount = 0;

  // Throttle the line to this many bits per second (10 bits a byte, as 8N1 on the wire), both
  // ways: what the exchange writes goes out at that speed, and what the PC writes is taken in
  // only once it has crossed the line at that speed; 0: no throttle.
  int lineBps = 0;

  EstablishAnswer establish = EstablishAnswer::Ack0;

  // A wrong password is refused with an error reply (8F); with this set, with silence.
  bool rejectPasswordSilently = false;

  // Mini-bar get: the next `wrongRecordCount` replies to a get-mini-bar request carry the
  // number of the record after the one asked for (its own item bytes unchanged).
  int wrongRecordCount = 0;

  // Table replies: the next `breakCount` answers (-1: every answer) to a get config stop after
  // their `breakAfterPiece`th piece (1: the first), the exchange taking the rest back: an error
  // reply (8F) follows in place of the next piece when `breakWithError`, else nothing more of
  // that answer comes (a stall). An answer of no more pieces than that is not touched.
  int breakAfterPiece = 0;
  int breakCount = 0;
  bool breakWithError = true;
  // With `breakWithError`: the error reply goes out right behind the last piece kept, without
  // waiting for the PC's OK of that piece (over TCP both may reach the PC in one read).
  bool breakErrorAtOnce = false;

  // A piece of an abandoned answer: piece `stalePiece` (numbered as the exchange numbers the
  // pieces of an answer in byte 4, the first piece 0) of the next answer to a get config of
  // table `staleTable` (-1: off) is held back at its turn, and the rest of that answer is taken
  // back, as if the piece had been lost on its way; the held piece goes out `staleLateMs`
  // program milliseconds after its turn, whatever the exchange has sent meanwhile (-1: only when
  // Simulator::sendStalePiece() is called). Once: the knob turns itself off when it holds a piece.
  int staleTable = -1;
  int stalePiece = 0;
  int staleLateMs = -1;
  // The next answer to a get config of table `twiceTable` (-1: off) comes twice: once the PC
  // has answered its last piece, the exchange sends the whole answer again. Once.
  int twiceTable = -1;

  // A slow exchange: every request for data (get config, get mini-bar) is answered, repeats
  // included; each answer begins `slowAnswerMs` program milliseconds after its request came,
  // and breaks off an answer still under way, as a new command does. A request for data does
  // not break off the answer under way itself; other commands are answered at once. 0: off.
  int slowAnswerMs = 0;
  // A slow exchange that holds back only the first piece: a request for data (get config, get
  // mini-bar), repeats included, makes its answer the one under way at once, breaking off the one
  // before it; the answer's first piece (a mini-bar record, an error reply: the whole answer) goes
  // out `slowFirstPieceMs` program milliseconds after the request came, even where a later
  // request has taken the answer's place by then. The PC's OK of any piece, such a late first
  // piece included, brings the next further piece of the answer under way: the OK of a late first
  // piece of a request the exchange gave up brings the further pieces of the answer it sends now,
  // without their first piece. 0: off.
  int slowFirstPieceMs = 0;

  // After its nth table piece (1: the first piece) the exchange also sends an enquiry (0D);
  // 0: never.
  int enquiryAfterPiece = 0;

  // Modem front end.
  DialResult dial = DialResult::Connect;
  int connectSpeed = 9600;
  bool modemEcho = true;
  int dialDelayMs = 1000;
  // A slow modem: its answer to a command comes only once this many further command lines have
  // come (1: the answer to the last command before the dial comes after the dial command); the
  // dial's own result is not held back. 0: every answer at once.
  int modemAnswerLag = 0;
};

}  // namespace pbxsim
