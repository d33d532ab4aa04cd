// The route lists window on the full-size configuration (50 lists, 200 entries, the route map
// and 400 DID redirection rows read for the repair): the time to open it and to save it.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "FullFixture.h"
#include "platform/ProfileFile.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "tables/routing/frmRoute.h"

namespace {

QString fixturePath, workPath;
double openMs = 0, saveMs = 0;

void freshCopy() {
  QFile::remove(workPath);
  QFile::copy(fixturePath, workPath);
  QFile(workPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  platform::ProfileFile::dropCache();
  ConfigFilePath = workPath;
}

void BM_RouteWindowOpen(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    freshCopy();
    state.ResumeTiming();
    frmRoute w;
    w.show();
    benchmark::DoNotOptimize(w.grid().text(1, 1));
    state.PauseTiming();
    w.close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RouteWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RouteWindowSave(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    freshCopy();
    frmRoute w;
    w.show();
    w.lsRoute_Click(49);  // every list stored by the window once
    DataChanged = true;
    state.ResumeTiming();
    if (!w.Save_File()) state.SkipWithError("save failed");
    state.PauseTiming();
    DataChanged = false;  // saved: closing asks nothing
    w.close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RouteWindowSave)->Unit(benchmark::kMillisecond)->Iterations(20);

class Collect : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const double ms = r.GetAdjustedRealTime();  // in the benchmark's unit
      if (r.benchmark_name().find("Open") != std::string::npos) openMs = ms;
      else if (r.benchmark_name().find("Save") != std::string::npos) saveMs = ms;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The offscreen platform's notes on window hints say nothing about the times.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtWarningMsg || !text.contains(QLatin1String("propagateSizeHints")))
      std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  QTemporaryDir dir;
  fixturePath = dir.filePath(QStringLiteral("full.tov"));
  workPath = dir.filePath(QStringLiteral("work.tov"));
  if (!fixture::WriteFullFixture(fixturePath, 1).written) {
    std::fprintf(stderr, "cannot write the full-size file\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nroute lists window, full-size file: open %.1f ms, save %.1f ms\n", openMs, saveMs);
  return 0;
}
