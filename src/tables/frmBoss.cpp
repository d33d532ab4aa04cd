/*
 * Builds the Boss and Secretary window on EditorForm as "frmBoss", with loadClearsFormClosing set
 * and all other traits at their defaults.
 */
#include "tables/frmBoss.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}
}  // namespace

frmBoss::frmBoss(QWidget* parent)
    : EditorForm(QStringLiteral("frmBoss"), QStringLiteral("Boss and Secretary"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmBoss"));
}
