/*
 * Builds three small tables, two of which can also be read back. The run script (33) is seven
 * 16-bit steps followed by 0xFF bytes up to 40 bytes. The PBX link table (37, 18 bytes) is a PID
 * byte, a gateway byte and 16 entry bytes, each with the card in the low half-byte and the device
 * in the high one. The network address (44, 6 bytes) is two MAC bytes and then four address bytes,
 * and it is only built.
 */
#include "records/LinkRecords.h"

#include "records/FieldRules.h"
#include "shell/ConfigFile.h"

#include <QStringList>

#include <cmath>

namespace records {
namespace {

const QString kRunScript = QStringLiteral("RunScript");
const QString kTblRoute = QStringLiteral("TblRoute");
const QString kIP = QStringLiteral("IP");

constexpr int kScriptSteps = 7;
constexpr int kLinkEntries = 16;
// This byte reads back as "0|1".
constexpr uchar kNoLink = 0x10;  // card 0, device 1

}  // namespace

Built Build_RunScript(const KeyReader& in) {
  RecordWriter w(33, 40);
  const QString text = in.key(kRunScript, QStringLiteral("data"));
  if (text.isEmpty()) {
    w.fill(0xFF, 40);
    return Built::from(w);
  }
  for (int k = 1; k <= kScriptSteps; ++k) {
    w.at(kRunScript, QStringLiteral("Data"), k);
    const QString v = TrimBlanks(GetField(text, k));
    const double n = numValue(v);
    // An empty step, "F" or 0 sends 0xFFFF, which Get_RunScript shows as "F". Any other step goes
    // through oneBased16 and is read back with 1 added.
    if (v.isEmpty() || v == QLatin1String("F") || n == 0) w.fill(0xFF, 2);
    else w.oneBased16(n);
  }
  // The seven steps take 14 bytes, so 26 bytes of 0xFF follow.
  w.fill(0xFF, 40 - 2 * kScriptSteps);
  return Built::from(w);
}

void Get_RunScript(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  QStringList steps;
  for (int k = 1; k <= kScriptSteps; ++k) {
    const int v = r.word16();
    steps << (v == 0xFFFF ? QStringLiteral("F") : QString::number(v + 1));
  }
  out.write(kRunScript, QStringLiteral("Data"), steps.join(QLatin1Char('|')));
}

QString linkCard(const QString& field1, const QString& field2) {
  const QString f = field1.trimmed();
  // For example, "b" or "B" gives "11". "F" gives "15" when field 2 holds a device such as "3",
  // and "" when field 2 is empty or "F". "7" stays "7".
  if (f.isEmpty() || f == QLatin1String("0")) return {};
  const QChar c = f.size() == 1 ? f[0].toUpper() : QChar();
  if (c == u'F') {
    const QString d = field2.trimmed();
    return d.isEmpty() || d.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 ? QString() : QStringLiteral("15");
  }
  if (c >= u'A' && c <= u'E') return QString::number(10 + (c.unicode() - 'A'));
  return f;
}

Built Build_TblRoute(const KeyReader& in) {
  RecordWriter w(37, 18);
  const QString pid = in.key(kTblRoute, QStringLiteral("PID"));
  w.at(kTblRoute, QStringLiteral("PID"));
  // A missing PID is sent as 0.
  if (pid.isEmpty()) w.raw(0x00);
  else w.byte(numValue(pid));

  const QString gw = in.key(kTblRoute, QStringLiteral("GW"));
  w.at(kTblRoute, QStringLiteral("GW"));
  // A gateway above 255, or exactly "0", is sent as 1.
  if (numValue(gw) > 255 || gw == QLatin1String("0")) w.raw(0x01);
  else w.byte(numValue(gw));

  // Each entry packs the card into the low half-byte and the device into the high one; a
  // value that does not fit its half-byte would turn into another card or device.
  for (int k = 1; k <= kLinkEntries; ++k) {
    const QString key = rowKey(k, 2);
    const QString text = in.key(kTblRoute, key);
    if (text.isEmpty()) {
      w.raw(kNoLink);
      continue;
    }
    // Both halves start at 0, so a value outside 0 to 15 is reported and leaves 0 in its
    // half-byte.
    int half[2] = {0, 0};
    const QString card = linkCard(GetField(text, 1), GetField(text, 2));
    for (int n = 1; n <= 2; ++n) {
      w.at(kTblRoute, key, n);
      const double v = numValue(n == 1 ? card : GetField(text, n));
      const double rounded = std::nearbyint(v);
      if (!(rounded >= 0 && rounded <= 15)) w.fail(QStringLiteral("Overflow"), QString::number(v));
      else half[n - 1] = static_cast<int>(rounded);
    }
    // For example, card "11" with device "2" gives 2 × 16 + 11 = 0x2B, which Get_TblRoute reads as
    // "11|2".
    w.raw(static_cast<uchar>(half[1] * 16 + half[0]));
  }
  return Built::from(w);
}

void Get_TblRoute(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  const uchar pid = r.byte();
  // A PID above 14 reads as "0".
  out.write(kTblRoute, QStringLiteral("PID"), pid <= 14 ? QString::number(pid) : QStringLiteral("0"));
  const uchar gw = r.byte();
  // A gateway outside 1 to 15 reads as "0".
  out.write(kTblRoute, QStringLiteral("GW"), gw >= 1 && gw <= 15 ? QString::number(gw) : QStringLiteral("0"));
  for (int k = 1; k <= kLinkEntries; ++k) {
    const uchar b = r.byte();
    out.write(kTblRoute, rowKey(k, 2), QStringLiteral("%1|%2").arg(b & 0x0F).arg(b >> 4));
  }
}

Built Build_IP(const KeyReader& in) {
  RecordWriter w(44, 6);
  const QString mac = in.key(kIP, QStringLiteral("MAC"));
  if (mac.isEmpty()) {
    w.fill(0x00, 2);
  } else {
    // MAC field 2 is sent first, then field 1. Each is two hexadecimal digits read by hexValue.
    for (int n : {2, 1}) {
      w.at(kIP, QStringLiteral("MAC"), n);
      w.byte(hexValue(TrimBlanks(GetField(mac, n))));
    }
  }
  const QString ip = in.key(kIP, QStringLiteral("IP"));
  if (ip.isEmpty()) {
    w.fill(0x00, 4);
  } else {
    for (int n = 1; n <= 4; ++n) {
      w.at(kIP, QStringLiteral("IP"), n);
      // The four address parts go in order, one byte each.
      w.byte(numValue(TrimBlanks(GetField(ip, n))));
    }
  }
  return Built::from(w);
}

}  // namespace records
