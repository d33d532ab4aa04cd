#include "shell/ConfigFile.h"

#include <QFileInfo>

#include "platform/CodePage.h"
#include "platform/ProfileFile.h"

using platform::fromCp874;
using platform::ProfileBatch;
using platform::ProfileFile;
using platform::toCp874;

QString ReadKey(const QString& file, const QString& section, const QString& key) {
  return fromCp874(ProfileFile::read(file, toCp874(section), toCp874(key)));
}

bool WriteKey(const QString& file, const QString& section, const QString& key, const QString& value) {
  return ProfileFile::write(file, toCp874(section), toCp874(key), toCp874(value));
}

bool DeleteKey(const QString& file, const QString& section, const QString& key) {
  return ProfileFile::removeKey(file, toCp874(section), toCp874(key));
}

bool DeleteSection(const QString& file, const QString& section) {
  return ProfileFile::removeSection(file, toCp874(section));
}

QString GetField(const QString& record, int n) {
  if (n <= 0) return {};
  const QChar sep = QLatin1Char('|');
  qsizetype p = 0;
  for (int c = 1;; ++c) {
    while (p < record.size() && record[p] == sep) ++p;
    const qsizetype next = record.indexOf(sep, p);
    if (c == n) return next < 0 ? record.mid(p) : record.mid(p, next - p);
    if (next < 0) return {};
    p = next + 1;
  }
}

QString TrimBlanks(const QString& text) {
  auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  qsizetype from = 0, to = text.size();
  while (from < to && blank(text[from])) ++from;
  while (to > from && blank(text[to - 1])) --to;
  return text.mid(from, to - from);
}

QString SetField(const QString& record, int n, const QString& value) {
  if (n <= 0) return record;
  const QChar sep = QLatin1Char('|');
  qsizetype headEnd = 0;  // just past separator n - 1
  for (int i = 1; i < n; ++i) {
    const qsizetype at = record.indexOf(sep, headEnd);
    if (at < 0) return record;
    headEnd = at + 1;
  }
  const qsizetype next = record.indexOf(sep, headEnd);
  const QString tail = next < 0 ? QString() : record.mid(next);
  return record.left(headEnd) + TrimBlanks(value) + tail;
}

bool IsConfigMarker(const QString& value) {
  return TrimBlanks(value).toUpper() == QLatin1String("TOVRIN");
}

bool CarriesConfigMarker(const ProfileFile::Lookup& value) {
  return IsConfigMarker(fromCp874(value(toCp874(kMarkerSection), toCp874(kMarkerKey))));
}

bool IsConfigFile(const QString& path) {
  return CarriesConfigMarker(
      [&path](QByteArrayView section, QByteArrayView key) { return ProfileFile::read(path, section, key); });
}

QString NotSavedText(const QString& why) { return why + QStringLiteral("\r\nThe changes were not saved."); }

bool SaveConfigFile(const QString& path, const std::function<bool()>& write, QString* refusal) {
  const QString lostMarker =
      QStringLiteral("The file ") + path + QStringLiteral(" is no longer a configuration file (its [Chk_Tovrin] marker is gone).");
  auto cannotWrite = [&path](const QString& reason) {
    return QStringLiteral("Cannot write file ") + path + (reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason);
  };
  ProfileBatch batch;
  batch.require(path, CarriesConfigMarker);
  // What the writes left in the batch stays out of the file.
  auto refuse = [&](const QString& why) {
    batch.discard();
    if (refusal) *refusal = why.isEmpty() ? QString() : NotSavedText(why);
    return false;
  };
  const bool written = write();
  // A file that cannot be written (its path became a loop of links, another program left one
  // the user may not read or write) is named with the reason, even where the writes were
  // refused on the way; a save the user declined says nothing more.
  QString reason;
  if (!ProfileFile::writable(path, &reason)) return refuse(cannotWrite(reason));
  if (!written) return refuse({});
  // A file deleted (or moved away) meanwhile is not made again: a new file would hold only these
  // keys and no marker, and File/Open would refuse it. A file that lost its marker (emptied or
  // rewritten by another program) is left alone the same way, also when it lost it while the
  // save ran: the batch's flush judges the file as it reads it last by the same test.
  if (!QFileInfo::exists(path)) return refuse(QStringLiteral("The file ") + path + QStringLiteral(" no longer exists."));
  if (!IsConfigFile(path)) return refuse(lostMarker);
  if (batch.commit(&reason)) return true;
  return refuse(batch.refusedByCheck() ? lostMarker : cannotWrite(reason));
}
