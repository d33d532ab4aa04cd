// The system windows on the full-size configuration: each opens it, takes an edit and saves,
// and nothing but its own keys changes in the file; every reference still holds.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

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

}  // namespace
}  // namespace syswin
