#include "tables/frmSetupKey.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  return t;
}
}  // namespace

frmSetupKey::frmSetupKey(QWidget* parent)
    : EditorForm(QStringLiteral("frmSetupKey"), QStringLiteral("Setup Key Config"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmSetupKey"));
}
