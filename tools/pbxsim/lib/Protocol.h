#pragma once
// Wire constants and pure helpers of the exchange's side of the link: frames, packets, the
// packed password, and the exchange's tables per configuration version.

#include <QByteArray>
#include <QString>

namespace pbxsim::proto {

constexpr quint8 DLE = 0x10, STX = 0x02, ETX = 0x03, ACK0 = 0x30, ACK1 = 0x31, NAK = 0x15,
                 ENQ = 0x05;
constexpr quint8 PcAddress = 0x01;        // the PC's address in its frames
constexpr quint8 ExchangeAddress = 0x10;  // ours
constexpr int MaxPacket = 64;

// Command codes (PC to exchange) and reply codes (exchange to PC).
enum Code : quint8 {
  Idle = 0x00, SendConfig = 0x01, GetConfig = 0x02, SendBilling = 0x03, SetTime = 0x09,
  SetMode = 0x0A, GetVersion = 0x0B, CheckPassword = 0x0C, Enquiry = 0x0D, Continuation = 0x0E,
  SendMiniBar = 0x11, GetMiniBar = 0x12,
  RepOk = 0x80, RepTableFirst = 0x82, RepOther = 0x84, RepMiniBar = 0x88, RepSeq = 0x89,
  RepVersion = 0x8B, RepTableNext = 0x8E, RepError = 0x8F,
};

// Commands whose pieces carry a sequence byte after the code.
bool hasSequence(quint8 code);

// (19 + address + sum of the packet + packet length + 1) mod 256, before doubling.
quint8 checksum(quint8 address, const QByteArray& packet);

// DLE STX address packet DLE ETX checksum, every 10 of address and packet doubled.
QByteArray dataFrame(quint8 address, const QByteArray& packet);
// DLE kind address (the address sent once).
QByteArray controlFrame(quint8 kind, quint8 address = ExchangeAddress);

// Reply packets: 21 00 00 code data.
QByteArray reply(quint8 code, const QByteArray& data = {});

// "idle", "set mode 1", "get config 4", "send config 4 (27500 bytes) piece 0", "OK", ...
QString describePacket(const QByteArray& packet);
// True when the packet carries a password (check password, or a level-password table).
bool isSecret(const QByteArray& packet);

// The password as the PC's login dialog packs it: digit 0 as nibble A, an odd count padded
// with F, missing pairs FF, first six characters only. Returns empty for text that is not
// 1 to 6 digits.
QByteArray packPassword(const QString& digits);

// Record length of table `code` at configuration `version`, -1 when that version has no such
// table. Version 101 takes table 8 in either layout (see acceptsLength).
int tableLength(int version, int code);
bool acceptsLength(int version, int code, int length);
// Level-password tables 29..31: written by the PC, never read back.
inline bool isLevelPassword(int code) { return code >= 29 && code <= 31; }

// Billing tables: sector size of billing table `table` (0..13), -1 when not taken at `version`.
int billingSectorSize(int version, int table);

constexpr int MiniBarItems = 512;
constexpr int MiniBarBlock = 32;
constexpr int MinVersion = 100, MaxVersion = 110;

}  // namespace pbxsim::proto
