#include "tables/frmLinkTrunk.h"

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}
}  // namespace

frmLinkTrunk::frmLinkTrunk(QWidget* parent)
    : EditorForm(QStringLiteral("frmLinkTrunk"), QStringLiteral("Link Trunk Number"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmLinkTrunk"));
}
