/*
 * Converts the billing mode record between the "Billing" and "CCode" keys and its 40-byte table 3
 * form, in one of three layouts picked from the configuration version. build and parse share one
 * byte map: field 1 at bytes 0-1, fields 2-11 at 2-14, three amounts at 15-20, two 0x00 at 21-22,
 * fields 18-22 at 23-27, the country at 28 and the layout's extra fields from 29, the rest 0xFF.
 * parse reads 16-bit values low byte first.
 */
#include "records/BillingRecords.h"

#include "records/FieldRules.h"
#include "shell/ConfigFile.h"

#include <QStringList>

#include <cmath>

namespace records {
namespace {

const QString kSection = QStringLiteral("SystemConfig");
const QString kBilling = QStringLiteral("Billing");
const QString kCountry = QStringLiteral("CCode");
constexpr int kLength = 40;

// Hundredths at or above this are sent as zero: the exchange's own "no amount".
constexpr double kMoneyLimit = 65535;

// Every layout carries charge expand (field 15) in hundredths at bytes 19-20; time expand
// (field 14) travels in none.
Built build(const KeyReader& in, int layout) {
  RecordWriter w(3, kLength);
  const QString text = in.key(kSection, kBilling);
  if (text.isEmpty()) {
    w.fill(0xFF, kLength);
    return Built::from(w);
  }
  auto value = [&](int n) {
    w.at(kSection, kBilling, n);
    return numValue(GetField(text, n));
  };
  // The helpers write at the current position, so the order of the calls below is the byte order
  // of the record.
  auto byte = [&](int n) { w.byte(value(n)); };
  auto percent = [&](int n) { w.word16(value(n) * 100); };
  auto money = [&](int n) {
    // Rounds to whole hundredths: 15.5 gives 1550, while 655.35 gives 65535, which reaches the
    // limit and goes out as two 0x00 bytes.
    const double hundredths = std::nearbyint(value(n) * 100);
    if (hundredths >= kMoneyLimit) w.fill(0x00, 2);
    else w.word16(hundredths);
  };

  w.at(kSection, kBilling, 1);
  // Only the untrimmed text "F" sends FF FF, which parse turns back into "F" from the high byte
  // alone.
  if (GetField(text, 1) == QLatin1String("F")) w.fill(0xFF, 2);
  else w.word16(value(1));
  for (int n = 2; n <= 5; ++n) byte(n);
  for (int n = 6; n <= 8; ++n) percent(n);
  for (int n = 9; n <= 11; ++n) byte(n);
  money(12);
  money(13);
  money(15);
  // Fields 16 and 17 take no bytes; these two 0x00 fill bytes 21-22, and parse writes 0 for fields
  // 14, 16 and 17.
  w.fill(0x00, 2);
  for (int n = 18; n <= 22; ++n) byte(n);

  w.at(kSection, kCountry);
  const QString country = in.key(kSection, kCountry);
  // With no country key the byte is 1, which parse reads back as "001".
  if (country.isEmpty()) w.raw(1);
  else w.byte(numValue(country));

  if (layout >= 2) byte(23);
  if (layout >= 3) {
    money(24);
    byte(25);
  }
  // Pads with 0xFF from byte 29, 30 or 33 (layouts 1, 2, 3) up to byte 39.
  w.fill(0xFF, kLength - w.pos());
  return Built::from(w);
}

// 1550 gives "15.5", 5 gives "0.05", 25400 gives "254".
QString shortestHundredths(int v) {
  QString text = QString::number(v / 100);
  const int cents = v % 100;
  if (cents % 10) text += QStringLiteral(".%1").arg(cents, 2, 10, QLatin1Char('0'));
  else if (cents) text += QStringLiteral(".%1").arg(cents / 10);
  return text;
}

void parse(QByteArrayView data, KeyWriter& out, int layout) {
  RecordReader r(data);
  const QByteArray b = r.takePadded(kLength);
  auto at = [&](int offset) { return static_cast<uchar>(b[offset]); };
  auto word = [&](int offset) { return at(offset) + 256 * at(offset + 1); };
  auto byte = [&](int offset) { return at(offset) == 0xFF ? QStringLiteral("0") : QString::number(at(offset)); };
  auto percent = [&](int offset) {
    // Percent keeps only the digits it needs (1550 gives "15.5"), while money below always shows
    // two decimals (1550 gives "15.50").
    return at(offset + 1) == 0xFF ? QStringLiteral("0") : shortestHundredths(word(offset));
  };
  auto money = [&](int offset) {
    const int v = word(offset);
    if (v == 0xFFFF) return QStringLiteral("0");
    return QStringLiteral("%1.%2").arg(v / 100).arg(v % 100, 2, 10, QLatin1Char('0'));
  };
  const QString zero = QStringLiteral("0");

  QStringList f;
  f << (at(1) == 0xFF ? QStringLiteral("F") : QString::number(word(0)));
  for (int offset = 2; offset <= 5; ++offset) f << byte(offset);
  f << percent(6) << percent(8) << percent(10);
  for (int offset = 12; offset <= 14; ++offset) f << byte(offset);
  f << money(15) << money(17) << zero << money(19) << zero << zero;
  for (int offset = 23; offset <= 27; ++offset) f << byte(offset);

  QString text;
  // Each of the 22 fields is followed by "|", so layout 1 text ends with a separator and layouts 2
  // and 3 append their fields after it.
  for (const QString& field : f) text += field + QLatin1Char('|');
  if (layout == 2) {
    text += byte(29);
  } else if (layout == 3) {
    text += byte(29) + QLatin1Char('|') + money(30) + QLatin1Char('|') +
            (at(32) == 1 ? QStringLiteral("1") : zero);
  }
  out.write(kSection, kBilling, text);

  const uchar country = at(28);
  out.write(kSection, kCountry,
            country == 0x00 || country == 0xFF ? QStringLiteral("001") : rowKey(country, 3));
}

}  // namespace

int BillingLayout(int version) {
  // 105 gives layout 1, 106 layout 2, 107 and above layout 3.
  if (version < 106) return 1;
  return version == 106 ? 2 : 3;
}

Built Build_Billing_V1(const KeyReader& in) { return build(in, 1); }
Built Build_Billing_V2(const KeyReader& in) { return build(in, 2); }
Built Build_Billing_V3(const KeyReader& in) { return build(in, 3); }
Built Build_Billing(const KeyReader& in, int version) { return build(in, BillingLayout(version)); }

void Get_Billing_V1(QByteArrayView data, KeyWriter& out) { parse(data, out, 1); }
void Get_Billing_V2(QByteArrayView data, KeyWriter& out) { parse(data, out, 2); }
void Get_Billing_V3(QByteArrayView data, KeyWriter& out) { parse(data, out, 3); }
void Get_Billing(QByteArrayView data, KeyWriter& out, int version) { parse(data, out, BillingLayout(version)); }

}  // namespace records
