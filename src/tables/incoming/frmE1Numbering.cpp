/*
 * Edits the E1Number section directly, with no table object in between. Load fills the E1 list
 * from the mapping rows that are usable and reads each row's E1, numbering and digit check into
 * the grid. The save sorts the grid by E1 and numbering, then writes one record per grid row.
 */
#include "tables/incoming/frmE1Numbering.h"

#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "tables/incoming/E1Tables.h"
#include "tables/numbers/TableRows.h"

using namespace tables;

namespace {

const QString kSection = QStringLiteral("E1Number");

EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}

grid::GridConfig gridConfig() {
  using namespace grid;
  GridConfig s;
  s.rows = 1;
  s.frameCaption = QStringLiteral("E1 Numbering");
  // The editors stop at the length the exchange takes (20 digits, 2 digits).
  ColumnConfig numbering = column(QStringLiteral("Numbering"), 1800, kText);
  numbering.keyClass = KeyClass::Custom;
  numbering.allowed = QStringLiteral("0123456789*#");
  numbering.maxLength = 20;
  numbering.typedLimit = 20;
  ColumnConfig check = column(QStringLiteral("Digit Check"), 1800, kText);
  check.keyClass = KeyClass::Digit;
  check.maxLength = 2;
  check.typedLimit = 2;
  s.columns = {column(QString(), 350, kNoEditor, Qt::AlignCenter), column(QStringLiteral("E1"), 800, kList1),
               numbering, check};
  s.sortButton = SortButton::Fixed;
  s.sortCaption = QStringLiteral("&Sort");
  s.sort.mode = SortMode::Keys;
  s.sort.keyColumns = {1, 2};
  s.popupCopy = true;
  s.popupSort = true;
  s.changedFlagTimer = true;
  s.captionFromCell = true;
  return s;
}

}  // namespace

frmE1Numbering::frmE1Numbering(QWidget* parent)
    : GridForm(QStringLiteral("frmE1Numbering"), QStringLiteral("E1 Numbering"), windowTraits(), gridConfig(),
               parent) {
  setObjectName(QStringLiteral("frmE1Numbering"));
  resize(560, 520);
}

void frmE1Numbering::Load_File() {
  // The items are plain decimal mapping row numbers, matching what e1Cell shows.
  grid().setListItems(grid::kList1, usableE1Rows(ConfigFilePath));
  const int rows = ReadCount(ConfigFilePath, kSection, QStringLiteral("Max"), kE1NumberRows);
  QList<QStringList> cells;
  for (int r = 1; r <= rows; ++r) {
    const QString rec = ReadKey(ConfigFilePath, kSection, key2(r)).trimmed();
    auto text = [&](int n) {
      const QString f = GetField(rec, n);
      // "F" shows blank; any other text keeps its spacing as stored.
      return f.trimmed() == QLatin1String("F") ? QString() : f;
    };
    cells << QStringList{e1Cell(field(rec, 1)), text(2), text(3)};
  }
  grid().loadRows(cells);
}

bool frmE1Numbering::writeTables() {
  // Sorting before the loop makes the rows get written in sorted order.
  grid().userSort(true);
  for (int r = 1; r < table().rowCount(); ++r) {
    const QStringList c = table().cells(r);
    // Every grid row is written, so an empty row becomes "F|F|F", and e1NumberRecord gives E1 two
    // digits, so "3" is stored as "03".
    WriteKey(ConfigFilePath, kSection, key2(r), e1NumberRecord(c.value(0), c.value(1), c.value(2)));
  }
  return true;
}
