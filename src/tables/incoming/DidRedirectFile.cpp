/*
 * Reads and writes the "DIDRedirect" section of a config file. readDidTables first builds the
 * lookup lists: Assign numbers, Route_List names and usable E1 rows. It then turns each row record
 * into grid cells. mapNumberItems produces the Map Number items, with their keys, for a type.
 * didRecord uses it to turn edited cells back into a five-field "|" record, and saveDidRows writes
 * or deletes each row's key.
 */
#include "tables/incoming/DidRedirectFile.h"

#include <algorithm>

#include "shell/ConfigFile.h"
#include "tables/incoming/E1Tables.h"
#include "tables/numbers/TableRows.h"

namespace tables {
namespace {

const QString kSection = QStringLiteral("DIDRedirect");
const QString kF = QStringLiteral("F");
const QStringList kTypes = {QStringLiteral("Number"), QStringLiteral("Route List"), QStringLiteral("Route Digit"),
                            QStringLiteral("Not Exist"), QStringLiteral("Auto Answer")};
constexpr int kMaxAssign = 500;
constexpr int kMaxRouteLists = 50;
constexpr int kDidRows = 400;

// Blank or whitespace-only text becomes "F". Any other text is stored trimmed.
QString orF(const QString& text) { return text.trimmed().isEmpty() ? kF : text.trimmed(); }

// Index 0 is the unused slot, so 0 and out-of-range indexes both give an empty string.
QString entry(const QStringList& list, int i) { return i >= 1 && i < list.size() ? list[i] : QString(); }

}  // namespace

// Only a single digit from 0 to 4 maps; for example "2" gives "Route Digit". "F", "5" and "10" all
// give an empty string.
QString didTypeText(const QString& code) {
  const QString c = code.trimmed();
  if (c.size() != 1 || c[0] < u'0' || c[0] > u'4') return QString();
  return kTypes[c[0].digitValue()];
}

// The code is the position in kTypes, so it makes an exact round trip with didTypeText. Unknown or
// empty text is stored as "F".
QString didTypeCode(const QString& text) {
  const qsizetype i = kTypes.indexOf(text.trimmed());
  return i < 0 ? kF : QString::number(i);
}

const QStringList& didTypeChoices() {
  // The display order puts "Not Exist" first. Stored codes still come from the kTypes positions,
  // not from this order.
  static const QStringList c = {kTypes[3], kTypes[0], kTypes[1], kTypes[2], kTypes[4]};
  return c;
}

DidTables readDidTables(const QString& path) {
  DidTables t;
  const QString routes = QStringLiteral("Route_List");
  const int lists = ReadCount(path, routes, QStringLiteral("Max"), kMaxRouteLists);
  // The empty entry at index 0 makes index n match route list n.
  t.routeNames = QStringList{QString()};
  int last = 0;
  for (int n = 1; n <= lists; ++n) {
    const int v = leadingNumber(ReadKey(path, routes, key2(n)));
    // A list gets a name only if its leading number is above every earlier list's. For example,
    // values 3, 3, 5 give "List 1", "", "List 3".
    t.routeNames << (v > last ? QStringLiteral("List %1").arg(n) : QString());
    last = std::max(last, v);
  }
  const QString assign = QStringLiteral("Assign");
  const int numbers = rowsInUse(path, assign, kMaxAssign);
  t.numbers = QStringList{QString()};
  for (int i = 1; i <= numbers; ++i) {
    const QString rec = ReadKey(path, assign, key3(i)).trimmed();
    const QString f = field(rec, 1);
    // An "F" field becomes an empty string but still takes its slot, so index i stays aligned with
    // Assign row i.
    t.numbers << (f == kF ? QString() : f);
  }
  t.e1Choices = usableE1Rows(path);

  const int rows = ReadCount(path, kSection, QStringLiteral("Max"), kDidRows);
  // Every row from 1 to Max is created, even when its key is missing. Such a row has only its row
  // number filled.
  for (int r = 1; r <= rows; ++r) {
    DidRow row;
    row.cell[kDidRowNo] = QString::number(r);
    const QString rec = ReadKey(path, kSection, key3(r)).trimmed();
    if (!rec.isEmpty()) {
      row.cell[kDidE1] = e1Cell(field(rec, 1));
      // Field positions equal column positions here: the E1 row is field 1, the start is field 2
      // and the end is field 3.
      for (int c = kDidStart; c <= kDidEnd; ++c) row.cell[c] = isNone(field(rec, c)) ? QString() : field(rec, c);
      row.cell[kDidType] = didTypeText(field(rec, 4));
      const QString f5 = field(rec, 5);
      // The stored key is kept for any type, but a number is shown only for "Number" (from
      // numbers) or "Route List" (from routeNames). An index out of range shows blank.
      if (!isNone(f5)) {
        row.numberKey = f5;
        const int k = leadingNumber(f5);
        if (row.cell[kDidType] == kTypes[0]) row.cell[kDidNumber] = entry(t.numbers, k);
        else if (row.cell[kDidType] == kTypes[1]) row.cell[kDidNumber] = entry(t.routeNames, k);
      }
      // A snapshot of what was shown, so that didRecord can tell whether the user changed the type
      // or the number.
      row.shownType = row.cell[kDidType];
      row.shownNumber = row.cell[kDidNumber];
    }
    t.rows << row;
  }
  return t;
}

void mapNumberItems(const DidTables& t, const QString& typeText, QStringList* items, QStringList* keys) {
  items->clear();
  keys->clear();
  const bool number = typeText == kTypes[0];
  // Types other than "Number" and "Route List" have no Map Number items, so both lists stay empty.
  if (!number && typeText != kTypes[1]) return;
  const QStringList& source = number ? t.numbers : t.routeNames;
  for (int i = 1; i < source.size(); ++i) {
    // Empty entries are skipped in items and keys together, so items[i] and keys[i] always belong
    // to the same source row.
    if (source[i].isEmpty()) continue;
    *items << source[i];
    *keys << (number ? key3(i) : key2(i));
  }
}

QString didRecord(const DidRow& row, const DidTables& t) {
  QStringList f;
  f << orF(row.cell[kDidE1]) << orF(row.cell[kDidStart]) << orF(row.cell[kDidEnd]);
  const QString type = row.cell[kDidType].trimmed();
  f << didTypeCode(type);
  QString number = kF;
  const QString text = row.cell[kDidNumber].trimmed();
  if (type == kTypes[0] || type == kTypes[1]) {
    // Without this check, indexOf would return the first of two equal numbers and re-point the row
    // to it.
    if (!row.numberKey.isEmpty() && type == row.shownType && text == row.shownNumber.trimmed()) {
      number = row.numberKey;  // left as shown (also a key that shows blank)
    } else if (!text.isEmpty()) {
      QStringList items, keys;
      mapNumberItems(t, type, &items, &keys);
      const qsizetype i = items.indexOf(text);
      // Text that matches no item leaves field 5 as "F".
      if (i >= 0) number = keys[i];
    }
  }
  f << number;
  return f.join(QLatin1Char('|'));
}

void saveDidRows(const QString& path, const DidTables& t) {
  // Row r is written under key r, taken from its position in t.rows, whatever its row-number cell
  // says.
  for (int r = 1; r <= t.rows.size(); ++r) {
    const QString rec = didRecord(t.rows[r - 1], t);
    // A fully blank row removes its key instead of storing five "F"s.
    if (rec == QLatin1String("F|F|F|F|F")) DeleteKey(path, kSection, key3(r));
    else WriteKey(path, kSection, key3(r), rec);
  }
}

}  // namespace tables
