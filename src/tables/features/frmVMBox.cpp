/*
 * Builds the Voice Mail Box window on PortFeatureView. Three columns map stored codes to names
 * through CodeSets, and two hold their field as-is, storing an empty cell as "F". Every column
 * uses list 1, which is rebuilt each time it is shown, so listItems supplies each column's own
 * choices.
 */
#include "tables/features/frmVMBox.h"

using namespace tables;

namespace {

const CodeSet& vmUse() {
  static const CodeSet s{{{"1", "Use"}, {"2", "Auto Record"}, {"3", "Use & Auto Record"}}};
  return s;
}
const CodeSet& callScreen() {
  static const CodeSet s{{{"1", "USE"}}};
  return s;
}
const CodeSet& personalMsg() {
  static const CodeSet s{{{"0", "No"}, {"1", "Immediately"}, {"2", "4 Rings"}}};
  return s;
}

FeatureColumn coded(const QString& title, int twips, int field, const CodeSet& set) {
  // The lambdas capture the set by reference; every set passed in is a function-local static, so
  // it outlives the columns.
  return {grid::column(title, twips, grid::kList1), field, [&set](const QString& h) { return set.shown(h); },
          [&set](const QString& c) { return set.stored(c); }};
}

FeatureColumn asHeld(const QString& title, int twips, int field) {
  return {grid::column(title, twips, grid::kList1), field, [](const QString& h) { return h; },
          [](const QString& c) { return c.isEmpty() ? QStringLiteral("F") : c; }};
}

QList<FeatureColumn> columns() {
  return {coded(QStringLiteral("VM Use"), 2000, 22, vmUse()), asHeld(QStringLiteral("Group"), 700, 18),
          asHeld(QStringLiteral("Language"), 1050, 19), coded(QStringLiteral("Call Screen"), 1150, 21, callScreen()),
          coded(QStringLiteral("Personal Msg"), 1300, 20, personalMsg())};
}

QStringList numbers(int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << QString::number(i);
  return out;
}

}  // namespace

frmVMBox::frmVMBox(QWidget* parent)
    : PortFeatureView(QStringLiteral("frmVMBox"), QStringLiteral("Voice Mail Box"), columns(),
                      [](grid::GridConfig& s) {
                        s.lists[0].rebuildOnShow = true;
                        s.lists[0].select = grid::ListSelect::Exact;
                      },
                      parent) {
  setObjectName(QStringLiteral("frmVMBox"));
  resize(760, 600);
}

QStringList frmVMBox::listItems(int, int, int col, const QStringList&) {
  // Grid columns 4 to 8 follow columns(): 4 VM Use, 5 Group (0 to 9), 6 Language (1 to 4), 7 Call
  // Screen, and any other column gets Personal Msg.
  switch (col) {
    case 4: return vmUse().choices(true);
    case 5: return numbers(0, 9);
    case 6: return numbers(1, 4);
    case 7: return callScreen().choices(true);
    default: return personalMsg().choices(false);
  }
}
