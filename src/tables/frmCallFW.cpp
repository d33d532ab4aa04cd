/*
 * Builds the Call Forward window on EditorForm as "frmCallFW", with hasOk turned off and
 * screenHourglass turned on.
 */
#include "tables/frmCallFW.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  t.screenHourglass = true;
  return t;
}
}  // namespace

frmCallFW::frmCallFW(QWidget* parent)
    : EditorForm(QStringLiteral("frmCallFW"), QStringLiteral("Call Forward"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmCallFW"));
}
