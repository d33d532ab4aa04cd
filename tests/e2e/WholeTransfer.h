#pragma once
// Whole-configuration transfers through the real window: the window's own sequences run
// (get-all, send-all, the verified send), not a recorder. A configuration file with a value in
// every table and an exchange that holds such a configuration.

#include "E2EFixture.h"

#include "platform/ProfileFile.h"
#include "records/Codecs.h"
#include "records/TableList.h"
#include "transfer/GetAllPlan.h"
#include "transfer/Sequences.h"
#include "transfer/TableSteps.h"
#include "transfer/VerifiedSend.h"

namespace e2e {

class WholeTransfer : public TransferE2E {
 protected:
  void TearDown() override {
    TransferE2E::TearDown();
    transfer::AbortVerifiedSend();
    transfer::AbortGetAll();
  }

  // The window with its own sequences after the version gate.
  void openRealWindow() {
    win = std::make_unique<frmConnect>();
    win->show();
  }

  // The tables a full send carries at `version`, in their order.
  static QList<int> sentTables(int version) {
    QList<int> codes;
    for (const transfer::TableStep& s : transfer::tableSteps())
      if (version >= s.fromVersion) codes << s.code;
    return codes;
  }

  // Gives every table of `version` values in `path`: a patterned record parsed into it (a
  // smaller pattern where the first gives values the table's builder does not take).
  static void writeTables(const QString& path, int version, int seed = 0) {
    for (int code : sentTables(version)) {
      const int len = records::TableLength(code, version);
      for (const int spread : {10, 3, 1, 0}) {
        QByteArray bytes(len, '\0');
        for (int i = 0; spread && i < len; ++i) bytes[i] = char((i * 7 + code + seed) % spread + 1);
        if (parseInto(path, code, version, bytes).ok()) break;
      }
    }
    // A pattern may put hundreds of members into one group, more than a line of the file holds
    // (1,999 characters); an exchange's groups are far smaller.
    platform::ProfileBatch batch;
    for (const char* section : {"HuntGroup", "Group_Out"}) {
      for (int g = 1; g <= 99; ++g) {
        const QString key = QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0'));
        const QStringList members = ReadKey(path, QString::fromLatin1(section), key).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (members.size() > 40) WriteKey(path, QString::fromLatin1(section), key, members.mid(0, 40).join(QLatin1Char('|')));
      }
    }
    batch.commit();
  }

  // Parses `bytes` as the record of table `code` into `path`, and returns what its builder
  // makes of the file then.
  static records::Built parseInto(const QString& path, int code, int version, const QByteArray& bytes) {
    const records::TableCodec* codec = records::FindCodec(code);
    {
      platform::ProfileBatch batch;
      records::KeyWriter out(path);
      codec->parse(bytes, out, version);
      batch.commit();
    }
    return codec->build(records::KeyReader(path), version);
  }

  // The record the builders make of `path` for a table.
  static QByteArray built(const QString& path, int code, int version) {
    const records::Built b = records::FindCodec(code)->build(records::KeyReader(path), version);
    EXPECT_TRUE(b.ok()) << code << ": " << b.error.toStdString();
    return b.bytes;
  }

  // Table numbers of the exchange's commands `code` (send config 01, get config 02), in order.
  QList<int> tablesOf(quint8 code) const {
    QList<int> out;
    for (const pbxsim::Command& c : sim.commands(code))
      if (c.payload.size() >= 2) out << quint8(c.payload[0]) + 256 * quint8(c.payload[1]);
    return out;
  }

  // Clicks `button` with the confirmation answered Yes (the compare box as `compare` says) and
  // the login, and runs the transfer to its end, its sequences included.
  void transferWith(QPushButton* button, bool compare) {
    key("compare", compare ? QStringLiteral("1") : QString());
    scriptConfirmAndLogin({password});
    run(button, 600000);
    EXPECT_FALSE(transfer::VerifiedSendRunning());
    EXPECT_FALSE(transfer::GetAllRunning());
    EXPECT_EQ(CompareMode, compare);
  }

  // True when every command button is off.
  bool buttonsOff() const {
    for (QPushButton* b : {win->cmdLoad, win->cmdWrite, win->cmdCancel, win->cmdIdle, win->cmdSetting,
                           win->cmdSendRoute, win->cmdSendMiniBar, win->cmdSendIP})
      if (b->isEnabled()) return false;
    return true;
  }

  int countIn(const QString& needle) const { return static_cast<int>(win->logText().count(needle)); }
};

}  // namespace e2e
