// The voice-mail box (port feature view) and hunt group tables on a full-size configuration:
// opening the table and saving it after one edit. Prints the times.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "TableBench.h"
#include "shell/ConfigFile.h"
#include "tables/features/FeatureFile.h"
#include "tables/features/PortFeatureFile.h"

namespace {

using namespace bench;

// Port 4 given voice-mail field 19 "2"; every port record written.
Timing voiceMail() {
  return measure([](const QString& p) { return tables::readPortFeatures(p); }, [](QList<tables::PortFeatureRow>&) {},
                 [](const QString& p, QList<tables::PortFeatureRow>& rows) {
                   for (int i = 0; i < rows.size(); ++i) {
                     const QString record = tables::portFeatureRecord(rows[i], [i](int field) -> std::optional<QString> {
                       if (field == 19 && i == 3) return QStringLiteral("2");
                       return std::nullopt;
                     });
                     WriteKey(p, QStringLiteral("Port_Def"), rows[i].key, record);
                   }
                 });
}

// One member out of the first group, one into the second.
Timing huntGroup() {
  return measure([](const QString& p) { return tables::readHuntTable(p); },
                 [](tables::HuntTable& t) {
                   if (!t.members[0].isEmpty()) tables::removeHuntMember(t, 0, t.members[0].first());
                   tables::addHuntMember(t, 1, 0);
                 },
                 [](const QString& p, tables::HuntTable& t) { tables::writeHuntTable(p, t); });
}

void BM_VoiceMailOpen(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(voiceMail().open / 1e3);
}
BENCHMARK(BM_VoiceMailOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_VoiceMailSave(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(voiceMail().save / 1e3);
}
BENCHMARK(BM_VoiceMailSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HuntGroupOpenAndSave(benchmark::State& state) {
  for (auto _ : state) {
    const Timing t = huntGroup();
    state.SetIterationTime((t.open + t.save) / 1e3);
  }
}
BENCHMARK(BM_HuntGroupOpenAndSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n");
  report("Voice Mail Box, one field:", voiceMail());
  report("Hunt Group, one out one in:", huntGroup());
  benchmark::Shutdown();
  return 0;
}
