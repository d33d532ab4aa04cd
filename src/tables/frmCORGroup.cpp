/*
 * Builds the Ban Number Group window with exitItem "mnu_exti". Its writeTables only clears
 * DataChanged and reports success, and writes no table.
 */
#include "tables/frmCORGroup.h"

#include "shell/Globals.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.exitItem = "mnu_exti";
  return t;
}
}  // namespace

frmCORGroup::frmCORGroup(QWidget* parent)
    : EditorForm(QStringLiteral("frmCORGroup"), QStringLiteral("Ban Number Group"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmCORGroup"));
}

bool frmCORGroup::writeTables() {
  DataChanged = false;
  return true;
}
