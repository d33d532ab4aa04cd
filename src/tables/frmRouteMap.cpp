#include "tables/frmRouteMap.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}
}  // namespace

frmRouteMap::frmRouteMap(QWidget* parent)
    : EditorForm(QStringLiteral("frmRouteMap"), QStringLiteral("Route Map Digit"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmRouteMap"));
}
