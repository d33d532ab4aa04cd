/*
 * Builds the DID Redirect window as "frmDIDRedirect", with loadClearsFormClosing set and closeItem
 * given as "mnu_clsoe".
 */
#include "tables/frmDIDRedirect.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  t.closeItem = "mnu_clsoe";
  return t;
}
}  // namespace

frmDIDRedirect::frmDIDRedirect(QWidget* parent)
    : EditorForm(QStringLiteral("frmDIDRedirect"), QStringLiteral("DID Redirect"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmDIDRedirect"));
}
