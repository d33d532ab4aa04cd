#include "tables/frmPortConfig_Def.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  return t;
}
}  // namespace

frmPortConfig_Def::frmPortConfig_Def(QWidget* parent)
    : EditorForm(QStringLiteral("frmPortConfigDefine"), QStringLiteral("Port Config"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmPortConfig_Def"));
}
