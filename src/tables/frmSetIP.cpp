#include "tables/frmSetIP.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  return t;
}
}  // namespace

frmSetIP::frmSetIP(QWidget* parent)
    : EditorForm(QStringLiteral("frmSetIP"), QStringLiteral("IP PBX"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmSetIP"));
}
