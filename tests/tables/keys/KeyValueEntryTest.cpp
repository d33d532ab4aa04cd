// The "Select Number" dialogs without widgets: how a key value opens, what OK composes from it,
// and the key filter of the boxes.
#include <gtest/gtest.h>

#include "tables/keys/KeyValueEntry.h"
#include "tables/keys/SetupKeyFile.h"

using namespace tables;

namespace {

// Pads the texts with empty strings up to kGroupKeys, so loadKeyEntry always gets one cell per key
// of a group and the keys not named read as unset; {"ML1"} becomes "ML1" followed by empty cells.
QStringList cells(const QStringList& texts) {
  QStringList out = texts;
  while (out.size() < kGroupKeys) out << QString();
  return out;
}

// option, tel, trunk, map, ext, group-out map, group, multiline: "1|TE digits|..."
QString shown(const KeyEntry& e) {
  // grpOutIndex is zero-based while the list shows groups from 1, so index 0 shows as "1" and
  // index 31 as "32".
  return QStringList{QString::number(e.option), e.tel, e.trunk, e.mapTrunk, e.ext, e.mapGrpOut,
                     QString::number(e.grpOutIndex + 1), e.multi}
      .join(u'|');
}

}  // namespace

// Each value is loaded as the only set key of its group and composed again. Values that name no
// usable group ("GO0", "GO", "GO40") fall back to group 1 and compose "GO1". The trailing comma of
// "TR12," is dropped. "C05" and unknown kinds open on option 0, which composes to an empty value.
TEST(KeyValueEntryTest, ProgrammableKeyOpensOnItsKindAndOkComposesIt) {
  const struct {
    const char* value;
    const char* entry;  // as shown()
    const char* composed;
  } cases[] = {
      {"", "0||||||1|1", ""},
      {"TE0812345678", "1|0812345678|||||1|1", "TE0812345678"},
      {"TE*12#", "1|*12#|||||1|1", "TE*12#"},
      {"TR5", "2||5||||1|1", "TR5"},
      {"TR12,345", "2||12|345|||1|1", "TR12,345"},
      {"TR12,", "2||12||||1|1", "TR12"},
      {"EX201", "3||||201||1|1", "EX201"},
      {"GO7", "4||||||7|1", "GO7"},
      {"GO7,9", "4|||||9|7|1", "GO7,9"},
      {"GO32", "4||||||32|1", "GO32"},
      {"GO0", "4||||||1|1", "GO1"},
      {"GO", "4||||||1|1", "GO1"},
      {"GO,5", "4|||||5|1|1", "GO1,5"},
      {"GO40", "4||||||1|1", "GO1"},  // no such entry: the list stays on "1"
      {"ML3", "5||||||1|3", "ML3"},
      {"ML", "5||||||1|", ""},  // the empty own number is offered first
      {"C05", "0||||||1|1", ""},
      {"XY1", "0||||||1|1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const QString value = QString::fromLatin1(c.value);
    // The dialog sees the cells as the window shows them, so the value passes through shownKeyText
    // first; multiLineCount then counts the multiline keys among those cells.
    const QStringList texts = cells({shownKeyText(value)});
    // Only the entry is checked here; the multiline list and its enabled state are tested in
    // MultilineNumbersOfferedBesideTheOtherKeysOfTheGroup.
    const KeyEntry e = loadKeyEntry(value, texts, multiLineCount(texts)).entry;
    EXPECT_EQ(shown(e), QString::fromLatin1(c.entry));
    EXPECT_EQ(composeKeyValue(e), QString::fromLatin1(c.composed));
  }
}

// Entries built by hand, as the dialog fills them, rather than loaded from a value, so each kind
// is composed from its fields alone.
TEST(KeyValueEntryTest, EditedEntriesComposeEveryKindAndEmptyFieldsUnsetTheKey) {
  auto entry = [](int option) {
    KeyEntry e;
    e.option = option;
    return e;
  };
  KeyEntry tel = entry(kKeyTel), trunk = entry(kKeyTrunk), ext = entry(kKeyExt), go = entry(kKeyGrpOut),
           ml = entry(kKeyMulti);
  EXPECT_EQ(composeKeyValue(tel), QString());
  EXPECT_EQ(composeKeyValue(trunk), QString());
  // A map with no trunk still composes to nothing, so the key is unset rather than stored as
  // "TR,99".
  trunk.mapTrunk = QStringLiteral("99");  // a map without a trunk is no trunk key
  EXPECT_EQ(composeKeyValue(trunk), QString());
  EXPECT_EQ(composeKeyValue(ext), QString());
  EXPECT_EQ(composeKeyValue(go), QStringLiteral("GO1"));  // the list always has a group
  // Cleared so the case does not rest on the default of the field.
  ml.multi.clear();
  EXPECT_EQ(composeKeyValue(ml), QString());
  // Programmable key texts are not trimmed here, unlike DSS values, so the trailing space is kept.
  tel.tel = QStringLiteral("12 ");  // texts as they stand
  EXPECT_EQ(composeKeyValue(tel), QStringLiteral("TE12 "));
  // Index 31 is the last of the 32 groups and composes as "GO32". The 14-digit map follows after a
  // comma unchanged.
  go.grpOutIndex = 31;
  go.mapGrpOut = QStringLiteral("12345678901234");
  EXPECT_EQ(composeKeyValue(go), QStringLiteral("GO32,12345678901234"));
}

// The offered numbers are those 1 to 5 not taken by the other cells, with the key's own number
// kept when it is a multiline key. When five multiline keys are counted and the key is not one of
// them, the list is empty and disabled. "ML 2" counts as a multiline key, but " 2" is not read as
// a number, so 2 stays offered.
TEST(KeyValueEntryTest, MultilineNumbersOfferedBesideTheOtherKeysOfTheGroup) {
  const struct {
    QStringList others;  // the other key cells of the group
    const char* value;
    const char* items;
    const char* chosen;
    bool enabled;
  } cases[] = {
      {{"ML1", "ML2"}, "ML3", "3,4,5", "3", true},
      {{"ML1", "ML2"}, "TE5", "3,4,5", "3", true},
      {{"ML1", "ML2", "ML4", "ML5"}, "ML3", "3", "3", true},
      {{"ML1", "ML2", "ML3", "ML4", "ML5"}, "TE5", "", "", false},
      {{"ML1", "ML2", "ML3", "ML4"}, "ML5", "5", "5", true},  // five counted, but the key is one
      {{"ML1", "ML2", "ML3", "ML4", "TEML"}, "EX1", "5", "5", false},  // "ML" anywhere counts
      {{"Grp Out 7", "ML 2"}, "", "1,2,3,4,5", "1", true},  // " 2" is no number of the list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const QString value = QString::fromLatin1(c.value);
    // The key's own cell goes last, after the other cells of the group.
    const QStringList texts = cells(QStringList(c.others) << shownKeyText(value));
    const KeyEntryLoad load = loadKeyEntry(value, texts, multiLineCount(texts));
    EXPECT_EQ(load.multiItems.join(u','), QString::fromLatin1(c.items));
    EXPECT_EQ(load.entry.multi, QString::fromLatin1(c.chosen));
    EXPECT_EQ(load.multiEnabled, c.enabled);
  }
}

// A DSS key has no group-out kind, so "GO7" and "C05" open as not set. "TE" opens on the telephone
// option but composes to nothing. Digits are trimmed, so "EX 12 " composes "EX12".
TEST(KeyValueEntryTest, DssKeyOpensOnItsKindAndOkComposesTrimmedValues) {
  const struct {
    const char* value;
    int option;
    const char* composed;
  } cases[] = {
      {"", kDssTel, ""}, {"TE12*#", kDssTel, "TE12*#"}, {"EX201", kDssPort, "EX201"},
      {"TR5", kDssTrunk, "TR5"}, {"TR5,6", kDssTrunk, "TR5,6"}, {"GO7", kDssNotSet, ""},
      {"C05", kDssNotSet, ""}, {"TE", kDssTel, ""}, {"EX 12 ", kDssPort, "EX12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const QString value = QString::fromLatin1(c.value);
    const DssEntry e = loadDssEntry(value);
    EXPECT_EQ(e.option, c.option);
    EXPECT_EQ(composeDssValue(e), QString::fromLatin1(c.composed));
  }
  // A kind without digits is no key: an empty box unsets it instead of storing "TE".
  DssEntry e;
  EXPECT_EQ(composeDssValue(e), QString());
  // An entry of spaces only trims to nothing, so the port key is unset as well.
  e.option = kDssPort;
  e.ext = QStringLiteral("   ");
  EXPECT_EQ(composeDssValue(e), QString());
}

// The BoxRule fields are, in order: whether '*' and '#' are accepted, the maximum length, the
// action on Enter and the action on Escape. cutTo is -1 when the text is left as it is; otherwise
// it is the length the text is cut to before the action. At the limit, a typed character is
// swallowed while Backspace passes. A text of 22 characters is first cut to 20, then the Backspace
// passes. A selection lets a character through because it replaces the selected text.
TEST(KeyValueEntryTest, BoxKeysFollowEachBoxRule) {
  const BoxRule tel{true, 20, BoxAction::Ok, BoxAction::Swallow};
  const BoxRule trunk{false, 6, BoxAction::NextControl, BoxAction::Swallow};
  const BoxRule dial{true, 6, BoxAction::NextControl, BoxAction::Cancel};
  const QString full20(20, u'1'), full6(6, u'2');
  const struct {
    const BoxRule* rule;
    QString text;
    bool selection;
    QChar ch;
    BoxAction action;
    int cutTo;
  } cases[] = {
      {&tel, "", false, u'5', BoxAction::Pass, -1},
      {&tel, "", false, u'*', BoxAction::Pass, -1},
      {&tel, "", false, u'#', BoxAction::Pass, -1},
      {&trunk, "", false, u'*', BoxAction::Swallow, -1},
      {&trunk, "", false, u'#', BoxAction::Swallow, -1},
      {&tel, "", false, u'a', BoxAction::Swallow, -1},
      {&tel, "", false, u' ', BoxAction::Swallow, -1},
      {&tel, full20, false, u'1', BoxAction::Swallow, 20},    // a 21st character
      {&tel, full20, false, kKeyBackspace, BoxAction::Pass, 20},  // deletes the last character
      {&tel, full20, true, u'1', BoxAction::Pass, -1},        // replaces the selection
      {&tel, full20 + "12", false, kKeyBackspace, BoxAction::Pass, 20},  // over the limit: cut first
      {&trunk, full6, false, u'3', BoxAction::Swallow, 6},
      {&trunk, "12345", false, u'6', BoxAction::Pass, -1},
      {&tel, "1", false, kKeyEnter, BoxAction::Ok, -1},
      {&trunk, "1", false, kKeyEnter, BoxAction::NextControl, -1},
      {&tel, "1", false, kKeyEscape, BoxAction::Swallow, -1},
      {&dial, "1", false, kKeyEscape, BoxAction::Cancel, -1},
      {&dial, "1", false, kKeyEnter, BoxAction::NextControl, -1},
      {&dial, "", false, QChar(22), BoxAction::Swallow, -1},  // Ctrl+V
  };
  // The cases have no name of their own, so their index is traced instead.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n++);
    const BoxKey k = boxKey(*c.rule, c.text, c.selection, c.ch);
    EXPECT_EQ(k.action, c.action);
    EXPECT_EQ(k.cutTo, c.cutTo);
  }
}
