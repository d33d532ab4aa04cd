// The voice-mail box (port feature view) and hunt group tables on a full-size configuration:
// opening the table and saving it after one edit, against one ProfileBatch that writes the
// same keys with the same values. Prints each ratio and the times.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "TableBench.h"
#include "shell/ConfigFile.h"
#include "tables/features/FeatureFile.h"
#include "tables/features/PortFeatureFile.h"

namespace {

using namespace bench;

using Keys = QList<std::pair<QString, QString>>;

// Opens and saves through the table layer; then writes the keys the save reports it wrote, with
// their values, into a fresh copy in one batch.
template <class Open, class Save>
Timing measureWritten(const QString& section, Open open, Save save) {
  Timing m;
  const QString path = freshCopy(QStringLiteral("save.tov"));
  decltype(open(path)) table;
  m.open = elapsed([&] { table = open(path); });
  Keys keys;
  m.save = elapsed([&] {
    ProfileBatch batch;
    keys = save(path, table);
    if (!batch.commit()) std::fprintf(stderr, "save failed\n");
  });
  m.keys = static_cast<int>(keys.size());
  const QString plain = freshCopy(QStringLiteral("batch.tov"));
  m.batch = elapsed([&] {
    ProfileBatch batch;
    for (const auto& [k, v] : keys) WriteKey(plain, section, k, v);
    if (!batch.commit()) std::fprintf(stderr, "batch failed\n");
  });
  return m;
}

Timing voiceMail() {
  return measureWritten(
      QStringLiteral("Port_Def"), [](const QString& p) { return tables::readPortFeatures(p); },
      [](const QString& p, QList<tables::PortFeatureRow>& rows) {
        Keys keys;
        for (int i = 0; i < rows.size(); ++i) {
          const QString record = tables::portFeatureRecord(rows[i], [i](int field) -> std::optional<QString> {
            if (field == 19 && i == 3) return QStringLiteral("2");
            return std::nullopt;
          });
          WriteKey(p, QStringLiteral("Port_Def"), rows[i].key, record);
          keys.push_back({rows[i].key, record});
        }
        return keys;
      });
}

Timing huntGroup() {
  return measureWritten(
      QStringLiteral("HuntGroup"), [](const QString& p) { return tables::readHuntTable(p); },
      [](const QString& p, tables::HuntTable& t) {
        if (!t.members[0].isEmpty()) tables::removeHuntMember(t, 0, t.members[0].first());
        tables::addHuntMember(t, 1, 0);
        tables::writeHuntTable(p, t);
        Keys keys{{QStringLiteral("Now"), QString::number(t.total())}};
        for (int g = 0; g < tables::kHuntGroups; ++g) keys.push_back({tables::key2(g + 1), t.members[g].join(u'|')});
        return keys;
      });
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
