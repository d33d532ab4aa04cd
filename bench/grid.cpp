// A 500-row grid window's work through the grid editor: load the rows from the file, sort them
// as the user does, pack them and save them in one batch. The grid runs with its Qt view on the
// offscreen platform, as in the program. Prints the median times of each step.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "grid/GridController.h"
#include "grid/GridFrame.h"
#include "platform/ProfileFile.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"

using platform::ProfileBatch;
using platform::ProfileFile;

namespace {

constexpr int kRows = 500;
const QString kSection = QStringLiteral("Port_Def");

QString key(int r) { return QString::number(r).rightJustified(3, u'0'); }

grid::GridConfig config() {
  using namespace grid;
  GridConfig s;
  s.rows = kRows + 1;
  s.columns.push_back(column(QStringLiteral("*"), 350));
  const char* titles[] = {"Card", "Channel", "Type", "Config", "Tenan", "Pickup", "Incoming D", "Incoming N",
                          "Number", "PSW", "Expand T"};
  for (const char* t : titles) {
    ColumnConfig c = column(QString::fromLatin1(t), 800, kText);
    c.keyClass = KeyClass::Digit;
    c.typedLimit = 6;
    c.maxLength = 7;
    s.columns.push_back(c);
  }
  s.sortButton = SortButton::Toggle;
  s.sort.mode = SortMode::Keys;
  return s;
}

// Row r of the file: every fifth row empty, so the pack has rows to move.
QString record(int r) {
  if (r % 5 == 0) return QStringLiteral("F|F|F|F|F|F|F|F|F|F|F");
  return QStringLiteral("%1|%2|1|1|1|F|F|F|%3|F|F").arg((r * 7) % 16 + 1).arg((r * 3) % 16 + 1).arg(2000 + r);
}

void writeFixture(const QString& path) {
  QFile::remove(path);
  ProfileBatch batch;
  WriteKey(path, QStringLiteral("Chk_Tovrin"), QStringLiteral("Chk"), QStringLiteral("TOVRIN"));
  for (int r = 1; r <= kRows; ++r) WriteKey(path, kSection, key(r), record(r));
  batch.commit();
}

struct Times {
  double load = 0, sort = 0, pack = 0, save = 0;
  double total() const { return load + sort + pack + save; }
};

// The component's path: rows read into the grid, the user's sort, the pack, the save.
Times runGrid(const QString& path) {
  Times t;
  QElapsedTimer clock;
  grid::GridController g(config());
  auto view = std::make_unique<grid::GridFrame>(g);
  view->resize(900, 600);
  view->show();
  QCoreApplication::processEvents();  // the window itself, before any row

  clock.start();
  QList<QStringList> rows;
  for (int r = 1; r <= kRows; ++r) {
    QStringList cells = ReadKey(path, kSection, key(r)).split(u'|');
    for (QString& c : cells)
      if (c == QLatin1String("F")) c.clear();
    rows << cells;
  }
  g.loadRows(rows);
  view->reload();
  QCoreApplication::processEvents();
  t.load = clock.nsecsElapsed() / 1e6;

  clock.restart();
  g.setCurrent(3, 1);
  g.sortButton();  // descending, as the first press
  QCoreApplication::processEvents();
  t.sort = clock.nsecsElapsed() / 1e6;

  clock.restart();
  g.packRows();
  QCoreApplication::processEvents();
  t.pack = clock.nsecsElapsed() / 1e6;

  clock.restart();
  {
    ProfileBatch batch;
    for (int r = 1; r < g.rows(); ++r) {
      QStringList cells = g.table().cells(r);
      for (QString& c : cells)
        if (c.isEmpty()) c = QStringLiteral("F");
      WriteKey(path, kSection, key(r), cells.join(u'|'));
    }
    batch.commit();
  }
  t.save = clock.nsecsElapsed() / 1e6;
  return t;
}

QTemporaryDir& scratch() {
  static QTemporaryDir dir;
  return dir;
}

void BM_GridLoadSortPackSave(benchmark::State& state) {
  const QString path = scratch().filePath(QStringLiteral("grid.tov"));
  writeFixture(path);
  for (auto _ : state) benchmark::DoNotOptimize(runGrid(path).total());
}
BENCHMARK(BM_GridLoadSortPackSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InitGlobals();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  // The printed figures: the median of 15 runs, after one to warm up.
  const QString gridPath = scratch().filePath(QStringLiteral("median-grid.tov"));
  std::vector<Times> grids;
  for (int i = 0; i < 16; ++i) {
    writeFixture(gridPath);
    const Times t = runGrid(gridPath);
    if (i > 0) grids.push_back(t);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  auto part = [&](double Times::*m) {
    std::vector<double> v;
    for (const Times& t : grids) v.push_back(t.*m);
    return median(v);
  };
  std::vector<double> totals;
  for (const Times& t : grids) totals.push_back(t.total());
  std::printf("\n%d rows through the grid editor (median of %zu): load %.1f ms, sort %.1f ms, pack %.1f ms, "
              "save %.1f ms, total %.1f ms\n",
              kRows, totals.size(), part(&Times::load), part(&Times::sort), part(&Times::pack), part(&Times::save),
              median(totals));
  benchmark::Shutdown();
  return 0;
}
