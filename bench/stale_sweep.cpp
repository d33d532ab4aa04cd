// One Load (a full 1.10 get-all) at real speed while a piece of an answer the program gave up
// is still on its way: piece 3 of table 5's first answer is held back by the simulator, so the
// answer stalls, the get-all asks for table 5 again and goes on; the held piece then comes
// LATE ms after its turn, as a piece of an answer given up, wherever the transfer is. Prints
// one line: how the Load ended, the requests of tables 5 and 6, and how many requests were
// made beyond one a table and the one after the stall (tables asked for again).
//
//   bench_stale_sweep serial BPS LATE   a pseudo-terminal throttled to BPS bits per second
//   bench_stale_sweep lan 0 LATE        loopback TCP (LAN), unthrottled
//   LATE -1: the piece never comes; the line then also says, in "expected_ms", how long after
//   its turn the exchange sent table 6's own piece 3 (the moment table 6 expects that number).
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

constexpr int kTable = 5;
constexpr int kPiece = 3;

struct Outcome {
  bool finished = false;
  QList<int> differing;
  int asked = 0;
  int askedNext = 0;
  int again = 0;  // requests beyond one a table and the one after the stall
  qint64 expectedMs = -1;
};

Outcome run(int type, int bps, int lateMs) {
  QTemporaryDir dir;
  const QString canon = dir.filePath(QStringLiteral("canon.tov"));
  writeTables(canon);
  const QString file = dir.filePath(QStringLiteral("site.tov"));
  WriteKey(file, QStringLiteral("Chk_Tovrin"), QStringLiteral("Chk"), QStringLiteral("tovrin"));
  ConfigFilePath = file;
  CurrentForm = windows::kConnect;
  startFresh();

  pbxsim::Simulator sim;
  serveTables(sim, canon);
  sim.faults().lineBps = bps;
  Outcome out;
  Host host;
  if (!host.open(sim, type)) return out;
  sim.clearRecord();
  sim.faults().staleTable = kTable;
  sim.faults().stalePiece = kPiece;
  sim.faults().staleLateMs = lateMs;

  transfer::StartGetAll(host, kVersion);
  clk::pumpUntil([] { return !transfer::GetAllRunning(); }, 3600000);
  out.finished = host.log.contains(QStringLiteral("Get All Config Finished"));
  // What the get-all fetched, against what the exchange holds.
  if (out.finished && QFile::exists(file)) {
    for (const transfer::TableStep& s : transfer::tableSteps()) {
      const QByteArray b = records::FindCodec(s.code)->build(records::KeyReader(file), kVersion).bytes;
      if (b != sim.exchange().table(s.code)) out.differing << s.code;
    }
  }
  for (const pbxsim::Command& c : sim.commands(0x02)) {
    const int code = c.payload.size() == 2 ? quint8(c.payload[0]) + 256 * quint8(c.payload[1]) : -1;
    out.asked += code == kTable;
    out.askedNext += code == kTable + 1;
  }
  out.again = int(sim.commands(0x02).size()) - int(transfer::fetchedTables(kVersion).size()) - 1;
  // The moment the next table expects the held piece's number: when the exchange sent that
  // piece of table 6's answer, from the hold.
  qint64 held = -1;
  bool nextAsked = false;  // table 6's answer has begun
  for (const pbxsim::TraceEntry& e : sim.trace().entries()) {
    if (held < 0 && e.text.contains(QStringLiteral("held back"))) held = e.ms;
    if (e.dir == pbxsim::Dir::Out && e.text.contains(QStringLiteral("table %1 size").arg(kTable + 1))) nextAsked = true;
    if (held >= 0 && nextAsked && e.dir == pbxsim::Dir::Out &&
        e.text.endsWith(QStringLiteral("table piece %1").arg(kPiece))) {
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
  if (argc != 4 || (std::strcmp(argv[1], "serial") != 0 && std::strcmp(argv[1], "lan") != 0)) {
    std::fprintf(stderr, "usage: bench_stale_sweep serial|lan BPS LATE_MS\n");
    return 2;
  }
  LoginDialogs dialogs;
  platform::Dialogs::set(&dialogs);
  const int type = std::strcmp(argv[1], "serial") == 0 ? int(Serial) : int(Lan);
  const int bps = std::atoi(argv[2]);
  const int late = std::atoi(argv[3]);
  const Outcome o = run(type, bps, late);
  platform::Dialogs::set(nullptr);
  const char* end = !o.finished ? "failed" : o.differing.isEmpty() ? "finished" : "OTHER-DATA";
  QStringList differing;
  for (int code : o.differing) differing << QString::number(code);
  std::printf("%s %d late_ms %d end %s asked_5 %d asked_6 %d asked_again %d expected_ms %lld differing %s\n", argv[1], bps,
              late, end, o.asked, o.askedNext, o.again, static_cast<long long>(o.expectedMs),
              differing.isEmpty() ? "-" : qPrintable(differing.join(QLatin1Char(','))));
  return o.finished && !o.differing.isEmpty() ? 1 : 0;
}
