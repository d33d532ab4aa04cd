#pragma once
// Keys "Billing" and "CCode" of section "SystemConfig" as the billing mode window edits them,
// and the country table of the system file it offers: the countries, each country's local
// codes and its currency label.

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace tables {

struct Country {
  int number = 0;  // its key in section "Country" and the name of its own section ("001" ..)
  QString name;
};

// The country table of the system file.
class CountryTable {
 public:
  // Country numbers and local-code indexes have three digits.
  static constexpr int kMaxCountries = 999;
  static constexpr int kMaxLocalCodes = 1000;

  // Reads section "Country"; false (with the reason in error()) when the file cannot be read.
  bool load(const QString& systemPath);
  const QString& error() const { return error_; }

  int count() const { return count_; }                        // key "Cnt"
  const QVector<Country>& countries() const { return countries_; }  // the listed ones (a name)
  // Position in countries() of the country with that number, or -1.
  int positionOf(int number) const;

  // The local codes of a country section ("001" ..), empty entries kept in their places;
  // false when the section has no "Cnt" (the list shows "No data" then).
  bool localCodes(const QString& section, QStringList& codes) const;
  QString unit(const QString& section) const;

 private:
  QString path_;
  QString error_;
  int count_ = 0;
  QVector<Country> countries_;
};

// The 25 fields of key "Billing" as the window's boxes hold them (field n at index n).
class BillingRecord {
 public:
  static constexpr int kFields = 25;
  // Which fields are whole-number boxes clamped to 254, money boxes clamped to 655, switches.
  static bool isSwitch(int field);
  static int limit(int field);  // 254 or 655; 0 for field 1 and the switches

  std::array<QString, kFields + 1> field;  // index 1 .. 25

  // Fields of a stored record: a missing one reads "" (a switch then is off, a box shows "0").
  void parse(const QString& record);
  // The record to store (field 1 as given); the boxes in shortest decimal form, clamped.
  QString text() const;
  // The first field whose value the exchange's record cannot carry (a value below zero), or 0.
  int unsendableField() const;

  // A box's value as the record keeps it: "0" for empty or zero, else the shortest decimal
  // form of the number at the start of the text, clamped to `limit`.
  static QString boxValue(const QString& text, int limit);
};

// Field 1: the index of the shown local code among the country's codes ("F" for "No data").
QString LocalCodeField(const QString& shown, const QStringList& codes);
// Whether a stored field 1 fits the exchange's record: "F", or an index of 0 to 65535.
bool LocalCodeFieldFits(const QString& field);

// The key filter of the billing boxes: money boxes (the rates and the charge expand) take one
// "." and six characters, the others whole numbers typed up to 254.
int BillingBoxKey(QString& text, bool selected, int key, bool money, bool& marks);

}  // namespace tables
