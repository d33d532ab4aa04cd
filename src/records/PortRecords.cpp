/*
 * Converts the 500 port slots of section "Port_Def", keyed "001" to "500", to and from table 4,
 * one 55-byte slot per key. Building walks each slot's fields in wire order through RecordWriter.
 * The whole table stops at the first failure. The boss rows of section "BOSS" are read once up
 * front, and each port named there gets its boss row number in the slot's last byte. Parsing turns
 * each offset back into a 23-field row, undoing numbers counted from 1, packed digits and the flag
 * byte that tells which call-forward numbers are present.
 */
#include "records/PortRecords.h"

#include "records/FieldRules.h"
#include "shell/ConfigFile.h"

#include <QStringList>

#include <cmath>

namespace records {
namespace {

const QString kSection = QStringLiteral("Port_Def");
const QString kBoss = QStringLiteral("BOSS");
const QString kF = QStringLiteral("F");
constexpr int kBossRows = 20;

// Field numbers.
enum : int {
  // Field n sits at index n - 1 of a row. kDisa to kNoAnswer are the five call-forward fields, and
  // their order fixes both their flag bits and their 6-byte places from offset 15.
  kCard = 1, kChannel, kType, kConfig, kTenant, kPickup, kIncomingDay, kIncomingNight, kDnd,
  kDisa, kCo, kExt, kBusy, kNoAnswer, kRingTime, kNumber, kPassword, kVmGroup, kLanguage,
  kPersonalMsg, kCallScreen, kVmUse, kExpand, kFieldCount = kExpand
};

constexpr int kForwardWidth = 6;   // bytes per call-forward number (12 digits)
constexpr int kPasswordWidth = 2;  // 4 digits

// Offsets within a slot.
enum : int { kFlagsOffset = 12, kForwardOffset = 15, kPasswordOffset = 46 };

// VM Use codes on the wire: bit 0 use, bit 4 auto record.
constexpr uchar kVmUseBytes[] = {0x00, 0x01, 0x10, 0x11};

// Index b - 1 holds the port key named in field 1 of BOSS row b, or an empty string when the row
// is missing or "F", so indexOf gives the boss row less one.
QStringList bossPorts(const KeyReader& in) {
  QStringList ports;
  for (int b = 1; b <= kBossRows; ++b) {
    const QString text = in.key(kBoss, rowKey(b, 2));
    const QString port = GetField(text, 1);
    ports << (text.isEmpty() || port == kF ? QString() : port);
  }
  return ports;
}

// Slot layout: offsets 0 to 2 card, channel and type, 3 and 4 0xFF, 5 to 9 fields 4 to 8, 10 and
// 11 the number row, 12 flags, 13 zero, 14 ring time, 15 to 44 the call-forward numbers, 45 zero,
// 46 and 47 the password, 48 to 53 voice mail and Expand, 54 the boss row.
void buildSlot(RecordWriter& w, const QString& key, const QString& text, const QStringList& bosses) {
  auto field = [&](int n) {
    w.at(kSection, key, n);
    return PositionalField(text, n);
  };
  auto isF = [](const QString& v) { return v == QLatin1String("F"); };
  auto isFOrZero = [&](const QString& v) { return isF(v) || v == QLatin1String("0"); };
  // A number counted from 1; "F" and "0" are none.
  auto reference = [&](int n) {
    const QString v = field(n);
    if (isFOrZero(v)) w.raw(0xFF);
    else w.oneBased(numValue(v));
  };
  auto digits = [&](int n, int width) {
    const QString v = field(n);
    if (isF(v)) w.fill(0x00, width);
    else w.packed(packableDigits(w, v, DigitMap::ZeroOnly), width, DigitMap::ZeroOnly);
  };

  reference(kCard);
  reference(kChannel);
  if (const QString type = field(kType); isF(type)) w.raw(0x00);
  else w.byte(numValue(type));
  w.fill(0xFF, 2);
  for (int n = kConfig; n <= kIncomingNight; ++n) reference(n);

  // Number rows go past 255, so they take two bytes, low byte first, less one: "300" is sent as
  // 0x2B 0x01.
  if (const QString number = field(kNumber); isFOrZero(number)) w.fill(0xFF, 2);
  else w.oneBased16(numValue(number));

  // Feature flags: DND in bit 0 (a switch, so only 0 or 1 fits), then one bit for each
  // call-forward field that is not "F".
  const QString dndText = field(kDnd);
  const double dnd = std::nearbyint(numValue(dndText));
  // The value is rounded first, so "1.2" counts as 1. After a failure the slot's remaining bytes
  // are not written, and the loop in Build_Port_Def stops.
  if (dnd != 0 && dnd != 1) {
    w.fail(QStringLiteral("Overflow"), dndText);
    return;  // the value is no switch: nothing is made of it
  }
  int flags = dnd == 1 ? 1 : 0;
  // With DND 1 and only kDisa and kBusy set, the flags are 0x01 | 0x02 | 0x10 = 0x13.
  for (int n = kDisa; n <= kNoAnswer; ++n)
    if (!isF(PositionalField(text, n))) flags |= 1 << (n - kDisa + 1);
  w.raw(static_cast<uchar>(flags));
  w.raw(0x00);

  if (const QString ring = field(kRingTime); isF(ring)) w.raw(0xFF);
  else w.byte(numValue(ring));
  // Every call-forward field takes its 6 bytes whether set or not; an "F" one is zeros, matching
  // its clear flag bit.
  for (int n = kDisa; n <= kNoAnswer; ++n) digits(n, kForwardWidth);
  w.raw(0x00);
  digits(kPassword, kPasswordWidth);

  // Empty voice-mail settings are 0x00 while voice mail is in use, 0xFF otherwise.
  const uchar none = numValue(PositionalField(text, kVmUse)) > 0 ? 0x00 : 0xFF;
  if (const QString group = field(kVmGroup); isFOrZero(group)) w.raw(none);
  else w.byte(numValue(group));
  if (const QString language = field(kLanguage); isFOrZero(language)) w.raw(none);
  else w.oneBased(numValue(language));
  for (int n : {kPersonalMsg, kCallScreen}) {
    const QString v = field(n);
    if (isF(v)) w.raw(none);
    else w.byte(numValue(v));
  }
  const QString use = field(kVmUse);
  // Any Vm Use other than "1", "2" or "3", "F" included, sends 0x00.
  int code = 0;
  if (use == QLatin1String("1")) code = 1;
  else if (use == QLatin1String("2")) code = 2;
  else if (use == QLatin1String("3")) code = 3;
  w.raw(kVmUseBytes[code]);
  w.raw(field(kExpand) == QLatin1String("1") ? 0x01 : 0x00);

  // indexOf finds the first BOSS row naming this key, so the byte holds that row's number, for
  // example 3 for row "03", or 0xFF when no row names the port.
  const qsizetype boss = bosses.indexOf(key);
  w.raw(boss < 0 ? 0xFF : static_cast<uchar>(boss + 1));
}

}  // namespace

Built Build_Port_Def(const KeyReader& in) {
  RecordWriter w(4, kPortSlots * kPortSlotLength);
  const QStringList bosses = bossPorts(in);
  // Stops at the first failed slot; bytes() of a failed writer is empty, so no part of the table
  // is sent.
  for (int i = 1; i <= kPortSlots && !w.failed(); ++i) {
    const QString key = rowKey(i, 3);
    const QString text = in.key(kSection, key);
    // A missing key becomes 55 bytes of 0xFF, which the parser reads with card, channel and type
    // "F" and so deletes.
    if (text.isEmpty()) w.fill(0xFF, kPortSlotLength);
    else buildSlot(w, key, text, bosses);
  }
  return Built::from(w);
}

void Get_Port_Def(QByteArrayView data, KeyWriter& out) {
  out.write(kSection, QStringLiteral("Max"), QString::number(kPortSlots));
  out.write(kSection, QStringLiteral("Now"), QString::number(kPortSlots));
  RecordReader r(data);
  for (int i = 1; i <= kPortSlots; ++i) {
    const QByteArray slot = r.takePadded(kPortSlotLength);
    auto at = [&](int offset) { return static_cast<uchar>(slot[offset]); };
    auto plain = [&](int offset) { return at(offset) == 0xFF ? kF : QString::number(at(offset)); };
    auto plusOne = [&](int offset) { return at(offset) == 0xFF ? kF : QString::number(at(offset) + 1); };
    auto plusOneKey = [&](int offset) { return at(offset) == 0xFF ? kF : rowKey(at(offset) + 1, 3); };
    auto digitText = [&](int offset, int width) {
      // Zero bytes are skipped and the text ends at the first 0 half-byte; no digits at all gives
      // "F".
      const QString t = unpackDigits(slot.mid(offset, width), {ByteRule::Skip, ByteRule::Append, DigitMap::ZeroOnly});
      return t.isEmpty() ? kF : t;
    };

    QStringList f(kFieldCount);
    auto set = [&](int n, const QString& v) { f[n - 1] = v; };
    set(kCard, plusOne(0));
    set(kChannel, plusOne(1));
    set(kType, at(2) == 0x00 || at(2) == 0xFF ? kF : QString::number(at(2)));
    set(kConfig, plusOne(5));
    set(kTenant, plusOne(6));
    set(kPickup, plusOne(7));
    set(kIncomingDay, plusOneKey(8));
    set(kIncomingNight, plusOneKey(9));
    set(kNumber, at(11) == 0xFF ? kF : rowKey(at(10) + 256 * at(11) + 1, 3));

    // Bit 0 gives DND. A call-forward number is only read when its bit k + 1 is set; otherwise the
    // field is "F" whatever its bytes hold.
    const uchar flags = at(kFlagsOffset);
    set(kDnd, flags & 0x01 ? QStringLiteral("1") : QStringLiteral("0"));
    for (int n = kDisa; n <= kNoAnswer; ++n) {
      const int k = n - kDisa;
      set(n, flags & (1 << (k + 1)) ? digitText(kForwardOffset + kForwardWidth * k, kForwardWidth) : kF);
    }
    set(kRingTime, plain(14));
    set(kPassword, digitText(kPasswordOffset, kPasswordWidth));
    set(kVmGroup, plain(48));
    set(kLanguage, plusOne(49));
    set(kPersonalMsg, plain(50));
    set(kCallScreen, plain(51));
    // 0x11 and 0x10 map back to codes 3 and 2; 0x00 and 0x01 print as "0" and "1".
    const uchar use = at(52);
    set(kVmUse, use == 0xFF ? kF : use == 0x11 ? QStringLiteral("3") : use == 0x10 ? QStringLiteral("2") : QString::number(use));
    set(kExpand, at(53) == 0x01 ? QStringLiteral("1") : kF);

    const QString key = rowKey(i, 3);
    const QString record = f.join(QLatin1Char('|'));
    if (record.startsWith(QLatin1String("F|F|F|"))) out.remove(kSection, key);
    else out.write(kSection, key, record);
  }
}

}  // namespace records
