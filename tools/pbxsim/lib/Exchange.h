#pragma once
// The exchange itself: configuration version, tables kept as raw records, modes, login,
// clock, billing tables and mini-bar items. It executes whole commands (all pieces joined)
// and answers with reply packets; the link layers around it carry them.

#include "Faults.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <array>

namespace pbxsim {

class Exchange {
 public:
  Exchange();

  void setVersion(int version);  // 100..110 (other values are kept, for refusal tests)
  int version() const { return version_; }

  // Login passwords: 1 to 6 digits, one per level (1..3). Level 1 is "the" password. A level
  // without a password accepts nothing; with none set every login is refused.
  bool setPassword(const QString& digits) { return setLevelPassword(1, digits); }
  bool setLevelPassword(int level, const QString& digits);
  QByteArray levelPassword(int level) const;  // packed (3 bytes), empty when unset

  // Tables: raw records. A table never stored reads as its length of `fill` bytes.
  void setFill(quint8 fill) { fill_ = fill; }
  QByteArray table(int code) const;
  bool setTable(int code, const QByteArray& record);  // length checked against the version
  // A file of raw records, each: code lo, code hi, length lo, length hi, record.
  bool loadTables(const QString& path, QString* error);
  bool saveTables(const QString& path, QString* error) const;

  QByteArray miniBar(int index) const { return index >= 0 && index < 512 ? miniBar_[index] : QByteArray(); }
  void setMiniBar(int index, const QByteArray& block32);
  // Item as name (at most 20 bytes) and price (65535: no price).
  void setMiniBarItem(int index, const QByteArray& name, quint16 price);

  QByteArray billingTable(int table) const { return billing_.value(table); }
  QByteArray clock() const { return clock_; }  // the 6 bytes of the last set time
  int mode() const { return mode_; }
  bool loggedIn() const { return loginLevel_ > 0; }
  int loginLevel() const { return loginLevel_; }
  void logout() { loginLevel_ = 0; }
  // Commands other than idle, mode, version and login need a login first (default on).
  void setRequireLogin(bool on) { requireLogin_ = on; }

  struct Result {
    QList<QByteArray> replies;  // one reply, or the pieces of a table (82, 8E, ...)
    QString note;               // why a command was refused, for the trace
    bool silent = false;        // no reply at all
  };
  Result execute(quint8 code, const QByteArray& payload, const Faults& faults);

 private:
  Result refuse(const QString& why) const;
  Result tablePieces(int code, const Faults& faults) const;
  bool needs(int mode1, int mode2, Result* r) const;

  int version_ = 110;
  quint8 fill_ = 0x00;
  std::array<QByteArray, 3> levels_;
  QHash<int, QByteArray> tables_;
  std::array<QByteArray, 512> miniBar_;
  QHash<int, QByteArray> billing_;
  QByteArray clock_;
  int mode_ = 0;
  int loginLevel_ = 0;
  bool requireLogin_ = true;
};

}  // namespace pbxsim
