#include "records/SystemRecords.h"

#include "records/FieldRules.h"
#include "shell/ConfigFile.h"

namespace records {
namespace {

const QString kSection = QStringLiteral("SystemConfig");
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

QString weekendKey(int k) { return QLatin1Char('W') + rowKey(k, 2); }

// Two hex digits of a byte: the time and holiday fields are written with two digits.
QString twoDigits(uchar b) { return hexText(b).rightJustified(2, QLatin1Char('0')); }

Built buildNumber(const KeyReader& in, int code, const QString& key) {
  RecordWriter w(code, 3);
  w.at(kSection, key);
  w.packed(in.key(kSection, key), 3, DigitMap::ZeroOnly);
  return Built::from(w);
}

void parseNumber(QByteArrayView data, KeyWriter& out, const QString& key) {
  RecordReader r(data);
  out.write(kSection, key, unpackDigits(r.takePadded(3), {ByteRule::Append, ByteRule::Append, DigitMap::ZeroOnly}));
}

Built buildTimes(const KeyReader& in, int code, int field) {
  RecordWriter w(code, 16);
  w.seek(2);
  for (const char* day : kWeekdays) {
    const QString key = QString::fromLatin1(day);
    w.at(kSection, key, field);
    const QString text = in.key(kSection, key);
    if (text.isEmpty()) {
      w.fill(0x00, 2);
      continue;
    }
    const QString time = GetField(text, field);
    w.bcd(QStringView(time).left(2));
    w.bcd(QStringView(time).right(2));
  }
  return Built::from(w);
}

QStringList parseTimes(QByteArrayView data) {
  RecordReader r(data);
  r.seek(2);
  QStringList times;
  for (int d = 0; d < 7; ++d) {
    const uchar hour = r.byte();
    const uchar minute = r.byte();
    times << twoDigits(hour) + twoDigits(minute);
  }
  return times;
}

}  // namespace

Built Build_VMNum(const KeyReader& in) { return buildNumber(in, 21, QStringLiteral("VMNum")); }
Built Build_RecNum(const KeyReader& in) { return buildNumber(in, 46, QStringLiteral("RecNum")); }
void Get_VMNum(QByteArrayView data, KeyWriter& out) { parseNumber(data, out, QStringLiteral("VMNum")); }
void Get_RecNum(QByteArrayView data, KeyWriter& out) { parseNumber(data, out, QStringLiteral("RecNum")); }

Built Build_DayTime(const KeyReader& in) { return buildTimes(in, 24, 1); }
Built Build_NightTime(const KeyReader& in) { return buildTimes(in, 25, 2); }

void Get_DayTime(QByteArrayView data, KeyWriter& out) {
  const QStringList times = parseTimes(data);
  for (int d = 0; d < 7; ++d) out.write(kSection, QString::fromLatin1(kWeekdays[d]), times[d]);
}

void Get_NightTime(QByteArrayView data, KeyWriter& out) {
  const QStringList night = parseTimes(data);
  for (int d = 0; d < 7; ++d) {
    const QString key = QString::fromLatin1(kWeekdays[d]);
    QString day = out.read(kSection, key);
    if (day.isEmpty()) day = QStringLiteral("0000");
    out.write(kSection, key, day + QLatin1Char('|') + night[d]);
  }
}

Built Build_Weekend(const KeyReader& in) {
  RecordWriter w(26, 100);
  for (int k = 1; k <= 50; ++k) {
    const QString key = weekendKey(k);
    const QString text = in.key(kSection, key);
    if (text.isEmpty()) {
      w.fill(0x00, 2);
      continue;
    }
    w.at(kSection, key, 2);
    w.bcd(GetField(text, 2));  // the day first
    w.at(kSection, key, 1);
    w.bcd(GetField(text, 1));
  }
  return Built::from(w);
}

// The exchange keeps the day and month as they were sent, two BCD digits each, so each byte
// is written back as its two hex digits (0x25 gives "25").
void Get_Weekend(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  for (int k = 1; k <= 50; ++k) {
    const uchar day = r.byte();
    const uchar month = r.byte();
    auto text = [](uchar b) { return b == 0xFF ? QStringLiteral("F") : twoDigits(b); };
    const QString value = text(month) + QLatin1Char('|') + text(day);
    const bool empty = value == QLatin1String("F|F") || value == QLatin1String("00|00");
    out.write(kSection, weekendKey(k), empty ? QString() : value);
  }
}

Built Build_CardPort(const KeyReader& in) {
  RecordWriter w(40, 2);
  for (const char* name : {"card", "port"}) {
    const QString key = QString::fromLatin1(name);
    w.at(kSection, key);
    const QString text = in.key(kSection, key);
    if (text.isEmpty()) w.raw(0xFF);
    else w.oneBased(numValue(text));
  }
  return Built::from(w);
}

void Get_CardPort(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  for (const char* name : {"card", "port"}) {
    const uchar b = r.byte();
    out.write(kSection, QString::fromLatin1(name), b == 0xFF ? QString() : QString::number(b + 1));
  }
}

QByteArray BuildClockRecord(const QDateTime& now) {
  auto bcd = [](int v) { return static_cast<char>(((v / 10) % 10) * 16 + v % 10); };
  const QDate date = now.date();
  const QTime time = now.time();
  // A clock that counts years in the Buddhist era reads 543 years ahead: the day it means, and
  // so its weekday, lies in the Christian year. The 29th of February of a year that is a leap
  // year only in the clock's count keeps the clock's own weekday.
  int year = date.year();
  QDate day = date;
  if (year >= 2501) {
    year -= 543;
    const QDate shifted(year, date.month(), date.day());
    if (shifted.isValid()) day = shifted;
  }
  QByteArray r(6, '\0');
  r[0] = bcd(time.hour());
  r[1] = bcd(time.minute());
  r[2] = static_cast<char>(day.dayOfWeek() % 7);  // Qt counts Monday 1 .. Sunday 7
  r[3] = bcd(date.day());
  r[4] = bcd(date.month());
  r[5] = bcd(year % 100);
  return r;
}

}  // namespace records
