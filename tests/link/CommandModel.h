#pragma once
// A model of the command layer against an exchange that answers every packet it takes once and
// in order: the real command layer, answer ledger, data link and reply parser run on virtual
// time (platform/Clock.h) against a modelled exchange, each of its faults drawn from a seeded
// generator:
// - its answers come late, are lost (on a framed line, a frame with its data-link resends: the
//   exchange enquires every second, sends the frame again six times and then gives it up,
//   holding the answers behind it meanwhile), refused or repeated once (the repeat at once, with
//   the next answer, or late); one answer may leave 20-35 seconds late (or later) while those
//   behind it leave on time (overtaken); a version request's refusal may come later than the
//   other answers;
// - it may work one packet at a time: each answer some time after the one before;
// - the program's packets may be lost on their way: on a framed line each frame sent, resends
//   included, and the program's data link, polled every 10 ms as the transfer window's timer
//   does, enquires and sends the frame again (the exchange answers an enquiry with the
//   acknowledgement of the last frame it took, and takes every good frame: a frame carries
//   nothing that marks it as sent again); on LAN and through the relay server the packet is gone;
// - it refuses a command at its first tries, or at any try.
// The exchange decides from the packets alone, as a real one would: a continuation piece with
// the number it expects continues whatever command it is assembling, any other command breaks
// that assembly off, an enquiry is answered with the number it expects (0 when it assembles
// nothing), and a last piece tried again right after it was carried out is carried out again.
// A run is a sequence of commands of one to six pieces, "Get version" and set mode among them;
// for each command the model knows what became of its packets and what the exchange did with
// them, so that what the program reported can be judged.

#include "FakePeer.h"

#include "platform/Clock.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace commandmodel {

// The faults of one run's exchange. Times in program milliseconds.
struct Profile {
  const char* name;
  // How late each answer comes: `lateMs` plus up to `jitterMs`; with `longP`, up to `longMs`
  // instead. Answers leave in their packets' order, so one late answer holds back those behind it.
  int lateMs = 0;
  int jitterMs = 0;
  double longP = 0;
  int longMs = 0;
  double lostP = 0;        // an answer lost (on a framed line with its resends)
  double versionLostP = 0; // a version answer lost, beyond lostP
  double repeatP = 0;      // an answer sent twice: at once, or again with the next answer
  double refusedP = 0;     // a command refused at its first tries (one, two, or every try)
  double versionRefusedP = 0;  // a version request (a "Get version" try, a recount) refused
  double sentLostP = 0;    // a packet of the program lost on its way (a framed line: each frame sent)
  double refusedAnyP = 0;  // a command whose first four tries the exchange refuses or carries out at random
  double overtakenP = 0;   // an answer that leaves 20-35 s late, those behind it on time
  // An exchange that works one packet at a time: each answer `serviceMs` plus up to
  // `serviceJitterMs` after the one before (and after its packet came).
  int serviceMs = 0;
  int serviceJitterMs = 0;
  // A repeat that comes again up to this late instead, the answers behind it not waiting for it.
  int repeatLateMs = 0;
  double versionRepeatP = 0;  // a version answer sent twice, beyond repeatP
  // A version request's refusal (an error reply) leaves `versionErrorLateMs` plus up to
  // `versionErrorJitterMs` late instead (in its turn: the answers behind it wait for it); negative:
  // as late as any answer.
  int versionErrorLateMs = -1;
  int versionErrorJitterMs = 0;
  // An overtaken answer leaves `overtakenMs` plus up to 15 s late.
  int overtakenMs = 20000;
};

// What became of one command.
struct CommandRecord {
  enum Kind { Pieces, Version, Mode } kind = Pieces;
  int pieces = 1;         // of a send; 1 for the others
  unsigned refuse = 0;    // bit k: the exchange refuses the (k+1)-th try of it that it completes
  std::string tries;      // each try the exchange completed (a "Get version": answered): 'C' carried out,
                          // 'R' refused, 'M' carried out mixed with pieces of another command
  bool reported = false;  // the program reported it done
  bool taken = false;     // the exchange carried out one of its tries (a version request: answered it)
  bool mixed = false;     // a piece of it went into a command the exchange carried out with pieces of another
  int sent = 0;           // packets of its own the program sent: pieces and their tries, a "Get version"'s
                          // requests (not a data link's resends, enquiries or recounts)
  int versionsSent = 0;   // version requests the program sent in it (its own tries and recounts)
  int ownPackets = 0;     // packets of its own the exchange took (one it took twice counts twice)
  int versionRequests = 0;  // version requests the exchange took in it (its own tries and recounts)
  int lostAnswers = 0;    // answers to its packets that were lost
  int lostPackets = 0;    // packets of it lost on their way for good (a framed line: every send of the frame)
  int lostSends = 0;      // frames of it lost on their way that its data link sent again
  bool busy = false;      // when it began, the exchange still had an answer to an earlier packet to send (or a
                          // frame of its own lost on the line to give up)
  qint64 lateMs = 0;      // the latest answer to a packet of it: from the packet's first send to the answer
                          // leaving the exchange, a stall of the exchange's own lost frame not counted
  qint64 startMs = 0, endMs = 0;
};

// The command in short: its kind, pieces and the tries the exchange completed.
std::string describe(const CommandRecord& c);

// One run: its commands and what happened to the answers.
struct RunResult {
  std::vector<CommandRecord> commands;
  int repeats = 0;     // answers the exchange sent twice
  int takenTwice = 0;  // answers to a packet the exchange took a second time (a framed line's resend)
  int overtaken = 0;   // answers that left late with those behind them on time
  int lost = 0;        // answers lost
  int mixes = 0;       // commands the exchange carried out made of pieces of two commands
  // When each answer left that can stand for an answer of another packet: a repeat, the answer to
  // a packet taken twice, an overtaken answer. In time order.
  std::vector<qint64> extraAnswers;
  // When each answer left that came later than a try's wait after its packet's first send (the
  // extra answers above excepted: an answer overtaken, or to a packet taken a second time, is late
  // by what made it extra).
  std::vector<qint64> lateAnswers;
  // What the count of answers owed goes by, as it happened (an answer: as it left the exchange), in
  // time order: a version request sent (a "Get version" try, a recount), a packet lost on its way
  // for good or an answer lost (an enquiry's excepted), a version request lost on its way or its
  // answer lost, its refusal, an OK or an error reply to a command's packet, and a version answer.
  // An answer's repeat, and the answer to a packet taken a second time, are not among them.
  struct CountEvent {
    enum Kind { VersionSent, RecountSent, Lost, VersionLost, VersionRefused, Ok, Error, Version } kind;
    qint64 atMs;
    qint64 sentMs;  // when the program first sent the packet it is of
  };
  std::vector<CountEvent> countEvents;
};

// Runs `commands` commands against a modelled exchange with `profile`'s faults on connection type
// `type` (Serial, Lan or 0 for the relay server), drawn from `seed`. With `trace`, the program's
// log lines and what the exchange got and sent, each with its program time, go to stderr.
RunResult run(int type, const Profile& profile, std::uint64_t seed, int commands, bool trace = false);

}  // namespace commandmodel
