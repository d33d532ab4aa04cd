/*
 * Builds the Call Forward window on PortFeatureView. The DND column reads and writes field 9
 * through a one-entry CodeSet. The five forward columns hold fields 10 to 14 as-is and store an
 * empty cell as "F". The ring time column holds field 15 and stores through ringTimeStored.
 * keyAllowed checks a digit typed into the ring time by the text it would produce.
 */
#include "tables/features/frmCallFW.h"

#include <algorithm>

#include "grid/KeyFilter.h"
#include "tables/features/FeatureColumns.h"

using namespace tables;

namespace {

// Grid column of the ring time: 4 fixed columns, then DND, then the five forward columns, so the
// ring time comes at 4 + 6 = 10.
constexpr int kRingColumn = 10;
constexpr int kForwardDigits = 12;
constexpr int kRingDigits = 3;

const CodeSet& dnd() {
  static const CodeSet s{{{"1", "DND"}}};
  return s;
}

QList<FeatureColumn> columns() {
  auto held = [](const QString& h) { return h; };
  auto orF = [](const QString& c) { return c.isEmpty() ? QStringLiteral("F") : c; };
  QList<FeatureColumn> out{{grid::column(QStringLiteral("DND"), 950, grid::kList1), 9,
                            [](const QString& h) { return dnd().shown(h); },
                            [](const QString& c) { return dnd().stored(c); }}};
  const char* titles[] = {"Disa", "Co", "Ext", "Busy", "NoAns"};
  for (int i = 0; i < 5; ++i)
    out << FeatureColumn{digitColumn(QString::fromLatin1(titles[i]), 1200, kForwardDigits), 10 + i, held, orF};
  grid::ColumnConfig ring = digitColumn(QStringLiteral("Ring T."), 800, kRingDigits);
  ring.firstLo = u'1';
  out << FeatureColumn{ring, 15, held, ringTimeStored};
  return out;
}

}  // namespace

frmCallFW::frmCallFW(QWidget* parent)
    : PortFeatureView(QStringLiteral("frmCallFW"), QStringLiteral("Call Forward"), columns(),
                      [](grid::GridConfig& s) { s.lists[0].items = dnd().choices(true); }, parent) {
  setObjectName(QStringLiteral("frmCallFW"));
  resize(980, 600);
}

bool frmCallFW::keyAllowed(int col, const grid::TextState& s, QChar ch) {
  // Keys in other columns, and non-digit keys, pass without a check.
  if (col != kRingColumn || ch < u'0' || ch > u'9') return true;
  QString result = s.text;
  // Start and length are clamped to the text before the key replaces the selection. Example: text
  // "12", selStart 1, selLength 1, key '5' gives "15", which ringTimeAllowed then judges.
  const int at = std::clamp(s.selStart, 0, static_cast<int>(result.size()));
  result.replace(at, std::clamp(s.selLength, 0, static_cast<int>(result.size()) - at), ch);
  return ringTimeAllowed(result);
}
