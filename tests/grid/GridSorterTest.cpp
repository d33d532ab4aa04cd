// Sorting and packing of grid rows: the generic comparison, blank keys last in both
// directions, keys coming back exactly as they went in, rows carrying their held fields and
// origin keys.
#include <gtest/gtest.h>

#include "grid/GridSorter.h"

using namespace grid;

namespace {

// Builds small tables with these helpers and checks the row sorter and the packer against the
// expected column contents. twoKeys gives a four-column configuration sorted by the keys in
// columns 1 and 2, with an optional mark. tableOf fills rows from 1 up and gives each row its own
// number, origin and held field, so a moved row can be traced. column reads one column back from
// row 1 to the last row. After a sort, column 0 keeps counting 1 to n while the other cells, the
// origin and the held field move together.
GridConfig twoKeys(const QString& mark = QString()) {
  GridConfig s;
  s.columns.resize(4);
  s.sort.mode = SortMode::Keys;
  s.sort.keyColumns = {1, 2};
  s.sort.mark = mark;
  return s;
}

// A table of rows (key 1, key 2, other); row r has origin r + 100 and held field "h<r>".
GridTable tableOf(const std::vector<std::array<const char*, 3>>& rows) {
  GridTable t;
  // One row more than given, because the data starts at row 1 and row 0 is never filled here.
  t.reset(static_cast<int>(rows.size()) + 1, 4);
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
    for (int c = 1; c <= 3; ++c) t.setText(r, c, QString::fromLatin1(rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)]));
    // Column 0 gets the row's number, which the sort checks expect to stay in place while the rows
    // move.
    t.setText(r, 0, QString::number(r));
    t.row(r).origin = 100 + r;
    t.row(r).held = {QStringLiteral("h%1").arg(r)};
  }
  return t;
}

QStringList column(const GridTable& t, int c) {
  QStringList out;
  for (int r = 1; r < t.rowCount(); ++r) out << t.text(r, c);
  return out;
}

}  // namespace

// Each case gives the sign compareGeneric must return. Numeric text compares by value: "2" < "10",
// "05" = "5", "+4" = "4", "-0" = "0", "2." = "2", and spaces around the number are ignored;
// nineteen digits with leading zeros still equal "12". Text that is no number compares as text:
// "10" < "9a", "" < "0", "-" < "0", "b" after "B".
TEST(GridSorterTest, GenericComparison) {
  const struct {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"2", "10", -1}, {"10", "2", 1}, {"05", "5", 0}, {" 7 ", "7", 0}, {"1.5", "1.25", 1},
      {"-3", "2", -1}, {"A", "B", -1}, {"b", "B", 1}, {"10", "9a", -1}, {"", "0", -1},
      {"+4", "4", 0}, {"-0", "0", 0}, {"2.", "2", 0}, {"-", "0", -1}, {"-12", "-9", -1},
      {"999999999999999", "1000000000000000", -1}, {"0000000000000000012", "12", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(compareGeneric(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected);
  }
}

TEST(GridSorterTest, CardsByNumberBlankKeysLastAndRealZeroKept) {
  GridConfig config = twoKeys();
  GridTable t = tableOf({{"2", "3", "a"}, {"", "1", "b"}, {"16", "1", "c"}, {"0", "5", "d"}, {"2", "10", "e"},
                         {"10", "1", "f"}});
  // false sorts descending: 16, then 10, then the two 2s by key 2 (10 before 3), then 0. The blank
  // key of origin 102 goes last, and "0" counts as a real key, not a blank one.
  userSort(t, config, false);
  EXPECT_EQ(column(t, 1), (QStringList{"16", "10", "2", "2", "0", ""}));
  EXPECT_EQ(column(t, 2), (QStringList{"1", "1", "10", "3", "5", "1"}));
  EXPECT_EQ(column(t, 3), (QStringList{"c", "f", "e", "a", "d", "b"}));
  EXPECT_EQ(column(t, 0), (QStringList{"1", "2", "3", "4", "5", "6"}));
  // Held fields and origin keys travel with their rows.
  EXPECT_EQ(t.row(1).origin, 103);
  EXPECT_EQ(t.row(1).held, QStringList{"h3"});
  EXPECT_EQ(t.row(6).origin, 102);

  // Ascending reverses the keyed rows, so the 2s now come a (3) before e (10), but the blank key
  // still goes last.
  userSort(t, config, true);
  EXPECT_EQ(column(t, 1), (QStringList{"0", "2", "2", "10", "16", ""}));
  EXPECT_EQ(column(t, 3), (QStringList{"d", "a", "e", "f", "c", "b"}));
}

TEST(GridSorterTest, MarkedNumbersShorterFirstAndFillerValuesKept) {
  // With the mark "9" the expected orders put the shorter key first, "5" before "05", which
  // compareGeneric counts as equal. The row with no key 1 goes last in both directions.
  GridConfig config = twoKeys(QStringLiteral("9"));
  GridTable t = tableOf({{"100", "Port", ""}, {"", "Port", "x"}, {"05", "", ""}, {"99", "", ""}, {"5", "", ""},
                         {"999999", "", ""}});
  userSort(t, config, true);
  EXPECT_EQ(column(t, 1), (QStringList{"5", "05", "99", "100", "999999", ""}));
  EXPECT_EQ(column(t, 2).last(), QStringLiteral("Port"));  // the row without a number keeps its type
  EXPECT_EQ(column(t, 3).last(), QStringLiteral("x"));
  userSort(t, config, false);
  EXPECT_EQ(column(t, 1), (QStringList{"999999", "100", "99", "05", "5", ""}));
}

TEST(GridSorterTest, SortingTwiceInOneDirectionChangesNothing) {
  GridConfig config = twoKeys();
  GridTable t = tableOf({{"3", "1", "a"}, {"1", "2", "b"}, {"2", "2", "c"}, {"", "", ""}});
  userSort(t, config, true);
  const QStringList once = column(t, 3);
  std::vector<int> origins;
  for (int r = 1; r < t.rowCount(); ++r) origins.push_back(t.row(r).origin);
  // A second ascending sort must leave the text and the origins as they were, so rows with equal
  // keys, the fully blank one among them, keep their order.
  userSort(t, config, true);
  EXPECT_EQ(column(t, 3), once);
  for (int r = 1; r < t.rowCount(); ++r) EXPECT_EQ(t.row(r).origin, origins[static_cast<size_t>(r - 1)]);
}

TEST(GridSorterTest, PackMovesUsedRowsUpInTheirOrder) {
  GridConfig config = twoKeys();
  // Base 0 and width 3 make the packed rows read 000 to 004.
  config.rowNumberBase = 0;
  config.rowNumberWidth = 3;
  GridTable t = tableOf({{"", "", ""}, {"a", "", ""}, {"", "", ""}, {"", " ", ""}, {"", "", "c"}});
  // Rows 1 and 3 are blank. Row 4 holds only a space and still counts as used, so rows 2, 4 and 5
  // move up to 1, 2 and 3 in that order and keep origins 102, 104 and 105.
  pack(t, config);
  EXPECT_EQ(column(t, 1), (QStringList{"a", "", "", "", ""}));
  EXPECT_EQ(column(t, 2), (QStringList{"", " ", "", "", ""}));
  EXPECT_EQ(column(t, 3), (QStringList{"", "", "c", "", ""}));
  EXPECT_EQ(column(t, 0), (QStringList{"000", "001", "002", "003", "004"}));
  EXPECT_EQ(t.row(1).origin, 102);
  EXPECT_EQ(t.row(3).origin, 105);
}
