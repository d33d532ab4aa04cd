#include "tables/frmRunScript.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  return t;
}
}  // namespace

frmRunScript::frmRunScript(QWidget* parent)
    : EditorForm(QStringLiteral("frmRunScript"), QStringLiteral("Run Script"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmRunScript"));
}
