/*
 * Reads the country table of a system file and converts the Billing record between its stored text
 * and the window's box values. CountryTable::load keeps the file path; localCodes and unit read
 * further sections through that path, so they depend on load having run. BillingRecord splits a
 * record into fields 1..25 and rebuilds it with '|' between fields, clamping boxes and normalising
 * switches. The free functions encode field 1 and filter the keys typed into billing boxes.
 */
#include "tables/system/BillingModeData.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"
#include "tables/system/BoxKeys.h"

namespace tables {
namespace {

// Example: 7 becomes "007".
QString threeDigits(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// Clamps a count to 0..most and drops any fraction. Examples with most 999: "12" gives 12, "3.7"
// gives 3, "5000" gives 999, "-4" gives 0.
int boundedCount(const QString& text, int most) {
  const double n = records::numValue(text);
  return n <= 0 ? 0 : static_cast<int>(std::min<double>(n, most));
}

}  // namespace

bool CountryTable::load(const QString& systemPath) {
  path_ = systemPath;
  countries_.clear();
  count_ = 0;
  error_.clear();
  const QFileInfo info(systemPath);
  // On failure path_ is still kept and the list stays empty.
  if (!info.isFile() || !info.isReadable()) {
    error_ = QStringLiteral("Cannot read system file ") + systemPath;
    return false;
  }
  const QString section = QStringLiteral("Country");
  count_ = boundedCount(ReadKey(systemPath, section, QStringLiteral("Cnt")).trimmed(), kMaxCountries);
  for (int i = 1; i <= count_; ++i) {
    const QString name = ReadKey(systemPath, section, threeDigits(i)).trimmed();
    // Countries with an empty name are skipped, so a country's position can differ from its
    // number; positionOf maps one to the other.
    if (!name.isEmpty()) countries_.append({i, name});
  }
  return true;
}

int CountryTable::positionOf(int number) const {
  for (int i = 0; i < countries_.size(); ++i)
    if (countries_[i].number == number) return i;
  return -1;
}

bool CountryTable::localCodes(const QString& section, QStringList& codes) const {
  const QString m = ReadKey(path_, section, QStringLiteral("Cnt")).trimmed();
  // Without a "Cnt" the caller's list is left untouched.
  if (m.isEmpty()) return false;
  codes.clear();
  const int count = boundedCount(m, kMaxLocalCodes);
  // Local codes are keyed from "000", unlike the countries, which start at "001".
  for (int i = 0; i < count; ++i) codes << ReadKey(path_, section, threeDigits(i)).trimmed();
  return true;
}

QString CountryTable::unit(const QString& section) const {
  return ReadKey(path_, section, QStringLiteral("UNIT")).trimmed();
}

// ---------------------------------------------------------------------------------------------

bool BillingRecord::isSwitch(int n) { return (n >= 2 && n <= 5) || n == 23 || n == 25; }

int BillingRecord::limit(int n) {
  // Field 1 and the switches have no numeric limit.
  if (n == 1 || isSwitch(n)) return 0;
  return (n == 12 || n == 13 || n == 15 || n == 24) ? 655 : 254;
}

void BillingRecord::parse(const QString& record) {
  // An empty record leaves every field empty.
  for (int n = 1; n <= kFields; ++n) field[n] = record.isEmpty() ? QString() : GetField(record, n);
}

QString BillingRecord::boxValue(const QString& text, int limit) {
  double v = records::numValue(text);
  // Only the upper bound is applied; a negative value passes through here and is reported by
  // unsendableField. Example: "300" with limit 254 gives "254", and "12.50" gives "12.5".
  if (v > limit) v = limit;
  if (v == 0) return QStringLiteral("0");
  return QString::number(v, 'g', 15);
}

QString BillingRecord::text() const {
  QString out;
  for (int n = 1; n <= kFields; ++n) {
    // A switch is stored as "1" only when its value is exactly 1; any other value gives "0".
    if (n == 1) out += field[1];
    else if (isSwitch(n)) out += records::numValue(field[n]) == 1 ? QStringLiteral("1") : QStringLiteral("0");
    else out += boxValue(field[n], limit(n));
    if (n < kFields) out += QLatin1Char('|');
  }
  return out;
}

int BillingRecord::unsendableField() const {
  // Starts at field 2 because field 1 is checked by LocalCodeFieldFits.
  for (int n = 2; n <= kFields; ++n)
    if (!isSwitch(n) && records::numValue(field[n]) < 0) return n;
  return 0;
}

QString LocalCodeField(const QString& shown, const QStringList& codes) {
  if (shown == QLatin1String("No data")) return QStringLiteral("F");
  const qsizetype at = codes.indexOf(shown);
  // Example: with codes {"02","053"}, "053" gives "01" and an unknown code gives "0". An index of
  // 100 or more gives three digits.
  return at < 0 ? QStringLiteral("0") : QStringLiteral("%1").arg(at, 2, 10, QLatin1Char('0'));
}

bool LocalCodeFieldFits(const QString& field) {
  return field == QLatin1String("F") || records::fitsWord16(records::numValue(field));
}

int BillingBoxKey(QString& text, bool selected, int key, bool money, bool& marks) {
  marks = false;  // the box's own change marks the window, not the key
  // Letters and other keys are dropped.
  if (!isDigitBoxKey(key) && key != '.') return 0;
  if (money) {
    if (key == '.') {
      // A second "." is dropped.
      if (text.contains(QLatin1Char('.'))) return 0;
      return key;
    }
    // At six characters with no selection, the text is cut to six and every key but Backspace is
    // dropped, Enter and Esc included.
    if (text.size() >= 6 && !selected) {
      text.truncate(6);
      if (key != kKeyBack) return 0;
    }
    return key;
  }
  if (key == '.') return 0;
  // Limits whole-number boxes to 254 by the text before the key: "26" drops any key but Backspace,
  // "25" drops 5 to 9, and "25" then "4" passes.
  if (text.size() == 2 && !selected) {
    const double v = records::numValue(text);
    if (v > 25 && key != kKeyBack) return 0;
    if (v == 25 && key >= '5' && key <= '9') return 0;
  }
  if (text.size() >= 3 && !selected) {
    text.truncate(3);
    if (key != kKeyBack) return 0;
  }
  return key;
}

}  // namespace tables
