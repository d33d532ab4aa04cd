/*
 * Pure functions between key values and dialog fields. loadKeyEntry and loadDssEntry split a value
 * by its two-letter kind (TE, TR, EX, GO, ML) into an option and field texts. composeKeyValue and
 * composeDssValue join them back into a value. boxKey decides what one typed character does to a
 * box. The dialogs call the load functions as they open, compose on OK and call boxKey on every
 * key press.
 */
#include "tables/keys/KeyValueEntry.h"

#include <algorithm>

namespace tables {

namespace {

const QString kTe = QStringLiteral("TE");
const QString kTr = QStringLiteral("TR");
const QString kEx = QStringLiteral("EX");
const QString kGo = QStringLiteral("GO");
const QString kMl = QStringLiteral("ML");

// The number formed by the leading decimal digits of a text; 0 when it starts with none.
int leadingDigits(const QString& text) {
  int value = 0;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') break;
    // The clamp at 100000 keeps long digit runs from overflowing. For example, "05,77" gives 5 and
    // ",77" gives 0.
    value = std::min(value * 10 + (c.unicode() - '0'), 100000);
  }
  return value;
}

}  // namespace

KeyEntryLoad loadKeyEntry(const QString& value, const QStringList& cellTexts, int multiLineCount) {
  KeyEntryLoad load;
  KeyEntry& e = load.entry;

  // Multiline numbers offered: those no key cell of the group uses, and the key's own.
  QStringList used;
  // Only texts starting with "ML" count, and the rest of each text is the number in use.
  for (const QString& t : cellTexts)
    if (t.startsWith(kMl)) used << t.mid(2);
  // For example, cells "ML2" and "ML4" leave "1", "3" and "5" on offer. Opening "ML4" adds "4"
  // back, and the sort (by text, not by number) gives 1, 3, 4, 5.
  for (int n = 1; n <= 5; ++n)
    if (!used.contains(QString::number(n))) load.multiItems << QString::number(n);
  const QString kind = value.left(2), rest = value.mid(2);
  if (kind == kMl && !load.multiItems.contains(rest)) load.multiItems << rest;
  std::sort(load.multiItems.begin(), load.multiItems.end());
  // The first offered entry is the default, and a non-empty ML value replaces it below.
  if (!load.multiItems.isEmpty()) e.multi = load.multiItems.first();

  if (value.isEmpty()) {
    e.option = kKeyNotSet;
  } else if (kind == kTe) {
    e.option = kKeyTel;
    e.tel = rest;
  } else if (kind == kTr) {
    e.option = kKeyTrunk;
    // For example, "TR12,345" gives trunk "12" and map "345"; without a comma the whole rest is
    // the trunk.
    const qsizetype comma = rest.indexOf(u',');
    e.trunk = comma < 0 ? rest : rest.left(comma);
    if (comma >= 0) e.mapTrunk = rest.mid(comma + 1);
  } else if (kind == kEx) {
    e.option = kKeyExt;
    e.ext = rest;
  } else if (kind == kGo) {
    e.option = kKeyGrpOut;
    const qsizetype comma = rest.indexOf(u',');
    if (comma >= 0) e.mapGrpOut = rest.mid(comma + 1);
    // A group the list does not offer (0, none, above 32) leaves the list on "1".
    const int group = leadingDigits(rest);
    if (group >= 1 && group <= kGroupOutEntries) e.grpOutIndex = group - 1;
  } else if (kind == kMl) {
    e.option = kKeyMulti;
    if (!rest.isEmpty()) e.multi = rest;
  } else {
    e.option = kKeyNotSet;
  }
  // Once the window counts 5 or more multiline keys, the Multiline option stays usable only for a
  // key that already is one.
  load.multiEnabled = e.option == kKeyMulti || multiLineCount < 5;
  return load;
}

QString composeKeyValue(const KeyEntry& e) {
  switch (e.option) {
    case kKeyTel:
      return e.tel.isEmpty() ? QString() : kTe + e.tel;
    case kKeyTrunk:
      if (e.trunk.isEmpty()) return {};
      return kTr + e.trunk + (e.mapTrunk.isEmpty() ? QString() : u',' + e.mapTrunk);
    case kKeyExt:
      return e.ext.isEmpty() ? QString() : kEx + e.ext;
    case kKeyGrpOut:
      // Group out always gives a value, even without a map: index 4 with an empty map gives "GO5".
      return kGo + QString::number(e.grpOutIndex + 1) + (e.mapGrpOut.isEmpty() ? QString() : u',' + e.mapGrpOut);
    case kKeyMulti:
      return e.multi.isEmpty() ? QString() : kMl + e.multi;
    default:
      return {};
  }
}

DssEntry loadDssEntry(const QString& value) {
  DssEntry e;
  // An empty value keeps the default option, Tel.
  if (value.isEmpty()) return e;
  const QString kind = value.left(2), rest = value.mid(2);
  if (kind == kTe) {
    e.option = kDssTel;
    e.dialNum = rest;
  } else if (kind == kTr) {
    e.option = kDssTrunk;
    e.trunk = rest;
  } else if (kind == kEx) {
    e.option = kDssPort;
    e.ext = rest;
  } else {
    e.option = kDssNotSet;
  }
  return e;
}

QString composeDssValue(const DssEntry& e) {
  auto value = [](const QString& kind, const QString& box) {
    // For example, a box holding " 12 " under Tel gives "TE12".
    const QString digits = box.trimmed();
    return digits.isEmpty() ? QString() : kind + digits;
  };
  switch (e.option) {
    case kDssTel:
      return value(kTe, e.dialNum);
    case kDssTrunk:
      return value(kTr, e.trunk);
    case kDssPort:
      return value(kEx, e.ext);
    default:
      return {};
  }
}

BoxKey boxKey(const BoxRule& rule, const QString& text, bool hasSelection, QChar ch) {
  // Enter and Esc take whatever action the rule names, whatever the text is.
  if (ch == kKeyEnter) return {rule.enter};
  if (ch == kKeyEscape) return {rule.escape};
  const bool accepted = (ch >= u'0' && ch <= u'9') || (rule.symbols && (ch == u'*' || ch == u'#'));
  // Any character other than a digit (or "*" and "#" when symbols is set) and other than Backspace
  // is dropped.
  if (!accepted && ch != kKeyBackspace) return {BoxAction::Swallow};
  // At or over the limit with no selection, Backspace passes after the cut and any other character
  // is dropped. For example, limit 6 with "123456" drops "7". With a selection, the typed
  // character replaces it, so it passes.
  if (text.size() >= rule.limit && !hasSelection)
    return {ch == kKeyBackspace ? BoxAction::Pass : BoxAction::Swallow, static_cast<int>(rule.limit)};
  return {BoxAction::Pass};
}

}  // namespace tables
