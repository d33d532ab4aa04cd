// The system windows on the full-size configuration: each opens it, takes an edit and saves,
// and nothing but its own keys changes in the file; every reference still holds.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <cerrno>
#include <functional>
#include <optional>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "FullFixture.h"
#include "OtherWriter.h"
#include "SysWindowFixture.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "tables/system/frmBillingMode.h"
#include "tables/system/frmPABXMode.h"
#include "tables/system/frmRunScript.h"
#include "tables/system/frmSetIP.h"
#include "tables/system/frmSystemConfig.h"

namespace syswin {
namespace {

using otherwriter::DuringASave;

// `bytes` with the first digit of a key's value changed, so the file keeps its size; `value`
// gets the key's new value.
QByteArray withDigitChanged(QByteArray bytes, const QByteArray& section, const QByteArray& key, QString* value) {
  const qsizetype line = bytes.indexOf("\r\n" + key + '=', bytes.indexOf('[' + section + ']'));
  if (line < 0) return {};
  const qsizetype start = line + 2 + key.size() + 1;
  qsizetype at = start;
  while (at < bytes.size() && (bytes[at] < '0' || bytes[at] > '9')) ++at;
  if (at == bytes.size()) return {};
  bytes[at] = bytes[at] == '9' ? '8' : char(bytes[at] + 1);
  *value = QString::fromLatin1(bytes.mid(start, bytes.indexOf('\r', start) - start));
  return bytes;
}

class FullFileTest : public SysWindowTest {
 protected:
  void SetUp() override {
    SysWindowTest::SetUp();
    useFullFixture();
    before = fixture::ReadSections(file);
  }
  QStringList changed() {
    closeThroughShell();
    EXPECT_EQ(fixture::BrokenReferences(file), QStringList());
    return changes(before, fixture::ReadSections(file));
  }
  fixture::Sections before;
};

TEST_F(FullFileTest, SystemConfiguration) {
  auto* w = open<frmSystemConfig>(21);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 50);
  w->txtDayTime->selectAll();
  type(w->txtDayTime, QStringLiteral("0700"));
  const QString mon = before[QStringLiteral("SystemConfig")][QStringLiteral("Mon")];
  EXPECT_EQ(changed(), QStringList{QStringLiteral("SystemConfig/Mon: %1 -> 0700|%2").arg(mon, mon.section(QLatin1Char('|'), 1))});
}

TEST_F(FullFileTest, PabxMode) {
  auto* w = open<frmPABXMode>(23);
  ASSERT_NE(w, nullptr);
  const QString pbx = before[QStringLiteral("SystemConfig")][QStringLiteral("Pbx")];
  click(w->Check1[15]);
  QStringList fields = pbx.split(QLatin1Char('|'));
  fields[18] = fields[18] == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
  EXPECT_EQ(changed(), QStringList{QStringLiteral("SystemConfig/Pbx: %1 -> %2").arg(pbx, fields.join(QLatin1Char('|')))});
}

TEST_F(FullFileTest, BillingMode) {
  auto* w = open<frmBillingMode>(24);
  ASSERT_NE(w, nullptr);
  const QString billing = before[QStringLiteral("SystemConfig")][QStringLiteral("Billing")];
  click(w->Check1[2]);
  // The stored local-code index names no code of the country: no code is shown, and the index
  // stays as stored through the save of another edit.
  QStringList fields = billing.split(QLatin1Char('|'));
  EXPECT_GT(fields[0].toInt(), 6);
  EXPECT_EQ(w->cmbLocalCode->currentIndex(), -1);
  fields[3] = fields[3] == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
  EXPECT_EQ(changed(), QStringList{QStringLiteral("SystemConfig/Billing: %1 -> %2").arg(billing, fields.join(QLatin1Char('|')))});

  // Until the user picks a code.
  w = open<frmBillingMode>(24);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cmbLocalCode->currentIndex(), -1);
  choose(w->cmbLocalCode, 2);
  closeThroughShell();
  EXPECT_EQ(GetField(read(QStringLiteral("SystemConfig"), QStringLiteral("Billing")), 1), QStringLiteral("02"));
}

TEST_F(FullFileTest, RunScript) {
  auto* w = open<frmRunScript>(26);
  ASSERT_NE(w, nullptr);
  w->txtRunScript[6]->clear();
  type(w->txtRunScript[6], QStringLiteral("1"));
  // The identifiers get-all stored come back in the window's own form: three digits, each
  // followed by "|".
  QString expected;
  const QStringList ids = before[QStringLiteral("RunScript")][QStringLiteral("Data")].split(QLatin1Char('|'));
  for (int i = 0; i < 6; ++i) expected += QStringLiteral("%1|").arg(ids[i].toInt(), 3, 10, QLatin1Char('0'));
  expected += QStringLiteral("001|");
  const QStringList c = changed();
  ASSERT_EQ(c.size(), 1);
  EXPECT_TRUE(c[0].endsWith(QStringLiteral(" -> ") + expected)) << c[0].toStdString();
}

TEST_F(FullFileTest, IPAddress) {
  auto* w = open<frmSetIP>(28);
  ASSERT_NE(w, nullptr);
  w->txtIP_Port[3]->selectAll();
  type(w->txtIP_Port[3], QStringLiteral("7"));
  const QString ip = before[QStringLiteral("IP")][QStringLiteral("IP")];
  const QString mac = before[QStringLiteral("IP")][QStringLiteral("MAC")];
  QStringList octets = ip.split(QLatin1Char('|'));
  octets[3] = QStringLiteral("7");
  EXPECT_EQ(changed(), (QStringList{QStringLiteral("IP/IP: %1 -> %2|").arg(ip, octets.join(QLatin1Char('|'))),
                                    QStringLiteral("IP/MAC: %1 -> %1|").arg(mac)}));
}

// Another program changes the file while it is open, in place, at the same size, and puts the
// file's times back: the window opened again shows that program's value, and its save keeps it.
TEST_F(FullFileTest, AnotherProgramsChangeWithTheTimesPutBackIsShownAndKept) {
  auto* w = open<frmSetIP>(28);
  ASSERT_NE(w, nullptr);
  const QString ip = before[QStringLiteral("IP")][QStringLiteral("IP")];
  QStringList octets = ip.split(QLatin1Char('|'));
  EXPECT_EQ(w->txtIP_Port[0]->text(), octets[0]);
  closeThroughShell();

  // One digit of the first octet changed in place.
  QByteArray bytes = fileBytes();
  const QByteArray line = "\r\nIP=" + ip.toLatin1() + "\r\n";
  const qsizetype at = bytes.indexOf(line, bytes.indexOf("[IP]"));
  ASSERT_GE(at, 0);
  const qsizetype first = at + 5;  // behind "\r\nIP="
  const qsizetype last = first + octets[0].size() - 1;
  bytes[last] = bytes[last] == '9' ? '8' : char(bytes[last] + 1);
  octets[0] = QString::fromLatin1(bytes.mid(first, octets[0].size()));
  ASSERT_EQ(otherwriter::RewriteKeepingTimes(file, bytes), QString());

  w = open<frmSetIP>(28);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->txtIP_Port[0]->text(), octets[0]);
  const QString mac = before[QStringLiteral("IP")][QStringLiteral("MAC")];
  w->txtRunScript[1]->selectAll();
  type(w->txtRunScript[1], QStringLiteral("7"));
  EXPECT_EQ(changed(), (QStringList{QStringLiteral("IP/IP: %1 -> %2|").arg(ip, octets.join(QLatin1Char('|'))),
                                    QStringLiteral("IP/MAC: %1 -> %2|7|").arg(mac, mac.section(QLatin1Char('|'), 0, 0))}));
}

// Another program writes the file while a window's save is under way (between its two writes):
// however it writes, its change stays, and the key both wrote has the window's value.
TEST_F(FullFileTest, AnotherProgramsChangeDuringASaveIsKept) {
  const QByteArray original = fileBytes();
  const QString ip = before[QStringLiteral("IP")][QStringLiteral("IP")];
  const QString mac = before[QStringLiteral("IP")][QStringLiteral("MAC")];
  const QString mon = before[QStringLiteral("SystemConfig")][QStringLiteral("Mon")];
  QString theirIp, theirMon;
  const QByteArray theirs =
      withDigitChanged(withDigitChanged(original, "IP", "IP", &theirIp), "SystemConfig", "Mon", &theirMon);
  ASSERT_FALSE(theirs.isEmpty());
  ASSERT_NE(theirIp, ip);
  QStringList octets = ip.split(QLatin1Char('|'));
  octets[3] = QStringLiteral("7");
  const QStringList expected{QStringLiteral("IP/IP: %1 -> %2|").arg(ip, octets.join(QLatin1Char('|'))),
                             QStringLiteral("IP/MAC: %1 -> %2|7|").arg(mac, mac.section(QLatin1Char('|'), 0, 0)),
                             QStringLiteral("SystemConfig/Mon: %1 -> %2").arg(mon, theirMon)};
  for (const otherwriter::Writer& writer : otherwriter::kWriters) {
    SCOPED_TRACE(writer.name);
    ASSERT_EQ(otherwriter::RenameOver(file, original), QString());
    auto* w = open<frmSetIP>(28);
    ASSERT_NE(w, nullptr);
    w->txtIP_Port[3]->selectAll();
    type(w->txtIP_Port[3], QStringLiteral("7"));
    w->txtRunScript[1]->selectAll();
    type(w->txtRunScript[1], QStringLiteral("7"));
    DuringASave other([&] { ASSERT_EQ(writer.write(file, theirs), QString()); });
    EXPECT_EQ(changed(), expected);
    EXPECT_TRUE(other.done);
    EXPECT_EQ(dialogs.texts(), QStringList());
    EXPECT_EQ(live(QStringLiteral("frmSetIP")), nullptr);
  }
}

// Another program empties the file, renames one without its marker over it, truncates it to
// write it again, or rewrites it in place in two writes (the first 16 KiB, which carry the
// marker, then the rest through the same open file), while a window's save is under way: between
// two of the save's writes, or while its copy is written. The save writes nothing, says the file
// is no longer a configuration file, or that another program removed a section from it, and the
// window keeps its edit. Once that program has written its configuration (a rewrite in two parts
// is whole), the next save writes the edit into it and keeps that program's change.
TEST_F(FullFileTest, ASaveIntoAFileThatLostItsMarkerOrIsBeingRewrittenWritesNothing) {
  const QByteArray original = fileBytes();
  const QString ip = before[QStringLiteral("IP")][QStringLiteral("IP")];
  const QString mac = before[QStringLiteral("IP")][QStringLiteral("MAC")];
  const QString mon = before[QStringLiteral("SystemConfig")][QStringLiteral("Mon")];
  QString theirMon;
  const QByteArray theirs = withDigitChanged(original, "SystemConfig", "Mon", &theirMon);
  ASSERT_FALSE(theirs.isEmpty());
  const QByteArray withoutMarker = "[IP]\r\nIP=10.0.0.1|\r\n";
  constexpr qsizetype kFirstPart = 16384;
  ASSERT_TRUE(theirs.left(kFirstPart).contains("\r\nChk=")) << "the first part carries the marker";
  ASSERT_FALSE(theirs.left(kFirstPart).contains("[IP]"));
  std::optional<otherwriter::RewriteInTwoParts> rewrite;  // the case's own
  const QString lostMarker =
      QStringLiteral("The file %1 is no longer a configuration file (its [Chk_Tovrin] marker is gone).\r\n"
                     "The changes were not saved.").arg(file);
  const QString beingWritten =
      QStringLiteral("Cannot write file %1\r\nAnother program removed a section from the file\r\nThe changes were not saved.").arg(file);
  const struct {
    const char* what;
    std::function<QString()> duringTheSave;
    bool whileTheCopyIsWritten;  // else between two of the save's writes
    QByteArray left;  // what that program left meanwhile
    QString box;
    std::function<QString()> writeAgain;  // how it writes its configuration
  } cases[] = {
      {"emptied", [&] { return otherwriter::RewriteInPlace(file, {}); }, false, {}, lostMarker,
       [&] { return otherwriter::RenameOver(file, theirs); }},
      {"renamed over without the marker", [&] { return otherwriter::RenameOver(file, withoutMarker); }, false,
       withoutMarker, lostMarker, [&] { return otherwriter::RenameOver(file, theirs); }},
      {"truncated, then written again",
       [&] { return ::truncate(QFile::encodeName(file).constData(), 0) == 0 ? QString() : QStringLiteral("truncate"); },
       false, {}, lostMarker, [&] { return otherwriter::RewriteInPlace(file, theirs); }},
      {"rewritten in place in two parts, the first between the save's writes", [&] { return rewrite->first(); }, false,
       theirs.left(kFirstPart), beingWritten, [&] { return rewrite->rest(); }},
      {"rewritten in place in two parts, the first while the copy is written", [&] { return rewrite->first(); }, true,
       theirs.left(kFirstPart), beingWritten, [&] { return rewrite->rest(); }},
  };
  QStringList octets = ip.split(QLatin1Char('|'));
  octets[3] = QStringLiteral("7");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(otherwriter::RenameOver(file, original), QString());
    rewrite.emplace(file, theirs, kFirstPart);
    auto* w = open<frmSetIP>(28);
    ASSERT_NE(w, nullptr);
    w->txtIP_Port[3]->selectAll();
    type(w->txtIP_Port[3], QStringLiteral("7"));
    dialogs.boxes.clear();
    {
      bool made = false;
      const std::function<void()> change = [&] {
        if (made) return;
        made = true;
        ASSERT_EQ(c.duringTheSave(), QString());
      };
      DuringASave other(c.whileTheCopyIsWritten ? std::function<void()>() : change);
      otherwriter::WhileTheCopyIsWritten copying(c.whileTheCopyIsWritten ? change : [] {});
      closeThroughShell();
      ASSERT_TRUE(made);
    }
    EXPECT_EQ(dialogs.texts(), QStringList{c.box});
    EXPECT_EQ(fileBytes(), c.left) << "the file was written";
    ASSERT_EQ(live(QStringLiteral("frmSetIP")), w) << "the window closed";
    EXPECT_TRUE(DataChanged);
    EXPECT_EQ(w->txtIP_Port[3]->text(), QStringLiteral("7"));

    ASSERT_EQ(c.writeAgain(), QString());
    EXPECT_EQ(fileBytes(), theirs) << "that program's configuration is not whole";
    dialogs.boxes.clear();
    EXPECT_EQ(changed(), (QStringList{QStringLiteral("IP/IP: %1 -> %2|").arg(ip, octets.join(QLatin1Char('|'))),
                                      QStringLiteral("IP/MAC: %1 -> %1|").arg(mac),
                                      QStringLiteral("SystemConfig/Mon: %1 -> %2").arg(mon, theirMon)}));
    EXPECT_EQ(dialogs.texts(), QStringList());
    EXPECT_EQ(live(QStringLiteral("frmSetIP")), nullptr);
  }
}

// A save whose file another program left so that it cannot be read again (it grew past what is
// read) is refused with the reason; the window stays open with its edits, and the file stays as
// that program left it.
TEST_F(FullFileTest, ASaveWhoseFileCannotBeReadAgainIsRefused) {
  auto* w = open<frmSetIP>(28);
  ASSERT_NE(w, nullptr);
  w->txtIP_Port[3]->selectAll();
  type(w->txtIP_Port[3], QStringLiteral("7"));
  const QByteArray native = QFile::encodeName(file);
  struct stat theirs {};
  DuringASave other([&] {
    ASSERT_EQ(::truncate(native.constData(), qint64(257) << 20), 0);
    ASSERT_EQ(::stat(native.constData(), &theirs), 0);
  });
  closeThroughShell();
  ASSERT_TRUE(other.done);
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Cannot write file %1\r\n%2\r\nThe changes were not saved.")
                                             .arg(file, QString::fromLocal8Bit(std::strerror(EFBIG)))});
  EXPECT_NE(live(QStringLiteral("frmSetIP")), nullptr);
  EXPECT_TRUE(DataChanged);
  EXPECT_EQ(w->txtIP_Port[3]->text(), QStringLiteral("7"));
  struct stat after {};
  ASSERT_EQ(::stat(native.constData(), &after), 0);
  EXPECT_TRUE(after.st_ino == theirs.st_ino && after.st_size == theirs.st_size &&
              after.st_mtim.tv_sec == theirs.st_mtim.tv_sec && after.st_mtim.tv_nsec == theirs.st_mtim.tv_nsec)
      << "it was written over";
}

}  // namespace
}  // namespace syswin
