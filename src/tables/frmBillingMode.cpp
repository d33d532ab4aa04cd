/*
 * Builds the Billing Mode window on EditorForm under form name "frmBillingMode", with hasOk turned
 * off and every other trait left at its default.
 */
#include "tables/frmBillingMode.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  return t;
}
}  // namespace

frmBillingMode::frmBillingMode(QWidget* parent)
    : EditorForm(QStringLiteral("frmBillingMode"), QStringLiteral("Billing Mode"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmBillingMode"));
}
