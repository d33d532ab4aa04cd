/*
 * Reads and writes the class members of the restriction groups. load lists as choosable only the
 * classes with ban or allow numbers, and reads each group's members as class numbers. save writes
 * every group back as two-digit keys and clears the profile references to groups left empty.
 */
#include "tables/restriction/CorGroupData.h"

#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"
#include "shell/FileNumbers.h"
#include "tables/restriction/RestrictionTables.h"

#include <QSet>

namespace tables {

void CorGroupData::load(const QString& path) {
  choosable_.clear();
  for (int cls = 1; cls <= kCorClasses; ++cls) {
    const QString bans = ReadKey(path, kCorSection, twoDigits(cls)).trimmed();
    const QString allows = ReadKey(path, kCorSection, QStringLiteral("A") + twoDigits(cls)).trimmed();
    if (!bans.isEmpty() || !allows.isEmpty()) choosable_ << cls;
  }
  for (int g = 1; g <= kCorGroups; ++g) {
    QList<int>& list = members(g);
    list.clear();
    for (const QString& entry : splitStored(ReadKey(path, kCorGroupSection, twoDigits(g)).trimmed())) {
      const int cls = FileInt(entry, 0, kFileIntBound);
      // Entries that read as 0 are left out.
      if (cls > 0) list << cls;
    }
  }
}

QString CorGroupData::caption(int cls) { return QStringLiteral("COR ") + QString::number(cls); }

int CorGroupData::classOf(const QString& caption) {
  // Takes the number after the last blank, so "COR 12" gives 12; a text without a blank is read
  // whole, since -1 + 1 is 0.
  return FileInt(QStringView(caption).mid(caption.lastIndexOf(QLatin1Char(' ')) + 1), 0, kFileIntBound);
}

QString CorGroupData::overfullMessage() const {
  for (int g = 1; g <= kCorGroups; ++g) {
    if (members(g).size() > kCorGroupMembers)
      return QStringLiteral("COR Group %1 holds %2 classes, but the exchange holds only %3 in a group.\r\n"
                            "Remove some classes before saving.")
          .arg(g)
          .arg(members(g).size())
          .arg(kCorGroupMembers);
  }
  return {};
}

// Every group is written, whether it changed or not.
bool CorGroupData::save(const QString& path) const {
  bool ok = true;
  QSet<int> empty;
  for (int g = 1; g <= kCorGroups; ++g) {
    QStringList keys;
    for (int cls : members(g)) keys << twoDigits(cls);
    if (keys.isEmpty()) empty.insert(g);
    ok = WriteKey(path, kCorGroupSection, twoDigits(g), keys.join(QLatin1Char('|'))) && ok;
  }
  return clearGroupRefs(path, empty) && ok;
}

}  // namespace tables
