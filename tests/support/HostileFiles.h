#pragma once
// Hostile configuration files made from a good one: counts, row keys and fields made negative,
// huge (2^31, 1e11, 1e300), non-numeric or empty; "|" and control characters in fields; records
// cut short or ten times too long; sections missing or repeated; duplicate keys; a 5 MB file;
// a read-only file. The marker section stays intact, so every file opens. The window test runs
// every table window on them, and the fuzz target of the windows' tables starts from them.
//
//   for (const hostile::HostileFile& h : hostile::HostileFiles(goodBytes)) write(h.bytes) ...
//   hostile::ChangedSections(SplitSections(before), SplitSections(after), {"assign"})

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <string>
#include <vector>

namespace hostile {

struct HostileFile {
  std::string name;
  QByteArray bytes;
  bool readOnly = false;  // to be written read-only
};

// The hostile variants of `good` (a configuration file in CR LF lines).
std::vector<HostileFile> HostileFiles(const QByteArray& good);

// The "5 MB" variant alone: `good` with a section of long keys after it, 5 MB in all.
QByteArray FiveMegabyteFile(const QByteArray& good);

// The raw bytes of every section by its name in lower case (repeated sections joined in
// order); text before the first section under "".
using Sections = QMap<QByteArray, QByteArray>;
Sections SplitSections(const QByteArray& file);

// Names of the sections that differ between two readings, except the `allowed` ones (lower case).
QStringList ChangedSections(const Sections& before, const Sections& after, const QStringList& allowed);

}  // namespace hostile
