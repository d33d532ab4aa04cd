/*
 * Holds the fixed table of billing file names and sector sizes, indexed by wire table number, and
 * measures files against the exchange limit of 256 sectors each. checkFolder runs before a send to
 * count absent files and list oversized ones; readBillingFile then loads one file, and sectorsOf
 * cuts its bytes into sectors for transmission.
 */
#include "billing/BillingFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace billing {
namespace {

// Sector sizes differ per table (504, 510 or 512), so each file's limit differs too: tbl10.bil may
// hold at most 256 × 504 = 129024 bytes.
const BillingFile kFiles[kBillingFileCount] = {
    {"tbl0.bil", 512},  {"tbl001.bil", 512}, {"tbl1.bil", 512},  {"tblC0.bil", 510}, {"tblC001.bil", 510},
    {"tblC1.bil", 510}, {"tbl56.bil", 510},  {"tbl7.bil", 512},  {"tbl8.bil", 510},  {"tbl9.bil", 510},
    {"tbl10.bil", 504}, {"tblP1.bil", 512},  {"tbl08.bil", 512}, {"tblC08.bil", 510},
};

}  // namespace

// Expects table from 0 to 13; kFiles is indexed directly.
const BillingFile& billingFile(int table) { return kFiles[table]; }

QString billingFilePath(const QString& folder, int table) {
  return QDir(folder).filePath(QString::fromLatin1(kFiles[table].name));
}

int filesForVersion(int version) {
  if (version > 110) return 0;
  return version == 110 ? 14 : 13;
}

FolderCheck checkFolder(const QString& folder) {
  FolderCheck check;
  for (int table = 0; table < kBillingFileCount; ++table) {
    const QString path = billingFilePath(folder, table);
    const QFileInfo info(path);
    if (!info.isFile()) {
      ++check.missing;
      continue;
    }
    if (info.size() > maxFileSize(table)) check.tooLarge << path;
  }
  return check;
}

QList<QByteArray> sectorsOf(const QByteArray& data, int size) {
  QList<QByteArray> sectors;
  // For 1021 bytes and size 510 this gives sectors of 510, 510 and 1 bytes.
  for (qsizetype at = 0; at < data.size(); at += size) sectors << data.mid(at, size);
  if (sectors.isEmpty()) sectors << QByteArray();
  return sectors;
}

bool readBillingFile(const QString& path, int table, QByteArray* data, QString* error) {
  const QFileInfo info(path);
  if (!info.isFile()) {
    *error = QStringLiteral("File [%1] is not a billing file").arg(path);
    return false;
  }
  if (info.size() > maxFileSize(table)) {
    *error = QStringLiteral("File [%1] is too large: the PBX takes at most %2 bytes").arg(path).arg(maxFileSize(table));
    return false;
  }
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("File [%1] cannot be read: %2").arg(path, f.errorString());
    return false;
  }
  // Never more than the exchange takes, even when the file grew since it was looked at.
  *data = f.read(maxFileSize(table) + 1);
  // Reading one byte past the limit catches a file that grew after the size check without loading
  // all of it.
  if (data->size() > maxFileSize(table)) {
    *error = QStringLiteral("File [%1] is too large: the PBX takes at most %2 bytes").arg(path).arg(maxFileSize(table));
    return false;
  }
  return true;
}

}  // namespace billing
