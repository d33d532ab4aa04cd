#include "records/RestrictionRecords.h"

#include "records/FieldRules.h"

#include <QStringList>

namespace records {
namespace {

const QString kCor = QStringLiteral("COR");
const QString kCorGroup = QStringLiteral("COR_Group");

QString classKey(int cls, bool allowed) {
  return (allowed ? QStringLiteral("A") : QString()) + rowKey(cls, 2);
}

int halfByte(QChar c) {
  if (c == QLatin1Char('0')) return 0xA;
  if (c == QLatin1Char('*')) return 0xB;
  if (c == QLatin1Char('#')) return 0xC;
  return c.unicode() - '0';
}

// One number as the pool stores it: its digits two per byte, then the 0x00 that ends it.
QByteArray packNumber(QStringView digits) {
  QByteArray bytes;
  for (qsizetype i = 0; i < digits.size(); i += 2) {
    const int high = halfByte(digits[i]);
    const int low = i + 1 < digits.size() ? halfByte(digits[i + 1]) : 0;
    bytes.append(static_cast<char>(high << 4 | low));
  }
  bytes.append('\0');
  return bytes;
}

Built buildCor(const KeyReader& in, bool allowed) {
  RecordWriter w(allowed ? 6 : 5, kCorLength);
  QByteArray pool;
  for (int cls = 1; cls <= kCorClasses; ++cls) {
    const QString key = classKey(cls, allowed);
    const QString text = in.key(kCor, key);
    if (!text.isEmpty()) {
      // Every entry between bars counts: an empty entry is an empty number (one 0x00 byte).
      const QStringList numbers = text.split(QLatin1Char('|'));
      for (qsizetype n = 0; n < numbers.size(); ++n) {
        w.at(kCor, key, static_cast<int>(n) + 1);
        if (!checkDialText(w, numbers[n], DigitMap::AllSymbols)) return Built::from(w);
        pool += packNumber(numbers[n]);
      }
    }
    w.at(kCor, key);
    if (pool.size() > kCorPoolSize) {
      w.fail(QStringLiteral("Index out of range"),
             QStringLiteral("the numbers of the classes need more than %1 bytes").arg(kCorPoolSize));
      return Built::from(w);
    }
    w.seek(2 * (cls - 1));
    w.word16(pool.size());
  }
  w.seek(kCorPoolOffset);
  for (char b : pool) w.raw(static_cast<uchar>(b));
  return Built::from(w);
}

// Hex text of one pooled number (bytes without a leading zero), cut before the first "0": the
// half-byte that pads an odd count. A pad put in front of the digits leaves no "0" here, so
// both paddings read back alike.
QString numberText(const QString& hex) {
  const qsizetype cut = hex.indexOf(QLatin1Char('0'));
  return cut < 0 ? hex : hex.left(cut);
}

void parseCor(QByteArrayView data, KeyWriter& out, bool allowed) {
  RecordReader r(data);
  int ends[kCorClasses];
  for (int& end : ends) {
    const int word = r.word16();
    end = (word >> 8) == 0xFF ? 0 : qMin(word, kCorPoolSize);
  }
  r.seek(kCorPoolOffset);
  const QByteArray pool = r.takePadded(kCorPoolSize);

  out.write(kCor, QStringLiteral("Max"), QString::number(kCorClasses));
  int pos = 0;  // walks the pool once; a class whose end lies behind it comes back empty
  for (int cls = 0; cls < kCorClasses; ++cls) {
    QStringList numbers;
    QString current;
    bool open = false;
    for (; pos < ends[cls]; ++pos) {
      const uchar b = static_cast<uchar>(pool[pos]);
      if (b == 0x00) {
        numbers << numberText(current);
        current.clear();
        open = false;
      } else {
        current += hexText(b);
        open = true;
      }
    }
    if (open) numbers << numberText(current);  // a number the class end cuts off without its 0x00
    QString text = numbers.join(QLatin1Char('|'));
    text.replace(QLatin1Char('A'), QLatin1Char('0'));
    text.replace(QLatin1Char('B'), QLatin1Char('*'));
    text.replace(QLatin1Char('C'), QLatin1Char('#'));
    out.write(kCor, classKey(cls + 1, allowed), text);
  }
}

}  // namespace

Built Build_COR(const KeyReader& in) { return buildCor(in, false); }
Built Build_COR_Allow(const KeyReader& in) { return buildCor(in, true); }
void Get_COR(QByteArrayView data, KeyWriter& out) { parseCor(data, out, false); }
void Get_COR_Allow(QByteArrayView data, KeyWriter& out) { parseCor(data, out, true); }

Built Build_COR_Group(const KeyReader& in) {
  RecordWriter w(7, kCorGroupLength);
  for (int g = 1; g <= kCorGroups; ++g) {
    const QString key = rowKey(g, 2);
    const QString text = in.key(kCorGroup, key);
    const QStringList members = text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
    w.at(kCorGroup, key);
    if (members.size() > kCorGroupSlots) {
      w.fail(QStringLiteral("Index out of range"),
             QStringLiteral("%1 classes, a group holds %2").arg(members.size()).arg(kCorGroupSlots));
      break;
    }
    for (qsizetype m = 0; m < members.size(); ++m) {
      w.at(kCorGroup, key, static_cast<int>(m) + 1);
      oneBasedBelowMarker(w, numValue(members[m]));  // an empty entry reads 0 and does not fit
    }
    w.fill(0xFF, kCorGroupSlots - static_cast<int>(members.size()));
  }
  return Built::from(w);
}

void Get_COR_Group(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  out.write(kCorGroup, QStringLiteral("Max"), QString::number(kCorGroups));
  for (int g = 1; g <= kCorGroups; ++g) {
    QStringList members;
    for (int s = 0; s < kCorGroupSlots; ++s) {
      const uchar b = r.byte();
      if (b != 0xFF) members << rowKey(b + 1, 2);
    }
    out.write(kCorGroup, rowKey(g, 2), members.join(QLatin1Char('|')));
  }
}

}  // namespace records
