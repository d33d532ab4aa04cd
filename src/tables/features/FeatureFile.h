#pragma once
// The extension feature tables as their windows hold them: hunt groups, boss and secretary
// pairs, account codes and the tenant matrices. Reading, the member and repeat rules and the
// saves live here; the windows only show and edit. Every value taken from the file is checked
// before it indexes a table: a row key that names nothing shows as an empty cell.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace tables {

// ---- lookups shared by the feature windows ----

// [k] (k = 1..count): the number of Assign row k, trimmed; "" when the row is missing or has no
// number ("F" is no number). [0] is "". `count` is the section's `countKey` ("Max" or "Now"),
// never more than 500; "Max" counts at least the rows "Now" counts.
QStringList assignNumbers(const QString& path, const QString& countKey);
// [k]: the number port row k carries (field 16 names its Assign row); "" when the port is
// missing, has no number or names a row outside `numbers`. With `needCard` a port whose card
// (field 1) is "F" carries none. `listed` (optional) receives, in port order, the number of
// every port whose field 16 is set, as the choice lists offer them ("" never listed).
QStringList portNumbers(const QString& path, const QString& countKey, const QStringList& numbers,
                        bool needCard, QStringList* listed = nullptr);
// The first index k >= 1 whose entry equals `text` exactly; 0 for none or for "".
int firstIndexOf(const QStringList& table, const QString& text);

// A reference cell: the key the file held and the text the window showed for it. A cell that
// still shows that text keeps the key at a save, so a save never rebinds or drops a reference
// the user did not touch; a changed cell is looked up by its text.
struct Reference {
  QString key;    // as loaded, "" for none
  QString shown;  // the cell text at load
};
QString savedKey(const Reference& loaded, const QString& cell, const QStringList& table);

// ---- hunt groups (section HuntGroup) ----

inline constexpr int kHuntGroups = 20;
inline constexpr int kHuntMemberLimit = 500;

struct HuntCandidate {
  QString number, name, cardChannel;
  QString key;  // Assign row key, "001"
};

struct HuntMember {
  QString key;     // the entry as stored
  QString number;  // the candidate's number; the key itself when it matches no candidate
  QString name;    // "(unknown)" for an entry that matches no candidate
  bool known = false;
};

struct HuntTable {
  QList<HuntCandidate> candidates;
  std::array<QStringList, kHuntGroups> members;
  int storedTotal = 0;  // "Now" as the file held it
  int total() const;    // memberships in all the lists
};

HuntTable readHuntTable(const QString& path);
// The shown rows of a group: every entry, those that match no candidate flagged.
QList<HuntMember> huntMembers(const HuntTable& t, int group);
enum class AddResult { Added, AlreadyMember, OverLimit };
AddResult addHuntMember(HuntTable& t, int group, int candidate);
// Removes the entry itself (the first equal entry of the group).
bool removeHuntMember(HuntTable& t, int group, const QString& key);
// "Now" := the count of entries, then "01".."20".
bool writeHuntTable(const QString& path, const HuntTable& t);

// ---- boss and secretary (section BOSS) ----

inline constexpr int kBossPairs = 20;

struct BossPair {
  Reference boss, secretary;
};

struct BossTable {
  QStringList assign;  // assignNumbers(Max)
  QStringList ports;   // portNumbers(Max, needCard)
  QStringList bossChoices, secretaryChoices;
  std::array<BossPair, kBossPairs> pairs;
};

BossTable readBossTable(const QString& path);
// The record of a pair as the grid shows it now: "001|007", "F" for a side that names nothing.
QString bossRecord(const BossTable& t, const BossPair& loaded, const QString& boss, const QString& secretary);
// Writes "Now" = 20 and "01".."20" from the rows given in grid order.
struct BossRow {
  BossPair loaded;
  QString boss, secretary;
};
bool writeBossTable(const QString& path, const BossTable& t, const QList<BossRow>& rows);

// ---- account codes (section Account) ----

inline constexpr int kAccounts = 200;
enum AccountColumn : int { kAccCode = 1, kAccPassword, kAccNumber, kAccConfig, kAccTenant, kAccTime, kAccColumns };
inline constexpr int kAccountCodeLimit = 6;
inline constexpr int kAccountPasswordLimit = 4;
inline constexpr int kAccountTimeLimit = 4;

struct AccountRow {
  std::array<QString, kAccColumns> cell;  // [1..6]
  Reference port;                         // field 3 as loaded
};

struct AccountTable {
  QStringList ports;        // portNumbers(Now)
  QStringList numberChoices;
  QList<AccountRow> rows;   // 200
};

AccountTable readAccountTable(const QString& path);
// Codes entered more than once: one line per repeat, in sorted order.
QStringList repeatedAccounts(const QList<AccountRow>& rows);
// Account order: codes compared as text, rows without a code last (stable).
void sortAccounts(QList<AccountRow>& rows, bool ascending);
QString accountRecord(const AccountTable& t, const AccountRow& row);
// Writes "001".."200" from the rows in order; a row with nothing in it deletes its key.
bool writeAccountTable(const QString& path, const AccountTable& t, const QList<AccountRow>& rows);

// ---- tenant matrices (section Tenan) ----

inline constexpr int kTenants = 32;

struct TenantMatrix {
  // cell[plan][row - 1][column - 1]: one character, "1" = set.
  std::array<std::array<std::array<QString, kTenants>, kTenants>, 2> cell;
  bool isSet(int plan, int row, int column) const { return cell[plan][row - 1][column - 1] == QLatin1String("1"); }
  void set(int plan, int row, int column, bool on) { cell[plan][row - 1][column - 1] = on ? QStringLiteral("1") : QStringLiteral("0"); }
};

TenantMatrix readTenantMatrix(const QString& path);
bool writeTenantMatrix(const QString& path, const TenantMatrix& m);

}  // namespace tables
