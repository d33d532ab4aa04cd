#include "tables/frmIncomingLst.h"

#include "platform/Dialogs.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  t.questionIcon = platform::vbInformation;
  return t;
}
}  // namespace

frmIncomingLst::frmIncomingLst(QWidget* parent)
    : EditorForm(QStringLiteral("frmIncomingLst"), QStringLiteral("Incoming List"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmIncomingLst"));
}
