#pragma once
// The port table as the port feature views (voice-mail boxes, call forward) hold it: one row
// per stored port record, each record held whole, field by field, so that a save rebuilds it
// with only the window's own fields changed and writes it back under the key it came from.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace tables {

inline constexpr int kPortFields = 23;

struct PortFeatureRow {
  QString key;                              // "001"
  std::array<QString, kPortFields + 1> field;  // [1..23] as stored, "F" held as ""
  QString number;                           // the directory number of the port, "" for none
};

// Reads "Max" records of Port_Def (never more than 500), keeping the non-empty ones in key
// order. Fields are split where they stand: an empty field between two "|" stays empty and the
// later fields keep their places.
QList<PortFeatureRow> readPortFeatures(const QString& path);

// Field k of a held record as written: the edited text for the fields the window shows, the
// held field for the others; "F" for an empty one. 23 fields, no "|" after the last.
QString portFeatureRecord(const PortFeatureRow& row, const std::function<std::optional<QString>(int field)>& edited);

// A code set of a coded column: stored code -> shown text.
struct CodeSet {
  QList<QPair<QString, QString>> codes;
  QString shown(const QString& code) const;   // "" for a code outside the set
  QString stored(const QString& text) const;  // "F" for a text outside the set
  QStringList choices(bool withEmpty) const;
};

// The ring time written for a cell: the text, "F" when empty, "254" above 254.
QString ringTimeStored(const QString& cell);
// Whether a ring time text may stand: digits only, no leading "0", at most 254.
bool ringTimeAllowed(const QString& text);

}  // namespace tables
