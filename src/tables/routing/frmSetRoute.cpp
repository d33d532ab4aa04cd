/*
 * Builds the PBX Link Table window. It places two combo boxes (PBX ID and gateway) in a row above
 * a grid of link entries, each entry a card list cell and a device list cell. Load_File fills both
 * combos with fixed number ranges, selects the stored indexes and copies each entry into grid rows
 * 1 .. kLinkRows. writeTables reads the combos and those rows back into a LinkTable and writes it
 * to the config file.
 */
#include "tables/routing/frmSetRoute.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "shell/Globals.h"
#include "tables/routing/SetRouteFile.h"

namespace {

EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  t.loadClearsFormClosing = true;
  t.closeItem = "mnu_clsoe";
  return t;
}

// Both ends are included; from greater than to gives an empty list.
QStringList numbers(int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << QString::number(i);
  return out;
}

grid::GridConfig gridConfig() {
  using namespace grid;
  GridConfig s;
  // One extra row for the header row 0; entries occupy rows 1 .. kLinkRows.
  s.rows = tables::kLinkRows + 1;
  s.rowNumberBase = 0;
  s.frameCaption = QStringLiteral("PBX Link Table");
  s.columns = {column(QStringLiteral("*"), 350, kNoEditor, Qt::AlignCenter),
               column(QStringLiteral("Card ID"), 800, kList1), column(QStringLiteral("Device"), 1000, kList2)};
  s.lists[0].items = numbers(1, 15);
  s.lists[1].items = numbers(0, 1);
  s.typingOnGrid = false;
  s.scrollHides = 0;
  s.topLastButtons = false;
  s.delRowButton = false;
  s.statusLabels = true;
  s.statusLabelsShown = true;
  return s;
}

}  // namespace

frmSetRoute::frmSetRoute(QWidget* parent)
    : GridForm(QStringLiteral("frmSetRoute"), QStringLiteral("PBX Link Table"), windowTraits(), gridConfig(),
               parent) {
  setObjectName(QStringLiteral("frmSetRoute"));
  auto* row = new QHBoxLayout(aboveGrid());
  row->setContentsMargins(0, 0, 0, 0);
  auto selector = [this, row](const char* name, const QString& caption, const char* labelName) {
    auto* label = new QLabel(caption, aboveGrid());
    label->setObjectName(QString::fromLatin1(labelName));
    auto* box = new QComboBox(aboveGrid());
    box->setObjectName(QString::fromLatin1(name));
    row->addWidget(label);
    row->addWidget(box);
    // activated fires only on a user's choice, so the setCurrentIndex calls in Load_File do not
    // mark the window changed.
    connect(box, &QComboBox::activated, this, [this] { markChanged(); });
    return box;
  };
  cmbPID = selector("cmbPID", QStringLiteral("PBX ID :"), "lblPID");
  cmbGW = selector("cmbGW", QStringLiteral("Gateway :"), "lblGW");
  row->addStretch(1);
  resize(360, 560);
}

void frmSetRoute::beforeShowEditor(int editor, int row, int col) {
  if (editor != grid::kList2) return;
  const QString cell = table().text(row, col).trimmed();
  bool ok = false;
  const double v = cell.toDouble(&ok);
  // Examples: "3" and "2.0" are emptied, "1" is kept, and "abc" is kept because it does not parse.
  // An empty cell is set empty again.
  if (cell.isEmpty() || (ok && v >= 2)) table().setText(row, col, QString());
}

void frmSetRoute::Load_File() {
  cmbPID->clear();
  // The PBX ID items run 0..14, so an item's index equals its ID. The gateway items run 1..15, so
  // gateway "1" is index 0.
  cmbPID->addItems(numbers(0, 14));
  cmbGW->clear();
  cmbGW->addItems(numbers(1, 15));
  const tables::LinkTable t = tables::readLinkTable(ConfigFilePath);
  cmbPID->setCurrentIndex(t.pidIndex);
  cmbGW->setCurrentIndex(t.gwIndex);
  grid().resetTable();
  for (int r = 1; r <= tables::kLinkRows; ++r) {
    // Grid row r shows entry r-1 of the stored table.
    table().setText(r, 1, t.entries[static_cast<size_t>(r - 1)].card);
    table().setText(r, 2, t.entries[static_cast<size_t>(r - 1)].device);
  }
}

bool frmSetRoute::writeTables() {
  tables::LinkTable t;
  // A combo with nothing selected reports -1, which is stored as 0.
  t.pidIndex = std::max(cmbPID->currentIndex(), 0);
  t.gwIndex = std::max(cmbGW->currentIndex(), 0);
  for (int r = 1; r <= tables::kLinkRows; ++r)
    t.entries[static_cast<size_t>(r - 1)] = {table().text(r, 1), table().text(r, 2)};
  return tables::writeLinkTable(ConfigFilePath, t);
}
