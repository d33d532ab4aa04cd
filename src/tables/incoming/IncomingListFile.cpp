/*
 * Reads the Incoming_List rows, the Assign numbers their destinations can name and the Port_Def
 * references to lists. The save rewrites the lists in grid order and repairs those port
 * references. destinationCell and destinationKey translate between stored keys and shown text, and
 * kind codes are checked before Assign rows. The numbers and portRefs passed to the save must come
 * from readIncomingTables so the keys and origins line up.
 */
#include "tables/incoming/IncomingListFile.h"

#include "shell/ConfigFile.h"
#include "tables/numbers/TableRows.h"

namespace tables {
namespace {

const QString kSection = QStringLiteral("Incoming_List");
const QString kPorts = QStringLiteral("Port_Def");
const QString kF = QStringLiteral("F");
constexpr int kMaxAssignRow = 500;
constexpr int kMaxPorts = 500;
constexpr int kMaxTimeOut = 254;

// Expects already trimmed text.
QString shownOf(const QString& trimmed) { return trimmed == kF ? QString() : trimmed; }
QString orF(const QString& text) { return text.trimmed().isEmpty() ? kF : text.trimmed(); }

}  // namespace

const std::array<QString, kIncomingKinds>& incomingKindTexts() {
  static const std::array<QString, kIncomingKinds> t = {QStringLiteral("DID"), QStringLiteral("Map_Digit"),
                                                        QStringLiteral("Wait_Comp")};
  return t;
}

const std::array<QString, kIncomingKinds>& incomingKindCodes() {
  static const std::array<QString, kIncomingKinds> c = {QStringLiteral("1000"), QStringLiteral("2000"),
                                                        QStringLiteral("3000")};
  return c;
}

bool IncomingList::inUse() const {
  // Cells are not trimmed here, so a cell holding only spaces counts as in use.
  for (int c = kInName; c <= kInTimeOut; ++c)
    if (!cell[c].isEmpty()) return true;
  return false;
}

QString destinationCell(const QString& stored, const QStringList& numbers) {
  const QString v = stored.trimmed();
  if (isNone(v)) return QString();
  // Kind codes are checked first, so "1000" is always a kind, never an Assign row.
  for (int i = 0; i < kIncomingKinds; ++i)
    if (v == incomingKindCodes()[i]) return incomingKindTexts()[i];
  const int n = leadingNumber(v);
  // A row number must lie in 1..500 and within the numbers read; anything else shows blank.
  if (n <= 0 || n > kMaxAssignRow || n >= numbers.size()) return QString();
  return numbers[n];
}

QString destinationKey(const QString& cell, const QString& heldKey, const QString& heldShown,
                       const QStringList& numbers) {
  const QString text = cell.trimmed();
  // Left as shown: the stored key, also one that shows blank (a row beyond the numbers).
  if (!heldKey.isEmpty() && text == heldShown.trimmed()) return heldKey;
  if (text.isEmpty()) return kF;
  for (int i = 0; i < kIncomingKinds; ++i)
    if (text == incomingKindTexts()[i]) return incomingKindCodes()[i];
  // The first Assign row with that exact number wins; blank entries and [0] are skipped.
  for (int k = 1; k < numbers.size(); ++k)
    if (!numbers[k].isEmpty() && numbers[k] == text) return key3(k);
  return kF;
}

QString timeOutField(const QString& cell) {
  const QString t = cell.trimmed();
  if (t.isEmpty()) return kF;
  // For example "300" becomes "254" and "30" stays "30".
  return leadingNumber(t) > kMaxTimeOut ? QString::number(kMaxTimeOut) : t;
}

QString incomingRecord(const IncomingList& row, const QStringList& numbers) {
  QStringList f;
  f << orF(row.cell[kInName]);
  // The three destinations become fields 2 to 4.
  for (int d = 0; d < 3; ++d) f << destinationKey(row.cell[kInNum1 + d], row.key[d], row.shown[d], numbers);
  f << timeOutField(row.cell[kInTimeOut]);
  return f.join(QLatin1Char('|'));
}

IncomingTables readIncomingTables(const QString& path) {
  IncomingTables t;
  const QString assign = QStringLiteral("Assign");
  // Assign is bounded by its "Now" count, unlike the list section's "Max".
  const int numbers = ReadCount(path, assign, QStringLiteral("Now"), kMaxAssignRow);
  t.numbers = QStringList{QString()};
  // The three kinds head the pick list, ahead of any number.
  for (int i = 0; i < kIncomingKinds; ++i) {
    t.choices << incomingKindTexts()[i];
    t.choiceKeys << incomingKindCodes()[i];
  }
  for (int k = 1; k <= numbers; ++k) {
    const QString rec = ReadKey(path, assign, key3(k)).trimmed();
    // Rows with a blank or "F" number stay in numbers as "" so indices match, but they are not
    // offered.
    const QString number = rec.isEmpty() ? QString() : shownOf(GetField(rec, 1).trimmed());
    t.numbers << number;
    if (!number.isEmpty()) {
      t.choices << number;
      t.choiceKeys << key3(k);
    }
  }

  const int lists = ReadCount(path, kSection, QStringLiteral("Max"), kIncomingLists);
  for (int r = 1; r <= lists; ++r) {
    IncomingList row;
    row.origin = r;
    row.cell[kInRowNo] = QString::number(r);
    const QString rec = ReadKey(path, kSection, key2(r)).trimmed();
    // An empty record leaves every cell, key and shown text empty.
    if (!rec.isEmpty()) {
      row.cell[kInName] = shownOf(field(rec, 1));
      for (int d = 0; d < 3; ++d) {
        const QString stored = field(rec, 2 + d);
        // A none stores an empty key, so the destination is resolved from the cell text on save.
        row.key[d] = isNone(stored) ? QString() : stored;
        row.shown[d] = destinationCell(stored, t.numbers);
        row.cell[kInNum1 + d] = row.shown[d];
      }
      row.cell[kInTimeOut] = shownOf(field(rec, 5));
    }
    t.rows << row;
  }

  const int ports = ReadCount(path, kPorts, QStringLiteral("Max"), kMaxPorts);
  t.portRefs.append({QString(), QString()});
  for (int p = 1; p <= ports; ++p) {
    const QString rec = ReadKey(path, kPorts, key3(p)).trimmed();
    std::array<QString, 2> refs;
    // Port_Def fields 7 and 8 hold the list keys the save repairs.
    for (int d = 0; d < 2; ++d) refs[d] = rec.isEmpty() ? QString() : shownOf(field(rec, 7 + d));
    t.portRefs << refs;
  }
  return t;
}

void saveIncomingTables(const QString& path, const IncomingTables& tables) {
  const auto& rows = tables.rows;
  WriteKey(path, kSection, QStringLiteral("Now"), QString::number(rows.size()));
  OldKeys old;
  // kept[0] aligns each index with its grid row r.
  QList<bool> kept{false};  // [r]: row r was written (a row that holds only blanks is deleted)
  for (int r = 1; r <= rows.size(); ++r) {
    const IncomingList& row = rows[r - 1];
    // Maps the row's origin key to its new row r for the port repair.
    old.add(key3(row.origin), r);
    const QString rec = incomingRecord(row, tables.numbers);
    // A record of only "F" fields is deleted, not written.
    kept << (rec != QLatin1String("F|F|F|F|F"));
    if (!kept.back()) DeleteKey(path, kSection, key2(r));
    else WriteKey(path, kSection, key2(r), rec);
  }
  for (int p = 1; p < tables.portRefs.size(); ++p) {
    const QString key = key3(p);
    QString rec = ReadKey(path, kPorts, key).trimmed();
    if (rec.isEmpty()) continue;
    const QString before = rec;
    for (int d = 0; d < 2; ++d) {
      const QString& ref = tables.portRefs[p][d];
      // An empty reference gives -1, so the field is left unchanged.
      const int r = ref.isEmpty() ? -1 : old.row(ref);
      if (r < 1) continue;  // no list of that key: unchanged
      // A reference to a kept list follows it to row r; one to a deleted list becomes "F".
      rec = SetField(rec, 7 + d, kept[r] ? movedKey(ref, key3(r)) : kF);
    }
    // Only ports whose fields changed are rewritten.
    if (rec != before) WriteKey(path, kPorts, key, rec);
  }
}

}  // namespace tables
