// Fuzz target: arbitrary bytes as a whole configuration file, then the widget-free load and save
// of every table window's tables on it (each save writes back what its load read), the country
// table of the billing window, and every record builder. Seeded with the hostile files of the
// window test: build/tests/hostile_seeds <folder> writes them.
//
// A save never makes the file grow without bound: whatever the counts in the file say, a
// window writes at most its table's capacity.

#include "platform/ProfileFile.h"
#include "records/Codecs.h"
#include "records/RecordCodec.h"
#include "records/TableList.h"
#include "tables/features/FeatureFile.h"
#include "tables/features/PortFeatureFile.h"
#include "tables/incoming/DidRedirectFile.h"
#include "tables/incoming/E1Tables.h"
#include "tables/incoming/IncomingListFile.h"
#include "tables/keys/SetupKeyFile.h"
#include "tables/numbers/NumberTable.h"
#include "tables/numbers/PortTable.h"
#include "tables/restriction/ClassDigitData.h"
#include "tables/restriction/CorGroupData.h"
#include "tables/restriction/PortConfigData.h"
#include "tables/routing/GroupOutFile.h"
#include "tables/routing/RouteListFile.h"
#include "tables/routing/RouteMapFile.h"
#include "tables/routing/SetRouteFile.h"
#include "tables/system/BillingModeData.h"
#include "tables/system/MiniBarData.h"
#include "tables/system/NumberListData.h"
#include "tables/system/PabxModeData.h"
#include "tables/system/RunScriptData.h"
#include "tables/system/SetIPData.h"
#include "tables/system/SystemConfigData.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

using namespace tables;

namespace {

const QString& scratch() {
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fuzz-tables-XXXXXX"));
  static const QString path = dir.filePath(QStringLiteral("cfg.tov"));
  return path;
}

// One window's save of what its load read, as one write of the file.
template <class F>
void inBatch(F f) {
  platform::ProfileBatch batch;
  f();
  batch.commit();
}

void loadAndSaveEveryTable(const QString& path) {
  inBatch([&] {
    PortTable t = readPortTable(path);
    savePortTable(path, t);
  });
  inBatch([&] {
    NumberTable t = readNumberTable(path);
    saveNumberTable(path, t);
  });
  inBatch([&] { saveIncomingTables(path, readIncomingTables(path)); });
  inBatch([&] { saveE1MapTables(path, readE1MapTables(path)); });
  inBatch([&] { saveDidRows(path, readDidTables(path)); });
  inBatch([&] {
    const RouteLists r = readRouteLists(path);
    if (routeListsProblem(r.lists).isEmpty()) writeRouteLists(path, r, r.lists);
  });
  inBatch([&] { writeRouteMap(path, readRouteMap(path)); });
  inBatch([&] {
    const GroupOut g = readGroupOut(path);
    if (groupOutProblem(g.members).isEmpty()) writeGroupOut(path, g, g.members);
  });
  inBatch([&] { writeHuntTable(path, readHuntTable(path)); });
  inBatch([&] {
    const BossTable t = readBossTable(path);
    QList<BossRow> rows;
    for (const BossPair& p : t.pairs) rows << BossRow{p, p.boss.shown, p.secretary.shown};
    writeBossTable(path, t, rows);
  });
  inBatch([&] {
    const AccountTable t = readAccountTable(path);
    writeAccountTable(path, t, t.rows);
  });
  inBatch([&] { writeTenantMatrix(path, readTenantMatrix(path)); });
  inBatch([&] {
    KeyTables k = readKeyTables(path);
    writeKeyTables(path, k);
  });
  inBatch([&] { writeLinkTable(path, readLinkTable(path)); });
  inBatch([&] { SaveMiniBar(path, LoadMiniBar(path)); });
  for (const NumberListKind& kind : {kLinkTrunkList, kDialPhoneList})
    inBatch([&] { SaveNumberList(path, kind, LoadNumberList(path, kind)); });
  inBatch([&] { SaveCallBackRules(path, LoadCallBackRules(path)); });
  (void)readPortFeatures(path);
  (void)routeListChoices(path);
  (void)usableE1Rows(path);
  auto loadSave = [&](auto data) {
    inBatch([&] {
      data.load(path);
      data.save(path);
    });
  };
  loadSave(PabxModeData{});
  loadSave(PortConfigData{});
  loadSave(CorGroupData{});
  loadSave(ClassDigitData{});
  loadSave(RunScriptData{});
  loadSave(SetIPData{});
  loadSave(SystemConfigData{});
  // The file as the billing window's system file: its country table and local codes.
  CountryTable countries;
  if (countries.load(path))
    for (const Country& c : countries.countries()) {
      QStringList codes;
      countries.localCodes(QStringLiteral("%1").arg(c.number, 3, 10, QLatin1Char('0')), codes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString& path = scratch();
  QFile::remove(path);
  platform::ProfileFile::dropCache();
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  }
  loadAndSaveEveryTable(path);
  // Every table at its capacity takes well under 2 MB; anything beyond that came from a count.
  if (QFileInfo(path).size() > static_cast<qint64>(2 * size) + 4 * 1024 * 1024) std::abort();
  const records::KeyReader in(path);
  for (int code = records::kFirstTable; code <= records::kLastTable; ++code)
    if (const records::TableCodec* codec = records::FindCodec(code); codec && codec->build) (void)codec->build(in, 110);
  return 0;
}
