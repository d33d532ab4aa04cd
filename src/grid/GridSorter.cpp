#include "grid/GridSorter.h"

#include <algorithm>
#include <optional>

namespace grid {

namespace {

std::optional<double> asNumber(const QString& text) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
  bool digit = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i].isDigit() && t[i].unicode() < 128) {
      digit = true;
    } else if (t[i] == u'.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  return t.toDouble();
}

void sortData(GridTable& table, const GridSpec& spec,
              const std::function<bool(const GridRow&, const GridRow&)>& less) {
  std::vector<GridRow>& rows = table.rows();
  if (rows.size() > 2) std::stable_sort(rows.begin() + 1, rows.end(), less);
  numberRows(table, spec);
}

}  // namespace

int compareGeneric(const QString& a, const QString& b) {
  const auto na = asNumber(a), nb = asNumber(b);
  if (na && nb) return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
  const int c = QString::compare(a, b, Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString rowLabel(int row, const GridSpec& spec) {
  const int n = row - 1 + spec.rowNumberBase;
  return spec.rowNumberWidth > 0 ? QString::number(n).rightJustified(spec.rowNumberWidth, u'0')
                                 : QString::number(n);
}

void numberRows(GridTable& table, const GridSpec& spec) {
  for (int r = 1; r < table.rowCount(); ++r) table.setText(r, 0, rowLabel(r, spec));
}

void userSort(GridTable& table, const GridSpec& spec, bool ascending) {
  const std::vector<int>& keys = spec.sort.keyColumns;
  const int first = keys.empty() ? 1 : keys.front();
  auto keyText = [&](const GridRow& r, int k) {
    const QString& t = r.cells.value(keys[static_cast<size_t>(k)]);
    return k == 0 && !spec.sort.mark.isEmpty() ? spec.sort.mark + t : t;
  };
  sortData(table, spec, [&](const GridRow& a, const GridRow& b) {
    const bool blankA = a.cells.value(first).trimmed().isEmpty();
    const bool blankB = b.cells.value(first).trimmed().isEmpty();
    if (blankA != blankB) return blankB;  // blank first keys last, in both directions
    for (size_t k = blankA ? 1 : 0; k < keys.size(); ++k) {
      const int c = compareGeneric(keyText(a, static_cast<int>(k)), keyText(b, static_cast<int>(k)));
      if (c != 0) return ascending ? c < 0 : c > 0;
    }
    return false;
  });
}

void pack(GridTable& table, const GridSpec& spec) {
  sortData(table, spec, [](const GridRow& a, const GridRow& b) {
    auto used = [](const GridRow& r) {
      for (int c = 1; c < r.cells.size(); ++c)
        if (!r.cells[c].isEmpty()) return true;
      return false;
    };
    return used(a) && !used(b);
  });
}

void sortRows(GridTable& table, const GridSpec& spec,
              const std::function<bool(const GridRow&, const GridRow&)>& less) {
  sortData(table, spec, less);
}

}  // namespace grid
