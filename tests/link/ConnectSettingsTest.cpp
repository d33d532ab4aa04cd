// The connection settings: the working copy LoadConnectSetting makes of section
// "Chk_Tovrin", the settings dialog's load, filters and OK, and the password packing.
#include "link/ConnectSettings.h"
#include "link/LinkGlobals.h"
#include "link/frmPassword2.h"
#include "link/frmSetting.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"

#include "ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace pbxlink;

class Settings : public ::testing::Test {
 protected:
  // Opening the file WriteOnly truncates it, so the loops below call SetUp again to start each
  // case from a file that holds only the section and its Chk key.
  void SetUp() override {
    path = dir.filePath(QStringLiteral("a.tov"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Chk_Tovrin]\r\nChk=tovrin\r\n");
    f.close();
    ConfigFilePath = path;
  }
  void TearDown() override { ConfigFilePath.clear(); }
  void put(const char* key, const QString& value) { WriteKey(path, kSettingsSection, QString::fromLatin1(key), value); }
  QString get(const char* key) { return ReadKey(path, kSettingsSection, QString::fromLatin1(key)); }

  QTemporaryDir dir;
  QString path;
};

// Loading a file with no keys fills in defaults and writes BPS back into the file. On the direct
// route LinkAddress is 0xFF.
TEST_F(Settings, FileWithoutKeys) {
  const ConnectSettings s = LoadConnectSetting(path);
  EXPECT_EQ(s.show1, QStringLiteral("Send by Server (Direct)"));
  EXPECT_EQ(s.show2, QString());
  EXPECT_EQ(s.show3, QStringLiteral("IP: , Port: "));
  EXPECT_EQ(LinkAddress, 0xFF);
  EXPECT_TRUE(DirectLink);
  EXPECT_EQ(get("BPS"), QStringLiteral("9600"));
  EXPECT_EQ(s.problemForTransfer(), QString());  // the opening reports the missing host itself
}

// One row of RouteAndIds holds the keys written before loading, then the expected IDs, the
// LinkAddress byte and both labels.
struct Case {
  QList<std::pair<const char*, QString>> keys;
  int pbx, card, address;
  const char* show1;
  const char* show2;
};

// On a link, LinkAddress is PbxID * 16 + CardID: PBX 3 with card 15 gives 0x3F, and PBX 1 with
// card 4 gives 0x14. A missing CID becomes 15, and -2 becomes 0. The direct row gives 0xFF with
// both IDs at 15, whatever PID holds.
TEST_F(Settings, RouteAndIds) {
  const Case cases[] = {
      {{{"DCPU", "1"}, {"PID", "3"}}, 3, 15, 0x3F, "Send by Server (Link)", "PBX ID:3, Card ID:15"},
      {{{"DCPU", "1"}, {"PID", "2"}, {"CID", "-2"}, {"By", "3"}}, 2, 0, 0x20, "Send by LAN to Serial (Link)", "PBX ID:2, Card ID:0"},
      // Any route value but 0 is a link, on the labels as on the wire.
      {{{"DCPU", "2"}, {"PID", "1"}, {"CID", "4"}, {"By", "7"}}, 1, 4, 0x14, "Send by Server (Link)", "PBX ID:1, Card ID:4"},
      {{{"DCPU", "0"}, {"PID", "3"}, {"By", " 1"}}, 15, 15, 0xFF, "Send by Serial (Direct)", ""},
  };
  for (const Case& c : cases) {
    SetUp();
    for (const auto& [k, v] : c.keys) put(k, v);
    const ConnectSettings s = LoadConnectSetting(path);
    EXPECT_EQ(s.PbxID, c.pbx) << c.show1;
    EXPECT_EQ(s.CardID, c.card) << c.show1;
    EXPECT_EQ(LinkAddress, c.address) << c.show1;
    EXPECT_EQ(s.show1, QString::fromLatin1(c.show1));
    EXPECT_EQ(s.show2, QString::fromLatin1(c.show2));
    EXPECT_EQ(s.problemForTransfer(), QString()) << s.problemForTransfer().toStdString();
    // Only the clamped card ID is checked in the file: -2 is stored back as 0.
    if (c.card == 0) {
      EXPECT_EQ(get("CID"), QStringLiteral("0"));
    }
  }
}

// CUT becomes WritePieceSize: 7 stays 7 and 2.5 gives 2, while 300, an empty value and -3 all give
// 0. A compare value of 1 with blanks around it still sets CompareMode.
TEST_F(Settings, PieceSizeAndCompare) {
  const std::pair<const char*, int> cuts[] = {{"300", 0}, {"7", 7}, {"", 0}, {"2.5", 2}, {"-3", 0}};
  for (const auto& [cut, size] : cuts) {
    put("CUT", QString::fromLatin1(cut));
    put("compare", QStringLiteral(" 1 "));
    LoadConnectSetting(path);
    EXPECT_EQ(WritePieceSize, size) << cut;
    EXPECT_TRUE(CompareMode);
  }
}

// Values that do not fit their field are refused before anything is opened, never ending the
// program; a telephone number or speed from the file never reaches the port as it stands.
TEST_F(Settings, ValuesThatDoNotFitAreRefusedForTheirType) {
  struct Bad {
    const char* by;
    const char* key;
    const char* value;
  };
  const Bad bad[] = {
      {"1", "Port", "9"},          {"1", "Port", "300"},         {"1", "BPS", "9600,e,7,2"},
      {"1", "BPS", "4800"},        {"2", "PortM", "0"},          {"2", "Tel", "123\rATZ"},
      {"2", "Tel", "1234567890123456789012345678901234"},         {"4", "IPHost", "example.org"},
      {"4", "IPPort", "80a"},      {"4", "IPPort", "70000"},     {"0", "IPHost", "1.2.3.4.5"},
      {"3", "By", "300"},          {"4", "DCPU", "999"},
  };
  for (const Bad& b : bad) {
    SetUp();
    // A valid host, port and telephone number go in first, so in each case the only bad value is
    // the key written last, which may replace one of them.
    put("By", QString::fromLatin1(b.by));
    put("IPHost", QStringLiteral("127.0.0.1"));
    put("IPPort", QStringLiteral("4000"));
    put("Tel", QStringLiteral("123"));
    put(b.key, QString::fromLatin1(b.value));
    const ConnectSettings s = LoadConnectSetting(path);
    EXPECT_FALSE(s.problemForTransfer().isEmpty()) << b.key << "=" << b.value;
  }
  // IDs outside 0..15 on a link.
  SetUp();
  // PID -1 and 16 are refused while DCPU is 1. The same file passes once DCPU is 0.
  put("DCPU", QStringLiteral("1"));
  put("PID", QStringLiteral("-1"));
  EXPECT_FALSE(LoadConnectSetting(path).problemForTransfer().isEmpty());
  put("PID", QStringLiteral("16"));
  EXPECT_FALSE(LoadConnectSetting(path).problemForTransfer().isEmpty());
  put("DCPU", QStringLiteral("0"));  // direct: the stored IDs do not matter
  EXPECT_TRUE(LoadConnectSetting(path).problemForTransfer().isEmpty());
}

TEST_F(Settings, SerialPortsMapThroughTheSettingsStore) {
  // Ports 1 to 8 map to /dev/ttyS0 to /dev/ttyS7, and 9 maps to no device.
  EXPECT_EQ(serialDevice(1), QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(serialDevice(8), QStringLiteral("/dev/ttyS7"));
  EXPECT_EQ(serialDevice(9), QString());
  setSerialDevice(4, QStringLiteral("/tmp/ttyX"));
  EXPECT_EQ(serialDevice(4), QStringLiteral("/tmp/ttyX"));
  setSerialDevice(4, QString());
}

TEST_F(Settings, DialogOnAFileWithoutKeys) {
  frmSetting d;
  // show() writes Port and PortM back as 1. Option1 holds the connection types and Option2 the
  // routes, Direct at 0 and Link at 1. On Direct both ID lists stay disabled.
  d.show();
  EXPECT_EQ(get("Port"), QStringLiteral("1"));
  EXPECT_EQ(get("PortM"), QStringLiteral("1"));
  EXPECT_EQ(d.cmbPort->currentText(), QStringLiteral("Com1"));
  EXPECT_EQ(d.cmbBPS->currentText(), QStringLiteral("9600"));
  EXPECT_TRUE(d.Option1[0]->isChecked());
  EXPECT_TRUE(d.Option2[0]->isChecked());
  EXPECT_FALSE(d.cmbPBX->isEnabled());
  EXPECT_FALSE(d.cmbCard->isEnabled());
  EXPECT_TRUE(d.fraSettingServer->isVisibleTo(&d));
  EXPECT_FALSE(d.fraSettingSerial->isVisibleTo(&d));
  d.Option1[2]->click();
  EXPECT_TRUE(d.fraSettingModem->isVisibleTo(&d));
  d.Option2[1]->click();
  EXPECT_TRUE(d.cmbPBX->isEnabled());
  EXPECT_FALSE(d.cmbCard->isEnabled());
  d.txtTel->setFocus();
  // The fields filter keys. The telephone keeps digits and commas, the host drops the x and stops
  // at 15 characters, giving 127.0.0.1234567, and the port keeps five digits.
  QTest::keyClicks(d.txtTel, QStringLiteral("12a,3\r9"));
  EXPECT_EQ(d.txtTel->text(), QStringLiteral("12,39"));
  QTest::keyClicks(d.txtHost, QStringLiteral("127.0.0.1x2345678"));
  EXPECT_EQ(d.txtHost->text(), QStringLiteral("127.0.0.12345678").left(15));
  QTest::keyClicks(d.txtPort, QStringLiteral("1234567"));
  EXPECT_EQ(d.txtPort->text(), QStringLiteral("12345"));
  d.cmdApply_Click();
  EXPECT_EQ(get("By"), QStringLiteral("2"));
  EXPECT_EQ(get("DCPU"), QStringLiteral("1"));
  EXPECT_EQ(get("PID"), QStringLiteral("0"));
  EXPECT_EQ(get("Tel"), QStringLiteral("12,39"));
  EXPECT_EQ(get("CUT"), QStringLiteral("0"));
  EXPECT_EQ(get("compare"), QStringLiteral("0"));
}

// The connection types and the two routes are separate choices: picking a type, or the type
// already chosen, leaves the route as it was, and the type clicked stays chosen.
TEST_F(Settings, TypeAndRouteAreChosenApart) {
  const struct {
    const char* by;
    const char* dcpu;
    int click;  // the type button clicked
    const char* savedBy;
  } cases[] = {{"4", "0", 4, "4"}, {"4", "1", 4, "4"}, {"1", "0", 4, "4"}, {"3", "1", 1, "1"}, {"0", "0", 0, "0"}};
  // Each row writes By and DCPU over the last and then clicks a type, in one row the type already
  // stored. It then clicks the route already chosen. The file must get the clicked type and the
  // unchanged route.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.by) + " -> " + std::to_string(c.click) + ", DCPU " + c.dcpu);
    put("By", QString::fromLatin1(c.by));
    put("DCPU", QString::fromLatin1(c.dcpu));
    frmSetting d;
    d.show();
    const int route = QString::fromLatin1(c.dcpu).toInt();
    ASSERT_TRUE(d.Option2[route]->isChecked());
    QTest::mouseClick(d.Option1[c.click], Qt::LeftButton);
    EXPECT_TRUE(d.Option1[c.click]->isChecked());
    EXPECT_TRUE(d.Option2[route]->isChecked());
    QTest::mouseClick(d.Option2[route], Qt::LeftButton);  // the route chosen, clicked again
    EXPECT_TRUE(d.Option2[route]->isChecked());
    EXPECT_TRUE(d.Option1[c.click]->isChecked());
    d.cmdApply_Click();
    EXPECT_EQ(get("By"), QString::fromLatin1(c.savedBy));
    EXPECT_EQ(get("DCPU"), QString::fromLatin1(c.dcpu));
  }
}

TEST_F(Settings, DialogShowsStoredValues) {
  put("BPS", QStringLiteral("4800"));
  put("PID", QStringLiteral("15"));
  put("By", QStringLiteral("1"));
  put("Port", QStringLiteral("3"));
  frmSetting d;
  d.show();
  // 4800 is not in the speed list, so no entry is selected, and the PBX list shows 0 rather than
  // the stored 15.
  EXPECT_EQ(d.cmbBPS->currentIndex(), -1);
  EXPECT_EQ(d.cmbPBX->currentText(), QStringLiteral("0"));
  EXPECT_EQ(d.cmbPort->currentText(), QStringLiteral("Com3"));
  EXPECT_TRUE(d.fraSettingSerial->isVisibleTo(&d));
  EXPECT_EQ(d.focusWidget(), d.Option1[1]) << "the focus on the connection type in use";
  // With no speed selected, Apply stores an empty BPS, and loading then falls back to 9600.
  d.cmdApply_Click();
  EXPECT_EQ(get("BPS"), QString());
  EXPECT_EQ(LoadConnectSetting(path).PortSpeed, QStringLiteral("9600"));
}

// Two digits go in each byte, the first in the high half. A missing digit is 0xF, the digit 0
// packs as 0xA, digits past the sixth are dropped, and 12345 gives 0x12, 0x34, 0x5F.
TEST(PasswordPacking, DigitPairs) {
  using P = std::array<quint8, 3>;
  const std::pair<const char*, P> cases[] = {
      {"123456", {0x12, 0x34, 0x56}}, {"1234", {0x12, 0x34, 0xFF}}, {"12345", {0x12, 0x34, 0x5F}},
      {"7", {0x7F, 0xFF, 0xFF}},      {"102030", {0x1A, 0x2A, 0x3A}}, {"12345678", {0x12, 0x34, 0x56}},
      {"", {0xFF, 0xFF, 0xFF}},
  };
  for (const auto& [text, bytes] : cases)
    EXPECT_EQ(frmPassword2::PackPasswordDigits(QString::fromLatin1(text)), bytes) << text;
}

// A new level password goes to the exchange as digit pairs; pasted text with other characters
// than digits would set a password other than the one typed. It is refused like an empty one,
// before anything is sent, and the dialog stays open for another try.
TEST(PasswordDialog, NewPasswordOfOtherCharactersIsRefused) {
  ScriptedDialogs dialogs;
  PendingCommand = QStringLiteral("Write");
  for (const char* typed : {"12ab", "1 2", "\xe0\xb9\x91\xe0\xb9\x92"}) {
    SCOPED_TRACE(typed);
    dialogs.boxes.clear();
    frmPassword2 d;
    d.show();
    // The current password is valid, and the new password and its confirmation are the same text,
    // so the refusal comes from the characters alone.
    d.Text1->setText(QStringLiteral("123456"));
    d.chkPSW->setChecked(true);
    d.ToggleChange();
    d.chkLV[1]->setChecked(true);
    d.ToggleLevel(1);
    d.txtPSW[1]->setText(QString::fromUtf8(typed));
    d.txtPSW[2]->setText(QString::fromUtf8(typed));
    d.Command1_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Please input password")});
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Command1->isEnabled());
    EXPECT_EQ(d.attemptCount(), 0);
  }
  PendingCommand.clear();
}

}  // namespace
