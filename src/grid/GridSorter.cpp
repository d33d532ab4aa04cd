/*
 * Orders the data rows of a GridTable while row 0, the titles, stays in place, then rewrites
 * column 0 with fresh row numbers. asNumber decides whether a text reads as a number.
 * compareGeneric and userSort's key comparison use it: two numbers compare by value, and every
 * other pair compares as case-sensitive ordinal text. pack and sortRows apply a row predicate
 * through std::stable_sort in sortData. userSort instead reads every key once into entries, sorts
 * those entries, and rebuilds the row vector by moving whole rows into their new order.
 */
#include "grid/GridSorter.h"

#include <algorithm>
#include <optional>

namespace grid {

namespace {

std::optional<double> asNumber(const QString& text) {
  // Surrounding blanks are dropped, so " 7 " reads as 7.
  const QStringView t = QStringView(text).trimmed();
  qsizetype i = 0;
  // The sign is noted before it is skipped, so it can be applied at the end.
  const bool negative = i < t.size() && t[i] == u'-';
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
  bool digit = false, point = false;
  double whole = 0;  // the value while it is a whole number of up to 15 digits (exact in a double)
  int digits = 0;
  for (; i < t.size(); ++i) {
    // The check accepts only ASCII digits; digits from other scripts make the text non-numeric.
    if (t[i].isDigit() && t[i].unicode() < 128) {
      digit = true;
      whole = whole * 10 + (t[i].unicode() - u'0');
      ++digits;
    } else if (t[i] == u'.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  if (!point && digits <= 15) return negative ? -whole : whole;
  return t.toDouble();
}

void sortData(GridTable& table, const GridConfig& config,
              const std::function<bool(const GridRow&, const GridRow&)>& less) {
  std::vector<GridRow>& rows = table.rows();
  // The sort starts after index 0 so the title row never moves, and it runs only when there are at
  // least two data rows.
  if (rows.size() > 2) std::stable_sort(rows.begin() + 1, rows.end(), less);
  numberRows(table, config);
}

}  // namespace

int compareGeneric(const QString& a, const QString& b) {
  const auto na = asNumber(a), nb = asNumber(b);
  // "10" against "9" compares as numbers and gives 1. "10" against "9a" compares as text and gives
  // -1, because '1' sorts before '9'.
  if (na && nb) return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
  const int c = QString::compare(a, b, Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString rowLabel(int row, const GridConfig& config) {
  // Row 1 with base 1 and width 3 gives "001". Row 3 with base 0 and width 0 gives "2". Wider
  // numbers keep all their digits.
  const int n = row - 1 + config.rowNumberBase;
  return config.rowNumberWidth > 0 ? QString::number(n).rightJustified(config.rowNumberWidth, u'0')
                                 : QString::number(n);
}

void numberRows(GridTable& table, const GridConfig& config) {
  // Starts at row 1, so the title row's column-0 cell is left as it is.
  for (int r = 1; r < table.rowCount(); ++r) table.setText(r, 0, rowLabel(r, config));
}

void userSort(GridTable& table, const GridConfig& config, bool ascending) {
  const std::vector<int>& keys = config.sort.keyColumns;
  // With no key columns, column 1 decides only whether a row counts as blank; no keys are
  // compared, so the other rows keep their order.
  const int first = keys.empty() ? 1 : keys.front();
  std::vector<GridRow>& rows = table.rows();
  // With at most one data row there is nothing to order, but the row is still renumbered.
  if (rows.size() <= 2) {
    numberRows(table, config);
    return;
  }
  // Each key is read once: its text (with the mark in front of a first key) and its number.
  struct Key {
    QString text;
    std::optional<double> number;
  };
  struct Entry {
    size_t row;
    bool blank;
    std::vector<Key> keys;
  };
  std::vector<Entry> entries;
  entries.reserve(rows.size() - 1);
  for (size_t i = 1; i < rows.size(); ++i) {
    // cells.value returns an empty string for a missing column, so a short row counts as blank.
    Entry e{i, rows[i].cells.value(first).trimmed().isEmpty(), {}};
    for (size_t k = 0; k < keys.size(); ++k) {
      QString t = rows[i].cells.value(keys[k]);
      // The mark is prepended before asNumber runs, so the first key is tested for a number with
      // the mark included.
      if (k == 0 && !config.sort.mark.isEmpty()) t.prepend(config.sort.mark);
      const auto n = asNumber(t);
      e.keys.push_back({std::move(t), n});
    }
    entries.push_back(std::move(e));
  }
  auto compare = [](const Key& a, const Key& b) {
    if (a.number && b.number) return *a.number < *b.number ? -1 : (*a.number > *b.number ? 1 : 0);
    const int c = QString::compare(a.text, b.text, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    // When both rows are blank, key 0 is skipped and the comparison starts at the second key.
    if (a.blank != b.blank) return b.blank;  // blank first keys last, in both directions
    for (size_t k = a.blank ? 1 : 0; k < a.keys.size(); ++k) {
      const int c = compare(a.keys[k], b.keys[k]);
      // Descending flips only unequal results. Equal keys return false in both directions, so
      // stable_sort keeps their original order.
      if (c != 0) return ascending ? c < 0 : c > 0;
    }
    return false;
  });
  std::vector<GridRow> sorted;
  sorted.reserve(rows.size());
  // Entry.row indexes the old vector, which stays intact until it is replaced below; moving the
  // rows carries their cells, held fields and origin along without copying.
  sorted.push_back(std::move(rows[0]));
  for (const Entry& e : entries) sorted.push_back(std::move(rows[e.row]));
  rows = std::move(sorted);
  numberRows(table, config);
}

void pack(GridTable& table, const GridConfig& config) {
  sortData(table, config, [](const GridRow& a, const GridRow& b) {
    auto used = [](const GridRow& r) {
      for (int c = 1; c < r.cells.size(); ++c)
        if (!r.cells[c].isEmpty()) return true;
      return false;
    };
    // The predicate is true only for a used row against an unused one, so each group keeps its
    // order. Column 0 is ignored.
    return used(a) && !used(b);
  });
}

void sortRows(GridTable& table, const GridConfig& config,
              const std::function<bool(const GridRow&, const GridRow&)>& less) {
  sortData(table, config, less);
}

}  // namespace grid
