/*
 * Three small digit tables. DialPhone (38, 24 rows of 4 bytes) and LinkTrunk (39, 30 rows of 8
 * bytes) pack each row's digits two to a byte, and the readers unpack them. VMCallBack (41) sends
 * 10 rows of two four-byte character fields, not packed, and reads them back as text with empty
 * fields shown as "F".
 */
#include "records/NumberListRecords.h"

#include "records/FieldRules.h"
#include "records/TextField.h"
#include "shell/ConfigFile.h"

namespace records {
namespace {

const QString kF = QStringLiteral("F");

struct NumberList {
  int code;
  const char* section;
  int rows;
  int width;  // bytes a row: two digits a byte
};
constexpr NumberList kDialPhone{38, "DialPhone", 24, 4};
constexpr NumberList kLinkTrunk{39, "LinkTrunk", 30, 8};

const QString kCallBack = QStringLiteral("VMCallBack");
constexpr int kCallBackRows = 10;
constexpr int kCallBackWidth = 4;


// An empty value and "F" (the file's mark of an empty field, which the list windows show as an
// empty row) both send an empty row.
Built buildList(const KeyReader& in, const NumberList& list) {
  const QString section = QString::fromLatin1(list.section);
  // The record is 24 × 4 = 96 bytes for DialPhone and 30 × 8 = 240 for LinkTrunk.
  RecordWriter w(list.code, list.rows * list.width);
  for (int r = 1; r <= list.rows; ++r) {
    const QString key = rowKey(r, 2);
    const QString text = in.key(section, key);
    // The whole value is one field, so no field number is given.
    w.at(section, key);
    if (text.isEmpty() || text == kF) w.fill(0x00, list.width);
    else w.packed(text, list.width, DigitMap::ZeroOnly);
  }
  return Built::from(w);
}

void parseList(QByteArrayView data, KeyWriter& out, const NumberList& list) {
  const QString section = QString::fromLatin1(list.section);
  RecordReader r(data);
  for (int row = 1; row <= list.rows; ++row) {
    const QString digits =
        unpackDigits(r.takePadded(list.width), {ByteRule::Append, ByteRule::Skip, DigitMap::ZeroOnly});
    // Every row is written, an empty one too, so the section always holds all its keys.
    out.write(section, rowKey(row, 2), digits);
  }
}

}  // namespace

Built Build_DialPhone(const KeyReader& in) { return buildList(in, kDialPhone); }
Built Build_LinkTrunk(const KeyReader& in) { return buildList(in, kLinkTrunk); }
void Get_DialPhone(QByteArrayView data, KeyWriter& out) { parseList(data, out, kDialPhone); }
void Get_LinkTrunk(QByteArrayView data, KeyWriter& out) { parseList(data, out, kLinkTrunk); }

Built Build_VMCallBack(const KeyReader& in) {
  // The record is 10 rows × 2 fields × 4 bytes = 80 bytes.
  RecordWriter w(41, kCallBackRows * 2 * kCallBackWidth);
  for (int r = 1; r <= kCallBackRows; ++r) {
    const QString key = rowKey(r, 2);
    const QString text = in.key(kCallBack, key);
    if (text.isEmpty()) {
      w.fill(0x00, 2 * kCallBackWidth);
      continue;
    }
    for (int n : {1, 2}) {
      w.at(kCallBack, key, n);
      const QString digits = GetField(text, n);
      // The digits go as characters, one per byte, in four bytes.
      if (digits == kF || digits.isEmpty()) w.fill(0x00, kCallBackWidth);
      else w.chars(digits, kCallBackWidth);
    }
  }
  return Built::from(w);
}

void Get_VMCallBack(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  for (int row = 1; row <= kCallBackRows; ++row) {
    QString fields[2];
    for (QString& f : fields) {
      f = receivedText(r.takePadded(kCallBackWidth), {.skipFF = true});
      // An empty field reads "F", so an empty row is written as "F|F" rather than removed.
      if (f.isEmpty()) f = kF;
    }
    out.write(kCallBack, rowKey(row, 2), fields[0] + QLatin1Char('|') + fields[1]);
  }
}

}  // namespace records
