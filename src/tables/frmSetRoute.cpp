#include "tables/frmSetRoute.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  t.loadClearsFormClosing = true;
  t.closeItem = "mnu_clsoe";
  return t;
}
}  // namespace

frmSetRoute::frmSetRoute(QWidget* parent)
    : EditorForm(QStringLiteral("frmSetRoute"), QStringLiteral("PBX Link Table"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmSetRoute"));
}
