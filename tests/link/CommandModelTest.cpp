// The command layer against a modelled exchange that answers every packet it takes once and in
// order (CommandModel.h), on Serial, LAN and the relay server, with the faults of each profile
// below. Seeded and deterministic. What must hold, whatever the faults:
// - without a repeat, no command is reported done unless the exchange carried out one of its
//   tries (so none it refused at every try);
// - one repeat passes at most one command the exchange refused;
// - no command fails unsent while the exchange answers every packet;
// - a lost answer never fails a command the exchange took, where the exchange answers within a
//   try's wait, no more than one answer is lost in it and the two commands before it, and no more
//   than one in the five before those;
// - an exchange without faults gets one packet a piece and no version request but "Get version".
//
// Some 140,000 commands on each connection type at the default scale of 2. TRELLIUM_MODEL_SCALE
// sets the scale (scripts/model runs millions of commands); TRELLIUM_MODEL_SEED moves the seeds;
// TRELLIUM_MODEL_PROFILE keeps the profiles whose name contains it; TRELLIUM_MODEL_SHOW prints the
// seed of each run with a violation and TRELLIUM_MODEL_TRACE=n traces the nth run of each profile.

#include "CommandModel.h"
#include "ModelLink.h"

#include "link/CommandLayer.h"
#include "link/LinkGlobals.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace commandmodel {
namespace {

// Each profile's faults; runs of `commands` commands, `runs` of them at scale 1.
struct Row {
  Profile profile;
  int runs;
  int commands;
};

const Row kRows[] = {
    {{"fault-free"}, 40, 200},
    {{"fault-free, answers 0-2.5 s late", 0, 2500}, 40, 200},
    {{"late 3.1 s", 3100}, 20, 150},
    {{"late 3.5 s", 3500}, 20, 150},
    {{"late 4.5 s", 4500}, 20, 150},
    {{"late 6 s", 6000}, 20, 100},
    {{"late 7 s", 7000}, 20, 100},
    {{"late 8 s", 8000}, 20, 100},
    {{"late 3.1-4.5 s, 20 % refused", 3100, 1400, 0, 0, 0, 0, 0, 0.2}, 20, 150},
    {{"late 6-15 s, 20 % refused", 6000, 9000, 0, 0, 0, 0, 0, 0.2}, 20, 100},
    {{"late 0-15 s at random, 20 % refused", 0, 1000, 0.15, 15000, 0, 0, 0, 0.2}, 20, 150},
    {{"1 % lost", 0, 500, 0, 0, 0.01}, 20, 200},
    {{"1 % lost, late 2.5-4 s", 2500, 1500, 0, 0, 0.01}, 20, 150},
    {{"5 % lost, 10 % refused", 0, 1500, 0, 0, 0.05, 0, 0, 0.1}, 20, 150},
    {{"20 % of version answers lost, 20 % refused", 0, 500, 0, 0, 0, 0.2, 0, 0.2}, 20, 200},
    {{"10 % of version answers lost, late 6.5-8 s", 6500, 1500, 0, 0, 0, 0.1}, 20, 100},
    {{"version requests refused, late 3-15 s", 3000, 12000, 0, 0, 0, 0, 0, 0.2, 0.3}, 20, 100},
    {{"version requests refused, 20 % refused", 0, 1000, 0, 0, 0, 0, 0, 0.2, 0.3}, 20, 200},
    {{"repeats", 0, 1000, 0, 0, 0, 0, 0.01, 0.2}, 20, 200},
    {{"repeats, late 3.1-4.5 s", 3100, 1400, 0, 0, 0, 0, 0.01, 0.2}, 20, 150},
    {{"everything", 0, 2000, 0.05, 15000, 0.02, 0.05, 0.005, 0.2, 0.1}, 20, 150},
};

struct Tally {
  long commands = 0, reported = 0;
  long passedWithoutRepeat = 0;  // refused (not carried out) yet reported done, in runs without a repeat
  long passedBeyondRepeats = 0;  // refused commands reported done beyond one a repeat
  long failedTaken = 0;          // failed though the exchange carried one of its tries out
  long failedTakenInBound = 0;   //   of them, with the answers in time and at most one lost in it
  long unsent = 0;               // failed with no packet of its own sent, nothing lost in the run
  long extraPackets = 0;         // fault-free: packets beyond one a piece, version requests beyond its own
  long versionRequests = 0;
  qint64 ms = 0;
};

long violations(const Tally& t) {
  return t.passedWithoutRepeat + t.passedBeyondRepeats + t.unsent + t.failedTakenInBound + t.extraPackets;
}

void count(const Row& row, const RunResult& r, Tally& t) {
  long passed = 0;
  const bool faultFree = row.profile.lostP == 0 && row.profile.versionLostP == 0 && row.profile.repeatP == 0 &&
                         row.profile.refusedP == 0 && row.profile.versionRefusedP == 0 &&
                         row.profile.lateMs + row.profile.jitterMs < 3000 && row.profile.longP == 0;
  const bool inTime = row.profile.lateMs + row.profile.jitterMs < 3000 && row.profile.longP == 0;
  const bool show = !qEnvironmentVariableIsEmpty("TRELLIUM_MODEL_SHOW");
  for (size_t i = 0; i < r.commands.size(); ++i) {
    const CommandRecord& c = r.commands[i];
    // A command the exchange took must not fail where its answers come in time, no answer is
    // repeated, one answer at most is lost in it and in the two commands before it, with a try
    // left for it beside those the exchange refused, and one at most in the five before those
    // (the answers lost in a burst leave packets owed that later answers are taken for until a
    // version answer brings the count back, and that answer can be lost too).
    int lostAround = 0, lostBefore = 0;
    for (size_t k = i >= 2 ? i - 2 : 0; k <= i; ++k) lostAround += r.commands[k].lostAnswers;
    for (size_t k = i >= 7 ? i - 7 : 0; k + 2 < i; ++k) lostBefore += r.commands[k].lostAnswers;
    const bool inBound = inTime && lostAround <= 1 && lostBefore <= 1 && r.repeats == 0 &&
                         c.refusals + lostAround < pbxlink::kMaxTries;
    if (show && ((c.reported && !c.taken) || (!c.reported && c.taken && inBound)))
      std::printf("  command %zu: %s\n", i, c.reported ? "reported done, not carried out" : "failed, carried out");
    ++t.commands;
    t.versionRequests += c.versionRequests;
    t.ms += c.endMs - c.startMs;
    if (c.reported) ++t.reported;
    if (c.reported && !c.taken) ++passed;
    if (!c.reported && c.taken) {
      ++t.failedTaken;
      if (inBound) ++t.failedTakenInBound;
    }
    if (!c.reported && c.ownPackets == 0 && c.kind != CommandRecord::Version && r.lost == 0) ++t.unsent;
    if (faultFree) {
      const int own = c.kind == CommandRecord::Version ? 0 : c.pieces;
      const int versions = c.kind == CommandRecord::Version ? 1 : 0;
      t.extraPackets += std::abs(c.ownPackets - own) + std::abs(c.versionRequests - versions);
    }
  }
  if (r.repeats == 0) t.passedWithoutRepeat += passed;
  t.passedBeyondRepeats += std::max<long>(0, passed - r.repeats);
}

class CommandModel : public ::testing::TestWithParam<int> {};

TEST_P(CommandModel, NoRefusedCommandIsReportedDoneAndNoLostAnswerCostsOneTheExchangeTook) {
  const int type = GetParam();
  const int scale = std::max(1, linkmodel::envInt("TRELLIUM_MODEL_SCALE", 2));
  const QByteArray only = qgetenv("TRELLIUM_MODEL_PROFILE");
  std::printf("%-48s %8s %6s %5s %5s %6s %6s %5s %5s %7s %6s\n", "profile", "commands", "done%", "pass0", "passR",
              "failTk", "inBnd", "unsnt", "extra", "s/cmd", "ver/c");
  for (int p = 0; p < static_cast<int>(std::size(kRows)); ++p) {
    const Row& row = kRows[p];
    if (!only.isEmpty() && !QByteArray(row.profile.name).contains(only)) continue;
    Tally t;
    for (int run = 0; run < row.runs * scale; ++run) {
      const std::uint64_t seed = linkmodel::runSeed(p, run, type);
      const Tally before = t;
      count(row, commandmodel::run(type, row.profile, seed, row.commands), t);
      if (!qEnvironmentVariableIsEmpty("TRELLIUM_MODEL_SHOW") && violations(t) > violations(before))
        std::printf("  violation in run %d: seed %llu\n", run, static_cast<unsigned long long>(seed));
      if (qEnvironmentVariableIntValue("TRELLIUM_MODEL_TRACE") == run + 1) commandmodel::run(type, row.profile, seed, row.commands, true);
    }
    std::printf("%-48s %8ld %6.1f %5ld %5ld %6ld %6ld %5ld %5ld %7.2f %6.3f\n", row.profile.name, t.commands,
                100.0 * t.reported / std::max(1L, t.commands), t.passedWithoutRepeat, t.passedBeyondRepeats, t.failedTaken,
                t.failedTakenInBound, t.unsent, t.extraPackets, t.ms / 1000.0 / std::max(1L, t.commands),
                double(t.versionRequests) / std::max(1L, t.commands));
    std::fflush(stdout);
    SCOPED_TRACE(row.profile.name);
    EXPECT_EQ(t.passedWithoutRepeat, 0) << "commands reported done that the exchange never carried out, without a repeat";
    EXPECT_EQ(t.passedBeyondRepeats, 0) << "more refused commands reported done than answers repeated";
    EXPECT_EQ(t.unsent, 0) << "commands failed unsent while the exchange answered every packet";
    EXPECT_EQ(t.failedTakenInBound, 0) << "commands the exchange took failed for one lost answer";
    EXPECT_EQ(t.extraPackets, 0) << "an exchange without faults got more than one packet a piece";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryType, CommandModel, ::testing::Values(int(pbxlink::Serial), int(pbxlink::Lan), 0),
                         [](const ::testing::TestParamInfo<int>& info) { return linkmodel::typeName(info.param); });

}  // namespace
}  // namespace commandmodel
