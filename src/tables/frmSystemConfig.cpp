#include "tables/frmSystemConfig.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  return t;
}
}  // namespace

frmSystemConfig::frmSystemConfig(QWidget* parent)
    : EditorForm(QStringLiteral("frmSystemConfig"), QStringLiteral("System Configuration"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmSystemConfig"));
}
