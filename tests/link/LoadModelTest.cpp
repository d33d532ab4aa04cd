// A Load against a modelled exchange (LoadModel.h), on Serial, LAN and the relay server, with the
// faults of each profile below, at versions 1.10 and 1.08 (every other run), with the real table
// list and sizes of each. Seeded and deterministic. What must hold, whatever the faults:
// - a Load never finishes with a table the exchange does not hold so, but where the exchange's
//   own piece of every place (piece) that differs went unseen in one of the ways the README names
//   (each place counted apart: lost on its way; come out of its order, only after the answer to
//   the next request began or before its own answer's first piece; on LAN split over two reads,
//   cut after its number or inside its head behind a further piece shorter than a full one, or in
//   a read of 64 bytes or less with whole replies and a cut reply behind it; in a run of another
//   answer's pieces, a piece other than the last right behind a piece it follows or followed by
//   the next, the last between two such; a piece other than the last while another table's answer
//   was under way; the table judged no more after a fetch found its bytes; equal to a piece the
//   other table held in place of its own, the same data again);
// - a needless fetch (of a table taken with the exchange's bytes) happens at most once a table
//   whose fetches each bring it back with the exchange's bytes;
// - a Load against an exchange without faults asks for each table once, sends no version
//   request, and probes only after the last table, where that came in more than one piece;
// - a Load ends, and it finishes where every answer reaches the program whole (answersComeWhole);
//   the column "unfin" counts those that did not ("-": a profile where answers may not).
//
// Some 1,060 Loads on LAN and 780 on each other connection type at the default scale of 2 (half
// at each version).
// TRELLIUM_MODEL_SCALE sets the scale (scripts/model runs tens of thousands of Loads),
// TRELLIUM_MODEL_SEED moves the seeds (a range, "1-20", counts the runs of each seed in it
// together), TRELLIUM_MODEL_PROFILE keeps the profiles whose name contains it,
// TRELLIUM_MODEL_SHOW prints the seed and the reason of each run with a violation, and
// TRELLIUM_MODEL_TRACE=n traces the nth run of each profile.

#include "LoadModel.h"
#include "ModelLink.h"

#include "link/LinkGlobals.h"

#include <QByteArray>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace loadmodel {
namespace {

// Each profile's faults; `runs` Loads of it at scale 1.
struct Row {
  Profile profile;
  int runs;
  bool faultFree = false;
  bool lanOnly = false;  // its faults are the LAN reads' alone: elsewhere it repeats another profile
};

const Row kRows[] = {
    {{.name = "fault-free"}, 20, true},
    {{.name = "answers 0-2.5 s late", .jitterMs = 2500}, 20, true},
    {{.name = "late 3.1 s", .lateMs = 3100}, 20},
    {{.name = "late 2.9-3.5 s", .lateMs = 2900, .jitterMs = 600}, 20},
    {{.name = "first pieces 3.05 s late", .lateMs = 3050, .slowFirst = true}, 20},
    {{.name = "first pieces 3-6.5 s late", .lateMs = 3000, .jitterMs = 3500, .slowFirst = true}, 20},
    {{.name = "pieces held up to 4 s", .jitterMs = 100, .heldP = 0.2, .heldMs = 4000}, 20},
    {{.name = "pieces held, the answer before's in their turn",
      .jitterMs = 100, .heldMs = 3000, .staleP = 0.3, .staleMs = 3000, .swapP = 0.5}, 40},
    {{.name = "every answer's piece held, the answer before's in its turn",
      .jitterMs = 100, .heldMs = 2000, .staleP = 0.5, .staleMs = 2000, .swapP = 1}, 40},
    {{.name = "late 2.9-3.5 s, pieces held, the answer before's come",
      .lateMs = 2900, .jitterMs = 600, .heldP = 0.1, .heldMs = 3000, .staleP = 0.3, .staleMs = 6000, .swapP = 0.1}, 30},
    {{.name = "first pieces late, pieces held, the answer before's come",
      .lateMs = 3000, .jitterMs = 1000, .slowFirst = true, .heldP = 0.1, .heldMs = 3000, .staleP = 0.3, .staleMs = 6000, .swapP = 0.1}, 30},
    {{.name = "pieces lost", .jitterMs = 200, .lostP = 0.05}, 20},
    {{.name = "pieces twice", .jitterMs = 200, .twiceP = 0.2}, 20},
    {{.name = "error replies", .jitterMs = 200, .errorP = 0.05}, 20},
    {{.name = "LAN reads merged and cut", .jitterMs = 200, .mergeP = 0.3, .splitP = 0.002}, 20},
    {{.name = "everything", .lateMs = 2900, .jitterMs = 1000, .heldP = 0.05, .heldMs = 3000, .staleP = 0.3, .staleMs = 6000,
      .swapP = 0.1, .lostP = 0.02, .twiceP = 0.1, .errorP = 0.02, .mergeP = 0.3, .splitP = 0.001}, 30},
    // LAN: the pieces that come out of their turn (among them the exchange's own that show a table
    // holds another answer's piece) cut over two reads, inside a reply's head most of all.
    {{.name = "pieces held, the answer before's in their turn, LAN reads cut",
      .jitterMs = 100, .heldMs = 3000, .staleP = 0.3, .staleMs = 3000, .swapP = 0.5, .mergeP = 0.3, .cutOutOfTurnP = 0.3},
     20, false, true},
    // LAN: every answer late, the answer before's piece in the turn of one held up on its way, and
    // the held piece in one read right behind the next reply other than a piece (the version asked
    // to recount the answers before a request is asked again), the read ending inside its head or
    // right behind its number: a table that holds the other answer's piece is fetched again.
    {{.name = "late 3.1 s, the answer before's in their turn, LAN: held ones behind a reply",
      .lateMs = 3100, .heldMs = 10000, .swapP = 0.2, .behindReplyP = 1},
     20, false, true},
    // LAN: every answer late and reads cut in two, among them the piece the answer under way
    // expects (right behind its number, say): that answer is crossed, where, stored short, the
    // answer to the request asked again would complete the table from it (table 4, whose piece
    // numbers wrap).
    {{.name = "late 3.1 s, LAN reads cut", .lateMs = 3100, .splitP = 0.002}, 100, false, true},
};

// Whether every answer of the exchange reaches the program whole, on connection type `type`: late
// (its first piece or the whole of it, the program asking again and the exchange answering the
// repeat too), with a piece held up on its way, or a piece sent twice, but none lost on its way,
// refused with an error reply, cut over two LAN reads, or stood in for by another answer's piece
// (the answer before's piece of its place in its turn, or the answer before's pieces still coming
// among its own). A LAN read that merges replies cuts none. A Load against such an exchange must
// finish.
bool answersComeWhole(const Profile& p, int type) {
  return p.lostP == 0 && p.errorP == 0 && p.swapP == 0 && p.staleP == 0 && (type != pbxlink::Lan || p.splitP == 0);
}

struct Tally {
  long loads = 0, finished = 0, hung = 0;
  long requests = 0, tables = 0;
  std::array<long, kShapes> other{};  // places (pieces) of tables finished with other bytes, by shape
  long needless = 0;                   // fetches of a table taken with the exchange's bytes
  long needlessTwice = 0;              // a table fetched so more than once in a Load
  long faultFreeExtra = 0;             // without faults: requests beyond one a table, probes, version requests
  long unfinished = 0;                 // Loads that did not finish where every answer comes whole
  qint64 ms = 0;
};

long violations(const Tally& t) {
  return t.other[static_cast<int>(Shape::Violation)] + t.needlessTwice + t.faultFreeExtra + t.hung + t.unfinished;
}

void count(const Row& row, bool mustFinish, const LoadResult& r, Tally& t) {
  ++t.loads;
  t.finished += r.finished;
  t.hung += r.hung;
  t.unfinished += mustFinish && !r.finished;
  t.tables += r.tables;
  for (int n : r.asked) t.requests += n;
  for (const QList<Shape>& places : r.other)
    for (Shape shape : places) ++t.other[static_cast<int>(shape)];
  for (auto n = r.needless.cbegin(); n != r.needless.cend(); ++n) {
    t.needless += n.value();
    // At most once a table, where each fetch brings the table back from an answer of its own.
    t.needlessTwice += n.value() > 1 && !r.fetchedOther.contains(n.key());
  }
  if (row.faultFree) {
    long extra = r.finished ? 0 : 1;
    for (int n : r.asked) extra += std::abs(n - 1);
    extra += r.tables - r.asked.size();
    extra += std::abs(r.probes - (r.lastInPieces ? 1 : 0)) + r.versionRequests;
    t.faultFreeExtra += extra;
  }
  t.ms += r.ms;
}

class LoadModel : public ::testing::TestWithParam<int> {};

TEST_P(LoadModel, ALoadKeepsAnotherAnswersBytesOnlyInTheShapesTheReadmeNames) {
  const int type = GetParam();
  const linkmodel::Settings settings = linkmodel::settings();
  const bool show = settings.show > 0;
  std::printf("%-52s %5s %5s %6s %6s", "profile", "loads", "done%", "req/t", "needl");
  for (int s = 0; s < kShapes; ++s) std::printf(" %5s", std::string(shapeName(static_cast<Shape>(s))).substr(0, 5).c_str());
  std::printf(" %5s %5s %7s\n", "extra", "unfin", "s/load");
  long total = 0;
  for (int p = 0; p < static_cast<int>(std::size(kRows)); ++p) {
    const Row& row = kRows[p];
    if (!settings.keeps(row.profile.name) || (row.lanOnly && type != pbxlink::Lan)) continue;
    const bool mustFinish = answersComeWhole(row.profile, type);
    Tally t;
    for (int modelSeed = settings.firstSeed; modelSeed <= settings.lastSeed; ++modelSeed) {
      for (int run = 0; run < row.runs * settings.scale; ++run) {
        const std::uint64_t seed = linkmodel::runSeed(modelSeed, p, run, type);
        const int version = run % 2 == 0 ? 110 : 108;
        const Tally before = t;
        const bool trace = settings.trace == run + 1 && modelSeed == settings.firstSeed;
        const LoadResult r = loadmodel::run(type, version, row.profile, seed, trace);
        count(row, mustFinish, r, t);
        if (show && violations(t) > violations(before))
          std::printf("  violation at model seed %d, run %d (version %d): seed %llu: %s\n", modelSeed, run, version,
                      static_cast<unsigned long long>(seed),
                      r.explain.isEmpty() && !r.finished ? "the Load did not finish" : qPrintable(r.explain));
      }
    }
    total += violations(t);
    std::printf("%-52s %5ld %5.1f %6.2f %6ld", row.profile.name, t.loads, 100.0 * t.finished / std::max(1L, t.loads),
                double(t.requests) / std::max(1L, t.tables), t.needless);
    for (long n : t.other) std::printf(" %5ld", n);
    std::printf(" %5ld %5s %7.1f\n", t.faultFreeExtra, mustFinish ? std::to_string(t.unfinished).c_str() : "-",
                t.ms / 1000.0 / std::max(1L, t.loads));
    std::fflush(stdout);
    SCOPED_TRACE(row.profile.name);
    EXPECT_EQ(t.other[static_cast<int>(Shape::Violation)], 0) << "Loads finished with another answer's bytes outside the shapes named";
    EXPECT_EQ(t.needlessTwice, 0) << "a table fetched needlessly more than once in a Load";
    EXPECT_EQ(t.faultFreeExtra, 0) << "a Load without faults asked more than once a table, or probed, or asked the version";
    EXPECT_EQ(t.hung, 0) << "a Load that never ended";
    EXPECT_EQ(t.unfinished, 0) << "a Load that did not finish though every answer came whole";
  }
  std::printf("Load model, %s, scale %d, model seeds %d-%d: %ld violations\n", linkmodel::typeName(type).c_str(),
              settings.scale, settings.firstSeed, settings.lastSeed, total);
}

INSTANTIATE_TEST_SUITE_P(EveryType, LoadModel, ::testing::Values(int(pbxlink::Serial), int(pbxlink::Lan), 0),
                         [](const ::testing::TestParamInfo<int>& info) { return linkmodel::typeName(info.param); });

}  // namespace
}  // namespace loadmodel
