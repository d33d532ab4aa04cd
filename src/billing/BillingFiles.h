#pragma once
// The billing table files: their 14 names in table-number order with the sector size of each,
// the one path builder of the presence check and the send, the check of a folder before a
// send, and the cutting of a file into the sectors the exchange takes. No widget, no link.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace billing {

struct BillingFile {
  const char* name;
  int sectorSize;
};

inline constexpr int kBillingFileCount = 14;
// At most this many sectors per file: the sector number travels in one byte.
inline constexpr int kMaxSectors = 256;

// Index = table number on the wire.
const BillingFile& billingFile(int table);

// The path of a billing file in `folder` (names are matched exactly).
QString billingFilePath(const QString& folder, int table);

// Largest file of a table the exchange can take.
inline qint64 maxFileSize(int table) { return qint64(kMaxSectors) * billingFile(table).sectorSize; }

// How many files the exchange of `version` takes: 13 below 110, 14 at 110, 0 above (refused).
int filesForVersion(int version);

// What a folder holds before a send. A name that is not a regular file (missing, a folder, a
// device, a pipe) counts as missing.
struct FolderCheck {
  int missing = 0;
  QStringList tooLarge;  // paths of files with more than 256 sectors
};
FolderCheck checkFolder(const QString& folder);

// The sectors of `data` for sector size `size`: every one but the last full, the last with
// the rest; an empty file is one empty sector.
QList<QByteArray> sectorsOf(const QByteArray& data, int size);

// Reads a billing file whole for the send. False with `error` set when it is not a regular
// file, cannot be read, or needs more than 256 sectors.
bool readBillingFile(const QString& path, int table, QByteArray* data, QString* error);

}  // namespace billing
