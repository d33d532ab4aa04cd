// The command layer against a modelled exchange that answers every packet it takes once and in
// order (CommandModel.h), on Serial, LAN and the relay server, with the faults of each profile
// below. Seeded and deterministic. What must hold, whatever the faults:
// - no command is reported done unless the exchange carried out one of its tries, but where an
//   answer that can stand for another packet's (a repeat, the answer to a packet the exchange
//   took twice, an overtaken answer) stands for it: each such answer stands for one command
//   reported done, one that ended after the answer left; in a run where an answer came later than
//   its try's wait in its turn, for any number once one left (those beyond one each are counted
//   apart);
// - no command is reported done on a command the exchange carried out made of pieces of two
//   commands, but where an extra answer stands for it as above;
// - no command fails with none of its own packets sent;
// - a lost answer never fails a command the exchange took within the bound of
//   lostAnswerCannotFailIt() below;
// - an exchange without faults gets one packet a piece and no version request but "Get version";
// - an exchange that works one packet at a time within the waits gets each command once, within
//   the bound of checksTwice() below.
// Printed beside the counts: seconds, version requests and the program's packets of its own per
// command or piece, and the commands sent twice (a try of their own beyond the first) that the
// exchange refused no try of, where nothing was lost in them or the two commands before them, the
// count was not one version answer behind and the exchange had answered every earlier packet when
// they began.
//
// Some 270,000 commands on each connection type at the default scale of 2. TRELLIUM_MODEL_SCALE
// sets the scale (scripts/model runs millions of commands); TRELLIUM_MODEL_SEED moves the seeds
// (a range, "1-20", counts the runs of each seed in it together); TRELLIUM_MODEL_PROFILE keeps
// the profiles whose name contains one of its parts ("late 3|lost"); TRELLIUM_MODEL_SHOW prints
// the seed of each run with a violation (=2: also of each run where an extra answer stood for a
// command reported done) and TRELLIUM_MODEL_TRACE=n traces the nth run of each profile.

#include "CommandModel.h"
#include "ModelLink.h"

#include "link/CommandLayer.h"
#include "link/LinkGlobals.h"

#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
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
    // Packets of the program lost on their way (a framed line sends them again).
    {{.name = "2 % sent lost", .jitterMs = 1000, .sentLostP = 0.02}, 20, 200},
    {{.name = "5 % sent lost, 5 % lost", .jitterMs = 1500, .lostP = 0.05, .sentLostP = 0.05}, 20, 150},
    {{.name = "2 % sent lost, 20 % refused", .jitterMs = 1000, .refusedP = 0.2, .sentLostP = 0.02}, 20, 200},
    {{.name = "2 % sent lost, late 0-15 s at random, 20 % refused", .jitterMs = 1000, .longP = 0.15, .longMs = 15000,
      .refusedP = 0.2, .sentLostP = 0.02},
     20, 150},
    // Repeats that come late, those behind them on time.
    {{.name = "repeats 0-10 s late, 20 % refused", .jitterMs = 1000, .repeatP = 0.003, .refusedP = 0.2, .repeatLateMs = 10000},
     40, 100},
    {{.name = "repeats 0-10 s late, 20 % refused, 1 % lost", .jitterMs = 1000, .lostP = 0.01, .repeatP = 0.003,
      .refusedP = 0.2, .repeatLateMs = 10000},
     40, 100},
    {{.name = "version answers repeated 0-10 s late, 20 % refused", .jitterMs = 1000, .refusedP = 0.2,
      .repeatLateMs = 10000, .versionRepeatP = 0.03},
     40, 100},
    // Tries refused and carried out in any order.
    {{.name = "30 % refused at any try", .jitterMs = 1000, .refusedAnyP = 0.3}, 20, 200},
    {{.name = "30 % refused at any try, 1 % lost", .jitterMs = 500, .lostP = 0.01, .refusedAnyP = 0.3}, 20, 200},
    {{.name = "30 % refused at any try, late 3.1-4.5 s", .lateMs = 3100, .jitterMs = 1400, .refusedAnyP = 0.3}, 20, 150},
    // An answer now and then left behind by those after it.
    {{.name = "overtaken by 20-35 s, 20 % refused", .jitterMs = 1000, .refusedP = 0.2, .overtakenP = 0.003}, 40, 100},
    {{.name = "overtaken by 20-35 s, 20 % refused, 1 % lost", .jitterMs = 1000, .lostP = 0.01, .refusedP = 0.2,
      .overtakenP = 0.003},
     40, 100},
    // An exchange that works one packet at a time.
    {{.name = "one packet at a time, 1.0-2.9 s", .serviceMs = 1000, .serviceJitterMs = 1900}, 20, 100},
    {{.name = "one packet at a time, 1.0-2.9 s, 1 % lost", .lostP = 0.01, .serviceMs = 1000, .serviceJitterMs = 1900},
     20, 100},
    {{.name = "one packet at a time, 1.0-2.9 s, 20 % refused", .refusedP = 0.2, .serviceMs = 1000, .serviceJitterMs = 1900},
     20, 100},
    // Version requests refused, their errors later than the other answers.
    {{.name = "recounts refused, errors 3-15 s late, 0-6 s, 20 % refused, 5 % lost", .jitterMs = 6000, .lostP = 0.05,
      .refusedP = 0.2, .versionRefusedP = 0.3, .versionErrorLateMs = 3000, .versionErrorJitterMs = 12000},
     20, 100},
    {{.name = "late 3.1 s, 20 % refused, recounts refused, errors 6 s late", .lateMs = 3100, .refusedP = 0.2,
      .versionRefusedP = 0.3, .versionErrorLateMs = 6000},
     20, 100},
    // Repeats and overtaken answers among late, lost and refused ones.
    {{.name = "repeats, late 0-15 s, 20 % refused, 5 % lost, 5 % sent lost", .jitterMs = 15000, .lostP = 0.05,
      .repeatP = 0.003, .refusedP = 0.2, .sentLostP = 0.05},
     20, 100},
    {{.name = "repeats 0-2 s late, late 5-14 s, 20 % refused, 5 % lost", .lateMs = 5000, .jitterMs = 9000, .lostP = 0.05,
      .repeatP = 0.005, .refusedP = 0.2, .repeatLateMs = 2000},
     20, 100},
    {{.name = "overtaken by 25-40 s, late 0-8 s, 20 % refused, 3 % lost", .jitterMs = 8000, .lostP = 0.03, .refusedP = 0.2,
      .overtakenP = 0.003, .overtakenMs = 25000},
     20, 100},
    {{.name = "one packet at a time, 1.0-2.9 s, lost, sent lost, refused", .lostP = 0.03, .versionLostP = 0.1,
      .refusedP = 0.1, .versionRefusedP = 0.1, .sentLostP = 0.02, .serviceMs = 1000, .serviceJitterMs = 1900},
     20, 100},
    // Every fault at once.
    {{.name = "everything, sent lost, any try, overtaken, 0-1 s", .jitterMs = 2000, .longP = 0.05, .longMs = 15000,
      .lostP = 0.02, .versionLostP = 0.05, .repeatP = 0.005, .refusedP = 0.1, .versionRefusedP = 0.1, .sentLostP = 0.02,
      .refusedAnyP = 0.1, .overtakenP = 0.002, .serviceJitterMs = 1000, .repeatLateMs = 10000},
     20, 150},
    // Version requests refused while answers and packets lost before them are still owed, every
    // answer within its try's wait.
    {{.name = "recounts refused, 0-2.9 s, 20 % refused, 3 % lost, 1 % sent lost", .jitterMs = 2900, .lostP = 0.03,
      .refusedP = 0.2, .versionRefusedP = 0.3, .sentLostP = 0.01},
     20, 100},
};

// What happened around one command, for the bound of a lost answer.
struct Around {
  // Answers lost, and packets lost on their way for good (no answer comes for them either): of
  // its packets, of those of it and the two commands before it, and of the five before those.
  int lostIn = 0;
  int lostAround = 0;
  int lostBefore = 0;
  int sendsLostAround = 0;  // frames of it and the two before lost on their way and sent again
  int refusedTries = 0;     // its tries the exchange refused
  int refusedFirst = 0;     // of them, those before the first it carried out
  // The latest answer to a packet of it and of the seven commands before it, from the packet's
  // first send; and whether that one and every answer that came while they ran came within a
  // try's wait.
  qint64 latestMs = 0;
  bool inTime = true;
  // Repeats, answers to packets taken twice and overtaken answers: in the run, and those that
  // left before it ended.
  int extraAnswersInRun = 0;
  int extraAnswersBefore = 0;
  // The count may have been one version answer behind while it ran (behindSpans()).
  bool behind = false;
};

// The spans of a run while the count may be one version answer behind, as the README tells it.
// A version request (a "Get version" try, a recount) lost on its way or whose answer was lost puts
// it behind, and so does a version request's refusal while a packet sent before that request is
// still owed for a loss (an answer lost, a packet lost on its way): the error reply is taken for
// that packet. Behind, each version answer is taken for the request before its own, and the OKs
// and error replies to commands meet the version request standing (the latest sent) where no
// packet is owed for a loss: an error is taken for its refusal, which sets the count right and
// leaves that command's packet owed in turn; the first OK a "Get version" try meets, or the
// second a recount meets, sets the count right. Where a packet is owed for a loss, they can go to
// it, and the count can stay behind as long as the link is open: for the rest of the run. A
// version answer that comes while the count is right gives up what the packets sent before its
// request still owe.
std::vector<std::pair<qint64, qint64>> behindSpans(const RunResult& r) {
  using E = RunResult::CountEvent;
  std::vector<std::pair<qint64, qint64>> spans;
  std::vector<qint64> owed;  // when each packet still owed for a loss was sent
  bool behind = false;
  qint64 since = 0;
  int held = 0;       // OKs the version request standing holds
  int releases = 1;   // the OKs it holds that set the count right
  for (const E& e : r.countEvents) {
    switch (e.kind) {
      case E::VersionSent:
      case E::RecountSent:
        held = 0;
        releases = e.kind == E::RecountSent ? 2 : 1;
        break;
      case E::Lost:
        owed.push_back(e.sentMs);
        break;
      case E::VersionRefused:
        // Its error reply goes to a packet sent before it and owed for a loss, where there is one.
        if (std::none_of(owed.begin(), owed.end(), [&e](qint64 sent) { return sent < e.sentMs; })) break;
        [[fallthrough]];
      case E::VersionLost:
        if (!behind) since = e.atMs;
        behind = true;
        break;
      case E::Ok:
      case E::Error:
        if (!behind || !owed.empty() || (e.kind == E::Ok && ++held < releases)) break;
        behind = false;
        spans.emplace_back(since, e.atMs);
        if (e.kind == E::Error) owed.push_back(e.sentMs);
        break;
      case E::Version:
        if (!behind) std::erase_if(owed, [&e](qint64 sent) { return sent < e.sentMs; });
        break;
    }
  }
  if (behind) spans.emplace_back(since, std::numeric_limits<qint64>::max());
  return spans;
}

Around around(const RunResult& r, const std::vector<std::pair<qint64, qint64>>& behind, size_t i) {
  Around a;
  const auto lost = [&r](size_t k) { return r.commands[k].lostAnswers + r.commands[k].lostPackets; };
  const CommandRecord& c = r.commands[i];
  a.lostIn = lost(i);
  for (size_t k = i >= 2 ? i - 2 : 0; k <= i; ++k) {
    a.lostAround += lost(k);
    a.sendsLostAround += r.commands[k].lostSends;
  }
  for (size_t k = i >= 7 ? i - 7 : 0; k + 2 < i; ++k) a.lostBefore += lost(k);
  a.behind = std::any_of(behind.begin(), behind.end(),
                         [&c](const auto& span) { return span.first <= c.endMs && span.second >= c.startMs; });
  a.refusedTries = static_cast<int>(std::count(c.tries.begin(), c.tries.end(), 'R'));
  a.refusedFirst = static_cast<int>(std::min(c.tries.find_first_not_of('R'), c.tries.size()));
  const size_t from = i >= 7 ? i - 7 : 0;
  for (size_t k = from; k <= i; ++k) a.latestMs = std::max(a.latestMs, r.commands[k].lateMs);
  a.inTime = a.latestMs < pbxlink::kLastPieceWaitMs;
  for (qint64 at : r.lateAnswers) a.inTime = a.inTime && (at < r.commands[from].startMs || at > c.endMs);
  a.extraAnswersInRun = r.repeats + r.takenTwice + r.overtaken;
  a.extraAnswersBefore = static_cast<int>(
      std::count_if(r.extraAnswers.begin(), r.extraAnswers.end(), [&c](qint64 at) { return at <= c.endMs; }));
  return a;
}

// The bound of a lost answer: a command the exchange carried out must not fail where every answer
// around it came within a try's wait, no answer in the run was repeated (nor a packet taken
// twice, nor an answer overtaken), at most one answer was lost in it and the two commands before
// it and at most one in the five before those, the count was not one version answer behind
// (behindSpans()) while it ran, and a try was left for it beside those the exchange refused and
// those whose answers were lost. A packet lost on its way for good counts as a lost answer (no
// answer comes for it either); one its data link sent again counts by the time its answer took.
bool lostAnswerCannotFailIt(const Around& a) {
  return a.inTime && a.extraAnswersInRun == 0 && a.lostAround <= 1 && a.lostBefore <= 1 && !a.behind &&
         a.refusedTries + a.lostAround < pbxlink::kMaxTries;
}

struct Tally {
  long commands = 0, reported = 0;
  long passed = 0;       // reported done, not carried out, with no extra answer left before it to stand for it
  long passedExtra = 0;  //   such commands an extra answer stands for (one each)
  long passedBeyond = 0; //   more of them, in a run with answers late in their turn, after an extra answer left
  long mixed = 0;        // reported done on a command carried out with pieces of another
  long failedTaken = 0;  // failed though the exchange carried one of its tries out
  long failedTakenInBound = 0;  //   of them, within the bound of a lost answer
  long unsent = 0;       // failed with none of its own packets sent
  long extraPackets = 0; // fault-free: packets beyond one a piece, version requests beyond its own
  long versionsSent = 0, sent = 0, pieces = 0;
  long twice = 0;        // sent twice (a try of its own beyond the first), none of its tries refused, nothing lost in
                         // it or the two commands before it, the count not one version answer behind, the exchange
                         // answered every earlier packet when it began
  qint64 ms = 0;
};

bool faultFree(const Profile& p) {
  return p.lostP == 0 && p.versionLostP == 0 && p.repeatP == 0 && p.refusedP == 0 && p.versionRefusedP == 0 &&
         p.lateMs + p.jitterMs < 3000 && p.longP == 0 && p.sentLostP == 0 && p.refusedAnyP == 0 && p.overtakenP == 0 &&
         p.serviceMs == 0 && p.serviceJitterMs == 0;
}

// An exchange that works one packet at a time, each answer within a try's wait of the one before,
// gets each command once that it refuses no try of, where nothing was lost in it or the two
// commands before it, the count was not one version answer behind while it ran, and the exchange
// had answered every earlier packet when it began (the recount ahead is answered first, and the
// command's first try awaits its answer behind it), whatever else it refused or lost before (that
// puts the count in doubt: recounts go ahead). Packets that a lost frame's resends held up on a
// framed line, and the tries sent again meanwhile, can keep the exchange busy for some commands
// after: each of them goes twice.
bool checksTwice(const Profile& p) {
  Profile others = p;
  others.serviceMs = others.serviceJitterMs = 0;
  others.refusedP = others.refusedAnyP = others.versionRefusedP = 0;
  others.lostP = others.versionLostP = others.sentLostP = 0;
  return p.serviceMs + p.serviceJitterMs > 0 && p.serviceMs + p.serviceJitterMs < pbxlink::kLastPieceWaitMs && faultFree(others);
}

long violations(const Tally& t, const Profile& p) {
  return t.passed + t.mixed + t.unsent + t.failedTakenInBound + t.extraPackets + (checksTwice(p) ? t.twice : 0);
}

void count(const Row& row, const RunResult& r, Tally& t, bool show, bool showAll) {
  // Each answer that can stand for another packet's (an extra answer) stands for one command
  // reported done that the exchange never carried out, one that ended after it left: in time
  // order, the k-th such command needs k extra answers to have left before it ended. In a run
  // where an answer came later than its try's wait, in its turn, one extra answer can stand for
  // more: those beyond are counted apart, and none passes before an extra answer left.
  std::vector<qint64> extra = r.extraAnswers;
  std::sort(extra.begin(), extra.end());
  const bool late = !r.lateAnswers.empty();
  size_t used = 0;
  const std::vector<std::pair<qint64, qint64>> behind = behindSpans(r);
  for (size_t i = 0; i < r.commands.size(); ++i) {
    const CommandRecord& c = r.commands[i];
    const char* why = nullptr;
    ++t.commands;
    t.versionsSent += c.versionsSent;
    t.sent += c.sent;
    t.pieces += c.pieces;
    const Around a = around(r, behind, i);
    if (c.sent > c.pieces && a.lostAround + a.sendsLostAround == 0 && !a.behind && !c.busy &&
        c.tries.find('R') == std::string::npos) {
      ++t.twice;
      if (checksTwice(row.profile)) why = "sent twice";
    }
    t.ms += c.endMs - c.startMs;
    if (c.reported) ++t.reported;
    if (c.reported && !c.taken) {
      // An extra answer taken for the first piece of a command the exchange never got makes the
      // exchange take its further pieces for the command before it: that too is the one command
      // the extra answer stands for.
      const auto left = static_cast<size_t>(std::upper_bound(extra.begin(), extra.end(), c.endMs) - extra.begin());
      if (used < left) {
        ++used;
        ++t.passedExtra;
        if (showAll) why = c.mixed ? "reported done on pieces of two commands, an extra answer standing for it"
                                   : "reported done, not carried out, an extra answer standing for it";
      } else if (late && left > 0) {
        ++t.passedBeyond;
        if (showAll) why = "reported done, not carried out, beyond one an extra answer among late answers";
      } else if (c.mixed) {
        ++t.mixed;
        why = "reported done on pieces of two commands";
      } else {
        ++t.passed;
        why = "reported done, not carried out";
      }
    }
    if (!c.reported && c.taken) {
      ++t.failedTaken;
      if (lostAnswerCannotFailIt(a)) {
        ++t.failedTakenInBound;
        why = "failed, carried out";
      }
    }
    if (!c.reported && c.sent == 0) {
      ++t.unsent;
      why = "failed unsent";
    }
    if (faultFree(row.profile))
      t.extraPackets += std::abs(c.ownPackets - c.pieces) +
                        std::abs(c.versionRequests - (c.kind == CommandRecord::Version ? 1 : 0));
    if (show && why)
      std::printf("  command %zu (%s): %s\n", i, describe(c).c_str(), why);
  }
}

class CommandModel : public ::testing::TestWithParam<int> {};

TEST_P(CommandModel, NoRefusedCommandIsReportedDoneAndNoLostAnswerCostsOneTheExchangeTook) {
  const int type = GetParam();
  const linkmodel::Settings settings = linkmodel::settings();
  const bool show = settings.show > 0;
  const bool showAll = settings.show >= 2;
  std::printf("%-50s %7s %5s %4s %5s %5s %5s %6s %5s %5s %5s %6s %5s %5s %5s\n", "profile", "cmds", "done%", "pass", "passX",
              "pass+", "mixed", "failTk", "inBnd", "unsnt", "extra", "s/cmd", "ver/c", "pk/pc", "twice");
  long total = 0;
  for (int p = 0; p < static_cast<int>(std::size(kRows)); ++p) {
    const Row& row = kRows[p];
    if (!settings.keeps(row.profile.name)) continue;
    Tally t;
    for (int modelSeed = settings.firstSeed; modelSeed <= settings.lastSeed; ++modelSeed) {
      for (int run = 0; run < row.runs * settings.scale; ++run) {
        const std::uint64_t seed = linkmodel::runSeed(modelSeed, p, run, type);
        const Tally before = t;
        count(row, commandmodel::run(type, row.profile, seed, row.commands), t, show, showAll);
        const bool passedExtra = t.passedExtra > before.passedExtra || t.passedBeyond > before.passedBeyond;
        if ((show && violations(t, row.profile) > violations(before, row.profile)) || (showAll && passedExtra))
          std::printf("  %s at model seed %d, run %d: seed %llu\n", violations(t, row.profile) > violations(before, row.profile) ? "violation" : "extra answer's pass",
                      modelSeed, run, static_cast<unsigned long long>(seed));
        if (settings.trace == run + 1 && modelSeed == settings.firstSeed) {
          std::fprintf(stderr, "== %s, run %d, seed %llu\n", row.profile.name, run, static_cast<unsigned long long>(seed));
          commandmodel::run(type, row.profile, seed, row.commands, true);
        }
      }
    }
    total += violations(t, row.profile);
    const double n = std::max(1L, t.commands);
    std::printf("%-50s %7ld %5.1f %4ld %5ld %5ld %5ld %6ld %5ld %5ld %5ld %6.2f %5.2f %5.2f %5ld\n", row.profile.name, t.commands,
                100.0 * t.reported / n, t.passed, t.passedExtra, t.passedBeyond, t.mixed, t.failedTaken, t.failedTakenInBound, t.unsent,
                t.extraPackets, t.ms / 1000.0 / n, t.versionsSent / n, double(t.sent) / std::max(1L, t.pieces), t.twice);
    std::fflush(stdout);
    SCOPED_TRACE(row.profile.name);
    EXPECT_EQ(t.passed, 0) << "commands reported done that the exchange never carried out, beyond one an extra answer";
    EXPECT_EQ(t.mixed, 0) << "commands reported done on pieces of two commands";
    EXPECT_EQ(t.unsent, 0) << "commands failed with none of their own packets sent";
    EXPECT_EQ(t.failedTakenInBound, 0) << "commands the exchange took failed within the bound of a lost answer";
    EXPECT_EQ(t.extraPackets, 0) << "an exchange without faults got more than one packet a piece";
    if (checksTwice(row.profile)) {
      EXPECT_EQ(t.twice, 0) << "an exchange that works one packet at a time got a command twice";
    }
  }
  std::printf("command model, %s, scale %d, model seeds %d-%d: %ld violations\n", linkmodel::typeName(type).c_str(),
              settings.scale, settings.firstSeed, settings.lastSeed, total);
}

INSTANTIATE_TEST_SUITE_P(EveryType, CommandModel, ::testing::Values(int(pbxlink::Serial), int(pbxlink::Lan), 0),
                         [](const ::testing::TestParamInfo<int>& info) { return linkmodel::typeName(info.param); });

}  // namespace
}  // namespace commandmodel
