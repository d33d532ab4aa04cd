/*
 * Builds and reads the exchange's link packets. Data frames carry an address and packet with each
 * DLE byte doubled, followed by a checksum over the unescaped bytes. Replies start 21 00 00 and
 * commands from the PC start 12. describePacket and isSecret read the code at byte 3 and
 * little-endian words after it, returning -1 for fields beyond the packet's end. The table
 * functions give record and billing-sector lengths per configuration version from fixed tables
 * plus version-specific overrides.
 */
#include "Protocol.h"

#include <map>

namespace pbxsim::proto {

bool hasSequence(quint8 code) {
  return code == SendConfig || code == SendBilling || code == SendMiniBar;
}

// Worked example: address 0x10 with packet 21 00 00 80 gives 19+16+4+1 = 40, then 40+0x21+0x80 =
// 201, so the checksum is 0xC9.
quint8 checksum(quint8 address, const QByteArray& packet) {
  unsigned sum = 19 + address + packet.size() + 1;
  for (char c : packet) sum += quint8(c);
  return quint8(sum & 0xFF);
}

QByteArray dataFrame(quint8 address, const QByteArray& packet) {
  QByteArray f;
  f.reserve(packet.size() * 2 + 8);
  f.append(char(DLE)).append(char(STX));
  // Only the address and packet bytes are escaped; the DLE ETX trailer and the checksum after it
  // are appended raw.
  auto put = [&f](quint8 b) {
    f.append(char(b));
    if (b == DLE) f.append(char(DLE));
  };
  put(address);
  for (char c : packet) put(quint8(c));
  f.append(char(DLE)).append(char(ETX)).append(char(checksum(address, packet)));
  return f;
}

QByteArray controlFrame(quint8 kind, quint8 address) {
  QByteArray f;
  f.append(char(DLE)).append(char(kind)).append(char(address));
  return f;
}

QByteArray reply(quint8 code, const QByteArray& data) {
  QByteArray r;
  r.append(char(0x21)).append(char(0)).append(char(0)).append(char(code));
  return r + data;
}

// Low byte first: bytes 34 12 read as 0x1234. Returns -1 unless both bytes are present.
static int word(const QByteArray& p, int at) {
  return p.size() > at + 1 ? quint8(p[at]) + 256 * quint8(p[at + 1]) : -1;
}

// Byte `at` of a packet, -1 when the packet is shorter.
static int byteAt(const QByteArray& p, int at) { return p.size() > at ? quint8(p[at]) : -1; }

QString describePacket(const QByteArray& p) {
  if (p.size() < 4) return QStringLiteral("short packet");
  const quint8 code = quint8(p[3]);
  if (quint8(p[0]) == 0x21) {
    switch (code) {
      case RepOk: return QStringLiteral("OK");
      case RepError: return QStringLiteral("error");
      case RepVersion: return QStringLiteral("version %1").arg(word(p, 4));
      case RepSeq: return QStringLiteral("sequence %1").arg(p.size() > 4 ? quint8(p[4]) : -1);
      case RepTableFirst:
        return QStringLiteral("table %1 size %2 first piece %3")
            .arg(word(p, 5)).arg(word(p, 7)).arg(byteAt(p, 4));
      case RepTableNext: return QStringLiteral("table piece %1").arg(byteAt(p, 4));
      case RepMiniBar: return QStringLiteral("mini-bar record %1").arg(word(p, 5));
      case Enquiry: return QStringLiteral("enquiry");
      default: return QStringLiteral("reply %1").arg(code, 2, 16, QLatin1Char('0'));
    }
  }
  if (quint8(p[0]) != 0x12) return QStringLiteral("not a packet");
  // Only sequenced commands and continuations carry a sequence byte at offset 4; for anything else
  // the piece shows as -1.
  const int seq = hasSequence(code) || code == Continuation ? (p.size() > 4 ? quint8(p[4]) : -1) : -1;
  switch (code) {
    case Idle: return QStringLiteral("idle");
    case SendConfig: return QStringLiteral("send config %1 (%2 bytes) piece %3").arg(word(p, 5)).arg(word(p, 7)).arg(seq);
    case GetConfig: return QStringLiteral("get config %1").arg(word(p, 4));
    case SendBilling:
      return QStringLiteral("send billing table %1 sector %2 (%3 bytes) piece %4")
          .arg(p.size() > 5 ? quint8(p[5]) : -1).arg(p.size() > 6 ? quint8(p[6]) : -1).arg(word(p, 7)).arg(seq);
    case SetTime: return QStringLiteral("set time");
    case SetMode: return QStringLiteral("set mode %1").arg(p.size() > 4 ? quint8(p[4]) : -1);
    case GetVersion: return QStringLiteral("get version");
    case CheckPassword: return QStringLiteral("check password");
    case Enquiry: return QStringLiteral("enquiry");
    case Continuation: return QStringLiteral("continuation piece %1").arg(seq);
    case SendMiniBar: return QStringLiteral("send mini-bar %1 piece %2").arg(word(p, 5)).arg(seq);
    case GetMiniBar: return QStringLiteral("get mini-bar %1").arg(word(p, 4));
    case RepOk: return QStringLiteral("PC OK");
    case RepSeq: return QStringLiteral("PC sequence %1").arg(p.size() > 4 ? quint8(p[4]) : -1);
    default: return QStringLiteral("command %1").arg(code, 2, 16, QLatin1Char('0'));
  }
}

bool isSecret(const QByteArray& p) {
  // Only command packets (first byte 0x12) are screened; replies are never counted as secret.
  if (p.size() < 4 || quint8(p[0]) != 0x12) return false;
  const quint8 code = quint8(p[3]);
  return code == CheckPassword || (code == SendConfig && isLevelPassword(word(p, 5)));
}

QByteArray packPassword(const QString& digits) {
  if (digits.isEmpty() || digits.size() > 6) return {};
  for (QChar c : digits)
    if (!c.isDigit() || c.unicode() > '9') return {};
  QString t = digits;
  // Example: "1203" becomes "12A3", packed as 12 A3 FF; "105" becomes "1A5F", packed as 1A 5F FF.
  t.replace(QLatin1Char('0'), QLatin1Char('A'));
  if (t.size() % 2) t += QLatin1Char('F');
  QByteArray out;
  for (int k = 0; k < 3; ++k)
    out.append(2 * k < t.size() ? char(t.mid(2 * k, 2).toUInt(nullptr, 16)) : char(0xFF));
  return out;
}

namespace {
// length is the record length; from is the first configuration version that has the table.
struct TableInfo { int length; int from; };
const std::map<int, TableInfo>& tableList() {
  static const std::map<int, TableInfo> list = {
      {1, {400, 100}},   {2, {20, 100}},    {3, {40, 100}},    {4, {27500, 100}},
      {5, {1064, 100}},  {6, {1064, 100}},  {7, {120, 100}},   {8, {4600, 100}},
      {9, {100, 100}},   {10, {9800, 100}}, {11, {2112, 100}}, {12, {256, 100}},
      {13, {4500, 100}}, {14, {7500, 100}}, {15, {1040, 100}}, {16, {350, 100}},
      {17, {5500, 101}}, {18, {40, 100}},   {19, {240, 100}},  {20, {2800, 100}},
      {21, {3, 100}},    {24, {16, 100}},   {25, {16, 100}},   {26, {100, 100}},
      {27, {11424, 107}}, {29, {3, 100}},   {30, {3, 100}},    {31, {3, 100}},
      {33, {40, 101}},   {37, {18, 101}},   {38, {96, 102}},   {39, {240, 102}},
      {40, {2, 104}},    {41, {80, 105}},   {42, {400, 106}},  {43, {200, 107}},
      {44, {6, 101}},    {45, {80, 108}},   {46, {3, 109}},
  };
  return list;
}
}  // namespace

int tableLength(int version, int code) {
  const auto it = tableList().find(code);
  // Both an unknown code and a version earlier than the table's first version give -1.
  if (it == tableList().end() || version < it->second.from) return -1;
  // Versions older than the listed length use a shorter record for tables 8 and 12.
  if (code == 8 && version == 100) return 4400;
  if (code == 12 && version <= 102) return 64;
  return it->second.length;
}

bool acceptsLength(int version, int code, int length) {
  if (code == 8 && version == 101) return length == 4400 || length == 4600;
  // The length >= 0 check stops a -1 length from matching the -1 that tableLength returns for a
  // missing table.
  return length >= 0 && length == tableLength(version, code);
}

int billingSectorSize(int version, int table) {
  static const int sizes[14] = {512, 512, 512, 510, 510, 510, 510, 512, 510, 510, 504, 512, 512, 510};
  if (table < 0 || table > 13) return -1;
  // Table 13 is taken only at version 110; tables 0 to 12 are taken at any version.
  if (table == 13 && version != 110) return -1;
  return sizes[table];
}

}  // namespace pbxsim::proto
