// Every kind of key value the "Select Number" dialogs compose, at its shortest and longest and
// with every character its box takes, goes to the exchange in the key table of a send-all and
// comes back unchanged in a get-all.

#include "TransferFixture.h"

#include "FullFixture.h"

#include "tables/keys/KeyValueEntry.h"
#include "tables/keys/SetupKeyFile.h"

namespace transfertest {
namespace {

using namespace tables;

constexpr int kVersion = fixture::kFullFixtureVersion;

// The values OK composes from `texts` typed into the fields of `option` (by `fill`).
template <class Entry>
QStringList composed(int option, void (*fill)(Entry&, const QString&), QString (*compose)(const Entry&),
                     const QStringList& texts) {
  QStringList out;
  for (const QString& t : texts) {
    Entry e;
    e.option = option;
    fill(e, t);
    out << compose(e);
  }
  return out;
}

// Field `n` of a comma-separated text: part("12,345", 1) gives "345", and a text with no comma
// gives an empty string for n = 1.
QString part(const QString& t, int n) { return t.section(u',', n, n); }

// Trunk and outgoing-group texts carry two fields split at the comma; the group text counts from 1
// while grpOutIndex counts from 0, so "32,12345678901234" fills index 31.
QStringList composedKeyValues() {
  return composed<KeyEntry>(kKeyTel, [](KeyEntry& e, const QString& t) { e.tel = t; }, composeKeyValue,
                            {"0", "*", "#", "5", "0123456789*#01234567", "#*9876543210#*987654", "00000000000000000000"}) +
         composed<KeyEntry>(kKeyTrunk, [](KeyEntry& e, const QString& t) { e.trunk = part(t, 0); e.mapTrunk = part(t, 1); },
                            composeKeyValue,
                            {"0", "7", "123456", "100000", "1,0", "12,345", "123456,12345678901234", "000000,00000000000000", "9,10"}) +
         composed<KeyEntry>(kKeyExt, [](KeyEntry& e, const QString& t) { e.ext = t; }, composeKeyValue,
                            {"0", "201", "123456", "900000"}) +
         composed<KeyEntry>(kKeyGrpOut,
                            [](KeyEntry& e, const QString& t) { e.grpOutIndex = part(t, 0).toInt() - 1; e.mapGrpOut = part(t, 1); },
                            composeKeyValue,
                            {"1", "2", "10", "16", "31", "32", "1,0", "7,9", "32,12345678901234", "20,00000000000000"});
}

// The texts go into the entry as they are, spaces in " 12 " included, and come out in the order
// listed.
QStringList composedDssValues() {
  return composed<DssEntry>(kDssTel, [](DssEntry& e, const QString& t) { e.dialNum = t; }, composeDssValue,
                            {"0", "*", "#", "*12#34", "012345", "#00000", " 12 "}) +
         composed<DssEntry>(kDssPort, [](DssEntry& e, const QString& t) { e.ext = t; }, composeDssValue,
                            {"0", "1", "201", "123456", "100000"}) +
         composed<DssEntry>(kDssTrunk, [](DssEntry& e, const QString& t) { e.trunk = t; }, composeDssValue, {"5", "0", "123456"});
}

class KeyValueRoundTrip : public TransferTest {};

TEST_F(KeyValueRoundTrip, EveryComposedValueComesBackFromTheExchange) {
  const fixture::FullFixture f = fixture::WriteFullFixture(configPath, 3);
  ASSERT_TRUE(f.written);
  const QStringList keys = composedKeyValues(), dss = composedDssValues();
  // An empty value could not be told apart from a free slot in the groups filled below.
  ASSERT_FALSE(keys.contains(QString()));
  ASSERT_FALSE(dss.contains(QString()));
  {
    // The values spread over the groups, with the five multiline numbers in every group.
    platform::ProfileBatch batch;
    KeyTables t;
    int next = 0;
    // Each group takes the multiline keys 1 to 5 first, at slots (g + 3n) modulo kGroupKeys; for g
    // = 1 these are 4, 7, 10, 13 and 16 before the modulo.
    for (int g = 1; g <= kKeyGroups; ++g) {
      KeyGroup& group = t.group(g);
      for (int n = 1; n <= 5; ++n) {
        KeyEntry e;
        e.option = kKeyMulti;
        e.multi = QString::number(n);
        group.keys[static_cast<size_t>((g + 3 * n) % kGroupKeys)] = composeKeyValue(e);
      }
      // Free slots are filled in turn from `keys`, wrapping round; a slot is left free where (g +
      // next) is a multiple of 3, and `next` advances only when a slot is filled.
      for (QString& v : group.keys)
        if (v.isEmpty() && (g + next) % 3 != 0) v = keys[next++ % keys.size()];
      // DSS slot d takes value (7g + d) modulo the count of DSS values, and stays as it is where g
      // + d is a multiple of 4.
      for (size_t d = 0; d < group.dss.size(); ++d)
        if ((g + d) % 4 != 0) group.dss[d] = dss[(g * 7 + d) % dss.size()];
    }
    ASSERT_TRUE(writeKeyTables(configPath, t));
  }
  const fixture::Sections before = fixture::ReadSections(configPath);
  open(Lan, kVersion);
  transfer::SendData_All(host, kVersion);
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")}) << host.log.toStdString();
  // The key table the exchange holds must equal what the file builds before any key comes back.
  EXPECT_EQ(sim.exchange().table(27), built(configPath, 27, kVersion));

  // Another file's keys are wiped first, so every value below came from the exchange.
  for (int g = 1; g <= kKeyGroups; ++g) {
    // Emptying the records here means a value that is still right after the get-all can only have
    // come from the exchange.
    WriteKey(configPath, QStringLiteral("Key"), QString::asprintf("%02d", g), QString());
    WriteKey(configPath, QStringLiteral("DSS"), QString::asprintf("%02d", g), QString());
  }
  // The get-all needs config mode again after the send-all.
  ASSERT_TRUE(commandLayerFor(Lan).SendSetMode(ModeConfig, 15, 15));
  dialogs.boxes.clear();
  // The single Yes lets the fetched copy replace configPath; a second box would fail the next
  // check.
  dialogs.answers.push_back(platform::vbYes);
  getAll(kVersion);
  ASSERT_EQ(dialogs.boxes.size(), 1u) << dialogs.texts().join(QLatin1Char('|')).toStdString();
  const fixture::Sections after = fixture::ReadSections(configPath);
  for (const char* section : {"Key", "DSS"}) {
    const QString name = QString::fromLatin1(section);
    for (int g = 1; g <= kKeyGroups; ++g) {
      const QString key = QString::asprintf("%02d", g);
      EXPECT_EQ(after.value(name).value(key), before.value(name).value(key)) << section << " " << g;
    }
  }
  int used = 0;
  // Each value is looked for, followed by '|', in the Key and DSS records written before the send;
  // a value that never landed in a slot would be missing from the round trip.
  for (const QString& v : keys + dss) used += before.value(QStringLiteral("Key")).values().join(QString()).contains(v + u'|') ||
                                              before.value(QStringLiteral("DSS")).values().join(QString()).contains(v + u'|');
  EXPECT_EQ(used, keys.size() + dss.size());  // each value went through at least once
}

}  // namespace
}  // namespace transfertest
