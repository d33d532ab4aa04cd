#pragma once
// The frame every table record is built and parsed on.
//
// A builder reads its section of the open configuration file through a KeyReader and writes
// the record's bytes with a RecordWriter: a record of fixed length, zero at the start, filled
// by a running index. Every value is range-checked on the way in; the first value that does
// not fit (a byte outside 0..255, a 16-bit value outside 0..65,535, a character outside the
// code page, a write past the record's end) stops the build, and the record is not sent. A
// parser reads the received bytes with a RecordReader, which never fails: a read past the
// bytes that arrived gives 0x00. Parsers write only into the output file, through a KeyWriter.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace records {

// Numeric value of a text: the decimal number at its start, blanks skipped, with an optional
// sign, fraction and exponent; 0 when there is none ("" and "F" give 0). The file's one reading of
// numbers (shell/FileNumbers.h); fit the value with FitInt or IntWithin before it becomes an int.
double numValue(QStringView text);

// Whether a value, rounded to the nearest whole number, fits a 16-bit field (0..65,535).
bool fitsWord16(double value);

// Value of the hexadecimal digits at the start of a text (blanks skipped); 0 when none.
double hexValue(QStringView text);

// Hexadecimal text of a byte, upper case, no leading zero ("0" for 0x00, "A" for 0x0A).
QString hexText(uchar b);

// How dial digits map onto half-bytes: "0" is always 0xA; with AllSymbols "*" is 0xB and "#"
// is 0xC as well (on the way back, "B" and "C" turn into "*" and "#" only then).
enum class DigitMap { ZeroOnly, AllSymbols };

// What the unpacking does with a 0x00 or 0xFF byte of a digit field: add its hex text, or skip it.
enum class ByteRule { Append, Skip };

struct UnpackRule {
  ByteRule zeroByte = ByteRule::Append;
  ByteRule ffByte = ByteRule::Append;
  DigitMap map = DigitMap::AllSymbols;
};

// Digits packed two per byte back to text: the hex texts of the bytes (per `rule`) joined, cut
// before the first "0" half-byte, with "A" (and "B", "C") mapped back to "0" ("*", "#").
QString unpackDigits(QByteArrayView bytes, UnpackRule rule);

// One record under construction.
class RecordWriter {
 public:
  RecordWriter(int tableCode, int length);

  // Names the key being converted, for the error description.
  void at(const QString& section, const QString& key, int field = 0);

  int pos() const { return pos_; }
  void seek(int pos);

  void raw(uchar b);
  void fill(uchar b, int count);
  void byte(double value);       // 0..255, rounded half to even
  void word16(double value);     // 0..65,535, low byte first
  void oneBased(double value);   // value - 1 as a byte
  void oneBased16(double value); // value - 1 as a 16-bit value
  void bcd(QStringView text);    // the hex value of a two-digit text: "59" goes as 0x59
  // Dial digits two per byte over `width` bytes: an odd count gets a 0 half-byte, the bytes
  // after the number are 0x00, and digits past the field's width are not sent.
  void packed(QStringView digits, int width, DigitMap map);
  // Text one byte per character in code page 874, cut at `width`, zero after it.
  void chars(QStringView text, int width);

  bool failed() const { return !error_.isEmpty(); }
  const QString& error() const { return error_; }
  // The record (exactly its length), or an empty array when a value did not fit.
  QByteArray bytes() const;

  // Records a failure of the builder's own checks.
  void fail(const QString& kind, const QString& detail = QString());

 private:
  bool room(int count);

  int table_;
  QByteArray data_;
  int pos_ = 0;
  QString section_, key_;
  int field_ = 0;
  QString error_;
};

// The received bytes of one table (a view: the bytes must outlive the reader).
class RecordReader {
 public:
  explicit RecordReader(QByteArrayView data) : data_(data) {}
  int pos() const { return pos_; }
  void seek(int pos) { pos_ = pos < 0 ? 0 : pos; }
  void skip(int count) { seek(pos_ + count); }
  int size() const { return static_cast<int>(data_.size()); }

  uchar byte();
  int word16();                     // low byte first
  QByteArrayView take(int count);   // the next `count` bytes (fewer at the end of the data)
  QByteArray takePadded(int count); // the next `count` bytes, 0x00 past the end of the data

 private:
  QByteArrayView data_;
  int pos_ = 0;
};

// Reads keys of the open configuration file, blanks around the value removed.
class KeyReader {
 public:
  explicit KeyReader(QString path) : path_(std::move(path)) {}
  QString key(const QString& section, const QString& key) const;
  const QString& path() const { return path_; }

 private:
  QString path_;
};

// Writes keys into the output file of a get-all (and reads back what earlier parsers wrote).
class KeyWriter {
 public:
  explicit KeyWriter(QString path) : path_(std::move(path)) {}
  void write(const QString& section, const QString& key, const QString& value);
  void remove(const QString& section, const QString& key);
  QString read(const QString& section, const QString& key) const;
  const QString& path() const { return path_; }
  // False once a write could not be made.
  bool ok() const { return ok_; }

 private:
  QString path_;
  bool ok_ = true;
};

// What a builder gives back: the record, or the description of the value that did not fit.
struct Built {
  QByteArray bytes;
  QString error;
  bool ok() const { return error.isEmpty(); }
  static Built from(const RecordWriter& w) { return {w.bytes(), w.error()}; }
};

}  // namespace records
