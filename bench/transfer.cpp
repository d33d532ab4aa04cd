// A full 1.10 get-all, send-all and verified send against the exchange simulator at real speed:
// on a pseudo-terminal (Serial) with the line throttled to 9,600 and to 115,200 bits per
// second both ways, and on loopback TCP (LAN) unthrottled. For each case it prints the time
// taken, the lower bound and their ratio.
//
// The bound is the transfer's critical path on a full-duplex line (CriticalPath.h): the line
// time, at 10 bits a byte, of each byte the other side had to wait for, plus the pauses the
// program must make on the way: 100 ms before each table request of the get-all and of the
// verified send's read-back, and the step timer's first tick 10 ms after the first piece of
// each table (on unthrottled LAN the pauses alone). The line printed for each case says how
// its bound is made. A case that comes out below its bound (ratio under 1.00) or does not
// finish fails the bench: the program exits with status 1.
//
// The verified send's read-back also waits one poll step after the OK of each table's last
// piece before its next command: a wait the program chose, not one the line needs. Its case
// prints a second line: the bound made with that step on the path, the step counted as a term
// of its own, and the ratio against it; the ratio of the first line is against the line's
// bound alone. A run below the bound with the step fails as well.
//
// The billing send (all 14 files, 2,000 bytes each) and the mini-bar get and send (512 items)
// run through their real windows (frmBilling, frmMiniBarCon) on the Serial line at 9,600 bits
// per second, login included, with their bound made the same way (the mini-bar get waits
// 10 ms after each record).
//
// Each case runs once. The 9,600 cases take more than a minute each; pick cases by name:
//   bench_transfer --benchmark_filter='/(115200|full)'    the fast cases only
//   bench_transfer --benchmark_filter=/9600               the slow ones
//   bench_transfer --benchmark_filter=GetAll/Serial
#include "CriticalPath.h"
#include "SimHost.h"
#include "Simulator.h"

#include "billing/BillingFiles.h"
#include "billing/frmBilling.h"
#include "billing/frmMiniBarCon.h"
#include "link/CommandLayer.h"
#include "link/ConnectSettings.h"
#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/LinkGlobals.h"
#include "link/LinkLog.h"
#include "link/ReceiveRouting.h"
#include "link/TransferState.h"
#include "link/TransferWindows.h"
#include "link/frmPassword2.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ProfileFile.h"
#include "platform/SerialLink.h"
#include "platform/TcpLink.h"
#include "records/MiniBarRecords.h"
#include "records/Codecs.h"
#include "records/TableList.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "transfer/GetAllPlan.h"
#include "transfer/Sequences.h"
#include "transfer/TableSteps.h"
#include "transfer/VerifiedSend.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

namespace {

namespace clk = platform::clock;
using namespace pbxlink;

using bench::Host;
using bench::kPassword;
using bench::kVersion;
using bench::startFresh;
using bench::writeTables;

// Cases that failed: not finished, or faster than their bound.
int& failures() {
  static int count = 0;
  return count;
}

double ratioOf(double seconds, const bench::PathBound& bound) {
  return bound.seconds > 0 ? seconds / bound.seconds : 0.0;
}

// "1.234", or "-" without a bound.
std::string ratioText(double seconds, const bench::PathBound& bound) {
  char text[16] = "-";
  if (bound.seconds > 0) std::snprintf(text, sizeof text, "%.3f", ratioOf(seconds, bound));
  return text;
}

// The tables a verified send of `version` reads back: one read-back poll step each.
int readBacks(int version) {
  int count = 0;
  for (const transfer::TableStep& s : transfer::tableSteps()) count += s.fromVersion <= version;
  return count;
}

// Prints the case's line and sets its counters; a case under its bound fails. `withWait`, when
// given, is the bound made with the read-back poll step as well: it gets a line of its own,
// which says how many of the read-backs' steps are on its path where not all of them are.
void report(benchmark::State& state, const char* what, const char* line, int bps, double seconds,
            const bench::PathBound& bound, bool finished, const bench::PathBound* withWait = nullptr) {
  const bench::PathBound& least = withWait ? *withWait : bound;  // the larger of the two
  const bool beaten = least.seconds > 0 && ratioOf(seconds, least) < 1.0;
  if (!finished)
    state.SkipWithError("the transfer did not finish");
  else if (beaten)
    state.SkipWithError("faster than its lower bound: the bound is wrong");
  if (!finished || beaten) ++failures();
  state.counters["bytes"] = double(bound.lineBytes);
  state.counters["bound_s"] = bound.seconds;
  state.counters["ratio"] = ratioOf(seconds, bound);
  if (withWait) {
    state.counters["bound_wait_s"] = withWait->seconds;
    state.counters["ratio_wait"] = ratioOf(seconds, *withWait);
  }
  std::printf("%-8s %-6s %7d bps: %8.2f s, bound %8.2f s = %s, ratio %s%s\n", what, line, bps, seconds,
              bound.seconds, bound.howMade().c_str(), ratioText(seconds, bound).c_str(),
              !finished ? "  FAILED" : beaten ? "  BELOW THE BOUND" : "");
  if (withWait) {
    char onPath[64] = "";
    if (withWait->readBackSteps != readBacks(kVersion))
      std::snprintf(onPath, sizeof onPath, " (%d of the %d read-backs on the path)", withWait->readBackSteps,
                    readBacks(kVersion));
    // Under the first line's bound: "with the chosen wait" ends where "bound" and its figure do.
    std::printf("%26swith the chosen wait %8.2f s = %s%s, ratio %s\n", "", withWait->seconds,
                withWait->howMade().c_str(), onPath, ratioText(seconds, *withWait).c_str());
  }
  std::fflush(stdout);
}

enum class Kind { GetAll, SendAll, VerifiedSend };

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::GetAll: return "get-all";
    case Kind::SendAll: return "send-all";
    case Kind::VerifiedSend: return "verified";
  }
  return "";
}

void runCase(benchmark::State& state, Kind kind, int type, int bps) {
  for (auto _ : state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.tov"));
    writeTables(file);
    ConfigFilePath = file;
    CurrentForm = windows::kConnect;
    startFresh();

    pbxsim::Simulator sim;
    bench::serveTables(sim, file);
    sim.faults().lineBps = bps;
    Host host;
    if (!host.open(sim, type)) {
      state.SkipWithError("the link to the simulator did not open");
      return;
    }
    sim.clearRecord();

    QElapsedTimer wall;
    wall.start();
    if (kind == Kind::GetAll) {
      transfer::StartGetAll(host, kVersion);
      clk::pumpUntil([] { return !transfer::GetAllRunning(); }, 3600000);
    } else if (kind == Kind::SendAll) {
      transfer::SendData_All(host, kVersion);
      host.endTransfer();
    } else {
      transfer::SendToPBX_Compare(host, kVersion);
      clk::pumpUntil([] { return !transfer::VerifiedSendRunning(); }, 3600000);
    }
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);

    const bool ok = host.log.contains(kind == Kind::GetAll ? QStringLiteral("Get All Config Finished")
                                                          : QStringLiteral("Sending All Data Config Finished !!!"));
    if (kind == Kind::VerifiedSend) transfer::AbortVerifiedSend();
    const QList<pbxsim::TraceEntry> trace = sim.trace().entries();
    const bench::PathBound bound = bench::criticalPath(trace, bps);
    if (kind == Kind::VerifiedSend) {
      const bench::PathBound withWait = bench::criticalPath(trace, bps, transfer::kReadBackPollMs);
      report(state, kindName(kind), type == Serial ? "Serial" : "LAN", bps, seconds, bound, ok, &withWait);
    } else {
      report(state, kindName(kind), type == Serial ? "Serial" : "LAN", bps, seconds, bound, ok);
    }
    windows::clear();
    CurrentForm.clear();
    ConfigFilePath.clear();
  }
}

enum class WindowKind { BillingSend, MiniBarGet, MiniBarSend };

// One transfer through its window on the Serial line at `bps`, from the click to its end.
void runWindowCase(benchmark::State& state, WindowKind kind, int bps) {
  for (auto _ : state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.tov"));
    const QString folder = dir.filePath(QStringLiteral("billing"));
    QDir().mkpath(folder);
    ConfigFilePath = file;
    WriteKey(file, QStringLiteral("Chk_Tovrin"), QStringLiteral("Chk"), QStringLiteral("tovrin"));
    WriteKey(file, QStringLiteral("Chk_Tovrin"), QStringLiteral("By"), QStringLiteral("1"));
    WriteKey(file, QStringLiteral("Chk_Tovrin"), QStringLiteral("Port"), QStringLiteral("1"));
    startFresh();

    pbxsim::Simulator sim;
    sim.setSpeed(1);
    sim.setPassword(kPassword);
    sim.setVersion(kind == WindowKind::MiniBarGet ? 107 : kVersion);
    {
      platform::ProfileBatch batch;
      for (int i = 0; i < records::kMiniBarItems; ++i) {
        const QByteArray name = QStringLiteral("Item %1").arg(i).toLatin1();
        sim.exchange().setMiniBarItem(i, name, quint16(i * 3));
        WriteKey(file, QStringLiteral("MiniBar"), QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                 QString::fromLatin1(name) + QStringLiteral("|%1").arg(i * 7));
      }
      batch.commit();
    }
    for (int table = 0; table < billing::kBillingFileCount; ++table) {
      QFile f(billing::billingFilePath(folder, table));
      if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(2000, char('A' + table)));
    }
    sim.faults().lineBps = bps;
    const QString tty = sim.startSerial();
    if (tty.isEmpty()) {
      state.SkipWithError("the simulator's line did not open");
      return;
    }
    setSerialDevice(1, tty);

    std::unique_ptr<TransferForm> window;
    QString done;
    if (kind == WindowKind::BillingSend) {
      auto* w = new frmBilling;
      window.reset(w);
      w->show();
      w->txtFolder->setText(folder);
      done = QStringLiteral("Send billing files completed.");
    } else {
      window.reset(new frmMiniBarCon);
      window->show();
      done = kind == WindowKind::MiniBarGet ? QStringLiteral("Averate Recieved Rate") : QStringLiteral("Send Mini Bar Data Config Finished !!!");
    }
    sim.clearRecord();

    QElapsedTimer wall;
    wall.start();
    if (kind == WindowKind::BillingSend)
      static_cast<frmBilling*>(window.get())->cmdWrite_Click();
    else if (kind == WindowKind::MiniBarGet)
      static_cast<frmMiniBarCon*>(window.get())->cmdLoad_Click();
    else
      static_cast<frmMiniBarCon*>(window.get())->cmdWrite_Click();
    clk::pumpUntil([&window] { return !window->core().transferRunning(); }, 3600000);
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);

    const bool ok = window->logText().contains(done);
    const char* what = kind == WindowKind::BillingSend ? "billing" : kind == WindowKind::MiniBarGet ? "mb-get" : "mb-send";
    report(state, what, "Serial", bps, seconds, bench::criticalPath(sim.trace().entries(), bps), ok);
    window->close();
    window.reset();
    windows::clear();
    CurrentForm.clear();
    ConfigFilePath.clear();
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench::PrivateHome home;
  QApplication app(argc, argv);
  bench::LoginDialogs dialogs;
  platform::Dialogs::set(&dialogs);

  // Serial at both line speeds; LAN unthrottled (a throttled LAN get-all does not finish yet).
  const std::pair<int, int> lines[] = {{int(Serial), 115200}, {int(Lan), 0}, {int(Serial), 9600}};
  for (const auto& [type, bps] : lines) {
    for (const Kind kind : {Kind::GetAll, Kind::SendAll, Kind::VerifiedSend}) {
      const char* word = kind == Kind::GetAll ? "GetAll" : kind == Kind::SendAll ? "SendAll" : "VerifiedSend";
      const std::string name = std::string(word) + "/" +
                               (type == Serial ? "Serial" : "LAN") + "/" + (bps ? std::to_string(bps) : "full");
      benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { runCase(s, kind, type, bps); })
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kSecond);
    }
  }
  const std::pair<WindowKind, const char*> windowCases[] = {
      {WindowKind::BillingSend, "BillingSend"}, {WindowKind::MiniBarGet, "MiniBarGet"}, {WindowKind::MiniBarSend, "MiniBarSend"}};
  for (const auto& [kind, word] : windowCases) {
    const std::string name = std::string(word) + "/Serial/9600";
    benchmark::RegisterBenchmark(name.c_str(), [kind = kind](benchmark::State& s) { runWindowCase(s, kind, 9600); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  platform::Dialogs::set(nullptr);
  if (failures()) std::printf("%d case(s) failed\n", failures());
  return failures() ? 1 : 0;
}
