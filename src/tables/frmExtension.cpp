/*
 * Builds the Setup Number window on EditorForm as "frmExtension", with loadClearsFormClosing set
 * and answerInMsgAnswer turned off.
 */
#include "tables/frmExtension.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  t.answerInMsgAnswer = false;
  return t;
}
}  // namespace

frmExtension::frmExtension(QWidget* parent)
    : EditorForm(QStringLiteral("frmExtension"), QStringLiteral("Setup Number"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmExtension"));
}
