/*
 * Loads and saves the "SystemConfig" keys of the system configuration window, and keeps its
 * holiday list in the order a sorted list box would. load reads "Mon".."Sun" as "day|night" times
 * and inserts the non-empty holidays from W01..W50 in sorted order. save writes holidays by list
 * position and empties the rest, so a holiday's key can change between loads. add, apply and
 * remove change the list in memory only, and the free functions serve the window's boxes.
 */
#include "tables/system/SystemConfigData.h"

#include <algorithm>

#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"
#include "tables/system/BoxKeys.h"

namespace tables {
namespace {

const QString kSection = QStringLiteral("SystemConfig");

// holidayKey(5) gives "W05" and holidayKey(50) gives "W50".
QString holidayKey(int n) { return QStringLiteral("W%1").arg(n, 2, 10, QLatin1Char('0')); }

QString orZeros(const QString& time) { return time.isEmpty() ? QStringLiteral("0000") : time; }

}  // namespace

const std::array<const char*, SystemConfigData::kWeekdays> SystemConfigData::kDayKeys = {
    "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

void SystemConfigData::load(const QString& path) {
  auto read = [&](const QString& key) { return ReadKey(path, kSection, key).trimmed(); };
  for (int d = 0; d < kWeekdays; ++d) {
    const QString value = read(QString::fromLatin1(kDayKeys[d]));
    // A missing weekday key shows both times as "0000".
    if (value.isEmpty()) times[d] = {QStringLiteral("0000"), QStringLiteral("0000")};
    else times[d] = {GetField(value, 1), GetField(value, 2)};
  }
  vmNum = read(QStringLiteral("VMNum"));
  recNum = read(QStringLiteral("RecNum"));
  holidays.clear();
  for (int n = 1; n <= kMaxHolidays; ++n) {
    const QString value = read(holidayKey(n));
    // Empty keys are skipped, so gaps between W01 and W50 close up when the list is saved again.
    if (!value.isEmpty()) insertSorted(value);
  }
  port = read(QStringLiteral("port"));
  card = read(QStringLiteral("card"));
}

void SystemConfigData::save(const QString& path) const {
  auto write = [&](const QString& key, const QString& value) { WriteKey(path, kSection, key, value); };
  write(QStringLiteral("port"), port);
  write(QStringLiteral("card"), card);
  write(QStringLiteral("VMNum"), vmNum);
  write(QStringLiteral("RecNum"), recNum);
  for (int d = 0; d < kWeekdays; ++d)
    write(QString::fromLatin1(kDayKeys[d]), orZeros(times[d].day) + QLatin1Char('|') + orZeros(times[d].night));
  for (int n = 1; n <= kMaxHolidays; ++n)
    write(holidayKey(n), n <= holidays.size() ? holidays[n - 1] : QString());
}

QString SystemConfigData::holidayText(const QString& month, const QString& day) {
  return month + QLatin1Char('|') + day;
}

// The hidden list keeps its entries sorted as a sorted list box does: by text, letter case
// aside; an entry goes after those equal to it.
void SystemConfigData::insertSorted(const QString& text) {
  // upper_bound places the new text after any entries equal to it, ignoring letter case.
  const auto at = std::upper_bound(holidays.begin(), holidays.end(), text, [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  holidays.insert(at, text);
}

SystemConfigData::Holiday SystemConfigData::add(const QString& month, const QString& day) {
  // The full check comes first, so a list of 50 reports Full even for a date it already holds.
  if (holidays.size() >= kMaxHolidays) return Holiday::Full;
  const QString text = holidayText(month, day);
  // The duplicate test is exact and case-sensitive, unlike the sort order.
  if (holidays.contains(text)) return Holiday::Listed;
  insertSorted(text);
  return Holiday::Done;
}

SystemConfigData::Holiday SystemConfigData::apply(const QString& oldText, const QString& month, const QString& day) {
  const QString text = holidayText(month, day);
  // Leaving the text as it was returns Unchanged before the duplicate test, which would otherwise
  // find the entry itself and report Listed.
  if (text == oldText) return Holiday::Unchanged;
  if (holidays.contains(text)) return Holiday::Listed;
  const qsizetype at = holidays.indexOf(oldText);
  if (at < 0) return Holiday::Missing;
  // The entry is replaced at its place and not re-sorted, so after Apply the list may be out of
  // text order until it is reloaded.
  holidays[at] = text;
  return Holiday::Done;
}

bool SystemConfigData::remove(const QString& text) {
  const qsizetype at = holidays.indexOf(text);
  if (at < 0) return false;
  holidays.removeAt(at);
  return true;
}

QString StoredTime(const QString& boxText) {
  // "0930" is kept, while "930" and "" both become "0000".
  return boxText.size() == 4 ? boxText : QStringLiteral("0000");
}

// Filters HHMM digits. The first digit is 0..2, and after a first digit of 2 the second is 0..4.
// The third digit, the tens of minutes, is 0..5. These checks apply even when the text is
// selected. With four characters and no selection the text is cut to four and only Backspace
// passes.
int TimeKey(QString& text, bool selected, int key, bool& marks) {
  marks = false;
  if (!isDigitBoxKey(key)) return 0;
  marks = true;
  const auto length = text.size();
  auto digitIn = [key](char from, char to) { return key >= from && key <= to; };
  if (length == 0 && digitIn('3', '9')) return 0;
  if (length == 1 && records::numValue(text.left(1)) >= 2 && digitIn('5', '9')) return 0;
  if (length == 2 && digitIn('6', '9')) return 0;
  if (length >= 4 && !selected) {
    text.truncate(4);
    if (key != kKeyBack) return 0;
  }
  return key;
}

// "01" gives 1. "0", "-3", "2.5" and any value above last, such as "17" with last 16, give 0.
int StoredChoice(const QString& value, int last) {
  if (value.isEmpty()) return 0;
  const double n = records::numValue(value);
  if (n <= 0 || n > last || n != static_cast<int>(n)) return 0;
  return static_cast<int>(n);
}

}  // namespace tables
