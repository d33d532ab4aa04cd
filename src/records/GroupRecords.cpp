#include "records/GroupRecords.h"

#include "records/FieldRules.h"

#include <QList>
#include <QStringList>

#include <cmath>

namespace records {
namespace {

struct Shape {
  int code;
  QString section;
  int groups;
  int slots;
};

const Shape kHunt{15, QStringLiteral("HuntGroup"), kHuntGroups, kHuntSlots};
const Shape kGroupOut{11, QStringLiteral("Group_Out"), kGroupOutGroups, kGroupOutSlots};

Built buildGroups(const KeyReader& in, const Shape& shape) {
  RecordWriter w(shape.code, 2 * (shape.groups + shape.slots));
  QList<double> members;  // every group's members in turn
  QList<int> ends;
  for (int g = 1; g <= shape.groups; ++g) {
    const QString key = rowKey(g, 2);
    const QString text = in.key(shape.section, key);
    const QStringList entries = text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
    for (qsizetype m = 0; m < entries.size(); ++m) {
      w.at(shape.section, key, static_cast<int>(m) + 1);
      if (members.size() == shape.slots) {
        w.fail(QStringLiteral("Index out of range"),
               QStringLiteral("the groups hold more than %1 members").arg(shape.slots));
        return Built::from(w);
      }
      const double row = numValue(entries[m]);  // an empty entry reads 0 and does not fit
      if (!(std::nearbyint(row) >= 1 && std::nearbyint(row) <= 65535)) {
        w.fail(QStringLiteral("Overflow"), entries[m]);
        return Built::from(w);
      }
      members << row;
    }
    ends << static_cast<int>(members.size());
  }
  for (int end : ends) w.word16(end);
  for (double row : members) w.oneBased16(row);
  w.fill(0xFF, 2 * (shape.slots - static_cast<int>(members.size())));
  return Built::from(w);
}

// Reads the end offsets and the slots and walks the slots once, each group from where the one
// before it ended. An offset past the slots is taken as their end, and an empty slot (0xFFFF)
// inside a group is left out, so every member written is a row the builder can send again.
QList<QStringList> parseGroups(QByteArrayView data, const Shape& shape, int* written) {
  RecordReader r(data);
  QList<int> ends;
  for (int g = 0; g < shape.groups; ++g) ends << qMin(r.word16(), shape.slots);
  QList<int> slots;
  for (int s = 0; s < shape.slots; ++s) slots << r.word16();
  QList<QStringList> groups;
  int pos = 0;
  *written = 0;
  for (int g = 0; g < shape.groups; ++g) {
    QStringList members;
    for (; pos < ends[g]; ++pos)
      if (slots[pos] != 0xFFFF) members << rowKey(slots[pos] + 1, 3);
    *written += static_cast<int>(members.size());
    groups << members;
  }
  return groups;
}

void writeGroups(KeyWriter& out, const Shape& shape, const QList<QStringList>& groups) {
  for (int g = 0; g < shape.groups; ++g)
    out.write(shape.section, rowKey(g + 1, 2), g < groups.size() ? groups[g].join(QLatin1Char('|')) : QString());
}

}  // namespace

Built Build_HuntGroup(const KeyReader& in) { return buildGroups(in, kHunt); }
Built Build_Group_Out(const KeyReader& in) { return buildGroups(in, kGroupOut); }

void Get_HuntGroup(QByteArrayView data, KeyWriter& out) {
  int written = 0;
  const QList<QStringList> groups = parseGroups(data, kHunt, &written);
  out.write(kHunt.section, QStringLiteral("Max"), QString::number(kHuntGroups));
  out.write(kHunt.section, QStringLiteral("Now"), QString::number(written));
  writeGroups(out, kHunt, groups);
}

void Get_Group_Out(QByteArrayView data, KeyWriter& out) {
  out.write(kGroupOut.section, QStringLiteral("Max"), QString::number(kGroupOutGroups));
  out.write(kGroupOut.section, QStringLiteral("Max_Group_Out"), QString::number(kGroupOutSlots));
  RecordReader head(data);
  head.seek(2 * (kGroupOutGroups - 1));
  if (head.word16() == 0xFFFF) {  // an exchange whose groups were never programmed
    out.write(kGroupOut.section, QStringLiteral("Now"), QStringLiteral("0"));
    writeGroups(out, kGroupOut, {});
    return;
  }
  int written = 0;
  const QList<QStringList> groups = parseGroups(data, kGroupOut, &written);
  out.write(kGroupOut.section, QStringLiteral("Now"), QString::number(written));
  writeGroups(out, kGroupOut, groups);
}

}  // namespace records
