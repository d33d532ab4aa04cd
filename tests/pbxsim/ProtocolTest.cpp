// Wire helpers and the exchange's table list, checked against worked values.
#include "Protocol.h"

#include "Peer.h"

#include <gtest/gtest.h>

using namespace pbxsim;
using peer::hx;

// The expected checksums fit 19 + address + packet length + 1 + every packet byte, mod 256. For
// the empty establish frame with address 0x10, that is 19 + 16 + 0 + 1 = 36 = 0x24. For OK, it is
// 40 + 0x21 + 0x80 = 201 = 0xC9.
TEST(PbxsimProtocol, ExchangeFramesMatchWorkedVectors) {
  const struct { const char* packet; const char* frame; } cases[] = {
      {"", "10 02 10 10 10 03 24"},                                   // establish
      {"21 00 00 80", "10 02 10 10 21 00 00 80 10 03 C9"},           // OK
      {"21 00 00 8B 6E 00", "10 02 10 10 21 00 00 8B 6E 00 10 03 44"},  // version 110
      {"21 00 00 8F", "10 02 10 10 21 00 00 8F 10 03 D8"},           // error
      {"21 00 00 89 01", "10 02 10 10 21 00 00 89 01 10 03 D4"},     // sequence 1
  };
  for (const auto& c : cases)
    EXPECT_EQ(proto::dataFrame(0x10, hx(c.packet)).toHex(' '), hx(c.frame).toHex(' ')) << c.packet;
  // The test side's own PC framing agrees with the PC's worked frames.
  EXPECT_EQ(peer::pcFrame(hx("12 FF 00 00")), hx("10 02 01 12 FF 00 00 10 03 2A"));
  // The packet's 0x10 is doubled on the wire but counted once in the checksum: 19 + 1 + 5 + 1 +
  // 0x12 + 0x10 + 0x0A + 0x01 = 71 = 0x47.
  EXPECT_EQ(peer::pcFrame(hx("12 10 00 0A 01")), hx("10 02 01 12 10 10 00 0A 01 10 03 47"));
}

// Digits pack two to a byte and are padded with F to three bytes, and 0 packs as A. An empty text,
// more than six digits or a non-digit packs to nothing.
TEST(PbxsimProtocol, PasswordPacking) {
  const struct { const char* text; const char* packed; } cases[] = {
      {"123456", "12 34 56"}, {"1234", "12 34 FF"}, {"12345", "12 34 5F"},
      {"7", "7F FF FF"},      {"1020", "1A 2A FF"}, {"", ""},
      {"1234567", ""},        {"12a4", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(proto::packPassword(QString::fromLatin1(c.text)), hx(c.packed)) << c.text;
}

// A length of -1 marks a table the version does not have; table 17, for example, has none at 100
// and 5500 bytes from 101.
TEST(PbxsimProtocol, TableLengthsFollowTheVersion) {
  const struct { int version, code, length; } cases[] = {
      {100, 4, 27500}, {110, 4, 27500}, {100, 8, 4400},  {102, 8, 4600}, {102, 12, 64},
      {103, 12, 256},  {100, 17, -1},   {101, 17, 5500}, {106, 27, -1},  {107, 27, 11424},
      {100, 33, -1},   {101, 37, 18},   {103, 40, -1},   {104, 40, 2},   {107, 45, -1},
      {108, 45, 80},   {108, 46, -1},   {109, 46, 3},    {110, 29, 3},   {110, 22, -1},
      {110, 47, -1},   {110, 0, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(proto::tableLength(c.version, c.code), c.length) << c.version << "/" << c.code;
  EXPECT_TRUE(proto::acceptsLength(101, 8, 4400));
  EXPECT_TRUE(proto::acceptsLength(101, 8, 4600));
  EXPECT_FALSE(proto::acceptsLength(102, 8, 4400));
  EXPECT_EQ(proto::billingSectorSize(110, 13), 510);
  EXPECT_EQ(proto::billingSectorSize(109, 13), -1);
  EXPECT_EQ(proto::billingSectorSize(100, 10), 504);
}

// The trace describes every packet it is handed, however short: a 4-byte packet whose code
// announces more fields must not be read past its end.
TEST(PbxsimProtocol, ShortPacketsAreDescribedWithoutReadingPastThem) {
  // Each of the 256 code bytes is tried after both heads, each packet ending right after its code.
  for (int code = 0; code < 256; ++code) {
    for (const char* head : {"21 00 00", "12 00 00"}) {
      const QByteArray p = hx(head) + QByteArray(1, char(code));
      EXPECT_FALSE(proto::describePacket(p).isEmpty()) << head << " " << code;
    }
  }
  // The fields the short packet lacks are shown as -1.
  EXPECT_EQ(proto::describePacket(hx("21 00 00 82")), QStringLiteral("table -1 size -1 first piece -1"));
  EXPECT_EQ(proto::describePacket(hx("21 00 00 8E")), QStringLiteral("table piece -1"));
}
