#include "tables/frmVMBox.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  t.screenHourglass = true;
  return t;
}
}  // namespace

frmVMBox::frmVMBox(QWidget* parent)
    : EditorForm(QStringLiteral("frmVMBox"), QStringLiteral("Voice Mail Box"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmVMBox"));
}
