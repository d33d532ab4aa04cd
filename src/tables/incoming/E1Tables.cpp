/*
 * Reads the E1 mapping section together with the Port_Def ports it can name, and writes it back in
 * port order. readE1MapTables builds the port labels first, because each mapping row's shown start
 * and end come from portLabel. It then snapshots field 1 of the DIDRedirect and E1Number rows.
 * saveE1MapTables needs those snapshots and each row's origin to point the references at the rows'
 * new positions after sorting. e1PortKey turns an edited cell back into a stored key, and the E1
 * numbering helpers convert field 1 and build records.
 */
#include "tables/incoming/E1Tables.h"

#include <algorithm>

#include "shell/ConfigFile.h"
#include "tables/numbers/TableRows.h"

namespace tables {
namespace {

const QString kMap = QStringLiteral("E1Map");
const QString kF = QStringLiteral("F");
constexpr int kMaxPorts = 500;
constexpr int kDidRows = 400;

// A blank or whitespace-only cell writes "F"; any other text is written trimmed.
QString orF(const QString& text) { return text.trimmed().isEmpty() ? kF : text.trimmed(); }
// Expects already trimmed text; "F" shows as blank.
QString shownOf(const QString& trimmed) { return trimmed == kF ? QString() : trimmed; }

// Field 1 of every row 1..Max of a section, "" for "F", blank or a missing row; [0] unused.
QStringList firstFields(const QString& path, const QString& section, int digits, int capacity) {
  // The empty entry at [0] makes each index equal to its row number.
  QStringList out{QString()};
  const int rows = ReadCount(path, section, QStringLiteral("Max"), capacity);
  for (int r = 1; r <= rows; ++r) {
    // DIDRedirect keys are three digits wide (key3) and E1Number keys two (key2).
    const QString rec = ReadKey(path, section, digits == 2 ? key2(r) : key3(r)).trimmed();
    out << (rec.isEmpty() ? QString() : shownOf(field(rec, 1)));
  }
  return out;
}

}  // namespace

const QStringList& e1ModeChoices() {
  static const QStringList m = {QStringLiteral("Local"), QStringLiteral("Local Link"), QStringLiteral("Network"),
                                QStringLiteral("Network Link")};
  return m;
}

QString e1ModeText(const QString& stored) {
  const QString v = stored.trimmed();
  if (isNone(v)) return QString();
  if (v == QLatin1String("3")) return QStringLiteral("Network Link");
  if (v == QLatin1String("2")) return QStringLiteral("Local Link");
  if (v == QLatin1String("1")) return QStringLiteral("Network");
  // Any other value that is not none, such as "0" or unknown text, shows as Local.
  return QStringLiteral("Local");
}

QString e1ModeCode(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return kF;
  if (t == QLatin1String("Network Link")) return QStringLiteral("3");
  if (t == QLatin1String("Local Link")) return QStringLiteral("2");
  if (t == QLatin1String("Network")) return QStringLiteral("1");
  // Any unlisted text, "Local" included, writes "0".
  return QStringLiteral("0");
}

E1MapTables readE1MapTables(const QString& path) {
  E1MapTables t;
  const QString ports = QStringLiteral("Port_Def");
  const int portMax = ReadCount(path, ports, QStringLiteral("Max"), kMaxPorts);
  t.portLabel = QStringList{QString()};
  for (int p = 1; p <= portMax; ++p) {
    const QString rec = ReadKey(path, ports, key3(p)).trimmed();
    const QString card = field(rec, 1), channel = field(rec, 2);
    QString label;
    // Only ports whose field 3 is "6" get a label, and card and channel must not be "F" and not
    // both be empty. Card "2" with channel "5" gives "2/5", and card "2" with an empty channel
    // gives "2/".
    if (card != kF && channel != kF && !(card.isEmpty() && channel.isEmpty()) &&
        GetField(rec, 3).trimmed() == QLatin1String("6"))
      label = card + u'/' + channel;
    // Every port gets an entry, so portLabel[p] is port p; only labelled ports are offered as
    // choices.
    t.portLabel << label;
    if (!label.isEmpty()) {
      t.choices << label;
      t.choiceKeys << key3(p);
    }
  }
  const int rows = ReadCount(path, kMap, QStringLiteral("Max"), kE1MapRows);
  for (int r = 1; r <= rows; ++r) {
    E1MapRow row;
    row.origin = r;
    row.cell[kMapRowNo] = QString::number(r);
    const QString rec = ReadKey(path, kMap, key2(r)).trimmed();
    for (int e = 0; e < 2; ++e) {
      const QString stored = field(rec, 1 + e);
      // A stored none leaves this end's key, shown text and cell empty.
      if (isNone(stored)) continue;
      row.key[e] = stored;
      // The key's leading number indexes portLabel; out-of-range numbers show blank.
      const int p = leadingNumber(stored);
      // A key naming no E1 port shows blank and is kept while the cell is left.
      row.shown[e] = p >= 1 && p < t.portLabel.size() ? t.portLabel[p] : QString();
      row.cell[kMapStart + e] = row.shown[e];
    }
    row.cell[kMapMode] = e1ModeText(field(rec, 3));
    t.rows << row;
  }
  // Taken at read time, before any save reorders the mapping rows, so remap can match the
  // references by origin.
  t.didRef = firstFields(path, QStringLiteral("DIDRedirect"), 3, kDidRows);
  t.numberRef = firstFields(path, QStringLiteral("E1Number"), 2, kE1NumberRows);
  return t;
}

QString e1PortKey(const QString& cell, const QString& heldKey, const QString& heldShown,
                  const QStringList& portLabel) {
  const QString text = cell.trimmed();
  // Requires a non-empty held key; an unchanged cell keeps its port even if its label is shared or
  // no longer an E1 label.
  if (!heldKey.isEmpty() && text == heldShown.trimmed()) return heldKey;
  if (text.isEmpty()) return kF;
  // When labels repeat, the lowest-numbered port wins.
  for (int p = 1; p < portLabel.size(); ++p)
    if (portLabel[p] == text) return key3(p);
  return kF;
}

void saveE1MapTables(const QString& path, const E1MapTables& tables) {
  struct Out {
    QString start, end, mode;
    int origin;
  };
  // Each entry keeps the keys that will be written and the row's origin, which remap needs.
  QList<Out> out;
  for (const E1MapRow& r : tables.rows)
    out << Out{e1PortKey(r.cell[kMapStart], r.key[0], r.shown[0], tables.portLabel),
               e1PortKey(r.cell[kMapEnd], r.key[1], r.shown[1], tables.portLabel), e1ModeCode(r.cell[kMapMode]),
               r.origin};
  // Start port, then end port, by row number; rows without a start last.
  auto rank = [](const QString& key) { return key == kF ? 1000000 : leadingNumber(key); };
  std::stable_sort(out.begin(), out.end(), [&](const Out& a, const Out& b) {
    const int sa = rank(a.start), sb = rank(b.start);
    if (sa != sb) return sa < sb;
    // Rows without a start compare equal, so they keep their grid order. For starts "003", "001"
    // and "F" the order is 001, 003, F.
    return sa != 1000000 && rank(a.end) < rank(b.end);
  });
  // Every row is written, including rows with no ports.
  WriteKey(path, kMap, QStringLiteral("Now"), QString::number(out.size()));
  for (int i = 1; i <= out.size(); ++i) {
    const Out& o = out[i - 1];
    WriteKey(path, kMap, key2(i), o.start + u'|' + o.end + u'|' + o.mode);
  }
  // References follow their row, compared in two digits ("1" and "01" are one row).
  auto remap = [&](const QString& section, const QStringList& held, bool twoDigits) {
    for (int d = 1; d < held.size(); ++d) {
      if (held[d].isEmpty()) continue;
      bool numeric = false;
      const int n = held[d].toInt(&numeric);
      // Numeric references are normalised to two digits so "1" matches "01"; other text is
      // compared as it stands.
      const QString loaded = numeric ? key2(n) : held[d];
      int j = 0;
      // j becomes the new 1-based position of the row whose origin the reference names.
      for (int i = 1; i <= out.size() && j == 0; ++i)
        if (key2(out[i - 1].origin) == loaded) j = i;
      if (j == 0) continue;  // names no row of the map: unchanged
      const QString key = twoDigits ? key2(d) : key3(d);
      const QString rec = ReadKey(path, section, key).trimmed();
      // An empty referring record is skipped, so no key is created.
      if (rec.isEmpty()) continue;
      // If the mapping row at position 5 moves to position 2, E1Number field 1 "05" becomes "02"
      // and DIDRedirect "5" becomes "2". A row without a start gives "F".
      const QString to = out[j - 1].start == kF ? kF : (twoDigits ? key2(j) : QString::number(j));
      const QString changed = SetField(rec, 1, to);
      // Only records whose field actually changes are rewritten.
      if (changed != rec) WriteKey(path, section, key, changed);
    }
  };
  remap(QStringLiteral("DIDRedirect"), tables.didRef, false);
  remap(QStringLiteral("E1Number"), tables.numberRef, true);
}

// Reads the file as it is now, so after a save it lists the sorted positions.
QStringList usableE1Rows(const QString& path) {
  QStringList out;
  const int rows = ReadCount(path, kMap, QStringLiteral("Max"), kE1MapRows);
  for (int r = 1; r <= rows; ++r) {
    const QString rec = ReadKey(path, kMap, key2(r)).trimmed();
    if (rec.isEmpty()) continue;
    const QString f1 = GetField(rec, 1).trimmed(), f2 = GetField(rec, 2).trimmed();
    // The start must be non-empty and not "F"; the end only has to differ from "F".
    if (!f1.isEmpty() && f1 != kF && f2 != kF) out << QString::number(r);
  }
  return out;
}

QString e1Cell(const QString& stored) {
  const QString v = stored.trimmed();
  // For example "07" becomes "7".
  return isNone(v) ? QString() : QString::number(leadingNumber(v));
}

QString e1NumberRecord(const QString& e1, const QString& numbering, const QString& digitCheck) {
  const QString e = e1.trimmed();
  // For example e1 "3", an empty numbering and check "12" give "03|F|12".
  return (e.isEmpty() ? kF : key2(leadingNumber(e))) + u'|' + orF(numbering) + u'|' + orF(digitCheck);
}

}  // namespace tables
