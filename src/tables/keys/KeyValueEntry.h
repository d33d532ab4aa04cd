#pragma once
// What the two "Select Number" dialogs do with a key value, apart from their widgets: how a
// value is split into an option and entry fields when a dialog opens, how OK composes the new
// value, and the key filter of their text boxes.
//
// OK on a dialog the user did not touch (no option clicked, nothing typed, no list entry picked,
// option and fields as they opened) gives the value the dialog was opened with, whatever it is: a value the dialog cannot show (a
// group-out "C" form, an unknown kind, a group out of the list) is never erased or rewritten by
// merely confirming.

#include <QChar>
#include <QString>
#include <QStringList>

namespace tables {

// ---- frmInsertKey ----

enum KeyOption { kKeyNotSet = 0, kKeyTel = 1, kKeyTrunk = 2, kKeyExt = 3, kKeyGrpOut = 4, kKeyMulti = 5 };
inline constexpr int kGroupOutEntries = 32;

struct KeyEntry {
  int option = kKeyNotSet;
  QString tel, trunk, mapTrunk, ext, mapGrpOut;
  int grpOutIndex = 0;   // entry of cmbGrpOut ("1" is 0)
  QString multi;         // text of the chosen cmbMulti entry
  bool operator==(const KeyEntry&) const = default;
};

struct KeyEntryLoad {
  KeyEntry entry;
  QStringList multiItems;     // cmbMulti, sorted
  bool multiEnabled = true;   // option 5 and cmbMulti
};

// Opens a programmable key value; `cellTexts` are the 20 key cell texts of the group shown
// (the edited key's included), `multiLineCount` as the window counted it.
KeyEntryLoad loadKeyEntry(const QString& value, const QStringList& cellTexts, int multiLineCount);
// The value OK composes (texts as they stand; an option with an empty field gives "").
QString composeKeyValue(const KeyEntry& e);

// ---- frmInsertDss ----

enum DssOption { kDssNotSet = 0, kDssPort = 1, kDssTrunk = 2, kDssTel = 3 };

struct DssEntry {
  int option = kDssTel;   // "Tel. Number :" is chosen as the dialog is designed
  QString dialNum, ext, trunk;
  bool operator==(const DssEntry&) const = default;
};

DssEntry loadDssEntry(const QString& value);
// The value OK composes: the kind and the box's text trimmed of blanks; "" for "Not Set" and
// for an empty box (a kind without digits is no key on the exchange).
QString composeDssValue(const DssEntry& e);

// OK: the opened value when the user touched nothing, else the composed one.
inline QString okValue(const QString& opened, bool touched, const QString& composed) {
  return touched ? composed : opened;
}

// ---- key filter of the text boxes ----

enum class BoxAction { Pass, Swallow, Ok, NextControl, Cancel };

struct BoxRule {
  bool symbols = false;  // "*" and "#" besides the digits
  int limit = 6;
  BoxAction enter = BoxAction::Ok;
  BoxAction escape = BoxAction::Swallow;
};

struct BoxKey {
  BoxAction action = BoxAction::Pass;
  int cutTo = -1;  // cut the text to this many characters (caret to the end) first; -1 none
};

inline constexpr QChar kKeyBackspace = QChar(8);
inline constexpr QChar kKeyEnter = QChar(13);
inline constexpr QChar kKeyEscape = QChar(27);
inline constexpr int kBoxMaxLength = 20;  // every text box of both dialogs

// A character typed into a box holding `text` (Backspace, Enter and Esc as their codes).
BoxKey boxKey(const BoxRule& rule, const QString& text, bool hasSelection, QChar ch);

}  // namespace tables
