#include "records/AccountRecords.h"

#include "records/FieldRules.h"
#include "shell/ConfigFile.h"

#include <QStringList>

#include <cmath>

namespace records {
namespace {

const QString kAccount = QStringLiteral("Account");
const QString kBoss = QStringLiteral("BOSS");
const QString kEmpty = QStringLiteral("F");

// The parser reads a port or a time whose high byte is 0xFF as none, so the builder refuses the
// values that would land there rather than lose them on the way back.
constexpr int kLastPortRow = 0xFF00;  // goes as 0xFEFF
constexpr int kLastTime = 0xFEFF;

// Account and password: "F" is all 0x00, anything else packed digits (digits only).
void digitsField(RecordWriter& w, const QString& text, int width) {
  if (text == kEmpty) w.fill(0x00, width);
  else if (checkDialText(w, text, DigitMap::ZeroOnly)) w.packed(text, width, DigitMap::ZeroOnly);
}

// Profile and tenant: "F", "" or a value of 0 or less is none (0xFF), otherwise value - 1.
void smallReference(RecordWriter& w, const QString& text) {
  if (text == kEmpty || text.isEmpty() || numValue(text) <= 0) w.raw(0xFF);
  else oneBasedBelowMarker(w, numValue(text));
}

QString oneBasedText(uchar b) { return b == 0xFF ? kEmpty : QString::number(b + 1); }

}  // namespace

Built Build_Account(const KeyReader& in) {
  RecordWriter w(17, kAccountLength);
  for (int row = 1; row <= kAccountRows; ++row) {
    const QString key = rowKey(row, 3);
    const QString text = in.key(kAccount, key);
    if (text.isEmpty()) {
      w.fill(0xFF, kAccountRowLength);
      continue;
    }
    QString f[7];
    for (int n = 1; n <= 6; ++n) f[n] = TrimBlanks(GetField(text, n));

    w.at(kAccount, key, 1);
    digitsField(w, f[1], 3);
    w.at(kAccount, key, 2);
    digitsField(w, f[2], 2);

    // The port goes only with both an account and a password; FE FF stands for "no port" on a
    // row that has either, FF FF for a row that has neither.
    w.at(kAccount, key, 3);
    const bool account = f[1] != kEmpty, password = f[2] != kEmpty;
    if (f[3] == kEmpty) {
      if (account || password) w.word16(0xFFFE);
      else w.word16(0xFFFF);
    } else if (account && password && numValue(f[3]) > 0) {
      rowReference16(w, numValue(f[3]), kLastPortRow);
    } else {
      w.word16(0xFFFE);
    }

    w.at(kAccount, key, 4);
    smallReference(w, f[4]);
    w.at(kAccount, key, 5);
    smallReference(w, f[5]);

    w.at(kAccount, key, 6);
    if (f[6] == kEmpty) w.word16(0xFFFF);
    else if (std::nearbyint(numValue(f[6])) > kLastTime) w.fail(QStringLiteral("Overflow"), f[6]);
    else w.word16(numValue(f[6]));

    if (w.failed()) break;
  }
  return Built::from(w);  // bytes 2,200 on stay 0x00
}

void Get_Account(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  for (int row = 1; row <= kAccountRows; ++row) {
    const QString account = unpackNumberField(r.takePadded(3));
    const QString password = unpackNumberField(r.takePadded(2));
    const int port = r.word16();
    const uchar profile = r.byte();
    const uchar tenant = r.byte();
    const int time = r.word16();
    const QStringList fields = {
        account,
        password,
        (port >> 8) == 0xFF ? kEmpty : QString::number(port + 1),
        oneBasedText(profile),
        oneBasedText(tenant),
        (time >> 8) == 0xFF ? kEmpty : QString::number(time),
    };
    const QString record = fields.join(QLatin1Char('|'));
    if (record == QLatin1String("F|F|F|F|F|F")) out.remove(kAccount, rowKey(row, 3));
    else out.write(kAccount, rowKey(row, 3), record);
  }
}

Built Build_BOSS(const KeyReader& in) {
  RecordWriter w(45, kBossLength);
  for (int pair = 1; pair <= kBossPairs; ++pair) {
    const QString key = rowKey(pair, 2);
    const QString text = in.key(kBoss, key);
    for (int n = 1; n <= 2; ++n) {
      w.at(kBoss, key, n);
      const QString field = TrimBlanks(GetField(text, n));
      if (field.isEmpty() || field == kEmpty) w.word16(0xFFFF);
      else rowReference16(w, numValue(field));
    }
    if (w.failed()) break;
  }
  return Built::from(w);
}

void Get_BOSS(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  for (int pair = 1; pair <= kBossPairs; ++pair) {
    QStringList fields;
    for (int n = 0; n < 2; ++n) {
      const int v = r.word16();
      fields << (v == 0xFFFF ? kEmpty : rowKey(v + 1, 3));
    }
    out.write(kBoss, rowKey(pair, 2), fields.join(QLatin1Char('|')));
  }
}

}  // namespace records
