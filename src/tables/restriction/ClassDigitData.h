#pragma once
// The ban and allow numbers of the 20 restriction classes (section "COR") as the window
// "19 - Ban/Allow Number" holds them, and their save with its effects on other sections: a
// class left without numbers leaves every class group, and every profile that names a group
// left without classes loses that reference.

#include <QString>
#include <QStringList>

#include <array>

namespace tables {

class ClassDigitData {
 public:
  struct ClassLists {
    QStringList bans;
    QStringList allows;
  };

  // The exchange keeps the packed numbers of one list kind (ban or allow) of all classes in a
  // pool of this many bytes.
  static constexpr int kPoolBytes = 1024;

  // Reads the 40 lists and the member lists of the groups. A stored entry is kept as it stands
  // (a leading blank too), an empty entry between two "|" becomes an empty item.
  void load(const QString& path);

  // Class 1 to 20.
  ClassLists& lists(int cls) { return classes_[cls - 1]; }
  const ClassLists& lists(int cls) const { return classes_[cls - 1]; }
  // Group 1 to the group count, as last read or pruned.
  const QStringList& groupMembers() const { return groups_; }

  // Bytes the numbers take in the exchange's pool: (length + 1) div 2 + 1 per number, over the
  // 20 classes; numbers are counted as they are saved (trimmed, empty items left out).
  int banPoolBytes() const;
  int allowPoolBytes() const;
  // "" when both pools fit, otherwise the message that refuses the save.
  QString poolOverflowMessage() const;

  // Writes the 40 keys (each list trimmed, without empty items, joined by "|"), removes every
  // class without numbers from the groups (first occurrence in each group) and clears the
  // profile references to every group left without classes. Writes nothing and returns false
  // when a pool overflows (see poolOverflowMessage). Returns false when a write failed.
  bool save(const QString& path);

  // The stored form of a list: items trimmed, empty ones left out, joined by "|".
  static QString joined(const QStringList& items);

 private:
  // Removes class `cls` from the groups and writes the groups it changed.
  bool prune(const QString& path, int cls);

  std::array<ClassLists, 20> classes_;
  QStringList groups_;  // index n - 1 = group n
};

}  // namespace tables
