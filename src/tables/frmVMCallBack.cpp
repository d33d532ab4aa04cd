#include "tables/frmVMCallBack.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}
}  // namespace

frmVMCallBack::frmVMCallBack(QWidget* parent)
    : EditorForm(QStringLiteral("frmVMCallBack"), QStringLiteral("VM Call Back"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmVMCallBack"));
}
