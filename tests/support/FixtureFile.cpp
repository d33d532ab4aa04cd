// Reading a configuration file whole, and the check that its references between tables hold.

#include "FullFixture.h"

#include "platform/CodePage.h"
#include "records/FieldRules.h"

#include <QFile>
#include <QSet>

#include <functional>

namespace fixture {
namespace {

// These build row keys of width 2 or 3 from a number, in the form each target section uses.
QString key2(int n) { return records::rowKey(n, 2); }
QString key3(int n) { return records::rowKey(n, 3); }

// The checks over one file's sections, looked up without regard to letter case as the
// program's reads do.
class Checker {
 public:
  explicit Checker(const Sections& sections) {
    // Section and key names are lower-cased once here. Every later lookup lower-cases its names
    // too, which makes all checks case-insensitive.
    for (auto s = sections.begin(); s != sections.end(); ++s)
      for (auto k = s->begin(); k != s->end(); ++k) data_[s.key().toLower()][k.key().toLower()] = k.value();
  }

  // The checks run in this fixed order and append to one list, which is empty when every reference
  // holds.
  QStringList run() {
    ports();
    numbers();
    groups();
    classes();
    routes();
    incoming();
    e1();
    accounts();
    system();
    keys();
    return problems_;
  }

 private:
  QMap<QString, QString> rows(const char* section) const {
    QMap<QString, QString> r;
    const QMap<QString, QString> all = data_.value(QString::fromLatin1(section).toLower());
    for (auto k = all.begin(); k != all.end(); ++k)
      if (!IsCountKey(k.key())) r[k.key()] = k.value();
    return r;
  }
  bool exists(const char* section, const QString& key) const {
    // A key whose value is empty counts as missing.
    return !data_.value(QString::fromLatin1(section).toLower()).value(key.toLower()).isEmpty();
  }
  // Fields are numbered from 1 over '|' and trimmed: field(r, 4) is the text after the third bar.
  // A field past the end is empty.
  static QString field(const QString& record, int n) { return record.section(QLatin1Char('|'), n - 1, n - 1).trimmed(); }
  // An empty field or "F" means "no reference", and is never checked.
  static bool none(const QString& v) { return v.isEmpty() || v == QLatin1String("F"); }

  // Records a problem unless `section` holds `target`.
  void need(const QString& where, const char* section, const QString& target) {
    if (!exists(section, target))
      problems_ << QStringLiteral("%1: %2 %3 is missing").arg(where, QString::fromLatin1(section), target);
  }
  void needRow(const QString& where, const char* section, const QString& value, int digits) {
    if (none(value)) return;
    // The exchange keeps its port profiles in fixed slots: a profile the file leaves unwritten
    // is there all the same, with the exchange's defaults.
    if (QLatin1String(section) == QLatin1String("PortConfig") && value.toInt() >= 1 &&
        value.toInt() <= data_.value(QStringLiteral("portconfig")).value(QStringLiteral("max")).toInt())
      return;
    // The value is turned into a number and rebuilt as a key, so "7" and "07" both look up the
    // same row.
    need(where, section, digits == 2 ? key2(value.toInt()) : key3(value.toInt()));
  }
  static QString at(const char* section, const QString& key, int n) {
    return QStringLiteral("%1 %2 field %3").arg(QString::fromLatin1(section), key).arg(n);
  }
  // Each record of `section`, with its key.
  void each(const char* section, const std::function<void(const QString&, const QString&)>& f) {
    const QMap<QString, QString> r = rows(section);
    for (auto k = r.begin(); k != r.end(); ++k) f(k.key(), k.value());
  }

  // For each port, the profile, the tenant (1 up to Tenan's Max), both incoming lists and the
  // bound number are checked. That number's Assign row must be of type 0 and name this port back.
  void ports() {
    const int tenants = data_.value(QStringLiteral("tenan")).value(QStringLiteral("max")).toInt();
    each("Port_Def", [&](const QString& key, const QString& r) {
      needRow(at("Port_Def", key, 4), "PortConfig", field(r, 4), 2);
      if (!none(field(r, 5)) && (field(r, 5).toInt() < 1 || field(r, 5).toInt() > tenants))
        problems_ << at("Port_Def", key, 5) + QStringLiteral(": tenant %1 is missing").arg(field(r, 5));
      needRow(at("Port_Def", key, 7), "Incoming_List", field(r, 7), 2);
      needRow(at("Port_Def", key, 8), "Incoming_List", field(r, 8), 2);
      const QString number = field(r, 16);
      if (none(number)) return;
      need(at("Port_Def", key, 16), "Assign", number);
      const QString assign = data_.value(QStringLiteral("assign")).value(number);
      if (!assign.isEmpty() && (field(assign, 2) != QLatin1String("0") || field(assign, 3) != key))
        problems_ << at("Port_Def", key, 16) + QStringLiteral(": Assign %1 is not bound to this port").arg(number);
    });
  }

  // A type-0 number and its port must name each other. The size check keeps a two-character type
  // such as "14" from matching as a substring of "1456".
  void numbers() {
    each("Assign", [&](const QString& key, const QString& r) {
      const QString type = field(r, 2), value = field(r, 3);
      if (type == QLatin1String("0")) {
        need(at("Assign", key, 3), "Port_Def", value);
        const QString port = data_.value(QStringLiteral("port_def")).value(value);
        if (!port.isEmpty() && field(port, 16) != key)
          problems_ << at("Assign", key, 3) + QStringLiteral(": Port_Def %1 does not name this number").arg(value);
      }
      else if (QStringLiteral("1456").contains(type) && type.size() == 1) needRow(at("Assign", key, 3), "HuntGroup", value, 2);
      else if (type == QLatin1String("7")) needRow(at("Assign", key, 3), "BOSS", value, 2);
      needRow(at("Assign", key, 5), "Name", field(r, 5), 3);
    });
  }

  // Each non-empty '|' item must be a key of the target section as written (trimmed, not rebuilt
  // into a row key).
  void members(const char* section, const char* target) {
    each(section, [&](const QString& key, const QString& r) {
      for (const QString& m : r.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        need(QStringLiteral("%1 %2").arg(QString::fromLatin1(section), key), target, m.trimmed());
    });
  }

  void groups() {
    members("HuntGroup", "Assign");
    members("Group_Out", "Port_Def");
  }

  void classes() {
    each("PortConfig", [&](const QString& key, const QString& r) {
      needRow(at("PortConfig", key, 1), "COR_Group", field(r, 1), 2);
      needRow(at("PortConfig", key, 2), "COR_Group", field(r, 2), 2);
    });
    each("COR_Group", [&](const QString& key, const QString& r) {
      for (const QString& m : r.split(QLatin1Char('|'), Qt::SkipEmptyParts)) needRow(QStringLiteral("COR_Group ") + key, "COR", m, 2);
    });
  }

  // Route_List values are running end rows. With 01=4 and 02=7, list 01 needs Route 001 to 003 and
  // list 02 needs 004 to 006. A list ending before the previous one is reported, and qMax keeps
  // the running start from moving back.
  void routes() {
    each("Route_Map_Digit", [&](const QString& key, const QString& r) {
      if (field(r, 3) != QLatin1String("101") && field(r, 3) != QLatin1String("0"))
        needRow(at("Route_Map_Digit", key, 3), "Route_List", field(r, 3), 2);
    });
    int before = 1;
    each("Route_List", [&](const QString& key, const QString& r) {
      const int end = r.toInt();
      if (end < before) problems_ << QStringLiteral("Route_List %1: ends before the list before it").arg(key);
      for (int row = before; row < end; ++row) need(QStringLiteral("Route_List ") + key, "Route", key3(row));
      before = qMax(before, end);
    });
    each("Route", [&](const QString& key, const QString& r) { needRow(at("Route", key, 1), "Group_Out", field(r, 1), 2); });
  }

  void incoming() {
    each("Incoming_List", [&](const QString& key, const QString& r) {
      for (int n = 2; n <= 4; ++n) {
        // Fields 2 to 4 must name a number row, except the four values listed here.
        const QString v = field(r, n);
        if (v != QLatin1String("1000") && v != QLatin1String("2000") && v != QLatin1String("3000") && v != QLatin1String("0"))
          needRow(at("Incoming_List", key, n), "Assign", v, 3);
      }
    });
    each("DIDRedirect", [&](const QString& key, const QString& r) {
      needRow(at("DIDRedirect", key, 1), "E1Map", field(r, 1), 2);
      // Field 4 decides whether field 5 is a number ("0") or a route list ("1").
      if (field(r, 4) == QLatin1String("0")) needRow(at("DIDRedirect", key, 5), "Assign", field(r, 5), 3);
      if (field(r, 4) == QLatin1String("1")) needRow(at("DIDRedirect", key, 5), "Route_List", field(r, 5), 2);
    });
  }

  void e1() {
    each("E1Map", [&](const QString& key, const QString& r) {
      QString cards[2];
      for (int n = 1; n <= 2; ++n) {
        // An unset port ends the check for that record, including the card comparison.
        if (none(field(r, n))) return;
        const QString port = data_.value(QStringLiteral("port_def")).value(field(r, n));
        // A port missing from Port_Def gives an empty field 3, so it is reported as no E1 port
        // too.
        if (field(port, 3) != QLatin1String("6"))
          problems_ << at("E1Map", key, n) + QStringLiteral(": port %1 is no E1 port").arg(field(r, n));
        cards[n - 1] = field(port, 1);
      }
      if (cards[0] != cards[1]) problems_ << QStringLiteral("E1Map %1: the span's ports are on two cards").arg(key);
    });
    each("E1Number", [&](const QString& key, const QString& r) { needRow(at("E1Number", key, 1), "E1Map", field(r, 1), 2); });
  }

  void accounts() {
    each("Account", [&](const QString& key, const QString& r) {
      needRow(at("Account", key, 3), "Port_Def", field(r, 3), 3);
      needRow(at("Account", key, 4), "PortConfig", field(r, 4), 2);
    });
    each("BOSS", [&](const QString& key, const QString& r) {
      needRow(at("BOSS", key, 1), "Port_Def", field(r, 1), 3);
      needRow(at("BOSS", key, 2), "Assign", field(r, 2), 3);
    });
  }

  // Digits of every number row, and the card/channel labels of the ports.
  QSet<QString> numberDigits() const {
    QSet<QString> d;
    // These are the number digits in field 1 of every Assign row.
    for (const QString& r : rows("Assign")) d << field(r, 1);
    return d;
  }

  void system() {
    const QMap<QString, QString> s = data_.value(QStringLiteral("systemconfig"));
    const QString pbx = s.value(QStringLiteral("pbx"));
    // The busy transfer target names the port of a number (the port key of a number row).
    const QString target = field(pbx, 17);
    // The busy-transfer target is checked only when field 14 is "1" and field 16 is "0". It must
    // be a port that some type-0 number is bound to.
    if (field(pbx, 14) == QLatin1String("1") && field(pbx, 16) == QLatin1String("0") && !none(target)) {
      const QString where = QStringLiteral("SystemConfig Pbx field 17");
      need(where, "Port_Def", target);
      bool numbered = false;
      for (const QString& r : rows("Assign")) numbered = numbered || (field(r, 2) == QLatin1String("0") && field(r, 3) == target);
      if (!numbered) problems_ << where + QStringLiteral(": no number is bound to port %1").arg(target);
    }
    const QSet<QString> digits = numberDigits();
    for (const char* k : {"vmnum", "recnum"}) {
      const QString v = s.value(QString::fromLatin1(k));
      if (!v.isEmpty() && !digits.contains(v)) problems_ << QStringLiteral("SystemConfig %1: no number %2").arg(QString::fromLatin1(k), v);
    }
    const QString card = s.value(QStringLiteral("card")), port = s.value(QStringLiteral("port"));
    // With no card set, the card/port pair is not checked.
    if (card.isEmpty()) return;
    bool found = false;
    for (const QString& r : rows("Port_Def")) found = found || (field(r, 1) == card && field(r, 2) == port);
    if (!found) problems_ << QStringLiteral("SystemConfig card/port: no port %1/%2").arg(card, port);
  }

  void keys() {
    const QSet<QString> digits = numberDigits();
    for (const char* section : {"Key", "DSS"}) {
      each(section, [&](const QString& key, const QString& r) {
        const QStringList values = r.split(QLatin1Char('|'));
        for (qsizetype k = 0; k < values.size(); ++k) {
          const QString v = values[k].trimmed();
          const QString where = at(section, key, static_cast<int>(k) + 1);
          // "GO" takes the group up to the first comma, so "GO3,1" needs Group_Out row 03. "EX"
          // must be followed by the digits of an existing number.
          if (v.startsWith(QLatin1String("GO"))) needRow(where, "Group_Out", v.mid(2).section(QLatin1Char(','), 0, 0), 2);
          if (v.startsWith(QLatin1String("EX")) && !digits.contains(v.mid(2)))
            problems_ << where + QStringLiteral(": no number %1").arg(v.mid(2));
        }
      });
    }
  }

  QMap<QString, QMap<QString, QString>> data_;
  QStringList problems_;
};

}  // namespace

bool IsCountKey(const QString& key) {
  return key.compare(QLatin1String("Max"), Qt::CaseInsensitive) == 0 ||
         key.compare(QLatin1String("Now"), Qt::CaseInsensitive) == 0 ||
         key.compare(QLatin1String("Max_Group_Out"), Qt::CaseInsensitive) == 0;
}

Sections ReadSections(const QString& path) {
  QFile f(path);
  // An unreadable file gives no sections, so BrokenReferences then reports nothing.
  if (!f.open(QIODevice::ReadOnly)) return {};
  Sections out;
  QString section;
  const QList<QByteArray> lines = f.readAll().split('\n');
  for (QByteArray line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    const QByteArray t = line.trimmed();
    if (t.startsWith('[') && t.endsWith(']')) {
      // A later header that differs only in case reuses the first spelling, so the two sections
      // merge. out[section] records a section even when it has no keys.
      section = platform::fromCp874(t.mid(1, t.size() - 2)).trimmed();
      for (auto s = out.begin(); s != out.end(); ++s)
        if (s.key().compare(section, Qt::CaseInsensitive) == 0) section = s.key();
      out[section];
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    // Lines before the first header or without '=' are ignored. The key is what precedes the first
    // '='.
    if (eq < 0 || section.isEmpty()) continue;
    const QString key = platform::fromCp874(line.left(eq)).trimmed();
    // For a duplicate key the first value wins.
    if (!out[section].contains(key)) out[section][key] = platform::fromCp874(line.mid(eq + 1)).trimmed();
  }
  return out;
}

QStringList RowKeys(const QString& path, const QString& section) {
  const Sections all = ReadSections(path);
  QStringList keys;
  // The section is matched without regard to case; count keys are left out.
  for (auto s = all.begin(); s != all.end(); ++s)
    if (s.key().compare(section, Qt::CaseInsensitive) == 0)
      for (const QString& k : s->keys())
        if (!IsCountKey(k)) keys << k;
  return keys;
}

QStringList BrokenReferences(const QString& path) { return Checker(ReadSections(path)).run(); }

}  // namespace fixture
