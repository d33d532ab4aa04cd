/*
 * Builds the Ban/Allow Number window with default traits. Its writeTables clears DataChanged and
 * returns true without writing anything.
 */
#include "tables/frmClassDigit.h"

#include "shell/Globals.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  return t;
}
}  // namespace

frmClassDigit::frmClassDigit(QWidget* parent)
    : EditorForm(QStringLiteral("frmClassDigit"), QStringLiteral("Ban/Allow Number"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmClassDigit"));
}

bool frmClassDigit::writeTables() {
  DataChanged = false;
  return true;
}
