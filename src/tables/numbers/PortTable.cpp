/*
 * Converts the port table (section Port_Def) between the stored pipe-separated records and the
 * grid rows the Port Define window edits, and keeps card insertion and the card/channel order in
 * step with that grid. readPortTable fills the rows plus a PortSnapshot of the incoming list
 * names, the Assign numbers and what each Assign row is bound to, and the Group_Out, E1Map,
 * Account and BOSS records that may name a port. portRecord turns a row back into a record using
 * that same snapshot, so the snapshot taken at read time must be kept with the rows until the
 * save. sortPortRows and insertCard both end with the Row No column renumbered from 1.
 */
#include "tables/numbers/PortTable.h"

#include "grid/GridSorter.h"
#include "shell/ConfigFile.h"
#include "tables/incoming/IncomingListFile.h"
#include "tables/numbers/TableRows.h"

#include <algorithm>

namespace tables {
namespace {

const QString kPorts = QStringLiteral("Port_Def");
const QString kF = QStringLiteral("F");

// Type texts by code 1..14 (code 4 is shown by its channel).
const QStringList& typeTexts() {
  // Indexed by the stored type code, so element 0 is a placeholder and a code's text is
  // typeTexts()[code]; portTypeCode relies on indexOf returning this same position.
  static const QStringList t = {
      QString(), QStringLiteral("SLIC 16"), QStringLiteral("TRUNK 16"), QStringLiteral("8 DIGITAL"),
      QStringLiteral("4 DIGITAL"), QStringLiteral("E & M"), QStringLiteral("E1"), QStringLiteral("SLIC 24"),
      QStringLiteral("DISA / VM"), QStringLiteral("TRUNK 08"), QStringLiteral("TRUNK 12"),
      QStringLiteral("TRUNK 16(L)"), QStringLiteral("SLIC 08"), QStringLiteral("SLIC 16(L)"),
      QStringLiteral("12 DIGITAL")};
  return t;
}

const QString kSlic8of4 = QStringLiteral("SLIC 8 (4)");
const QString kDigital4 = QStringLiteral("4 DIGITAL");
const QString kFourDigital8Ext = QStringLiteral("4 DIGITAL 8 Ext");

struct CardType {
  const char* name;
  int ports;
  const char* portType;
};
// Each card the insert dialog offers, with how many port rows it fills and the type text those
// rows get; only "4 DIGITAL 8 Ext" is split further by insertCard.
const CardType kCardTypes[] = {
    {"4 DIGITAL 8 Ext", 12, "4 DIGITAL"}, {"8 DIGITAL", 8, "8 DIGITAL"},
    {"12 DIGITAL", 12, "12 DIGITAL"},      {"DISA / VM", 8, "DISA / VM"},
    {"E & M", 4, "E & M"},                 {"E1 (1) 30", 30, "E1"},
    {"E1 (2) 60", 60, "E1"},               {"SLIC 08", 8, "SLIC 08"},
    {"SLIC 16", 16, "SLIC 16"},            {"SLIC 16 Long Loop", 16, "SLIC 16(L)"},
    {"SLIC 24", 24, "SLIC 24"},            {"TRUNK 08", 8, "TRUNK 08"},
    {"TRUNK 12", 12, "TRUNK 12"},          {"TRUNK 16", 16, "TRUNK 16"},
    {"TRUNK 16 Long Loop", 16, "TRUNK 16(L)"},
};

// Maps the stored "F" for an empty field to "" for display.
QString none(const QString& trimmed) { return trimmed == kF ? QString() : trimmed; }

// A count or limit field: "F" when empty, the limit when its value is above it.
QString capped(const QString& text, int limit) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return kF;
  // The text is kept as typed unless its leading number exceeds the limit, e.g. "25" with limit 20
  // is stored as "20".
  return leadingNumber(t) > limit ? QString::number(limit) : t;
}

QString orF(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() ? kF : t;
}

// The name a stored list reference shows; "" when it leads nowhere.
QString listName(const QStringList& names, const QString& ref) {
  if (isNone(ref)) return {};
  // A reference such as "003" selects names[3]; an index outside the list gives "" rather than
  // failing.
  const int k = leadingNumber(ref);
  return k >= 1 && k < names.size() ? names[k] : QString();
}

QStringList readRecords(const QString& path, const QString& section, int rows, int digits) {
  // Element 0 is an empty placeholder so that record i sits at index i, matching the 1-based keys.
  QStringList out{QString()};
  for (int i = 1; i <= rows; ++i)
    out << ReadKey(path, section, digits == 2 ? key2(i) : key3(i)).trimmed();
  return out;
}

// Rows of a referring table: the stored "Max", but never fewer than the table's capacity, so a
// file without the count still has its references repaired.
int referRows(const QString& path, const QString& section, int capacity) {
  // The Max that is read is raised to the capacity and capped at 1000, e.g. a stored Max of 5 for
  // Group_Out still reads 32 rows.
  return std::clamp(ReadCount(path, section, QStringLiteral("Max"), 1000), capacity, 1000);
}

// Gives a row a new card, channel and type and clears every other column, held field and incoming
// key, so nothing from the row's previous port carries over.
void fillPort(PortRow& row, int n, const QString& card, const QString& type) {
  row.cell[kPortCard] = card;
  row.cell[kPortChannel] = QString::number(n);
  row.cell[kPortType] = type;
  for (int c = kPortConfig; c < kPortColumns; ++c) row.cell[c].clear();
  for (QString& h : row.held) h.clear();
  row.incomingKey = {};
  row.incomingShown = {};
}

// Clears the card and every column after it; origin and Row No are left as they were.
void emptyRow(PortRow& row) {
  for (int c = kPortCard; c < kPortColumns; ++c) row.cell[c].clear();
  for (QString& h : row.held) h.clear();
  row.incomingKey = {};
  row.incomingShown = {};
}

void renumber(QList<PortRow>& rows) {
  for (qsizetype i = 0; i < rows.size(); ++i) rows[i].cell[kPortRowNo] = QString::number(i + 1);
}

}  // namespace

QString portTypeText(const QString& code, const QString& channel) {
  const QString c = code.trimmed();
  for (int i = 1; i < typeTexts().size(); ++i) {
    if (c != QString::number(i)) continue;
    // Code 4 covers two shown types: the channels above 4 show "SLIC 8 (4)", e.g. code 4 on
    // channel 9 reads back as "SLIC 8 (4)" and on channel 2 as "4 DIGITAL".
    if (i == 4) return leadingNumber(channel) > 4 ? kSlic8of4 : kDigital4;
    return typeTexts()[i];
  }
  return {};
}

QString portTypeCode(const QString& text) {
  const QString t = text.trimmed();
  // "SLIC 8 (4)" is missing from typeTexts(), so it is mapped to code 4 here; "4 DIGITAL" finds
  // code 4 through the index lookup.
  if (t == kSlic8of4) return QStringLiteral("4");
  const qsizetype i = t.isEmpty() ? -1 : typeTexts().indexOf(t);
  return i > 0 ? QString::number(i) : kF;
}

const QStringList& portTypeChoices() {
  static const QStringList t = {
      QStringLiteral("DISA / VM"), kDigital4, kSlic8of4, QStringLiteral("8 DIGITAL"),
      QStringLiteral("12 DIGITAL"), QStringLiteral("E & M"), QStringLiteral("E1"), QStringLiteral("SLIC 08"),
      QStringLiteral("SLIC 16"), QStringLiteral("SLIC 16(L)"), QStringLiteral("SLIC 24"),
      QStringLiteral("TRUNK 08"), QStringLiteral("TRUNK 12"), QStringLiteral("TRUNK 16"),
      QStringLiteral("TRUNK 16(L)")};
  return t;
}

const QStringList& cardTypeChoices() {
  static const QStringList t = [] {
    QStringList l;
    for (const CardType& c : kCardTypes) l << QString::fromLatin1(c.name);
    return l;
  }();
  return t;
}

bool isTrunkTypeText(const QString& text) {
  static const QStringList trunks = {QStringLiteral("TRUNK 16(L)"), QStringLiteral("TRUNK 16"),
                                     QStringLiteral("E & M"), QStringLiteral("E1"),
                                     QStringLiteral("TRUNK 08"), QStringLiteral("TRUNK 12")};
  return trunks.contains(text);
}

PortTable readPortTable(const QString& path) {
  PortTable t;
  PortSnapshot& h = t.held;

  const int lists = ReadCount(path, QStringLiteral("Incoming_List"), QStringLiteral("Max"), kIncomingLists);
  h.incomingName = QStringList{QString()};
  for (int k = 1; k <= lists; ++k) {
    const QString rec = ReadKey(path, QStringLiteral("Incoming_List"), key2(k)).trimmed();
    h.incomingName << (rec.isEmpty() ? QString() : none(field(rec, 1)));
  }

  const QString assign = QStringLiteral("Assign");
  // assignNumber and assignBound are indexed by Assign row so that field 16 of a port (an Assign
  // key) can be turned back into the number it shows.
  const int numbers = rowsInUse(path, assign, kPortCapacity);
  h.assignNumber = QStringList{QString()};
  h.assignBound = QStringList{QString()};
  for (int j = 1; j <= numbers; ++j) {
    const QString rec = ReadKey(path, assign, key3(j)).trimmed();
    if (rec.isEmpty()) {
      h.assignNumber << QString();
      h.assignBound << QString();
      continue;
    }
    h.assignNumber << none(field(rec, 1));
    const QString type = field(rec, 2);
    // Type 0 binds the number to a port, so the port key in field 3 is kept; types 1 to 6 are
    // marked "hunt" and type 7 "boss", which the save uses to decide whether a port may take or
    // name the number.
    if (type == QLatin1String("0")) h.assignBound << field(rec, 3);
    else if (type.size() == 1 && type[0] >= QLatin1Char('1') && type[0] <= QLatin1Char('6')) h.assignBound << QStringLiteral("hunt");
    else if (type == QLatin1String("7")) h.assignBound << QStringLiteral("boss");
    else h.assignBound << QString();
  }

  const int ports = ReadCount(path, kPorts, QStringLiteral("Now"), kPortCapacity);
  for (int i = 1; i <= ports; ++i) {
    PortRow row;
    row.origin = i;
    row.cell[kPortRowNo] = QString::number(i);
    const QString rec = ReadKey(path, kPorts, key3(i)).trimmed();
    if (!rec.isEmpty()) {
      row.cell[kPortCard] = none(field(rec, 1));
      // The channel is kept untrimmed unless it is "F", and the type text is derived from it
      // because code 4 depends on the channel.
      const QString channel = GetField(rec, 2);
      row.cell[kPortChannel] = channel.trimmed() == kF ? QString() : channel;
      row.cell[kPortType] = portTypeText(field(rec, 3), row.cell[kPortChannel]);
      row.cell[kPortConfig] = none(field(rec, 4));
      row.cell[kPortTenant] = none(field(rec, 5));
      row.cell[kPortPickup] = none(field(rec, 6));
      for (int d = 0; d < 2; ++d) {
        row.incomingKey[d] = field(rec, 7 + d);
        row.incomingShown[d] = listName(h.incomingName, row.incomingKey[d]);
        row.cell[kPortIncomingDay + d] = row.incomingShown[d];
      }
      // The stored Assign key is shown as that row's number; a key past the rows in use, or one
      // whose row has no number, shows an empty Number cell.
      const QString number = field(rec, 16);
      if (!isNone(number)) {
        const int j = leadingNumber(number);
        if (j >= 1 && j < h.assignNumber.size()) row.cell[kPortNumber] = h.assignNumber[j];
      }
      row.cell[kPortPassword] = none(field(rec, 17));
      row.cell[kPortExpand] = field(rec, 23) == QLatin1String("1") ? QStringLiteral("USE") : QString();
      // Fields 9 to 15 and 18 to 22 are not shown in the grid; they are held per row so portRecord
      // can write them back in the same positions.
      for (int f = 1; f <= 7; ++f) row.held[f] = none(field(rec, 8 + f));
      for (int f = 8; f <= 12; ++f) row.held[f] = none(field(rec, 10 + f));
    }
    t.rows << row;
  }

  // These references are kept as read so the save can move each one that names a port to the
  // port's new key.
  h.groupOut = readRecords(path, QStringLiteral("Group_Out"), referRows(path, QStringLiteral("Group_Out"), 32), 2);
  h.e1Map = readRecords(path, QStringLiteral("E1Map"), referRows(path, QStringLiteral("E1Map"), 10), 2);
  h.account = readRecords(path, QStringLiteral("Account"), 200, 3);
  h.boss = QStringList{QString()};
  for (int b = 1; b <= 20; ++b) {
    const QString rec = ReadKey(path, QStringLiteral("BOSS"), key2(b)).trimmed();
    h.boss << (rec.isEmpty() ? QString() : none(field(rec, 1)));
  }
  return t;
}

QStringList incomingChoices(const PortSnapshot& held) {
  QStringList out;
  for (int k = 1; k < held.incomingName.size(); ++k)
    if (!held.incomingName[k].isEmpty()) out << held.incomingName[k];
  return out;
}

void sortPortRows(QList<PortRow>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const PortRow& a, const PortRow& b) {
    const bool ea = a.cell[kPortCard].trimmed().isEmpty(), eb = b.cell[kPortCard].trimmed().isEmpty();
    // A row without a card sorts after every row with one, and two rows without a card keep their
    // order because the sort is stable.
    if (ea || eb) return !ea && eb;
    if (const int c = grid::compareGeneric(a.cell[kPortCard], b.cell[kPortCard])) return c < 0;
    return grid::compareGeneric(a.cell[kPortChannel], b.cell[kPortChannel]) < 0;
  });
  renumber(rows);
}

CardInsert insertCard(QList<PortRow>& rows, const QString& card, const QString& cardType,
                      const std::function<bool()>& replace) {
  CardInsert out;
  const CardType* type = nullptr;
  for (const CardType& c : kCardTypes)
    if (cardType == QLatin1String(c.name)) type = &c;
  if (!type) return out;
  // "4 DIGITAL 8 Ext" fills 12 rows: n = 1..4 are channels 1..4 of type "4 DIGITAL", and n = 5..12
  // become channels 9..16 of type "SLIC 8 (4)".
  const bool mixed = cardType == kFourDigital8Ext;
  const int ports = type->ports;
  auto channelOf = [&](int n) { return mixed && n > 4 ? n + 4 : n; };  // n from 1
  auto typeOf = [&](int n) { return mixed && n > 4 ? kSlic8of4 : QString::fromLatin1(type->portType); };

  // The changes are made on a sorted copy and copied back only on success, so a failed insert
  // leaves the caller's rows untouched.
  QList<PortRow> work = rows;
  sortPortRows(work);
  qsizetype first = 0;  // first row without a card
  while (first < work.size() && !work[first].cell[kPortCard].trimmed().isEmpty()) ++first;
  const qsizetype emptyRows = work.size() - first;
  qsizetype at = -1;
  for (qsizetype i = 0; i < work.size() && at < 0; ++i)
    if (work[i].cell[kPortCard] == card) at = i;

  if (at < 0) {
    // A new card needs as many free rows as it has ports, e.g. a "SLIC 24" needs 24 rows without a
    // card; with fewer, nothing changes.
    if (emptyRows < ports) return out;
    for (int n = 1; n <= ports; ++n) fillPort(work[first + n - 1], channelOf(n), card, typeOf(n));
    renumber(work);
    rows = work;
    out.result = CardInsert::Inserted;
    out.currentRow = static_cast<int>(first + ports - 1);
    return out;
  }

  if (!replace()) {
    out.result = CardInsert::Declined;
    return out;
  }
  // After the sort, the card's rows are contiguous starting at at, so counting forward gives how
  // many rows the card has now.
  qsizetype held = 0;  // rows the card has now (they stand together after the sort)
  while (at + held < work.size() && work[at + held].cell[kPortCard] == card) ++held;
  const int rewritten = static_cast<int>(std::min<qsizetype>(held, ports));
  // Example: a card on 8 rows replaced by a 16-port type keeps its 8 rows and needs 8 free rows
  // for the rest; replaced by an 8-port type from 16 rows, it needs none, and its last 8 rows are
  // emptied below.
  if (emptyRows < ports - rewritten) return out;
  for (int n = 1; n <= rewritten; ++n) fillPort(work[at + n - 1], channelOf(n), card, typeOf(n));
  for (qsizetype i = at + rewritten; i < at + held; ++i) emptyRow(work[i]);
  // The extra ports take the free rows in order, starting at first; the sort that follows puts
  // them next to the card's other rows.
  for (int n = rewritten + 1; n <= ports; ++n) fillPort(work[first + n - rewritten - 1], channelOf(n), card, typeOf(n));
  sortPortRows(work);
  rows = work;
  out.result = CardInsert::Inserted;
  qsizetype last = at;
  while (last + 1 < rows.size() && rows[last + 1].cell[kPortCard] == card) ++last;
  out.currentRow = static_cast<int>(last);
  return out;
}

QString portRecord(const PortRow& row, const PortSnapshot& held, const QString& number) {
  QStringList f;
  // Field order matches readPortTable: card, channel, type code, then config, tenant and pickup,
  // each limited to 20, 32 and 99.
  f << orF(row.cell[kPortCard]) << orF(row.cell[kPortChannel]) << portTypeCode(row.cell[kPortType])
    << capped(row.cell[kPortConfig], 20) << capped(row.cell[kPortTenant], 32) << capped(row.cell[kPortPickup], 99);
  for (int d = 0; d < 2; ++d) {
    const QString text = row.cell[kPortIncomingDay + d].trimmed();
    // An incoming cell that still shows what was read writes back its original key; only an edited
    // cell is looked up by name, and the first list with that name wins.
    if (text == row.incomingShown[d].trimmed() && !row.incomingKey[d].isEmpty()) {
      f << row.incomingKey[d];  // left as read: keeps its list even when names repeat or are empty
      continue;
    }
    QString key = kF;
    if (!text.isEmpty())
      for (int k = 1; k < held.incomingName.size(); ++k)
        if (held.incomingName[k] == text) {
          key = key3(k);
          break;
        }
    f << key;
  }
  for (int h = 1; h <= 7; ++h) f << orF(row.held[h]);
  f << orF(number) << orF(row.cell[kPortPassword]);
  for (int h = 8; h <= 12; ++h) f << orF(row.held[h]);
  // The Expand column is stored as "1" for any non-empty text, matching the read, where only "1"
  // shows as "USE".
  f << (row.cell[kPortExpand].trimmed().isEmpty() ? kF : QStringLiteral("1"));
  return f.join(QLatin1Char('|'));
}

}  // namespace tables
