#include "tables/frmRoute.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}
}  // namespace

frmRoute::frmRoute(QWidget* parent)
    : EditorForm(QStringLiteral("frmRoute"), QStringLiteral("Route List"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmRoute"));
}
