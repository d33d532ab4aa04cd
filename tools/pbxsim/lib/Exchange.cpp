/*
 * Holds the simulated exchange's state and turns each complete command into reply packets. execute
 * switches on the command code, checks mode and login through needs, validates the payload, and
 * then either changes state or builds replies. Every refusal comes back through refuse as a single
 * error reply carrying a note for the trace. Configuration tables are raw byte records checked
 * only by length against the version, with the three level passwords kept apart in levels_.
 * loadTables and saveTables move them to and from a file of records with little-endian heads.
 */
#include "Exchange.h"

#include "Protocol.h"

#include <QFile>
#include <QSaveFile>

namespace pbxsim {

using namespace proto;

// Little-endian 16-bit value at `at`; the caller must make sure two bytes are there. Example:
// bytes 2C 01 give 300.
static int word(const QByteArray& p, int at) { return quint8(p[at]) + 256 * quint8(p[at + 1]); }
// Low 16 bits of v as two little-endian bytes; higher bits are dropped.
static QByteArray wordBytes(int v) {
  QByteArray b;
  b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
  return b;
}
// Both nibbles must be decimal digits and their two-digit value at most max. Example: 0x59 reads
// as 59 and passes for minutes, 0x5A fails the low-nibble test, and 0x24 reads as 24 and is
// refused for hours.
static bool isBcd(quint8 b, int max) {
  return (b & 0x0F) <= 9 && (b >> 4) <= 9 && (b >> 4) * 10 + (b & 0x0F) <= max;
}

Exchange::Exchange() {
  // Every mini-bar block starts as MiniBarBlock zero bytes, so an item never set still reads as a
  // full block.
  for (auto& block : miniBar_) block = QByteArray(MiniBarBlock, '\0');
}

void Exchange::setVersion(int version) { version_ = version; }

bool Exchange::setLevelPassword(int level, const QString& digits) {
  if (level < 1 || level > 3) return false;
  const QByteArray packed = packPassword(digits);
  // Digits that packPassword turns into nothing are refused, and the level keeps its old password.
  if (packed.isEmpty()) return false;
  levels_[level - 1] = packed;
  return true;
}

QByteArray Exchange::levelPassword(int level) const {
  return level >= 1 && level <= 3 ? levels_[level - 1] : QByteArray();
}

// A stored record wins. Otherwise a table the version knows reads as tableLength bytes of fill_,
// and an unknown code gives an empty array.
QByteArray Exchange::table(int code) const {
  if (tables_.contains(code)) return tables_.value(code);
  const int len = tableLength(version_, code);
  return len < 0 ? QByteArray() : QByteArray(len, char(fill_));
}

bool Exchange::setTable(int code, const QByteArray& record) {
  if (!acceptsLength(version_, code, record.size())) return false;
  // Level-password codes go to levels_ (code 29 to level 1, as code - 29 indexes it), so a table
  // file or a SendConfig can replace a login password.
  if (isLevelPassword(code))
    levels_[code - 29] = record;
  else
    tables_.insert(code, record);
  return true;
}

// Records are stored as they are read, so a failure part way leaves the earlier ones in place.
// Example: the head 05 00 0A 00 is table 5 with 10 bytes, and the next head starts 14 bytes
// further on.
bool Exchange::loadTables(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
    return false;
  }
  const QByteArray all = f.readAll();
  int at = 0;
  while (at < all.size()) {
    if (all.size() - at < 4) {
      if (error) *error = QStringLiteral("%1: record head cut short at byte %2").arg(path).arg(at);
      return false;
    }
    const int code = word(all, at), len = word(all, at + 2);
    if (all.size() - at - 4 < len) {
      if (error) *error = QStringLiteral("%1: table %2 announces %3 bytes, the file ends first").arg(path).arg(code).arg(len);
      return false;
    }
    if (!setTable(code, all.mid(at + 4, len))) {
      if (error)
        *error = QStringLiteral("%1: table %2 of %3 bytes does not fit version %4 (length %5)")
                     .arg(path).arg(code).arg(len).arg(version_).arg(tableLength(version_, code));
      return false;
    }
    at += 4 + len;
  }
  return true;
}

bool Exchange::saveTables(const QString& path, QString* error) const {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  // Writes each code from 0 to 46 that the version knows, stored or filled, leaving out the level
  // passwords. QSaveFile replaces the target file only on commit.
  for (int code = 0; code <= 46; ++code) {
    if (isLevelPassword(code) || tableLength(version_, code) < 0) continue;
    const QByteArray rec = table(code);
    f.write(wordBytes(code) + wordBytes(rec.size()) + rec);
  }
  if (!f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

void Exchange::setMiniBar(int index, const QByteArray& block32) {
  if (index < 0 || index >= MiniBarItems) return;
  // Cut or zero-padded to MiniBarBlock bytes, so every block keeps one size; an index out of range
  // is ignored.
  miniBar_[index] = block32.left(MiniBarBlock).leftJustified(MiniBarBlock, '\0');
}

void Exchange::setMiniBarItem(int index, const QByteArray& name, quint16 price) {
  // The name is cut or zero-padded to 20 bytes and followed by the price as two little-endian
  // bytes; setMiniBar pads the rest of the block.
  QByteArray block = name.left(20).leftJustified(20, '\0') + wordBytes(price);
  setMiniBar(index, block);
}

Exchange::Result Exchange::refuse(const QString& why) const {
  Result r;
  r.replies.append(reply(RepError));
  r.note = why;
  return r;
}

// Mode and login check; mode2 = -1 when one mode is enough.
bool Exchange::needs(int mode1, int mode2, Result* r) const {
  // A mode2 of -1 never matches, since mode_ only ever holds 0, 1, 2 or 4.
  if (mode_ != mode1 && mode_ != mode2) {
    *r = refuse(QStringLiteral("refused: wrong mode %1").arg(mode_));
    return false;
  }
  if (requireLogin_ && !loggedIn()) {
    *r = refuse(QStringLiteral("refused: not logged in"));
    return false;
  }
  return true;
}

// The first piece carries sequence byte 0, the announced code and the data length, then up to
// MaxPacket - 9 data bytes. Each later piece carries only its sequence byte and up to MaxPacket -
// 5 bytes. Example: if MaxPacket were 100, a 200-byte table would give pieces of 91, 95 and 14
// data bytes. oversizeBy is counted in the announced length.
Exchange::Result Exchange::tablePieces(int code, const Faults& faults) const {
  QByteArray data = table(code);
  if (faults.oversizeBy > 0) data += QByteArray(faults.oversizeBy, '\0');
  const int shownCode = faults.wrongTableNumber >= 0 ? faults.wrongTableNumber : code;
  Result r;
  quint8 seq = 0;
  QByteArray head;
  head.append(char(seq)).append(wordBytes(shownCode)).append(wordBytes(data.size()));
  r.replies.append(reply(RepTableFirst, head + data.left(MaxPacket - 9)));
  for (int at = MaxPacket - 9; at < data.size(); at += MaxPacket - 5) {
    ++seq;
    r.replies.append(reply(RepTableNext, QByteArray(1, char(seq)) + data.mid(at, MaxPacket - 5)));
  }
  return r;
}

Exchange::Result Exchange::execute(quint8 code, const QByteArray& p, const Faults& faults) {
  Result r;
  const auto ok = [&r] { r.replies.append(reply(RepOk)); };
  switch (code) {
    case Idle:
      ok();
      break;
    case SetMode: {
      // An empty payload reads as mode -1 and is refused. Going back to mode 0 logs out; other
      // modes keep the login level.
      const int m = p.isEmpty() ? -1 : quint8(p[0]);
      if (m != 0 && m != 1 && m != 2 && m != 4) return refuse(QStringLiteral("refused: no mode %1").arg(m));
      mode_ = m;
      if (m == 0) loginLevel_ = 0;
      ok();
      break;
    }
    case GetVersion:
      r.replies.append(reply(RepVersion, wordBytes(version_)));
      break;
    case CheckPassword: {
      if (mode_ == 0) return refuse(QStringLiteral("refused: login in normal mode"));
      // Every attempt first clears the login, so a wrong password after a good one logs out. Only
      // a 3-byte payload can match, an unset level never matches, and levels are tried from 1
      // upward.
      loginLevel_ = 0;
      for (int l = 0; l < 3 && p.size() == 3; ++l)
        if (!levels_[l].isEmpty() && levels_[l] == p) {
          loginLevel_ = l + 1;
          break;
        }
      if (!loginLevel_) {
        if (faults.rejectPasswordSilently) {
          r.silent = true;
          r.note = QStringLiteral("password refused (silently)");
          return r;
        }
        return refuse(QStringLiteral("password refused"));
      }
      r.note = QStringLiteral("logged in at level %1").arg(loginLevel_);
      ok();
      break;
    }
    case SetTime: {
      if (!needs(1, -1, &r)) return r;
      // Six bytes: hour and minute in BCD, a third byte of at most 6, then day, month and year in
      // BCD, with day and month not zero.
      if (p.size() != 6 || !isBcd(p[0], 23) || !isBcd(p[1], 59) || quint8(p[2]) > 6 ||
          !isBcd(p[3], 31) || !isBcd(p[4], 12) || !isBcd(p[5], 99) || p[3] == 0 || p[4] == 0)
        return refuse(QStringLiteral("refused: bad clock record"));
      clock_ = p;
      ok();
      break;
    }
    case SendConfig: {
      if (!needs(1, -1, &r)) return r;
      if (p.size() < 4) return refuse(QStringLiteral("refused: short table head"));
      const int tcode = word(p, 0), len = word(p, 2);
      if (tableLength(version_, tcode) < 0) return refuse(QStringLiteral("refused: no table %1 at version %2").arg(tcode).arg(version_));
      // The announced length must equal the bytes that follow, and setTable then checks it against
      // the version; a level-password code the version knows replaces that level's password.
      if (len != p.size() - 4 || !setTable(tcode, p.mid(4)))
        return refuse(QStringLiteral("refused: table %1 with %2 bytes (announced %3, wants %4)")
                          .arg(tcode).arg(p.size() - 4).arg(len).arg(tableLength(version_, tcode)));
      r.note = QStringLiteral("table %1 stored").arg(tcode);
      ok();
      break;
    }
    case GetConfig: {
      if (!needs(1, -1, &r)) return r;
      if (p.size() != 2) return refuse(QStringLiteral("refused: bad request"));
      const int tcode = word(p, 0);
      // Level passwords can be stored here but never read back.
      if (tableLength(version_, tcode) < 0 || isLevelPassword(tcode))
        return refuse(QStringLiteral("refused: no table %1 to read at version %2").arg(tcode).arg(version_));
      return tablePieces(tcode, faults);
    }
    case SendBilling: {
      if (!needs(2, -1, &r)) return r;
      if (p.size() < 4) return refuse(QStringLiteral("refused: short sector head"));
      // Sector n is placed at n * size bytes. Sector 0 starts the table afresh, and a later sector
      // pads any gap with zeros and cuts off everything from its own offset onward. Example: with
      // size 256, sector 2 of 100 bytes on an empty table gives 512 zero bytes and then the 100,
      // 612 bytes in all.
      const int table = quint8(p[0]), sector = quint8(p[1]), len = word(p, 2);
      const int size = billingSectorSize(version_, table);
      if (size < 0) return refuse(QStringLiteral("refused: no billing table %1 at version %2").arg(table).arg(version_));
      if (len != p.size() - 4 || len > size)
        return refuse(QStringLiteral("refused: sector of %1 bytes (announced %2, at most %3)").arg(p.size() - 4).arg(len).arg(size));
      QByteArray& t = billing_[table];
      if (sector == 0) t.clear();
      if (t.size() < sector * size) t.append(QByteArray(sector * size - t.size(), '\0'));
      t = t.left(sector * size) + p.mid(4);
      r.note = QStringLiteral("billing table %1 sector %2 stored").arg(table).arg(sector);
      ok();
      break;
    }
    case SendMiniBar: {
      // Items may be stored in mode 4 or 1 but read only in mode 4; word() never returns a
      // negative index, so only the upper bound is checked.
      if (!needs(4, 1, &r)) return r;
      if (p.size() < 4) return refuse(QStringLiteral("refused: short item head"));
      const int index = word(p, 0), len = word(p, 2);
      if (index >= MiniBarItems || len != MiniBarBlock || p.size() - 4 != len)
        return refuse(QStringLiteral("refused: mini-bar item %1 of %2 bytes").arg(index).arg(p.size() - 4));
      miniBar_[index] = p.mid(4);
      ok();
      break;
    }
    case GetMiniBar: {
      if (!needs(4, -1, &r)) return r;
      if (p.size() != 2 || word(p, 0) >= MiniBarItems) return refuse(QStringLiteral("refused: no mini-bar record"));
      const QByteArray& block = miniBar_[word(p, 0)];
      // The reply is a zero byte, the two request bytes as given, then the block's first 22 bytes
      // (for items set through setMiniBarItem, the name and the price).
      r.replies.append(reply(RepMiniBar, QByteArray(1, '\0') + p.left(2) + block.left(22)));
      break;
    }
    default:
      // The unknown code is shown as two hex digits.
      return refuse(QStringLiteral("refused: unknown command %1").arg(code, 2, 16, QLatin1Char('0')));
  }
  return r;
}

}  // namespace pbxsim
