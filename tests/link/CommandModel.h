#pragma once
// A model of the command layer against an exchange that answers every packet it takes once and
// in order: the real command layer, answer ledger, data link and reply parser run on virtual
// time (platform/Clock.h) against a modelled exchange whose answers come late, are lost (on a
// framed line, a frame with its data-link resends: the exchange enquires every second, sends the
// frame again six times and then gives it up, holding the answers behind it meanwhile), refused
// or repeated once, each drawn from a seeded generator. A run is a sequence of commands of one to
// six pieces, "Get version" and set mode among them; for each command the model knows what the
// exchange did with its packets, so that what the program reported can be judged.

#include "FakePeer.h"

#include "platform/Clock.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <queue>
#include <random>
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
};

// What became of one command.
struct CommandRecord {
  enum Kind { Pieces, Version, Mode } kind = Pieces;
  int pieces = 1;        // of a send; 1 for the others
  int refusals = 0;      // the exchange refuses its first `refusals` tries (3: every try)
  bool reported = false; // the program reported it done
  bool taken = false;    // the exchange carried out one of its tries (a version request: answered it)
  int ownPackets = 0;    // packets of its own the exchange received (version requests of a recount not counted)
  int versionRequests = 0;  // version requests the exchange received while it ran (its own tries included)
  int lostAnswers = 0;   // answers to its packets that were lost
  qint64 startMs = 0, endMs = 0;
};

// One run: its commands and what happened to the answers.
struct RunResult {
  std::vector<CommandRecord> commands;
  int repeats = 0;         // answers sent twice
  int lost = 0;            // answers lost
  int lateBeyondTry = 0;   // answers later than a try's wait
};

// Runs `commands` commands against a modelled exchange with `profile`'s faults on connection type
// `type` (Serial, Lan or 0 for the relay server), drawn from `seed`. With `trace`, the program's
// log lines and what the exchange got and sent, each with its program time, go to stderr.
RunResult run(int type, const Profile& profile, std::uint64_t seed, int commands, bool trace = false);

}  // namespace commandmodel
