/*
 * Builds the E1 Mapping window on EditorForm as "frmE1Map", with loadClearsFormClosing set and
 * other traits at defaults.
 */
#include "tables/frmE1Map.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}
}  // namespace

frmE1Map::frmE1Map(QWidget* parent)
    : EditorForm(QStringLiteral("frmE1Map"), QStringLiteral("E1 Mapping"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmE1Map"));
}
