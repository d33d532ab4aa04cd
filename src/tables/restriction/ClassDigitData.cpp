/*
 * Reads, sizes and writes the ban and allow lists of the restriction classes together with the
 * member lists of the class groups. load fills both; the pool counts measure what save would
 * write, and save refuses before writing anything when either pool exceeds kPoolBytes. Otherwise
 * it writes each class's two keys, removes emptied classes from the groups, and clears the profile
 * references to groups left empty.
 */
#include "tables/restriction/ClassDigitData.h"

#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"
#include "shell/FileNumbers.h"
#include "tables/restriction/RestrictionTables.h"

#include <QSet>

namespace tables {
namespace {

QString allowKey(int cls) { return QStringLiteral("A") + twoDigits(cls); }

// Each number costs (length + 1) / 2 + 1 bytes: "12345" costs 3 + 1 = 4, and "12" costs 1 + 1 = 2;
// blank items cost nothing.
int poolBytes(const std::array<ClassDigitData::ClassLists, 20>& classes, bool allows) {
  int bytes = 0;
  for (const auto& c : classes) {
    for (const QString& item : allows ? c.allows : c.bans) {
      const qsizetype digits = item.trimmed().size();
      if (digits > 0) bytes += static_cast<int>((digits + 1) / 2 + 1);
    }
  }
  return bytes;
}

}  // namespace

void ClassDigitData::load(const QString& path) {
  for (int cls = 1; cls <= kCorClasses; ++cls) {
    lists(cls).bans = splitStored(ReadKey(path, kCorSection, twoDigits(cls)).trimmed());
    lists(cls).allows = splitStored(ReadKey(path, kCorSection, allowKey(cls)).trimmed());
  }
  groups_.clear();
  const int count = rowsToVisit(path, kCorGroupSection, kCorGroups);
  for (int n = 1; n <= count; ++n) groups_ << ReadKey(path, kCorGroupSection, twoDigits(n)).trimmed();
}

int ClassDigitData::banPoolBytes() const { return poolBytes(classes_, false); }
int ClassDigitData::allowPoolBytes() const { return poolBytes(classes_, true); }

QString ClassDigitData::poolOverflowMessage() const {
  const auto over = [](const char* kind, int bytes) {
    return QStringLiteral("The %1 numbers of the 20 classes need %2 bytes, but the exchange holds "
                          "only %3.\r\nRemove some %1 numbers before saving.")
        .arg(QLatin1String(kind))
        .arg(bytes)
        .arg(kPoolBytes);
  };
  if (banPoolBytes() > kPoolBytes) return over("ban", banPoolBytes());
  if (allowPoolBytes() > kPoolBytes) return over("allow", allowPoolBytes());
  return {};
}

QString ClassDigitData::joined(const QStringList& items) {
  QStringList kept;
  for (const QString& item : items) {
    if (!item.trimmed().isEmpty()) kept << item.trimmed();
  }
  return kept.join(QLatin1Char('|'));
}

bool ClassDigitData::prune(const QString& path, int cls) {
  bool ok = true;
  // Only the first member equal to cls leaves each group, and only groups that changed are
  // written.
  for (qsizetype g = 0; g < groups_.size(); ++g) {
    QStringList members = splitStored(groups_[g]);
    for (qsizetype m = 0; m < members.size(); ++m) {
      if (FileInt(members[m], 0, kFileIntBound) != cls) continue;
      members.removeAt(m);
      groups_[g] = members.join(QLatin1Char('|'));
      // The write comes before && ok, so one failed write does not skip the later ones; ok only
      // records the failure.
      ok = WriteKey(path, kCorGroupSection, twoDigits(static_cast<int>(g) + 1), groups_[g]) && ok;
      break;
    }
  }
  return ok;
}

bool ClassDigitData::save(const QString& path) {
  if (!poolOverflowMessage().isEmpty()) return false;
  bool ok = true;
  for (int cls = 1; cls <= kCorClasses; ++cls) {
    const QString bans = joined(lists(cls).bans);
    const QString allows = joined(lists(cls).allows);
    ok = WriteKey(path, kCorSection, twoDigits(cls), bans) && ok;
    ok = WriteKey(path, kCorSection, allowKey(cls), allows) && ok;
    if (bans.isEmpty() && allows.isEmpty()) ok = prune(path, cls) && ok;
  }
  // Every empty group counts, including one that was already empty before this save.
  QSet<int> empty;
  for (qsizetype g = 0; g < groups_.size(); ++g) {
    if (groups_[g].isEmpty()) empty.insert(static_cast<int>(g) + 1);
  }
  return clearGroupRefs(path, empty) && ok;
}

}  // namespace tables
