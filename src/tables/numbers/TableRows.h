#pragma once
// Small pieces shared by the port and number tables: row keys, member lists, and the
// substitution of old row keys by new ones that every save applies to the references other
// tables hold.

#include <QHash>
#include <QString>
#include <QStringList>

#include "shell/FileNumbers.h"

namespace tables {

// The most rows a two- or three-digit row key can name: no window reads or writes a row past
// these, whatever the counts in the file say.
inline constexpr int kKey2Rows = 99;
inline constexpr int kKey3Rows = 999;

// Format(n, "000") and Format(n, "00").
QString key3(int n);
QString key2(int n);

// The whole number a text begins with (blanks skipped); 0 when there is none. Fitted into
// -999,999,999..999,999,999 (shell/FileNumbers.h), so sums and differences of a few stay ints.
int leadingNumber(const QString& text);

// Rows of a table in use, at most `capacity`: up to its "Max" as a fetched file counts them, and
// at least up to its "Now", the only count the windows keep (a file may carry "Now" alone).
int rowsInUse(const QString& path, const QString& section, int capacity);

// A field that holds nothing: "" or the marker "F" (either case where `anyCase`).
bool isNone(const QString& field, bool anyCase = false);

// Field n (from 1) of a record, trimmed.
QString field(const QString& record, int n);


// Members of a member list ("001|005|017"); none for "".
QStringList memberList(const QString& list);

// A row key as a number when it is all digits ("007" and "7" name one row: the windows write
// the first, a table fetched from the exchange may hold the second); any other text as it is.
inline QString rowKeyOf(const QString& key) {
  if (key.isEmpty() || key.size() > 9) return key;
  for (QChar c : key)
    if (c < u'0' || c > u'9') return key;
  return QString::number(key.toInt());
}

// The reference to write for a row that now has key `to`: the stored text when it already
// names that row, so a save changes only the references whose row moved.
inline QString movedKey(const QString& ref, const QString& to) { return rowKeyOf(ref) == rowKeyOf(to) ? ref : to; }

// Where each old row key went in a save: the index of the row that now carries it. Keys are
// compared only with the keys rows had before the save, so a key written during the save is
// never taken for another row's old key; keys of digits by their number (rowKeyOf).
class OldKeys {
 public:
  // The first row to claim a key keeps it.
  void add(const QString& oldKey, int row) {
    const QString k = rowKeyOf(oldKey);
    if (!k.isEmpty() && !rows_.contains(k)) rows_.insert(k, row);
  }
  // The row that carried the key, or -1.
  int row(const QString& oldKey) const { return rows_.value(rowKeyOf(oldKey), -1); }

 private:
  QHash<QString, int> rows_;
};

// Rewrites the members of a list through `map`, each member once: the function returns the
// new member, or "" to drop it. Returns the number of members dropped.
template <class Map>
int remapMembers(QString& list, Map map) {
  if (list.isEmpty()) return 0;
  QStringList kept;
  int dropped = 0;
  for (const QString& m : memberList(list)) {
    const QString to = map(m);
    if (to.isEmpty()) ++dropped;
    else kept << to;
  }
  list = kept.join(QLatin1Char('|'));
  return dropped;
}

}  // namespace tables
