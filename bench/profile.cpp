// Writes the keys of a full configuration inside one ProfileBatch and reads them all back,
// against a reference that opens, parses and rewrites the whole file on every call (the way
// the classic per-call profile functions work). Prints the ratio of the two medians: both
// sides run many times, in rounds that take turns (one reference run, then several batch
// runs), after a warm-up run of each, so neither a cold first run nor a change in the
// machine's load half-way falls on one side only. Then the first read of a 5 MB file (a full
// configuration followed by a section of long padding lines, as a hostile file may be): the
// whole file is read and parsed. Last, how wide the two moments are in which a flush does not
// see another program's change (see timeBlindMoments).
#include "platform/ProfileDisk.h"
#include "platform/ProfileFile.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

using platform::ProfileBatch;
using platform::ProfileFile;

namespace {

struct Key {
  QByteArray section, key, value;
};

// Section and key shapes of a full configuration: about 3,400 keys.
std::vector<Key> fullConfiguration() {
  struct Table {
    const char* section;
    int rows;
    int width;  // key digits
    const char* record;
  };
  const Table tables[] = {
      {"Port_Def", 500, 3, "01|001|1|F|F|F|F|F|F|F|F|F|F|F|"},
      {"Assign", 500, 3, "2001|001|F|F|"},
      {"Name", 500, 3, "Room 2001|"},
      {"Account", 500, 3, "123456|F|F|"},
      {"MiniBar", 512, 3, "Soft drink|45|"},
      {"Key", 300, 3, "F|F|F|F|F|F|F|F|"},
      {"DSS", 100, 3, "F|F|F|F|F|F|F|F|"},
      {"Route", 196, 3, "01|02|F|F|F|F|"},
      {"Route_Map_Digit", 100, 3, "9|01|F|F|F|"},
      {"DIDRedirect", 100, 3, "2001|F|F|"},
      {"HuntGroup", 40, 2, "2001|2002|2003|F|"},
      {"COR", 40, 2, "0|1|9|F|"},
      {"Incoming_List", 50, 2, "1000|F|"},
      {"PortConfig", 20, 2, "1|2|3|4|5|6|7|8|9|10|"},
      {"Group_Out", 32, 2, "001|002|F|"},
      {"E1Number", 30, 2, "F|"},
      {"LinkTrunk", 40, 2, "F|"},
      {"SystemConfig", 60, 2, "F|F|"},
  };
  std::vector<Key> keys;
  for (const Table& t : tables) {
    for (int r = 1; r <= t.rows; ++r)
      keys.push_back({t.section, QByteArray::number(r).rightJustified(t.width, '0'), t.record});
    keys.push_back({t.section, "Max", QByteArray::number(t.rows)});
    keys.push_back({t.section, "Now", QByteArray::number(t.rows)});
  }
  return keys;
}

// The reference: every call reads and parses the whole file; every write rewrites it.
namespace reference {

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray read(const QString& path, const QByteArray& section, const QByteArray& key) {
  const QList<QByteArray> lines = readFile(path).split('\n');
  bool in = false;
  for (QByteArray line : lines) {
    line = line.trimmed();
    if (line.startsWith('[')) {
      in = line.mid(1, line.indexOf(']') - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
      continue;
    }
    const int eq = line.indexOf('=');
    if (in && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
      return line.mid(eq + 1).trimmed();
  }
  return {};
}

void write(const QString& path, const QByteArray& section, const QByteArray& key, const QByteArray& value) {
  QList<QByteArray> lines = readFile(path).split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  int sectionAt = -1, insertAt = -1;
  for (int i = 0; i < lines.size(); ++i) {
    const QByteArray t = lines[i].trimmed();
    if (t.startsWith('[')) {
      if (sectionAt >= 0) break;
      if (t.mid(1, t.indexOf(']') - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0) {
        sectionAt = i;
        insertAt = i + 1;
      }
      continue;
    }
    if (sectionAt < 0) continue;
    const int eq = t.indexOf('=');
    if (eq > 0 && t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
      lines[i] = key + '=' + value + '\r';
      insertAt = -2;
      break;
    }
    insertAt = i + 1;
  }
  if (sectionAt < 0) {
    lines << '[' + section + "]\r" << key + '=' + value + '\r';
  } else if (insertAt >= 0) {
    lines.insert(insertAt, key + '=' + value + '\r');
  }
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(lines.join('\n') + '\n');
}

}  // namespace reference

double runBatch(const QString& path, const std::vector<Key>& keys) {
  QFile::remove(path);
  QElapsedTimer t;
  t.start();
  {
    ProfileBatch batch;
    for (const Key& k : keys) ProfileFile::write(path, k.section, k.key, k.value);
    if (!batch.commit()) std::fprintf(stderr, "batch flush failed\n");
  }
  ProfileFile::dropCache();
  for (const Key& k : keys) benchmark::DoNotOptimize(ProfileFile::read(path, k.section, k.key));
  return t.nsecsElapsed() / 1e6;
}

double runReference(const QString& path, const std::vector<Key>& keys) {
  QFile::remove(path);
  QElapsedTimer t;
  t.start();
  for (const Key& k : keys) reference::write(path, k.section, k.key, k.value);
  for (const Key& k : keys) benchmark::DoNotOptimize(reference::read(path, k.section, k.key));
  return t.nsecsElapsed() / 1e6;
}

// The full configuration as written by a batch, followed by padding lines up to 5 MB.
void writeLargeFile(const QString& path, const std::vector<Key>& keys) {
  QFile::remove(path);
  {
    ProfileBatch batch;
    for (const Key& k : keys) ProfileFile::write(path, k.section, k.key, k.value);
  }
  QFile f(path);
  if (!f.open(QIODevice::Append)) return;
  QByteArray padding = "[Padding]\r\n";
  for (int i = 0; f.size() + padding.size() < 5 * 1024 * 1024; ++i)
    padding += "P" + QByteArray::number(i) + '=' + QByteArray(1990, 'x') + "\r\n";
  f.write(padding);
}

// The first read of the file: the whole file is read and parsed.
double runLargeRead(const QString& path) {
  ProfileFile::dropCache();
  QElapsedTimer t;
  t.start();
  benchmark::DoNotOptimize(ProfileFile::read(path, "Padding", "P0"));
  return t.nsecsElapsed() / 1e6;
}

QTemporaryDir& scratch() {
  static QTemporaryDir dir;
  return dir;
}

void BM_BatchWriteThenRead(benchmark::State& state) {
  const auto keys = fullConfiguration();
  const QString path = scratch().filePath(QStringLiteral("batch.tov"));
  for (auto _ : state) runBatch(path, keys);
  state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_BatchWriteThenRead)->Unit(benchmark::kMillisecond);

void BM_ReferenceWriteThenRead(benchmark::State& state) {
  const auto keys = fullConfiguration();
  const QString path = scratch().filePath(QStringLiteral("reference.tov"));
  for (auto _ : state) runReference(path, keys);
  state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_ReferenceWriteThenRead)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstReadOfA5MBFile(benchmark::State& state) {
  const QString path = scratch().filePath(QStringLiteral("large.tov"));
  writeLargeFile(path, fullConfiguration());
  for (auto _ : state) runLargeRead(path);
}
BENCHMARK(BM_FirstReadOfA5MBFile)->Unit(benchmark::kMillisecond);

struct Spread {
  double median = 0, low = 0, high = 0, p99 = 0;
};

Spread spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back(), v[v.size() * 99 / 100]};
}

// The two moments in which a flush does not see another program's change, timed as the flush
// makes its last steps, with the flush's own copy, on the file at `path`: a copy of it is
// written and synced beside it, the file it replaces held open (not timed), then the file's
// stamp is taken (the last compare), the copy renamed over the file and the new file's stamp
// taken; the replaced file is let go, its blocks freed, and the folder synced after that (not
// timed). A change made after the compare's stat looked and before the rename took effect is
// written over: at most from the start of that stat to the end of the rename. One made after
// the rename took effect and before the last stat looked is taken for the flush's own: at most
// from the end of the compare's stat to the end of the last stat. In microseconds, one pair a
// round.
void timeBlindMoments(const QString& path, int rounds, std::vector<double>* writtenOver,
                      std::vector<double>* takenForOwn) {
  const QByteArray file = QFile::encodeName(path);
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return;
  const QByteArray data = in.readAll();
  for (int i = 0; i < rounds; ++i) {
    platform::profiledisk::Copy copy;
    if (copy.write(file, data) != 0) return;
    struct stat st;
    QElapsedTimer t;
    t.start();
    ::stat(file.constData(), &st);
    const qint64 compared = t.nsecsElapsed();
    if (copy.putInPlace() != 0) return;
    const qint64 renamed = t.nsecsElapsed();
    ::stat(file.constData(), &st);
    const qint64 stamped = t.nsecsElapsed();
    copy.finish();
    writtenOver->push_back(renamed / 1e3);
    takenForOwn->push_back((stamped - compared) / 1e3);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  constexpr int kRounds = 9;           // reference runs
  constexpr int kBatchesPerRound = 5;  // batch runs after each
  const auto keys = fullConfiguration();
  const QString batchPath = scratch().filePath(QStringLiteral("ratio-batch.tov"));
  const QString refPath = scratch().filePath(QStringLiteral("ratio-ref.tov"));
  const quint64 flushes = ProfileFile::flushCount();
  runBatch(batchPath, keys);  // warm-up runs, not counted
  const quint64 writes = ProfileFile::flushCount() - flushes;
  runReference(refPath, keys);
  std::vector<double> batch, ref;
  for (int round = 0; round < kRounds; ++round) {
    ref.push_back(runReference(refPath, keys));
    for (int i = 0; i < kBatchesPerRound; ++i) batch.push_back(runBatch(batchPath, keys));
  }
  const bool same = QFile(batchPath).size() == QFile(refPath).size();
  const QString largePath = scratch().filePath(QStringLiteral("ratio-large.tov"));
  writeLargeFile(largePath, keys);
  std::vector<double> large;
  runLargeRead(largePath);
  for (int i = 0; i < 21; ++i) large.push_back(runLargeRead(largePath));
  const Spread l = spread(large);
  const Spread b = spread(batch), r = spread(ref);
  constexpr int kMomentRounds = 1000;
  std::vector<double> writtenOver, takenForOwn;
  timeBlindMoments(batchPath, kMomentRounds, &writtenOver, &takenForOwn);
  if (writtenOver.size() != size_t(kMomentRounds)) {
    std::fprintf(stderr, "timing the rename failed\n");
    return 1;
  }
  const Spread wo = spread(writtenOver), own = spread(takenForOwn);
  std::printf("\n%zu keys, medians after a warm-up run of each (fastest and slowest in brackets):\n"
              "  batch %.1f ms of %zu runs (%.1f-%.1f; %llu file write a run)\n"
              "  per-call reference %.1f ms of %zu runs (%.1f-%.1f)\n"
              "  ratio %.0fx%s\n"
              "first read of a %.1f MB file: median %.1f ms of %zu runs (%.1f-%.1f)\n"
              "a change not seen, of %zu renames of a copy of the %.0f KB file over it, in microseconds:\n"
              "  written over (compare to rename): median %.1f, 99th percentile %.1f, at most %.1f\n"
              "  taken for the flush's own (rename to new stamp): median %.1f, 99th percentile %.1f, at most %.1f\n",
              keys.size(), b.median, batch.size(), b.low, b.high, static_cast<unsigned long long>(writes), r.median,
              ref.size(), r.low, r.high, r.median / b.median, same ? "" : " (files differ in size!)",
              QFile(largePath).size() / 1048576.0, l.median, large.size(), l.low, l.high, writtenOver.size(),
              QFile(batchPath).size() / 1024.0, wo.median, wo.p99, wo.high, own.median, own.p99, own.high);
  benchmark::Shutdown();
  return same ? 0 : 1;
}
