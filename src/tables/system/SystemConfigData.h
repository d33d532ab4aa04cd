#pragma once
// The system keys of section "SystemConfig" that the system configuration window edits: the
// music card and port, the voice-mail and record numbers, the day and night times of each
// weekday and the holidays W01 .. W50; with the holiday list's rules and the time box filter.

#include <QString>
#include <QStringList>
#include <array>

namespace tables {

struct DayNightTimes {
  QString day;
  QString night;
};

class SystemConfigData {
 public:
  static constexpr int kWeekdays = 7;
  static constexpr int kMaxHolidays = 50;
  static const std::array<const char*, kWeekdays> kDayKeys;  // "Mon" .. "Sun"

  QString port;    // "1" .. "8" or ""
  QString card;    // "1" .. "16" or ""
  QString vmNum;
  QString recNum;
  std::array<DayNightTimes, kWeekdays> times;  // Monday first
  QStringList holidays;  // "MM|DD" each, in list order

  void load(const QString& path);
  // Writes every key (the caller holds the profile batch).
  void save(const QString& path) const;

  // The holiday list: Add keeps it in text order, Apply replaces in place.
  enum class Holiday { Done, Full, Listed, Unchanged, Missing };
  static QString holidayText(const QString& month, const QString& day);
  Holiday add(const QString& month, const QString& day);
  Holiday apply(const QString& oldText, const QString& month, const QString& day);
  bool remove(const QString& text);

 private:
  void insertSorted(const QString& text);
};

// A time as it is kept from its box: the text when it is exactly 4 characters long, else
// "0000".
QString StoredTime(const QString& boxText);

// The key filter of the day and night time boxes (hours then minutes, up to 24 hours).
int TimeKey(QString& text, bool selected, int key, bool& marks);

// The item of a list of numbers 1 .. `last` that a stored value selects: its number when it
// lies in range (so "01" selects "1"), else 0 (no selection).
int StoredChoice(const QString& value, int last);

}  // namespace tables
