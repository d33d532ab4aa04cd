#include "tables/frmGrpHunt.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.okSetsFormClosing = false;
  return t;
}
}  // namespace

frmGrpHunt::frmGrpHunt(QWidget* parent)
    : EditorForm(QStringLiteral("frmGroupOfHunt"), QStringLiteral("Hunt Group"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmGrpHunt"));
}
