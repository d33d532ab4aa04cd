#include "tables/frmMiniBar.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}
}  // namespace

frmMiniBar::frmMiniBar(QWidget* parent)
    : EditorForm(QStringLiteral("frmMiniBar"), QStringLiteral("Mini Bar"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmMiniBar"));
}
