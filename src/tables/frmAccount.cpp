/*
 * Builds a bare EditorForm named frmAccount, captioned Account, with loadClearsFormClosing set and
 * answerInMsgAnswer cleared.
 */
#include "tables/frmAccount.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  t.answerInMsgAnswer = false;
  return t;
}
}  // namespace

frmAccount::frmAccount(QWidget* parent)
    : EditorForm(QStringLiteral("frmAccount"), QStringLiteral("Account"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmAccount"));
}
