/*
 * Builds each hostile variant by splitting the good file into lines without their CR, editing
 * those lines and joining them again with CR LF. Most variants go through editKeys, which passes
 * every key line outside the marker section to an edit that may change the key and value and
 * append lines after it. Section headers, lines without "=" and all lines of the marker section
 * pass through unchanged. SplitSections and ChangedSections work on raw bytes instead, so a
 * before/after comparison sees every byte of a section, line ends included.
 */
#include "HostileFiles.h"

#include <functional>

namespace hostile {
namespace {

using Lines = QList<QByteArray>;
const QByteArray kHuge300 = QByteArray("1") + QByteArray(300, '0');  // 1e300 as digits

// Splitting on LF and then chopping one trailing CR reads CR LF and LF files alike. The empty
// piece after the final line end is dropped, so "a\r\nb\r\n" gives "a" and "b", and fileOf turns
// them back into the same bytes.
Lines linesOf(const QByteArray& file) {
  Lines lines = file.split('\n');
  for (QByteArray& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QByteArray fileOf(const Lines& lines) {
  QByteArray out;
  for (const QByteArray& l : lines) out += l + "\r\n";
  return out;
}

bool isSection(const QByteArray& line) { return line.startsWith('['); }
// The name is matched in lower case, so any spelling of the marker counts. Callers re-evaluate it
// at every header, so only the marker's own lines are spared.
bool isMarkerSection(const QByteArray& line) { return line.toLower().startsWith("[chk_tovrin]"); }

// Applies `f` to every key line (key, value) outside the marker section.
using KeyEdit = std::function<void(QByteArray& key, QByteArray& value, Lines& extra)>;
// The key is the text before the first "=" and the value is everything after it, so a value
// containing "=" stays whole. Lines that the edit puts into `extra` are written right after the
// edited line.
QByteArray editKeys(const QByteArray& good, const KeyEdit& f) {
  Lines out;
  bool marker = false;
  for (const QByteArray& line : linesOf(good)) {
    if (isSection(line)) {
      marker = isMarkerSection(line);
      out << line;
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    if (marker || eq < 0) {
      out << line;
      continue;
    }
    QByteArray key = line.left(eq), value = line.mid(eq + 1);
    Lines extra;
    f(key, value, extra);
    out << key + '=' + value;
    out << extra;
  }
  return fileOf(out);
}

// The key is trimmed and lowered first, so "Max", " now" and "Max_Group_Out" all match. Any key
// that starts with "max" counts.
bool isCount(const QByteArray& key) {
  const QByteArray k = key.trimmed().toLower();
  return k.startsWith("max") || k == "now" || k == "cnt";
}

// An empty field is not digits, and neither is a signed one such as "-3", so `fields` leaves both
// as they were.
bool allDigits(const QByteArray& f) {
  if (f.isEmpty()) return false;
  for (char c : f)
    if (c < '0' || c > '9') return false;
  return true;
}

// Every count key set to `v`.
QByteArray counts(const QByteArray& good, const QByteArray& v) {
  return editKeys(good, [&](QByteArray& key, QByteArray& value, Lines&) {
    if (isCount(key)) value = v;
  });
}

// Every numeric field of every record set to `v` (counts too).
QByteArray fields(const QByteArray& good, const QByteArray& v) {
  // Count values are replaced whole. In other values, only the "|" fields that are all digits
  // after trimming are replaced. For example, with "x" the value "12|ab| 7|" becomes "x|ab|x|".
  return editKeys(good, [&](QByteArray& key, QByteArray& value, Lines&) {
    if (isCount(key)) {
      value = v;
      return;
    }
    QList<QByteArray> parts = value.split('|');
    for (QByteArray& p : parts)
      if (allDigits(p.trimmed())) p = v;
    value = parts.join('|');
  });
}

// Field 1 of every record set to `v` (indexes and row references).
QByteArray firstFields(const QByteArray& good, const QByteArray& v) {
  // Everything before the first "|" is replaced and the rest keeps its "|", so "5|a|b" becomes
  // "2147483648|a|b". A value with no "|" is replaced whole, and counts stay as they are.
  return editKeys(good, [&](QByteArray& key, QByteArray& value, Lines&) {
    if (isCount(key)) return;
    const qsizetype bar = value.indexOf('|');
    value = bar < 0 ? v : v + value.mid(bar);
  });
}

// Rows under hostile keys added to every section, and every count made huge.
QByteArray keys(const QByteArray& good) {
  // After each header outside the marker, eight rows with hostile keys are inserted, all with the
  // same hostile value. None of these keys is a count key, so the final pass over the counts
  // leaves them alone.
  Lines out;
  bool marker = false;
  for (const QByteArray& line : linesOf(good)) {
    out << line;
    if (!isSection(line)) continue;
    marker = isMarkerSection(line);
    if (marker) continue;
    for (const QByteArray& k : {QByteArray("-1"), QByteArray("0"), QByteArray("2147483648"), QByteArray("99999999999"),
                                kHuge300, QByteArray("abc"), QByteArray(""), QByteArray("1e300")})
      out << k + "=2147483648|-1|" + kHuge300 + "|abc||F|";
  }
  return counts(fileOf(out), "2147483648");
}

}  // namespace

// Every variant is built from `good` anew, so each carries only its own damage. The read-only
// entry keeps the good bytes unchanged.
std::vector<HostileFile> HostileFiles(const QByteArray& good) {
  std::vector<HostileFile> f;
  f.push_back({"counts negative", counts(good, "-5")});
  f.push_back({"counts 2^31", counts(good, "2147483648")});
  f.push_back({"counts 1e11", counts(good, "99999999999")});
  f.push_back({"counts 1e300", counts(good, kHuge300)});
  f.push_back({"counts not numbers", counts(good, "many")});
  f.push_back({"counts empty", counts(good, "")});
  f.push_back({"fields negative", fields(good, "-2147483649")});
  f.push_back({"fields 2^31", fields(good, "2147483648")});
  f.push_back({"fields 1e11", fields(good, "99999999999")});
  f.push_back({"fields 1e300", fields(good, kHuge300)});
  f.push_back({"fields not numbers", fields(good, "x")});
  f.push_back({"first fields 2^31", firstFields(good, "2147483648")});
  f.push_back({"first fields -1e300", firstFields(good, "-" + kHuge300)});
  f.push_back({"row keys hostile", keys(good)});
  f.push_back({"values empty", editKeys(good, [](QByteArray&, QByteArray& v, Lines&) { v.clear(); })});
  f.push_back({"separators and control characters", editKeys(good, [](QByteArray&, QByteArray& v, Lines&) {
                 // The value is cut at its middle and gets separators, SOH, tab, escape, DEL and a
                 // 0xFF byte. An empty value gets only these.
                 v = v.left(v.size() / 2) + "||\x01\t\x1b\x7f|\xff|" + v.mid(v.size() / 2);
               })});
  // The value keeps a third of its length, rounded down, so 7 characters keep 2 and 2 characters
  // keep none.
  f.push_back({"records cut short", editKeys(good, [](QByteArray&, QByteArray& v, Lines&) { v.truncate(v.size() / 3); })});
  f.push_back({"records ten times too long", editKeys(good, [](QByteArray& k, QByteArray& v, Lines&) {
                 // The copies are joined without a separator, so "a|b" becomes "a|ba|b…", and the
                 // last field of one copy merges with the first field of the next.
                 if (!isCount(k)) v = v.repeated(10);
               })});
  // The original line stays first, followed by the same key with "2147483648|" before its value,
  // then the key in lower case with "-1|".
  f.push_back({"duplicate keys", editKeys(good, [](QByteArray& k, QByteArray& v, Lines& extra) {
                 extra << k + "=2147483648|" + v;
                 extra << k.toLower() + "=-1|";
               })});
  {
    // Only the marker: every table's section missing.
    Lines out;
    // Lines before the first header keep `marker` false and are dropped, like every section except
    // the marker.
    bool marker = false;
    for (const QByteArray& line : linesOf(good)) {
      if (isSection(line)) marker = isMarkerSection(line);
      if (marker) out << line;
    }
    f.push_back({"sections missing", fileOf(out)});
  }
  {
    // Every section once more after the file, with its counts huge.
    Lines out = linesOf(good);
    bool marker = false;
    for (const QByteArray& line : linesOf(counts(good, "99999999999"))) {
      if (isSection(line)) marker = isMarkerSection(line);
      if (!marker) out << line;
    }
    f.push_back({"sections repeated", fileOf(out)});
  }
  f.push_back({"5 MB", FiveMegabyteFile(good)});
  f.push_back({"read-only", good, true});
  return f;
}

// Rows of about 2 KB are added until the size reaches 5 MiB (5,242,880 bytes), so the result ends
// at most one row past that size.
QByteArray FiveMegabyteFile(const QByteArray& good) {
  QByteArray big = good + "[Padding]\r\n";
  for (int i = 0; big.size() < 5 * 1024 * 1024; ++i)
    big += "P" + QByteArray::number(i) + '=' + QByteArray(1990, 'x') + "\r\n";
  return big;
}

// Lines keep their CR and get their LF back, so a section holds its exact bytes. The name is the
// text from "[" to the first "]", lower-cased. A repeated header appends to the same entry.
Sections SplitSections(const QByteArray& file) {
  Sections s;
  QByteArray name;
  QList<QByteArray> lines = file.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // after the last line end
  for (const QByteArray& line : lines) {
    if (line.startsWith('[')) {
      const qsizetype end = line.indexOf(']');
      name = line.mid(1, end < 0 ? -1 : end - 1).toLower();
    }
    s[name] += line + '\n';
  }
  return s;
}

// The names of both readings are merged, sorted and made unique, so a section present in only one
// reading counts as changed. `allowed` is compared as given, against the lower-case keys.
QStringList ChangedSections(const Sections& before, const Sections& after, const QStringList& allowed) {
  QStringList out;
  QList<QByteArray> names = before.keys() + after.keys();
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const QByteArray& n : names)
    if (!allowed.contains(QString::fromLatin1(n)) && before.value(n) != after.value(n)) out << QString::fromLatin1(n);
  return out;
}

}  // namespace hostile
