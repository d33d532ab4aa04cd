#include "records/NumberListRecords.h"

#include "DialPlanFixture.h"

using namespace records;

namespace {

const QString kDial = QStringLiteral("DialPhone");
const QString kTrunk = QStringLiteral("LinkTrunk");
const QString kCallBack = QStringLiteral("VMCallBack");

using NumberListTest = DialPlanTest;

TEST_F(NumberListTest, NumbersRoundTrip) {
  const struct {
    bool trunk;
    const char* value;  // nullptr: key absent
    QByteArray row;
    const char* back;
  } cases[] = {
      {false, "1234", bytes("12340000"), "1234"},
      {false, "123", bytes("12300000"), "123"},
      {false, "2005", bytes("2AA50000"), "2005"},
      {false, "1234567890", bytes("12345678"), "12345678"},
      {false, "", bytes("00000000"), ""},
      {false, nullptr, bytes("00000000"), ""},
      {false, "F", bytes("00000000"), ""},  // the lists' empty mark is an empty row
      {false, "12F", bytes("12F00000"), "12F"},
      {true, "1234567890123456", bytes("1234567890123456").replace('\x90', '\x9a'), "1234567890123456"},
      {true, "12345678901234567", bytes("123456789A123456"), "1234567890123456"},
      {true, "0", bytes("A000000000000000"), "0"},
  };
  for (const auto& c : cases) {
    const QString section = c.trunk ? kTrunk : kDial;
    const int width = c.trunk ? 8 : 4;
    DeleteKey(in, section, "02");
    if (c.value) set(section, "02", s(c.value));
    const Built b = c.trunk ? Build_LinkTrunk(reader) : Build_DialPhone(reader);
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    ASSERT_EQ(b.bytes.size(), c.trunk ? 240 : 96);
    EXPECT_EQ(b.bytes.mid(width, width).toHex(' '), c.row.toHex(' ')) << (c.value ? c.value : "absent");
    if (c.trunk) batched([&] { Get_LinkTrunk(b.bytes, out); });
    else batched([&] { Get_DialPhone(b.bytes, out); });
    EXPECT_TRUE(present(section, "02"));  // written even when empty
    EXPECT_EQ(got(section, "02"), s(c.back)) << (c.value ? c.value : "absent");
  }
}

TEST_F(NumberListTest, ReceivedRowsOfFFAreEmpty) {
  batched([&] { Get_DialPhone(QByteArray(96, '\xff'), out); });
  batched([&] { Get_LinkTrunk(bytes("12FF3400"), out); });
  for (int r : {1, 24}) {
    const QString key = QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(present(kDial, key));
    EXPECT_EQ(got(kDial, key), "");
  }
  EXPECT_EQ(got(kTrunk, "01"), "1234");
  EXPECT_TRUE(present(kTrunk, "30"));
}

TEST_F(NumberListTest, CallBackRulesRoundTrip) {
  const struct {
    const char* value;  // nullptr: key absent
    QByteArray row;
    const char* back;
  } cases[] = {
      {"9|0", bytes("39000000 30000000"), "9|0"},
      {"F|12", bytes("00000000 31320000"), "F|12"},
      {nullptr, bytes("00000000 00000000"), "F|F"},
      {"12345|*#", bytes("31323334 2A230000"), "1234|*#"},
      {"F|F", bytes("00000000 00000000"), "F|F"},
  };
  for (const auto& c : cases) {
    DeleteKey(in, kCallBack, "10");
    if (c.value) set(kCallBack, "10", s(c.value));
    const Built b = Build_VMCallBack(reader);
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    ASSERT_EQ(b.bytes.size(), 80);
    EXPECT_EQ(b.bytes.right(8).toHex(' '), c.row.toHex(' ')) << (c.value ? c.value : "absent");
    batched([&] { Get_VMCallBack(b.bytes, out); });
    EXPECT_EQ(got(kCallBack, "10"), s(c.back));
    EXPECT_EQ(got(kCallBack, "01"), "F|F");
  }
  // Received bytes: 0x00 and 0xFF are left out, blanks trimmed, "|" and line breaks dropped.
  batched([&] { Get_VMCallBack(bytes("FF 31 00 32 7C 0D 0A 33 20 20 20 20"), out); });
  EXPECT_EQ(got(kCallBack, "01"), "12|3");
  EXPECT_EQ(got(kCallBack, "02"), "F|F");  // blanks only
}

}  // namespace
