#include "tables/frmTenan.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.okSetsFormClosing = false;
  return t;
}
}  // namespace

frmTenan::frmTenan(QWidget* parent)
    : EditorForm(QStringLiteral("frmTenan"), QStringLiteral("Tenan"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmTenan"));
}
