// The voice-mail box and call-forward windows opened through the command tree: one row per
// stored port, their own columns edited by object name, and every record written back whole
// under its own key.
#include <QComboBox>

#include "FeatureWindowTest.h"
#include "tables/features/PortFeatureFile.h"
#include "tables/features/frmCallFW.h"
#include "tables/features/frmVMBox.h"

using namespace tables;
using namespace tables::test;

namespace {

// A port record with the given fields set (1-based), "F" elsewhere.
QString portWith(std::initializer_list<std::pair<int, const char*>> set) {
  // Builds a record of kPortFields fields, all "F"; `set` then overwrites fields by their 1-based
  // number.
  QStringList f(kPortFields, QStringLiteral("F"));
  for (const auto& [k, v] : set) f[k - 1] = QString::fromLatin1(v);
  return f.join(u'|');
}

class PortFeatureWindowTest : public FeatureWindowTest {
 protected:
  // Assign 002 is emptied, and Port_Def has no key 003, so five ports are stored. Record 004 has
  // an empty field 4 and codes outside their sets in fields 20–22, record 005's field 16 "7" names
  // no Assign key, and record 006 has only three fields.
  QStringList lines() const {
    return {"[Assign]", "Max=3", "Now=3", "001=201|0|001|F|F", "002=F|F|F|F|F", "003=203|0|003|F|F",
            "[Port_Def]", "Max=6", "Now=6",
            "001=" + portWith({{1, "1"}, {2, "1"}, {16, "001"}, {17, "9999"}, {18, "3"}, {19, "1"}, {20, "2"}, {21, "1"}, {22, "2"}}),
            "002=" + portWith({{1, "1"}, {2, "2"}, {16, "002"}, {9, "1"}, {10, "12345"}, {15, "255"}}),
            // 003 missing; 004 with an empty field: the later fields keep their places
            "004=1|4|1||F|F|F|F|0|F|F|F|F|F|F|003|77|4|5|3|0|4|F",
            "005=" + portWith({{1, "2"}, {2, "1"}, {16, "7"}, {18, "12"}, {10, "12*#"}}),
            "006=1|6|1"};  // a short record
  }
};

TEST(PortFeatureFileTest, RecordsAreRebuiltWholeWithFieldsInPlace) {
  PortFeatureRow row;
  row.key = QStringLiteral("004");
  const QStringList parts = QStringLiteral("1|4|1||F|F|F|F|0|F|F|F|F|F|F|003|77|4|5|3|0|4").split(u'|');
  // Fields are indexed from 1, and "F" is loaded as an empty field. The rebuilt record writes
  // empty fields back as "F" and pads the 22 given fields out to kPortFields.
  for (int k = 1; k <= parts.size(); ++k) row.field[k] = parts[k - 1] == "F" ? QString() : parts[k - 1];
  EXPECT_EQ(portFeatureRecord(row, nullptr), QStringLiteral("1|4|1|F|F|F|F|F|0|F|F|F|F|F|F|003|77|4|5|3|0|4|F"));
  const struct {
    const char* cell;
    const char* stored;
  } rings[] = {{"", "F"}, {"25", "25"}, {"254", "254"}, {"255", "254"}, {"999", "254"}};
  for (const auto& r : rings) EXPECT_EQ(ringTimeStored(QString::fromLatin1(r.cell)), QString::fromLatin1(r.stored)) << r.cell;
  const struct {
    const char* text;
    bool allowed;
  } typed[] = {{"0", false}, {"1", true}, {"25", true}, {"254", true}, {"255", false}, {"325", false},
               {"2540", false}, {"26", true}, {"260", false}, {"05", false}};
  for (const auto& t : typed) EXPECT_EQ(ringTimeAllowed(QString::fromLatin1(t.text)), t.allowed) << t.text;
}

TEST_F(PortFeatureWindowTest, VoiceMailShowsCodesAndWritesEveryRecordBack) {
  useFile(lines());
  frmVMBox* w = openWindow<frmVMBox>(QStringLiteral("frmVMBox"));
  ASSERT_NE(w, nullptr);
  // One header row plus the five stored ports; the missing key 003 adds no row.
  EXPECT_EQ(grid().rows(), 6);  // five stored ports
  const QStringList titles{"Card", "Channel", "Number", "VM Use", "Group", "Language", "Call Screen", "Personal Msg"};
  for (int c = 1; c <= 8; ++c) EXPECT_EQ(cell(0, c), titles[c - 1]);
  const struct {
    int row;
    QStringList cells;
  } shown[] = {{1, {"1", "1", "201", "Auto Record", "3", "1", "USE", "4 Rings"}},
               {2, {"1", "2", "", "", "", "", "", ""}},                  // number row "F"
               {3, {"1", "4", "203", "", "4", "5", "", ""}},             // codes outside their sets
               {4, {"2", "1", "", "", "12", "", "", ""}},               // field 16 "7" names no key
               {5, {"1", "6", "", "", "", "", "", ""}}};
  // The traced rows show the column-to-field mapping: VM Use is field 22 ("2" = Auto Record),
  // Group is field 18, Language is field 19, Call Screen is field 21 ("1" = USE) and Personal Msg
  // is field 20 ("2" = 4 Rings). A code outside its set shows blank.
  for (const auto& s : shown)
    for (int c = 1; c <= 8; ++c) EXPECT_EQ(cell(s.row, c), s.cells[c - 1]) << s.row << "/" << c;
  for (const char* absent : {"cmdOK", "cmdSort", "cmdDelRow", "cmdTopRow"})
    EXPECT_EQ(w->findChild<QWidget*>(QString::fromLatin1(absent)), nullptr) << absent;

  // Group "12": the list opens without a choice and Enter leaves the cell as it is.
  clickCell(4, 5);
  // Group "12" is not among the ten choices, so the list opens with nothing chosen, Return keeps
  // "12", and nothing is marked as changed.
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask"));
  EXPECT_EQ(items(QStringLiteral("cmbMask")).size(), 10);
  key(Qt::Key_Return);
  EXPECT_EQ(cell(4, 5), QStringLiteral("12"));
  EXPECT_FALSE(DataChanged);
  clickCell(1, 1);  // read-only columns place no editor
  EXPECT_EQ(shownOverlay(), QString());
  typeKeys(QStringLiteral("7"));
  key(Qt::Key_Delete);
  EXPECT_EQ(cell(1, 1), QStringLiteral("1"));
  clickCell(2, 4);
  EXPECT_EQ(items(QStringLiteral("cmbMask")), (QStringList{"", "Use", "Auto Record", "Use & Auto Record"}));
  choose(QStringLiteral("cmbMask"), QStringLiteral("Use & Auto Record"));
  clickCell(2, 8);
  EXPECT_EQ(items(QStringLiteral("cmbMask")), (QStringList{"No", "Immediately", "4 Rings"}));
  choose(QStringLiteral("cmbMask"), QStringLiteral("Immediately"));
  // Edit > Delete over columns 2 to 6 of row 1 clears only columns 4 to 6.
  dragCells(1, 2, 1, 6);
  // Columns 2 and 3 are read-only, so the confirmed Delete clears only columns 4–6 of row 1, which
  // are fields 22, 18 and 19.
  clickCell(1, 6, {}, Qt::RightButton);
  EXPECT_EQ(popupItems(), QStringList{"Delete"});
  answerNext(platform::vbYes);
  triggerPopupItem(QStringLiteral("mnu_delete"));
  EXPECT_EQ(cell(1, 2), QStringLiteral("1"));
  EXPECT_EQ(cell(1, 3), QStringLiteral("201"));
  EXPECT_EQ(cell(1, 4), QString());
  EXPECT_EQ(cell(1, 7), QStringLiteral("USE"));
  EXPECT_FALSE(screenshot(QStringLiteral("frmVMBox")).isEmpty());
  saveThroughCancel();
  // Fields 18, 19 and 22 are gone, while fields 17, 20 and 21 are kept as loaded.
  EXPECT_EQ(readKey("Port_Def", "001"), portWith({{1, "1"}, {2, "1"}, {16, "001"}, {17, "9999"}, {20, "2"}, {21, "1"}}));
  // The two choices store field 22 = "3" and field 20 = "1". Field 15 keeps "255" because this
  // window does not touch it.
  EXPECT_EQ(readKey("Port_Def", "002"), portWith({{1, "1"}, {2, "2"}, {16, "002"}, {9, "1"}, {10, "12345"}, {15, "255"}, {20, "1"}, {22, "3"}}));
  EXPECT_EQ(readKey("Port_Def", "003"), QString());
  // The empty field 4 is written as "F", and the out-of-set codes in fields 20–22 become "F";
  // fields 18 and 19 keep "4" and "5".
  EXPECT_EQ(readKey("Port_Def", "004"), QStringLiteral("1|4|1|F|F|F|F|F|0|F|F|F|F|F|F|003|77|4|5|F|F|F|F"));
  EXPECT_EQ(readKey("Port_Def", "005"), portWith({{1, "2"}, {2, "1"}, {16, "7"}, {18, "12"}, {10, "12*#"}}));
  // The three-field record is padded with "F" up to kPortFields.
  EXPECT_EQ(readKey("Port_Def", "006"), QStringLiteral("1|6|1|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F"));
}

TEST_F(PortFeatureWindowTest, CallForwardKeyRules) {
  useFile(lines());
  frmCallFW* w = openWindow<frmCallFW>(QStringLiteral("frmCallFW"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(cell(0, 10), QStringLiteral("Ring T."));
  // Column 4 of row 2 comes from field 9 "1", and column 10 shows field 15's stored "255"
  // unchanged.
  EXPECT_EQ(cell(2, 4), QStringLiteral("DND"));
  EXPECT_EQ(cell(2, 10), QStringLiteral("255"));
  EXPECT_EQ(cell(4, 5), QStringLiteral("12*#"));  // stored characters are shown as they stand
  const struct {
    const char* typed;
    const char* kept;
  } rings[] = {{"0", ""}, {"255", "25"}, {"254", "254"}, {"2549", "254"}, {"26", "26"}, {"269", "26"}, {"1a2", "12"}};
  for (const auto& r : rings) {
    SCOPED_TRACE(r.typed);
    clickCell(1, 10);
    // Delete empties the cell, and F2 opens the editor so that typing starts from nothing.
    key(Qt::Key_Delete);
    key(Qt::Key_F2);
    typeKeys(QString::fromLatin1(r.typed));
    EXPECT_EQ(cell(1, 10), QString::fromLatin1(r.kept));
  }
  // A digit put in front of "25" is judged by the text it would give.
  clickCell(1, 10);
  key(Qt::Key_Delete);
  key(Qt::Key_F2);
  typeKeys(QStringLiteral("25"));
  // Typing "3" at the start would give "325", which is refused; "1" gives "125", which is allowed.
  key(Qt::Key_Home);
  typeKeys(QStringLiteral("3"));
  EXPECT_EQ(cell(1, 10), QStringLiteral("25"));
  typeKeys(QStringLiteral("1"));
  EXPECT_EQ(cell(1, 10), QStringLiteral("125"));
  // Forward destinations: twelve digits at most.
  clickCell(1, 6);
  // The editor's maximum length of 12 cuts off the thirteenth digit.
  typeKeys(QStringLiteral("1234567890123"));
  EXPECT_EQ(cell(1, 6), QStringLiteral("123456789012"));
  EXPECT_EQ(textEditor()->maxLength(), 12);
  // The Delete key does nothing on DND.
  clickCell(2, 4);
  key(Qt::Key_Delete);
  EXPECT_EQ(cell(2, 4), QStringLiteral("DND"));
  EXPECT_FALSE(screenshot(QStringLiteral("frmCallFW")).isEmpty());
  saveThroughCancel();
  // Column 6 is field 11 and column 10 is field 15; every other field is as loaded.
  EXPECT_EQ(readKey("Port_Def", "001"),
            portWith({{1, "1"}, {2, "1"}, {11, "123456789012"}, {15, "125"}, {16, "001"}, {17, "9999"}, {18, "3"}, {19, "1"},
                      {20, "2"}, {21, "1"}, {22, "2"}}));
  // Row 2 was never edited, yet its stored 255 is written back as 254.
  EXPECT_EQ(readKey("Port_Def", "002"), portWith({{1, "1"}, {2, "2"}, {16, "002"}, {9, "1"}, {10, "12345"}, {15, "254"}}));
  // Field 10's "12*#" and the unmatched field 16 are written back as they stand.
  EXPECT_EQ(readKey("Port_Def", "005"), portWith({{1, "2"}, {2, "1"}, {16, "7"}, {18, "12"}, {10, "12*#"}}));
}

TEST_F(PortFeatureWindowTest, FullConfigurationChangesOnlyTheEditedFields) {
  openFixture();
  const fixture::Sections before = fixture::ReadSections(fixturePath);
  ASSERT_NE(openWindow<frmVMBox>(QStringLiteral("frmVMBox")), nullptr);
  // 500 ports plus the header row.
  EXPECT_EQ(grid().rows(), 501);
  clickCell(3, 6);
  // Choosing a language other than the current one makes sure the choice counts as a change.
  const QString language = cell(3, 6) == "2" ? QStringLiteral("3") : QStringLiteral("2");
  choose(QStringLiteral("cmbMask"), language);
  EXPECT_TRUE(DataChanged);
  saveThroughCancel();
  const fixture::Sections after = fixture::ReadSections(fixturePath);
  expectOnlySectionChanged(before, after, QStringLiteral("Port_Def"));
  const QMap<QString, QString> b = before.value("Port_Def");
  const QMap<QString, QString> a = after.value("Port_Def");
  ASSERT_EQ(a.keys(), b.keys());
  // Fields 1-17 and 23 as they were; the coded fields as their code sets keep them.
  auto inSet = [](const QString& v, const QStringList& set) { return set.contains(v) ? v : QStringLiteral("F"); };
  for (auto it = b.begin(); it != b.end(); ++it) {
    if (it.key() == "Max" || it.key() == "Now") {
      EXPECT_EQ(a.value(it.key()), it.value());
      continue;
    }
    SCOPED_TRACE(it.key().toStdString());
    const QString& was = it.value();
    const QString now = a.value(it.key());
    // Every field is compared. Field 19 of key 003 (grid row 3) must hold the new language, and
    // fields 20–22 are expected as their code sets keep them.
    for (int k = 1; k <= kPortFields; ++k) {
      QString expected = GetField(was, k);
      if (k == 19 && it.key() == "003") expected = language;
      if (k == 20) expected = inSet(expected, {"0", "1", "2"});
      if (k == 21) expected = inSet(expected, {"1"});
      if (k == 22) expected = inSet(expected, {"1", "2", "3"});
      EXPECT_EQ(GetField(now, k), expected) << "field " << k;
    }
  }
  EXPECT_EQ(fixture::BrokenReferences(fixturePath), QStringList());
}

}  // namespace
