#pragma once
// The 15 groups of restriction classes (section "COR_Group") as the window "20 - Ban Number
// Group" holds them, and their save: a group saved without classes is cleared from the port
// configuration profiles that name it.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace tables {

class CorGroupData {
 public:
  // Reads the groups and the classes that may be chosen. A member is kept by its class number;
  // a entry that names no class (empty, or not a number above 0) is left out.
  void load(const QString& path);

  // Group 1 to 15: its member classes in order.
  QList<int>& members(int group) { return groups_[group - 1]; }
  const QList<int>& members(int group) const { return groups_[group - 1]; }

  // Classes 1 to 20 whose ban or allow list is not empty, in class order.
  const QList<int>& choosable() const { return choosable_; }

  // A member as the window shows it ("COR 5") and back (0 when the text names no class).
  static QString caption(int cls);
  static int classOf(const QString& caption);

  // "" when every group fits the exchange's 8 places, otherwise the message that refuses the
  // save (a group read with more classes keeps them until the user removes some).
  QString overfullMessage() const;

  // Writes the 15 groups ("05|12", "" for a group without classes) and clears the profile
  // references to every group saved without classes. Returns false when a write failed.
  bool save(const QString& path) const;

 private:
  std::array<QList<int>, 15> groups_;
  QList<int> choosable_;
};

}  // namespace tables
