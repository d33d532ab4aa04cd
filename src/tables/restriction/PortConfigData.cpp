/*
 * Maps each stored port profile's 19 "|" fields to the window's controls and back. load() keeps
 * every field's text, with "F" read as empty. show() turns the texts into a ProfileView, and
 * store() rewrites only touched or empty fields through encode(). save() rebuilds each record with
 * record() and deletes a profile whose record equals an empty one. Coded lists store item
 * positions: pick() and codeOf() turn "0", "1", ... into items and back.
 */
#include "tables/restriction/PortConfigData.h"

#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"
#include "shell/FileNumbers.h"
#include "tables/restriction/RestrictionTables.h"

namespace tables {
namespace {

constexpr int kEnter = 13, kEsc = 27, kBackspace = 8;

// The first text is exactly what record() writes for 19 empty texts.
const QString kEmptyRecords[] = {
    QStringLiteral("F|F|F|F|0|0|0|0|0|F|0|0|0|0|0|0|0|F|F"),
    QStringLiteral("F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|0"),
};

int number(const QString& text) { return FileInt(text, -kFileIntBound, kFileIntBound); }

// A text of the choices `items` (in order of their stored codes "0", "1", ...): the item of
// `code`, or `fallback` for any other text.
QString pick(const QString& code, const QStringList& items, const QString& fallback) {
  // Codes match as exact text: "1" picks items[1], while "01" or a code past the last item gives
  // `fallback`.
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (code == QString::number(i)) return items[i];
  }
  return fallback;
}

// The stored code of a chosen item, or `fallback` when the text is none of them.
QString codeOf(const QString& text, const QStringList& items, const QString& fallback) {
  const qsizetype i = items.indexOf(text);
  return i < 0 ? fallback : QString::number(i);
}

const QStringList kCid = {QStringLiteral("OFF"), QStringLiteral("SDMF"), QStringLiteral("MDMF")};
const QStringList kConnect = {QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("10 PPS"),
                              QStringLiteral("20 PPS")};
const QStringList kMusic = {QStringLiteral("Internal"), QStringLiteral("External 1"),
                            QStringLiteral("External 2"), QStringLiteral("VM only"),
                            QStringLiteral("VM on CO")};

// An empty text counts as all digits, so callers test for empty first.
bool allDigits(const QString& text) {
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

QString digitsOf(const QString& text) {
  QString digits;
  for (QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  }
  return digits;
}

// The group list's text as stored: its last two characters, trimmed ("COR Group 5" gives "5").
QString groupCode(const QString& item) {
  const QString t = item.trimmed();
  // "COR Group 12" gives "12"; the " " item gives "", which record() later writes as "F".
  return t.isEmpty() ? QString() : t.right(2).trimmed();
}

// The text one field of the view is stored as (the field's held text where the view leaves
// it as it was).
QString encode(int field, const ProfileView& v, const QString& held) {
  // Numbers are clamped: reverse 5 gives "3", and a linked trunk 40 gives "30".
  switch (field) {
    case 1: return groupCode(v.classDay);
    case 2: return groupCode(v.classNight);
    case 3: return v.transfer == QLatin1String("OFF") ? QStringLiteral("0") : QStringLiteral("1");
    case 4: return codeOf(v.cid, kCid, QStringLiteral("0"));
    case 5: return codeOf(v.connect, kConnect, QStringLiteral("0"));
    case 6: return codeOf(v.music, kMusic, QStringLiteral("0"));
    case 7: return PortConfigData::timeoutText(v.setCO);
    case 8: return PortConfigData::timeoutText(v.setTOIn);
    case 9: return v.oe == QLatin1String("None") || v.oe.isEmpty() ? QStringLiteral("0") : v.oe;
    case 10: return PortConfigData::hotlineText(v.hotOper);
    case 11: return v.hook ? QStringLiteral("1") : QStringLiteral("0");
    case 12: return QString::number(qBound(0, v.reverse, 3));
    case 13: return v.fax ? QStringLiteral("1") : QStringLiteral("0");
    case 14: return v.notPrint ? QStringLiteral("1") : QStringLiteral("0");
    case 15: return v.linkTrunk ? QString::number(qBound(0, v.trunk, 30)) : QStringLiteral("0");
    case 16: return v.warning ? QStringLiteral("1") : QStringLiteral("0");
    case 17: return PortConfigData::timeoutText(v.hangOn);
    case 18: return groupCode(v.holdCOR);
    case 19:
      // show() leaves transTO empty for a ring value it cannot show ("08", "17"), so the held text
      // is written back unchanged.
      if (v.transTO.isEmpty()) return held;
      if (v.transTO == QLatin1String("Default")) return QStringLiteral("8");
      if (v.transTO == QLatin1String("16 Rings Disc")) return QStringLiteral("255");
      return v.transTO;
  }
  return held;
}

}  // namespace

void PortConfigData::load(const QString& path) {
  // Item 0, " ", means no group; a group counts as having classes when its key is not blank.
  groupItems_ = QStringList{QStringLiteral(" ")};
  for (int n = 1; n <= kCorGroups; ++n) {
    if (!ReadKey(path, kCorGroupSection, twoDigits(n)).trimmed().isEmpty())
      groupItems_ << QStringLiteral("COR Group ") + QString::number(n);
  }
  for (int j = 1; j <= kProfiles; ++j) {
    ProfileTexts& texts = profile(j);
    // A blank record leaves all 19 texts empty.
    const QString record = ReadKey(path, kPortConfigSection, twoDigits(j)).trimmed();
    for (int n = 1; n <= kProfileFields; ++n) {
      const QString t = record.isEmpty() ? QString() : GetField(record, n);
      texts[n - 1] = t == QLatin1String("F") ? QString() : t;
    }
  }
}

ProfileView PortConfigData::show(int j) const {
  const ProfileTexts& t = profile(j);
  const auto f = [&t](int n) -> const QString& { return t[n - 1]; };
  // "05" and "5" both give "COR Group 5"; a group missing from the list shows " " while its text
  // stays held.
  const auto group = [this](const QString& text) {
    if (text.isEmpty()) return QStringLiteral(" ");
    const QString item = QStringLiteral("COR Group ") + QString::number(number(text));
    return groupItems_.contains(item) ? item : QStringLiteral(" ");
  };
  const auto orZero = [](const QString& text) { return text.isEmpty() ? QStringLiteral("0") : text; };

  ProfileView v;
  v.classDay = group(f(1));
  v.classNight = group(f(2));
  v.transfer = f(3) == QLatin1String("1") ? QStringLiteral("ON") : QStringLiteral("OFF");
  v.cid = pick(f(4), kCid, kCid[0]);
  v.connect = pick(f(5), kConnect, kConnect[0]);
  v.music = pick(f(6), kMusic, kMusic[0]);
  v.setCO = orZero(f(7));
  v.setTOIn = orZero(f(8));
  // Any other text, such as "12", leaves oe empty: no item shows, and store() keeps the held text
  // unless field 9 is touched.
  if (f(9).isEmpty() || f(9) == QLatin1String("0")) v.oe = QStringLiteral("None");
  else if (f(9).size() == 1 && f(9)[0] >= QLatin1Char('1') && f(9)[0] <= QLatin1Char('9')) v.oe = f(9);
  v.hotOper = f(10);
  v.hook = f(11) == QLatin1String("1");
  // Only "1" to "3" select an option; "03" or "4" show option 0.
  v.reverse = f(12).size() == 1 && f(12)[0] >= QLatin1Char('1') && f(12)[0] <= QLatin1Char('3')
                  ? f(12).toInt()
                  : 0;
  v.fax = f(13) == QLatin1String("1");
  v.notPrint = f(14) == QLatin1String("1");
  // Only 1 to 30 check the link box; otherwise it stays unchecked with trunk 0.
  if (!f(15).isEmpty()) {
    const double trunk = records::numValue(f(15));
    if (trunk >= 1 && trunk <= 30) {
      v.linkTrunk = true;
      v.trunk = static_cast<int>(trunk);
    }
  }
  v.warning = f(16) == QLatin1String("1");
  v.hangOn = orZero(f(17));
  v.holdCOR = group(f(18));
  const QString& ring = f(19);
  if (ring.isEmpty() || ring == QLatin1String("8")) v.transTO = QStringLiteral("Default");
  else if (ring == QLatin1String("255")) v.transTO = QStringLiteral("16 Rings Disc");
  else if (ring == QLatin1String("0")) {
    v.transTO = QStringLiteral("Default");
    v.marksChanged = true;
  } else if (allDigits(ring) && number(ring) >= 1 && number(ring) <= 16 && !ring.startsWith(QLatin1Char('0'))) {
    v.transTO = ring;
  }
  return v;
}

void PortConfigData::store(int j, const ProfileView& view, const QSet<int>& touched) {
  ProfileTexts& t = profile(j);
  for (int n = 1; n <= kProfileFields; ++n) {
    QString& held = t[n - 1];
    // Besides touched fields, empty fields take the controls' values and a held ring "0" is
    // rewritten. Any other held text stays as read, so codes the controls cannot show survive a
    // visit.
    const bool ringZero = n == 19 && held == QLatin1String("0");
    if (touched.contains(n) || held.isEmpty() || ringZero) held = encode(n, view, held);
  }
}

QString PortConfigData::record(const ProfileTexts& texts) {
  QString out;
  for (int n = 1; n <= kProfileFields; ++n) {
    const QString& t = texts[n - 1];
    if (n > 1) out += QLatin1Char('|');
    if (t.isEmpty()) {
      // Empty fields 1-4, 10, 18 and 19 go out as "F", the rest as "0".
      const bool fMarker = n <= 4 || n == 10 || n == 18 || n == 19;
      out += fMarker ? QStringLiteral("F") : QStringLiteral("0");
    } else if (n <= 2 && allDigits(t)) {
      out += twoDigits(number(t));
    } else {
      out += t;
    }
  }
  return out;
}

bool PortConfigData::isEmptyRecord(const QString& record) {
  const QString r = record.trimmed();
  return r == kEmptyRecords[0] || r == kEmptyRecords[1];
}

bool PortConfigData::save(const QString& path) const {
  bool ok = true;
  for (int j = 1; j <= kProfiles; ++j) {
    const QString rec = record(profile(j));
    // The call comes before `&& ok`, so a failure does not stop the remaining profiles.
    if (isEmptyRecord(rec)) ok = DeleteKey(path, kPortConfigSection, twoDigits(j)) && ok;
    else ok = WriteKey(path, kPortConfigSection, twoDigits(j), rec) && ok;
  }
  return ok;
}

KeyOutcome PortConfigData::timeoutKey(const QString& text, bool hasSelection, int key) {
  const bool digit = key >= '0' && key <= '9';
  if (!digit && key != kEnter && key != kEsc && key != kBackspace) return {false, false, text};
  KeyOutcome out{true, true, text};
  // A third digit could pass 255: after "26" or more every key but Backspace is held back, and
  // after "25" only 6 to 9 are.
  if (text.size() == 2) {
    const int value = number(text);
    if (value > 25 && key != kBackspace) out.passes = false;
    if (value == 25 && key >= '6' && key <= '9') out.passes = false;
  } else if (text.isEmpty() && key == '0') {
    out.passes = false;
  }
  // Unless typing replaces a selection, longer text is cut to three characters and only Backspace
  // passes.
  if (text.size() >= 3 && !hasSelection) {
    out.text = text.left(3);
    if (key != kBackspace) out.passes = false;
  }
  return out;
}

KeyOutcome PortConfigData::hotlineKey(const QString& text, bool hasSelection, int key) {
  const bool digit = key >= '0' && key <= '9';
  if (!digit && key != kEnter && key != kEsc && key != kBackspace) return {false, false, text};
  KeyOutcome out{true, true, text};
  // The same cut applies at 12 characters.
  if (text.size() >= 12 && !hasSelection) {
    out.text = text.left(12);
    if (key != kBackspace) out.passes = false;
  }
  return out;
}

QString PortConfigData::timeoutText(const QString& text) {
  // "3a00" gives "300", stored as "255"; a box without digits gives "0"; "007" keeps its zeros.
  const QString digits = digitsOf(text);
  if (digits.isEmpty()) return QStringLiteral("0");
  return records::numValue(digits) > 255 ? QStringLiteral("255") : digits;
}

// "12-34" gives "1234" before the cut.
QString PortConfigData::hotlineText(const QString& text) { return digitsOf(text).left(12); }

}  // namespace tables
