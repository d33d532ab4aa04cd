/*
 * Shows each stored port as one grid row, with read-only Card, Channel and Number columns followed
 * by the columns a window passes in; each of those maps one record field to a cell through its
 * shown and stored functions. Load_File reads the port records into rows_ and fills the grid from
 * them. writeTables then pairs rows_[i] with grid row i + 1, so it relies on the last load's
 * order. It rebuilds each record with portFeatureRecord, taking only the fields a column maps from
 * the cells, and writes it under that row's key.
 */
#include "tables/features/PortFeatureView.h"

#include "shell/ConfigFile.h"
#include "shell/Globals.h"

using namespace tables;

namespace {

EditorTraits viewTraits() {
  EditorTraits t;
  t.hasOk = false;
  t.screenHourglass = true;
  return t;
}

grid::GridConfig viewConfig(const QString& caption, const QList<FeatureColumn>& columns,
                        const std::function<void(grid::GridConfig&)>& configure) {
  using namespace grid;
  GridConfig s;
  s.rows = 1;
  s.frameCaption = caption;
  s.columns = {column(QString(), 350, kNoEditor, Qt::AlignCenter), column(QStringLiteral("Card"), 500),
               column(QStringLiteral("Channel"), 900), column(QStringLiteral("Number"), 800)};
  // Column 0 is the row caption; the Card, Channel and Number columns (1 to 3) cannot be cleared.
  for (int c = 1; c <= 3; ++c) s.columns[static_cast<size_t>(c)].clearable = false;
  for (const FeatureColumn& f : columns) s.columns.push_back(f.config);
  s.captionFromCell = true;
  s.topLastButtons = false;
  s.delRowButton = false;
  // The window's configure runs last, so it can override any of the settings above, as frmCallFW
  // does with the items of its first list.
  if (configure) configure(s);
  return s;
}

}  // namespace

PortFeatureView::PortFeatureView(const QString& formName, const QString& caption, const QList<FeatureColumn>& columns,
                                 const std::function<void(grid::GridConfig&)>& configure, QWidget* parent)
    : GridForm(formName, caption, viewTraits(), viewConfig(caption, columns, configure), parent), columns_(columns) {}

void PortFeatureView::Load_File() {
  rows_ = readPortFeatures(ConfigFilePath);
  QList<QStringList> cells;
  for (const PortFeatureRow& r : rows_) {
    // The first three cells follow the Card, Channel and Number column order; the window's own
    // cells come after them.
    QStringList c{r.field[1], r.field[2], r.number};
    for (const FeatureColumn& f : columns_) c << f.shown(r.field[static_cast<size_t>(f.field)]);
    cells << c;
  }
  grid().loadRows(cells);
}

bool PortFeatureView::writeTables() {
  bool ok = true;
  const QString section = QStringLiteral("Port_Def");
  // Grid row 0 is the header, so record i sits at grid row i + 1; the loop stops when either the
  // records or the grid rows run out.
  for (int i = 0; i < rows_.size() && i + 1 < table().rowCount(); ++i) {
    const int r = i + 1;
    const QString record = portFeatureRecord(rows_[i], [&](int field) -> std::optional<QString> {
      for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].field == field) return columns_[c].stored(table().text(r, 4 + c).trimmed());
      // A field that no column shows gets no value from this lambda.
      return std::nullopt;
    });
    // The write comes before && so every record is still written after a failure, and ok stays
    // false once any write fails.
    ok = WriteKey(ConfigFilePath, section, rows_[i].key, record) && ok;
  }
  return ok;
}
