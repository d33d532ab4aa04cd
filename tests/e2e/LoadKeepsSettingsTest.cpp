// A Load whose fetched configuration replaces the open file keeps the open file's connection
// settings (those of every connection type, a direct link's IDs included) and the keys the
// exchange does not send, at every version and on every connection type, so the next
// transfer goes out on the same link as this one.
#include "WholeTransfer.h"

namespace e2e {
namespace {

using namespace pbxlink;

struct KeepCase {
  int type;
  int version;  // the simulator's
  const char* name;
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class LoadKeepsSettings : public WholeTransfer, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(LoadKeepsSettings, ReplacedFileKeepsTheConnectionKeys) {
  const KeepCase& c = GetParam();
  useType(c.type);
  if (HasFatalFailure()) return;
  // The keys of the other connection types, a direct link with IDs stored for a later link,
  // and the settings the window does not hold.
  const struct {
    const char* key;
    const char* value;
  } others[] = {{"Port", "3"},          {"BPS", "19200"},  {"PortM", "4"},  {"Tel", "0215550000"},
                {"IPHost", "127.0.0.1"}, {"IPPort", "4001"}, {"DCPU", "0"},  {"PID", "3"},
                {"CID", "4"},            {"CUT", "1"},      {"LastBil", "/home/tech/bills"}};
  for (const auto& o : others)
    if (ReadKey(config, kMarkerSection, QString::fromLatin1(o.key)).isEmpty()) key(o.key, QString::fromLatin1(o.value));
  if (!external) {
    sim.setVersion(c.version);
    const QString canon = dir.filePath(QStringLiteral("canon.tov"));
    writeTables(canon, c.version, 2);
    for (int code : sentTables(c.version)) ASSERT_TRUE(sim.exchange().setTable(code, built(canon, code, c.version))) << code;
  }
  const QStringList keys{QStringLiteral("Port"), QStringLiteral("PortM"), QStringLiteral("Tel"),    QStringLiteral("By"),
                         QStringLiteral("IPHost"), QStringLiteral("IPPort"), QStringLiteral("DCPU"), QStringLiteral("PID"),
                         QStringLiteral("CID"),  QStringLiteral("BPS"),   QStringLiteral("CUT"),    QStringLiteral("LastBil")};
  QMap<QString, QString> before;
  for (const QString& k : keys) before[k] = ReadKey(config, kMarkerSection, k);

  openRealWindow();
  dialogs.answers.push_back(platform::vbYes);
  transferWith(win->cmdLoad, false);
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?")})
      << win->logText().right(400).toStdString();
  EXPECT_FALSE(win->logText().contains(QStringLiteral("Failed"))) << win->logText().toStdString();

  EXPECT_EQ(ReadKey(config, kMarkerSection, QStringLiteral("Chk")), QStringLiteral("tovrin"));
  for (const QString& k : keys) EXPECT_EQ(ReadKey(config, kMarkerSection, k), before[k]) << k.toStdString();
  // The replaced file sets the same link up again.
  const ConnectSettings again = LoadConnectSetting(config);
  EXPECT_EQ(again.ConnectionType, c.type);
  EXPECT_EQ(again.problemForTransfer(), QString());
  if (!external) {
    for (int code : sentTables(c.version)) EXPECT_EQ(built(config, code, c.version), sim.exchange().table(code)) << code;
  }
}

INSTANTIATE_TEST_SUITE_P(TypesAndVersions, LoadKeepsSettings,
                         ::testing::Values(KeepCase{Serial, 100, "Serial_100"}, KeepCase{Modem, 100, "Modem_100"},
                                           KeepCase{LanToSerial, 100, "LanToSerial_100"}, KeepCase{Lan, 100, "Lan_100"},
                                           KeepCase{0, 100, "Server_100"}, KeepCase{Lan, 105, "Lan_105"},
                                           KeepCase{Serial, 110, "Serial_110"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
