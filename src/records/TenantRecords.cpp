#include "records/TenantRecords.h"

#include "records/TableList.h"
#include "shell/Utilities.h"

namespace records {
namespace {

const QString kTenan = QStringLiteral("Tenan");
constexpr int kHalf = 16;  // columns in one key

// Row r of the rows numbered from `base`: "101" to "116" from 100, "301" to "316" from 300.
QString halfKey(int base, int r) { return QString::number(base + r); }

// The marks of one key as a number; a text with a mark beyond its sixteenth character from the
// end does not fit its half and stops the build.
double halfValue(RecordWriter& w, const QString& key, const QString& text) {
  w.at(kTenan, key);
  const double v = BinToDec(text);
  if (v > 0xFFFF) w.fail(QStringLiteral("Overflow"), text);
  return v;
}

QString marks(quint32 v) { return QString::number(v, 2).rightJustified(kHalf, QLatin1Char('0')); }

}  // namespace

Built Build_Tenan_V1(const KeyReader& in) {
  RecordWriter w(12, 64);
  for (int base : {100, 200}) {
    for (int r = 1; r <= 16; ++r) {
      const QString key = halfKey(base, r);
      const QString text = in.key(kTenan, key);
      if (text.isEmpty()) {
        w.fill(0xFF, 2);
        continue;
      }
      w.word16(halfValue(w, key, text));
    }
  }
  return Built::from(w);
}

Built Build_Tenan_V2(const KeyReader& in) {
  RecordWriter w(12, 256);
  for (int base : {100, 200}) {
    for (int r = 1; r <= 32; ++r) {
      const QString lowKey = halfKey(base, r), highKey = halfKey(base + 200, r);
      const double lo = halfValue(w, lowKey, in.key(kTenan, lowKey));
      const double hi = halfValue(w, highKey, in.key(kTenan, highKey));
      w.word16(lo);
      w.word16(hi);
    }
  }
  return Built::from(w);
}

void Get_Tenan_V1(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  out.write(kTenan, QStringLiteral("Max"), QStringLiteral("16"));
  for (int base : {100, 200})
    for (int row = 1; row <= 16; ++row) out.write(kTenan, halfKey(base, row), marks(r.word16()));
}

void Get_Tenan_V2(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  out.write(kTenan, QStringLiteral("Max"), QStringLiteral("32"));
  for (int base : {100, 200}) {
    for (int row = 1; row <= 32; ++row) {
      const int lo = r.word16();
      const int hi = r.word16();
      out.write(kTenan, halfKey(base, row), marks(lo));
      out.write(kTenan, halfKey(base + 200, row), marks(hi));
    }
  }
}

Built Build_Tenan(const KeyReader& in, int version) {
  return TenantFirstLayout(version) ? Build_Tenan_V1(in) : Build_Tenan_V2(in);
}

void Get_Tenan(QByteArrayView data, KeyWriter& out, int version) {
  if (TenantFirstLayout(version)) Get_Tenan_V1(data, out);
  else Get_Tenan_V2(data, out);
}

}  // namespace records
