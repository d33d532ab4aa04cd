// The incoming list and DID redirection tables on a full-size configuration: opening the table
// and saving it after an edit (the incoming lists packed, with the repair of the ports' day and
// night lists; the 400 DID rows packed). Prints the times.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "TableBench.h"
#include "tables/incoming/DidRedirectFile.h"
#include "tables/incoming/IncomingListFile.h"

using namespace bench;

namespace {

// The first list emptied: every list after it moves up one row and its ports follow.
Timing incomingLists() {
  return measure([](const QString& p) { return tables::readIncomingTables(p); },
                 [](tables::IncomingTables& t) {
                   t.rows[0].cell.fill(QString());
                   t.rows[0].key.fill(QString());
                   std::stable_partition(t.rows.begin(), t.rows.end(),
                                         [](const tables::IncomingList& l) { return l.inUse(); });
                 },
                 [](const QString& p, tables::IncomingTables& t) { tables::saveIncomingTables(p, t); });
}

// 400 rows, the first emptied: every row after it is written one key lower.
Timing didRedirect() {
  return measure([](const QString& p) {
                   tables::DidTables t = tables::readDidTables(p);
                   while (t.rows.size() < 400) t.rows << tables::DidRow{};
                   for (int r = 0; r < 400; ++r) {
                     tables::DidRow& d = t.rows[r];
                     if (d.cell[tables::kDidStart].isEmpty()) d.cell[tables::kDidStart] = QString::number(1000 + r);
                   }
                   return t;
                 },
                 [](tables::DidTables& t) {
                   t.rows.removeFirst();
                   t.rows << tables::DidRow{};
                 },
                 [](const QString& p, tables::DidTables& t) { tables::saveDidRows(p, t); });
}

void BM_IncomingListSave(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(incomingLists().save / 1e3);
}
BENCHMARK(BM_IncomingListSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DidRedirectSave(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(didRedirect().save / 1e3);
}
BENCHMARK(BM_DidRedirectSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n");
  report("Incoming lists, first emptied:", incomingLists());
  report("DID redirection, 400 rows packed:", didRedirect());
  benchmark::Shutdown();
  return 0;
}
