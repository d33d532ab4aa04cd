// The DID redirection window: ranges of DID digits per E1 span with their map type and map
// number, packed to the top on every save.
#include <QPushButton>
#include <QTemporaryDir>

#include "FullFixture.h"
#include "WindowFixture.h"
#include "shell/Globals.h"
#include "shell/ConfigFile.h"
#include "tables/incoming/DidRedirectFile.h"
#include "tables/numbers/TableRows.h"
#include "tables/incoming/frmDIDRedirect.h"

using namespace tables;

// Each stored type code is paired with its label. Codes 5, F, an empty code and x show as blank
// text, so those rows are not checked back from text to code.
TEST(DidRedirectFileTest, MapTypesAndNumbers) {
  const struct {
    const char* code;
    const char* text;
  } types[] = {{"0", "Number"}, {"1", "Route List"}, {"2", "Route Digit"}, {"3", "Not Exist"}, {"4", "Auto Answer"},
               {"5", ""}, {"F", ""}, {"", ""}, {"x", ""}};
  for (const auto& t : types) {
    SCOPED_TRACE(t.code);
    EXPECT_EQ(didTypeText(QString::fromLatin1(t.code)), QString::fromLatin1(t.text));
    // Only labelled rows are mapped back: text to code must return the code, for example "Route
    // List" to "1".
    if (*t.text) {
      EXPECT_EQ(didTypeCode(QString::fromLatin1(t.text)), QString::fromLatin1(t.code));
    }
  }
  // Empty text maps to "F", the code written for a row with no map type.
  EXPECT_EQ(didTypeCode(QString()), QStringLiteral("F"));

  // Index 0 of each list is blank so that an index equals its Assign or route-list row. 2001 sits
  // in both row 1 and row 3, and route list 2 has no name.
  DidTables t;
  t.numbers = {"", "2001", "2002", "2001"};
  t.routeNames = {"", "List 1", "", "List 3"};
  const struct {
    const char* type;
    const char* number;
    const char* heldKey;
    const char* heldType;
    const char* heldNumber;
    const char* field5;
  } rows[] = {
      {"Number", "2001", "003", "Number", "2001", "003"},      // left as shown: keeps its row
      {"Number", "2001", "", "", "", "001"},                   // chosen by text: the first row
      {"Route List", "2001", "003", "Number", "2001", "F"},    // type switched, number kept: none
      {"Route List", "List 3", "", "", "", "03"},
      {"Route List", "", "02", "Route List", "", "02"},        // an emptied list shown blank, kept
      {"Route Digit", "", "", "", "", "F"},
      {"Number", "9999", "", "", "", "F"},
  };
  // Each case sets the shown type and number cells together with the Assign key and texts held
  // from load, then checks field 5, the map number. Row 1 still shows Number/2001 as loaded, so it
  // keeps key 003 rather than the first 2001 (001). "List 3" gives the two-digit "03", and 9999
  // matches no Assign row, so it gives F.
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.type) + " " + r.number);
    DidRow row;
    row.cell[kDidType] = QString::fromLatin1(r.type);
    row.cell[kDidNumber] = QString::fromLatin1(r.number);
    row.numberKey = QString::fromLatin1(r.heldKey);
    row.shownType = QString::fromLatin1(r.heldType);
    row.shownNumber = QString::fromLatin1(r.heldNumber);
    // GetField counts from 1, so 5 is the last of the five DIDRedirect fields.
    EXPECT_EQ(GetField(didRecord(row, t), 5), QString::fromLatin1(r.field5));
  }
}

// The number window keeps only "Now" of Assign (a file begun with File/New has no "Max"); a
// fetched file counts its 500 rows in "Max". The map numbers come from the larger count.
TEST(DidRedirectFileTest, MapNumbersCountTheRowsUpToMaxOrNow) {
  // Each case writes its own file (did1.tov, did2.tov, …), so keys from one case never reach the
  // next.
  QTemporaryDir dir;
  const struct {
    const char* max;  // nullptr: no key
    const char* now;
    QStringList offered;
  } cases[] = {{nullptr, "2", {"2001", "2002"}}, {"1", "2", {"2001", "2002"}}, {"2", "1", {"2001", "2002"}},
               {"1", nullptr, {"2001"}}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.max ? c.max : "-") + "/" + (c.now ? c.now : "-"));
    const QString path = dir.filePath(QStringLiteral("did%1.tov").arg(++n));
    if (c.max) ASSERT_TRUE(WriteKey(path, "Assign", "Max", QString::fromLatin1(c.max)));
    if (c.now) ASSERT_TRUE(WriteKey(path, "Assign", "Now", QString::fromLatin1(c.now)));
    ASSERT_TRUE(WriteKey(path, "Assign", "001", "2001|0|001|F|F"));
    ASSERT_TRUE(WriteKey(path, "Assign", "002", "2002|0|002|F|F"));
    QStringList items, keys;
    // Only the item labels are compared; keys is filled alongside them.
    mapNumberItems(readDidTables(path), QStringLiteral("Number"), &items, &keys);
    EXPECT_EQ(items, c.offered);
  }
}

// Fixture data: Assign holds 2001 twice (rows 1 and 3) and only span 01 of E1Map is in use.
// DIDRedirect has no row 002, row 004 is all F apart from type 3, and row 005 has no E1.
class DidRedirectTest : public WindowTest {
 protected:
  // A row number becomes a three-digit key, so 1 reads "001".
  QString stored(int r) const { return readKey(QStringLiteral("DIDRedirect"), key3(r)); }
  static QStringList lines() {
    return {"[Assign]", "Max=3", "001=2001|0|001", "002=2002|0|002", "003=2001|0|003", "[Route_List]", "Max=3",
            "01=4", "02=4", "03=8", "[E1Map]", "Max=2", "01=001|002|0", "02=F|F|F", "[DIDRedirect]", "Max=6",
            "001=01|100|199|0|003", "003=1|200|299|1|03", "004=F|F|F|3|F", "005=F|300|F|0|002", "006=1|400|499|2|F"};
  }
};

TEST_F(DidRedirectTest, LoadEditPackAndSave) {
  useFile(lines());
  ASSERT_NE(openWindow<frmDIDRedirect>(QStringLiteral("frmDIDRedirect")), nullptr);
  const QStringList titles = {"", "E1", "DID Start", "DID End", "Map Type", "Map Number"};
  for (int c = 0; c < titles.size(); ++c) EXPECT_EQ(cell(0, c), titles[c]);
  // The stored E1 "01" shows as "1", and map number 003 shows 2001 through Assign row 3. Missing
  // row 2 shows blank, type 3 shows "Not Exist" with no number, and type 2 shows "Route Digit"
  // with a blank number.
  const QStringList shown[] = {{"1", "100", "199", "Number", "2001"}, {"", "", "", "", ""},
                               {"1", "200", "299", "Route List", "List 3"}, {"", "", "", "Not Exist", ""},
                               {"", "300", "", "Number", "2002"}, {"1", "400", "499", "Route Digit", ""}};
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(cell(r, c), shown[r - 1][c - 1]) << r << "," << c;

  // The E1 list offers only "1" because span 02 of E1Map is all F.
  clickCell(1, 1);
  EXPECT_EQ(items(QStringLiteral("cmbMask")), QStringList{"1"});
  clickCell(1, 4);
  // The type list starts with "Not Exist" (code 3), so list order differs from code order.
  EXPECT_EQ(items(QStringLiteral("cmbMask2")), (QStringList{"Not Exist", "Number", "Route List", "Route Digit", "Auto Answer"}));
  clickCell(1, 5);
  // A Number row offers every Assign number in row order, repeats included. A Route List row
  // offers only the named lists.
  EXPECT_EQ(items(QStringLiteral("cmbMask3")), (QStringList{"2001", "2002", "2001"}));
  clickCell(3, 5);
  EXPECT_EQ(items(QStringLiteral("cmbMask3")), (QStringList{"List 1", "List 3"}));

  // DID Start keeps at most four characters: "12345" becomes "1234".
  clickCell(1, 2);
  typeKeys(QStringLiteral("12345"));
  EXPECT_EQ(cell(1, 2), QStringLiteral("1234"));
  // A letter is refused in DID End, so 199 stays.
  clickCell(1, 3);
  typeKeys(QStringLiteral("a"));
  EXPECT_EQ(cell(1, 3), QStringLiteral("199"));
  // Changing the type empties the map number chosen under the old type.
  clickCell(5, 4);
  choose(QStringLiteral("cmbMask2"), QStringLiteral("Route Digit"));
  EXPECT_EQ(cell(5, 5), QString());
  clickCell(6, 4);
  choose(QStringLiteral("cmbMask2"), QStringLiteral("Number"));
  clickCell(6, 5);
  // The index picks the row, not the text, so the save writes 003 although the first 2001 is 001.
  chooseAt(QStringLiteral("cmbMask3"), 2);  // the second 2001: Assign row 3
  clickCell(4, 4);
  key(Qt::Key_Delete);  // the Delete key leaves list cells
  EXPECT_EQ(cell(4, 4), QStringLiteral("Not Exist"));

  auto* sort = control<QPushButton>(QStringLiteral("cmdSort"));
  // The caption does not toggle on this window: it reads "&Sort" after two clicks.
  clickButton(QStringLiteral("cmdSort"));
  clickButton(QStringLiteral("cmdSort"));
  EXPECT_EQ(sort->text(), QStringLiteral("&Sort"));
  // The pack closes the gap left by empty row 2: old row 3 moves to row 2, and row 6 is emptied
  // while its header still reads 6.
  EXPECT_EQ(cell(2, 4), QStringLiteral("Route List"));
  EXPECT_EQ(cell(6, 1), QString());
  EXPECT_EQ(cell(6, 0), QStringLiteral("6"));
  clickButton(QStringLiteral("cmdOK"));
  // E1 "01" is written back as "1". Row 1's number cell still showed 2001 as loaded, so it keeps
  // 003.
  EXPECT_EQ(stored(1), QStringLiteral("1|1234|199|0|003"));
  EXPECT_EQ(stored(2), QStringLiteral("1|200|299|1|03"));
  // The row with only type 3 is kept by the pack because its type is set.
  EXPECT_EQ(stored(3), QStringLiteral("F|F|F|3|F"));
  EXPECT_EQ(stored(4), QStringLiteral("F|300|F|2|F"));
  EXPECT_EQ(stored(5), QStringLiteral("1|400|499|0|003"));
  EXPECT_EQ(stored(6), QString());
  // Max is not lowered by the pack; it stays 6.
  EXPECT_EQ(readKey(QStringLiteral("DIDRedirect"), QStringLiteral("Max")), QStringLiteral("6"));
}

// The delete menu clears selected list cells only after a Yes. A No leaves the row as it was and
// does not mark the window.
TEST_F(DidRedirectTest, MenuDeleteClearsListCells) {
  useFile(lines());
  ASSERT_NE(openWindow<frmDIDRedirect>(QStringLiteral("frmDIDRedirect")), nullptr);
  clickCell(3, 4);
  dragCells(3, 4, 3, 5);
  clickCell(3, 4, {}, Qt::RightButton);
  answerNext(platform::vbNo);
  triggerPopupItem(QStringLiteral("mnu_delete"));
  EXPECT_EQ(cell(3, 4), QStringLiteral("Route List"));
  EXPECT_FALSE(DataChanged);
  clickCell(3, 4, {}, Qt::RightButton);
  answerNext(platform::vbYes);
  triggerPopupItem(QStringLiteral("mnu_delete"));
  EXPECT_EQ(cell(3, 4), QString());
  EXPECT_EQ(cell(3, 5), QString());
  clickButton(QStringLiteral("cmdOK"));
  // Row 3 moved to row 2 in the pack. Its type and number are written as F, while E1 and digits
  // are kept.
  EXPECT_EQ(stored(2), QStringLiteral("1|200|299|F|F"));
}

TEST_F(DidRedirectTest, Screenshot) {
  useFile(lines());
  ASSERT_NE(openWindow<frmDIDRedirect>(QStringLiteral("frmDIDRedirect")), nullptr);
  // The shot is taken with the route-list pick list open over row 3.
  clickCell(3, 5);
  EXPECT_FALSE(screenshot(QStringLiteral("frmDIDRedirect")).isEmpty());
}

// On the full-size configuration (400 rows in use) the pack moves nothing and the save keeps
// every row and reference.
TEST_F(DidRedirectTest, FullConfigurationSavesEveryRowBack) {
  useFullFixture(6);
  const fixture::Sections before = fixture::ReadSections(file);
  ASSERT_NE(openWindow<frmDIDRedirect>(QStringLiteral("frmDIDRedirect")), nullptr);
  // 401 rows: one header row plus the 400 rows in use.
  EXPECT_EQ(grid().rows(), 401);
  clickButton(QStringLiteral("cmdSort"));
  clickButton(QStringLiteral("cmdOK"));
  const fixture::Sections after = fixture::ReadSections(file);
  // The comparison covers whole sections, so the pack and save must change no key.
  EXPECT_EQ(after, before);
  EXPECT_EQ(fixture::BrokenReferences(file), QStringList());
}
