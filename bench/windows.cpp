// The Port Define and Setup Number tables on a full-size configuration: opening the table and
// saving it after a card is inserted or a number retyped (with the repair of every reference),
// against one ProfileBatch that writes the same keys with the same values. Prints each ratio
// and the times.
#include <benchmark/benchmark.h>

#include "TableBench.h"
#include "tables/numbers/NumberTable.h"
#include "tables/numbers/PortTable.h"

using namespace bench;

namespace {

Timing portDefine() {
  return measure([](const QString& p) { return tables::readPortTable(p); },
                 [](tables::PortTable& t) {
                   tables::insertCard(t.rows, QStringLiteral("1"), QStringLiteral("SLIC 24"), [] { return true; });
                 },
                 [](const QString& p, tables::PortTable& t) { tables::savePortTable(p, t); });
}

Timing setupNumber() {
  return measure([](const QString& p) { return tables::readNumberTable(p); },
                 [](tables::NumberTable& t) { t.rows[0].cell[tables::kNumNumber] = QStringLiteral("9"); },
                 [](const QString& p, tables::NumberTable& t) { tables::saveNumberTable(p, t); });
}

void BM_PortDefineSave(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(portDefine().save / 1e3);
}
BENCHMARK(BM_PortDefineSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SetupNumberSave(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(setupNumber().save / 1e3);
}
BENCHMARK(BM_SetupNumberSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n");
  report("Port Define, card inserted:", portDefine());
  report("Setup Number, number retyped:", setupNumber());
  benchmark::Shutdown();
  return 0;
}
