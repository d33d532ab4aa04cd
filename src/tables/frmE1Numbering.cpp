/*
 * Builds the E1 Numbering window on EditorForm as "frmE1Numbering", with loadClearsFormClosing set
 * and all other traits at defaults.
 */
#include "tables/frmE1Numbering.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}
}  // namespace

frmE1Numbering::frmE1Numbering(QWidget* parent)
    : EditorForm(QStringLiteral("frmE1Numbering"), QStringLiteral("E1 Numbering"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmE1Numbering"));
}
