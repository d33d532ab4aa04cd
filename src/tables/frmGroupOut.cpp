/*
 * Builds the Group Out window on EditorForm as "frmGroupOut", with okSetsFormClosing turned off
 * and other traits at defaults.
 */
#include "tables/frmGroupOut.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.okSetsFormClosing = false;
  return t;
}
}  // namespace

frmGroupOut::frmGroupOut(QWidget* parent)
    : EditorForm(QStringLiteral("frmGroupOut"), QStringLiteral("Group Out"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmGroupOut"));
}
