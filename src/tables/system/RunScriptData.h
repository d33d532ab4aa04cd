#pragma once
// Key "data" of section "RunScript": the identifiers (0 .. 510) of the seven scripts the
// exchange runs, as the run script window shows and writes them.

#include <QString>
#include <array>

namespace tables {

class RunScriptData {
 public:
  static constexpr int kScripts = 7;
  static constexpr int kLastId = 510;

  std::array<QString, kScripts> ids;  // the box texts; "" for none

  void load(const QString& path);
  // Seven fields each followed by "|"; "" when every one is "F".
  QString record() const;
  void save(const QString& path) const;
};

}  // namespace tables
