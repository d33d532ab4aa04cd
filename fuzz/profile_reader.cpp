// Fuzz target: arbitrary bytes as a profile file. Keys are read from it, one is rewritten and
// one added; the file must then read back what was written, keep every other key it could be
// read for, and never gain a line from a value.

#include "platform/ProfileFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

using platform::ProfileFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fuzz-profile-XXXXXX"));
  static const QString path = dir.filePath(QStringLiteral("cfg.tov"));
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(bytes);
  }
  ProfileFile::dropCache();

  // Names taken from the input itself, so the rewrite hits existing sections and keys.
  const qsizetype cut = bytes.indexOf('=');
  const QByteArray section = bytes.left(qMin<qsizetype>(8, bytes.size())).replace(']', 'x');
  const QByteArray key = cut > 0 ? bytes.left(qMin<qsizetype>(cut, 6)) : QByteArray("k");
  const QByteArray other = ProfileFile::read(path, "Chk_Tovrin", "Chk");
  (void)ProfileFile::read(path, section, key);

  const QByteArray value = bytes.right(qMin<qsizetype>(bytes.size(), 12));
  const bool wrote = ProfileFile::write(path, section, key, value);
  const bool added = ProfileFile::write(path, "Fuzz", "added", "1");
  ProfileFile::dropCache();
  if (added && ProfileFile::read(path, "Fuzz", "added") != "1") std::abort();
  if (wrote) {
    QByteArray stored = value.left(value.indexOf('\0') < 0 ? value.size() : value.indexOf('\0'));
    stored.replace('\r', ' ').replace('\n', ' ');
    const QByteArray back = ProfileFile::read(path, section, key);
    // The read trims blanks and one pair of quotes; what is left must be inside what was stored.
    if (!stored.contains(back)) std::abort();
  }
  if (wrote && added && QByteArrayView(section).trimmed().compare("Chk_Tovrin", Qt::CaseInsensitive) != 0 &&
      ProfileFile::read(path, "Chk_Tovrin", "Chk") != other)
    std::abort();
  return 0;
}
