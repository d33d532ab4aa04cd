/*
 * Provides the byte-level helpers shared by the table converters. RecordWriter fills a zeroed
 * buffer of fixed length from position 0, RecordReader walks a received buffer, and KeyReader and
 * KeyWriter read and write keys of the configuration file. The writer keeps only its first error,
 * naming the table and the section, key and field last set by at(). Every later write is dropped
 * and bytes() then returns nothing, so a builder may keep writing and check once at the end.
 * Digits are packed as hex half-bytes, with A standing for the digit zero so that a 0 half-byte
 * can end a number.
 */
#include "records/RecordCodec.h"

#include "platform/CodePage.h"
#include "shell/ConfigFile.h"
#include "shell/FileNumbers.h"

#include <algorithm>
#include <cmath>

namespace records {
namespace {

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

// A 0 half-byte ends a number (see unpackDigits), so the digit zero travels as A; "*" and "#"
// become B and C only under AllSymbols.
QString mapDigits(QString s, DigitMap map) {
  s.replace(QLatin1Char('0'), QLatin1Char('A'));
  if (map == DigitMap::AllSymbols) {
    s.replace(QLatin1Char('*'), QLatin1Char('B'));
    s.replace(QLatin1Char('#'), QLatin1Char('C'));
  }
  return s;
}

}  // namespace

double numValue(QStringView text) { return FileValue(text); }

// Blanks are skipped and reading stops at any other non-hex character: "1A" gives 26, "1G" gives 1
// and an empty string 0.
double hexValue(QStringView text) {
  double value = 0;
  for (QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;
    const int d = hexDigit(c);
    if (d < 0) break;
    value = value * 16 + d;
  }
  return value;
}

QString hexText(uchar b) { return QString::number(b, 16).toUpper(); }

QString unpackDigits(QByteArrayView bytes, UnpackRule rule) {
  QString text;
  for (char c : bytes) {
    const uchar b = static_cast<uchar>(c);
    if (b == 0x00 && rule.zeroByte == ByteRule::Skip) continue;
    if (b == 0xFF && rule.ffByte == ByteRule::Skip) continue;
    text += hexText(b);
  }
  // The cut is found before A turns back into 0, so only a real 0 half-byte ends the text: bytes
  // 0x1A 0x50 give "1A50", cut at 3, then "105".
  const qsizetype cut = text.indexOf(QLatin1Char('0'));
  text.replace(QLatin1Char('A'), QLatin1Char('0'));
  if (rule.map == DigitMap::AllSymbols) {
    text.replace(QLatin1Char('B'), QLatin1Char('*'));
    text.replace(QLatin1Char('C'), QLatin1Char('#'));
  }
  if (cut > 0) text.truncate(cut);
  else if (cut == 0) text.clear();
  return text;
}

// ---------------------------------------------------------------------------------------------

RecordWriter::RecordWriter(int tableCode, int length) : table_(tableCode), data_(length, '\0') {}

void RecordWriter::at(const QString& section, const QString& key, int field) {
  section_ = section;
  key_ = key;
  field_ = field;
}

void RecordWriter::seek(int pos) {
  if (pos < 0 || pos > data_.size()) {
    fail(QStringLiteral("Index out of range"), QString::number(pos));
    return;
  }
  pos_ = pos;
}

// Only the first failure is kept, worded for example "Overflow in table 4 (Port_Def, key 007,
// field 9): 2".
void RecordWriter::fail(const QString& kind, const QString& detail) {
  if (failed()) return;
  QString where = QStringLiteral("table %1").arg(table_);
  if (!section_.isEmpty()) {
    where += QStringLiteral(" (%1").arg(section_);
    if (!key_.isEmpty()) where += QStringLiteral(", key %1").arg(key_);
    if (field_ > 0) where += QStringLiteral(", field %1").arg(field_);
    where += QLatin1Char(')');
  }
  error_ = QStringLiteral("%1 in %2").arg(kind, where);
  if (!detail.isEmpty()) error_ += QStringLiteral(": ") + detail;
}

bool RecordWriter::room(int count) {
  // After a failure every write is refused and the position no longer moves.
  if (failed()) return false;
  if (pos_ + count > data_.size()) {
    fail(QStringLiteral("Index out of range"));
    return false;
  }
  return true;
}

void RecordWriter::raw(uchar b) {
  if (!room(1)) return;
  data_[pos_++] = static_cast<char>(b);
}

void RecordWriter::fill(uchar b, int count) {
  if (count <= 0 || !room(count)) return;
  for (int i = 0; i < count; ++i) data_[pos_++] = static_cast<char>(b);
}

void RecordWriter::byte(double value) {
  const double v = std::nearbyint(value);
  // nearbyint rounds in the current rounding mode. The negated test also refuses NaN.
  if (!(v >= 0 && v <= 255)) {
    fail(QStringLiteral("Overflow"), QString::number(value));
    return;
  }
  raw(static_cast<uchar>(v));
}

bool fitsWord16(double value) {
  const double v = std::nearbyint(value);
  return v >= 0 && v <= 65535;
}

void RecordWriter::word16(double value) {
  if (!fitsWord16(value)) {
    fail(QStringLiteral("Overflow"), QString::number(value));
    return;
  }
  // Room for both bytes is checked before either is written, so a word is never half stored; 299
  // goes out low byte first as 0x2B 0x01.
  if (!room(2)) return;
  const int w = static_cast<int>(std::nearbyint(value));
  raw(static_cast<uchar>(w & 0xFF));
  raw(static_cast<uchar>(w >> 8));
}

// Values counted from 1: "1" gives byte 0, and "0" gives -1, which fails with Overflow.
void RecordWriter::oneBased(double value) { byte(value - 1); }

void RecordWriter::oneBased16(double value) { word16(value - 1); }

// The text is read as hex, so "12" is sent as the byte 0x12.
void RecordWriter::bcd(QStringView text) { byte(hexValue(text)); }

void RecordWriter::packed(QStringView digits, int width, DigitMap map) {
  if (!room(width)) return;
  QString s = mapDigits(digits.toString(), map);
  // An odd count gets a 0 half-byte, which is also the end mark: "105" becomes "1A50", sent as
  // 0x1A 0x50 and then zeros up to width; digits past width * 2 are not sent.
  if (s.size() % 2) s += QLatin1Char('0');
  for (int k = 0; k < width; ++k) {
    if (2 * k < s.size()) byte(hexValue(QStringView(s).mid(2 * k, 2)));
    else raw(0x00);
  }
}

void RecordWriter::chars(QStringView text, int width) {
  if (!room(width)) return;
  const QStringView cut = text.left(width);
  // The text is cut to width before the code page check, so only characters that are sent can
  // fail; shorter text is padded with 0x00.
  if (!platform::fitsCp874(cut)) {
    fail(QStringLiteral("Character out of range"), cut.toString());
    return;
  }
  const QByteArray bytes = platform::toCp874(cut);
  for (int i = 0; i < width; ++i) raw(i < bytes.size() ? static_cast<uchar>(bytes[i]) : 0x00);
}

// Empty after any failure, so a partly built record is never returned.
QByteArray RecordWriter::bytes() const { return failed() ? QByteArray() : data_; }

// ---------------------------------------------------------------------------------------------

uchar RecordReader::byte() {
  // Reading past the end gives 0x00 and still advances the position.
  const uchar b = pos_ < data_.size() ? static_cast<uchar>(data_[pos_]) : 0x00;
  ++pos_;
  return b;
}

int RecordReader::word16() {
  // A separate statement makes the low byte the first one read; in a single expression the order
  // of the two calls would be unspecified.
  const int lo = byte();
  return lo | (byte() << 8);
}

QByteArrayView RecordReader::take(int count) {
  const qsizetype from = qMin<qsizetype>(pos_, data_.size());
  const qsizetype n = std::clamp<qsizetype>(count, 0, data_.size() - from);
  // Advances by the full count even past the end, so the position stays where the fixed layout
  // expects it.
  pos_ += count;
  return data_.sliced(from, n);
}

QByteArray RecordReader::takePadded(int count) {
  QByteArray out = take(count).toByteArray();
  if (out.size() < count) out.append(count - out.size(), '\0');
  return out;
}

// ---------------------------------------------------------------------------------------------

QString KeyReader::key(const QString& section, const QString& key) const {
  return TrimBlanks(ReadKey(path_, section, key));
}

void KeyWriter::write(const QString& section, const QString& key, const QString& value) {
  // WriteKey runs before ok_ is tested, so every write is still tried, and ok_ stays false after
  // any failure.
  ok_ = WriteKey(path_, section, key, value) && ok_;
}

void KeyWriter::remove(const QString& section, const QString& key) {
  ok_ = DeleteKey(path_, section, key) && ok_;
}

QString KeyWriter::read(const QString& section, const QString& key) const {
  return TrimBlanks(ReadKey(path_, section, key));
}

}  // namespace records
