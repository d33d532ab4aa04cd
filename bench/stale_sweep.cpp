// One Load (a full get-all) at real speed while a piece of an answer the program gave up is
// still on its way: piece PIECE of table TABLE's first answer is held back by the simulator, so
// the answer stalls, the get-all asks for the table again and goes on; the held piece then
// comes LATE ms after its turn, as a piece of an answer given up, wherever the transfer is.
// Prints one line: how the Load ended, the requests of table TABLE and of table INTO (where the
// piece is meant to land), and how many requests were made beyond one a table and the one after
// the stall (tables asked for again).
//
//   bench_stale_sweep serial BPS LATE [VERSION TABLE PIECE INTO]
//                                       a pseudo-terminal throttled to BPS bits per second
//   bench_stale_sweep lan 0 LATE [...]  loopback TCP (LAN), unthrottled
//   VERSION TABLE PIECE INTO: 110 5 3 6 unless given.
//   LATE -1: the piece never comes; the line then also says, in "expected_ms", how long after
//   its turn the exchange sent table INTO's own piece PIECE (the moment INTO expects that number).
//
// Ends: "finished" (every table as the exchange holds it), "OTHER-DATA" (finished, but a table
// differs: the fault this guards against), "failed" (the Load stopped; the file untouched).
// scripts/stale-sweep runs it over a window of lateness and counts the ends.
#include "SimHost.h"

#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "transfer/GetAllPlan.h"
#include "transfer/Sequences.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {

using namespace bench;

// The version, the table whose answer is given up, its piece held back, and the table whose
// answer the piece is meant to land in.
struct Placement {
  int version = kVersion;
  int table = 5;
  int piece = 3;
  int into = 6;
};

struct Outcome {
  bool finished = false;
  QList<int> differing;
  int asked = 0;
  int askedNext = 0;
  int again = 0;  // requests beyond one a table and the one after the stall
  qint64 expectedMs = -1;
};

Outcome run(int type, int bps, int lateMs, const Placement& at) {
  QTemporaryDir dir;
  const QString canon = dir.filePath(QStringLiteral("canon.tov"));
  writeTables(canon, at.version);
  const QString file = dir.filePath(QStringLiteral("site.tov"));
  WriteKey(file, QStringLiteral("Chk_Tovrin"), QStringLiteral("Chk"), QStringLiteral("tovrin"));
  ConfigFilePath = file;
  CurrentForm = windows::kConnect;
  startFresh();

  pbxsim::Simulator sim;
  serveTables(sim, canon, at.version);
  sim.faults().lineBps = bps;
  Outcome out;
  Host host;
  if (!host.open(sim, type)) return out;
  sim.clearRecord();
  sim.faults().staleTable = at.table;
  sim.faults().stalePiece = at.piece;
  sim.faults().staleLateMs = lateMs;

  transfer::StartGetAll(host, at.version);
  clk::pumpUntil([] { return !transfer::GetAllRunning(); }, 3600000);
  out.finished = host.log.contains(QStringLiteral("Get All Config Finished"));
  // What the get-all fetched, against what the exchange holds.
  if (out.finished && QFile::exists(file)) {
    for (const transfer::TableStep& s : transfer::tableSteps()) {
      if (at.version < s.fromVersion) continue;
      const QByteArray b = records::FindCodec(s.code)->build(records::KeyReader(file), at.version).bytes;
      if (b != sim.exchange().table(s.code)) out.differing << s.code;
    }
  }
  for (const pbxsim::Command& c : sim.commands(0x02)) {
    const int code = c.payload.size() == 2 ? quint8(c.payload[0]) + 256 * quint8(c.payload[1]) : -1;
    out.asked += code == at.table;
    out.askedNext += code == at.into;
  }
  out.again = int(sim.commands(0x02).size()) - int(transfer::fetchedTables(at.version).size()) - 1;
  // The moment the table INTO expects the held piece's number: when the exchange sent that
  // piece of its answer, from the hold.
  qint64 held = -1;
  bool nextAsked = false;  // table 6's answer has begun
  for (const pbxsim::TraceEntry& e : sim.trace().entries()) {
    if (held < 0 && e.text.contains(QStringLiteral("held back"))) held = e.ms;
    if (e.dir == pbxsim::Dir::Out && e.text.contains(QStringLiteral("table %1 size").arg(at.into))) nextAsked = true;
    if (held >= 0 && nextAsked && e.dir == pbxsim::Dir::Out &&
        e.text.endsWith(QStringLiteral("table piece %1").arg(at.piece))) {
      out.expectedMs = e.ms - held;
      break;
    }
  }
  host.endTransfer();
  windows::clear();
  CurrentForm.clear();
  ConfigFilePath.clear();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  PrivateHome home;
  QApplication app(argc, argv);
  if ((argc != 4 && argc != 8) || (std::strcmp(argv[1], "serial") != 0 && std::strcmp(argv[1], "lan") != 0)) {
    std::fprintf(stderr, "usage: bench_stale_sweep serial|lan BPS LATE_MS [VERSION TABLE PIECE INTO]\n");
    return 2;
  }
  Placement at;
  if (argc == 8) at = {std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])};
  LoginDialogs dialogs;
  platform::Dialogs::set(&dialogs);
  const int type = std::strcmp(argv[1], "serial") == 0 ? int(Serial) : int(Lan);
  const int bps = std::atoi(argv[2]);
  const int late = std::atoi(argv[3]);
  const Outcome o = run(type, bps, late, at);
  platform::Dialogs::set(nullptr);
  const char* end = !o.finished ? "failed" : o.differing.isEmpty() ? "finished" : "OTHER-DATA";
  QStringList differing;
  for (int code : o.differing) differing << QString::number(code);
  std::printf("%s %d late_ms %d end %s asked_%d %d asked_%d %d asked_again %d expected_ms %lld differing %s\n", argv[1],
              bps, late, end, at.table, o.asked, at.into, o.askedNext, o.again, static_cast<long long>(o.expectedMs),
              differing.isEmpty() ? "-" : qPrintable(differing.join(QLatin1Char(','))));
  return o.finished && !o.differing.isEmpty() ? 1 : 0;
}
