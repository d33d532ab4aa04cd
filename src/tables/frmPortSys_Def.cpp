#include "tables/frmPortSys_Def.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  t.screenHourglass = true;
  return t;
}
}  // namespace

frmPortSys_Def::frmPortSys_Def(QWidget* parent)
    : EditorForm(QStringLiteral("frmPortDef"), QStringLiteral("Port Define"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmPortSys_Def"));
}
