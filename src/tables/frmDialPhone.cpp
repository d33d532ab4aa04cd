/*
 * Builds the Key Dial Phone Number window on EditorForm as "frmDialPhone", with only
 * loadClearsFormClosing changed from the default traits.
 */
#include "tables/frmDialPhone.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}
}  // namespace

frmDialPhone::frmDialPhone(QWidget* parent)
    : EditorForm(QStringLiteral("frmDialPhone"), QStringLiteral("Key Dial Phone Number"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmDialPhone"));
}
