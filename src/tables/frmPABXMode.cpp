#include "tables/frmPABXMode.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  return t;
}
}  // namespace

frmPABXMode::frmPABXMode(QWidget* parent)
    : EditorForm(QStringLiteral("frmPABXMode"), QStringLiteral("PABX Mode"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmPABXMode"));
}
