#pragma once
// Key "Pbx" of section "SystemConfig" as the PABX mode window edits it (twenty fields: the
// on/off options, the manual day/night choice, the trunk-to-trunk time limit, the busy DID
// transfer target and the power revision), and the numbers of section "Assign" that belong to
// a port, which the busy DID transfer can go to.

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace tables {

struct PortNumber {
  QString portKey;  // field 3 of the "Assign" row (a row key of "Port_Def")
  QString number;   // field 1
};

class PabxModeData {
 public:
  static constexpr int kOptions = 15;  // Check1(1) .. Check1(15)

  std::array<bool, kOptions + 1> option{};  // index 1 .. 15
  bool night = false;
  QString trunkLimit;                  // the box text
  bool personalMessage = false;        // else "Extention Number"
  QString number;                      // the chosen number, "" for none
  int revision = 0;                    // list index; -1 when the stored value names no item
  QString storedRevision;              // field 20 as loaded, written back while revision is -1
  QVector<PortNumber> portNumbers;     // rows 1 .. "Max" of "Assign" (empty for other types)

  void load(const QString& path);
  QString record() const;
  void save(const QString& path) const;

  // The numbers the transfer can go to, in ascending text order.
  QStringList numberChoices() const;
};

// The key filter of the trunk-to-trunk time limit box (1 .. 254 minutes).
int TrunkLimitKey(QString& text, bool selected, int key, bool& marks);

}  // namespace tables
