/*
 * Closes windows by form name and forwards the file and exit commands to the main window.
 * CloseForm looks the name up among the editor rows first, then checks the About box and the two
 * transfer dialogs, and finds each open window through the live-window registry. Every forwarding
 * call does nothing while no main window exists.
 */
#include "shell/ShellOps.h"

#include <QDialog>

#include "shell/ChildForm.h"
#include "shell/CommandTable.h"
#include "shell/EditorForm.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/WindowRegistry.h"

bool CloseForm(const QString& name) {
  const QString lower = name.trimmed().toLower();  // read once: the close empties CurrentForm
  if (const CommandRow* row = EditorByLowerName(lower)) {
    auto* form = qobject_cast<EditorForm*>(shell::liveWindow(QString::fromLatin1(row->formName)));
    // No loaded window means nothing to close, which counts as success.
    if (!form) return true;
    if (DataChanged) {
      // A failed save returns before unload, so the window stays loaded and the node keeps its
      // colour.
      if (!form->Save_File()) return false;
      SetNodeWhite(SelectedNode);
    }
    form->unload();
    return true;
  }
  if (lower == QLatin1String("frmabout")) {
    if (auto* about = qobject_cast<ChildForm*>(shell::liveWindow(QStringLiteral("frmAbout"))))
      about->unload();
    return true;
  }
  if (lower == QLatin1String("frmconnect") || lower == QLatin1String("frmbilling")) {
    const QString formName = lower == QLatin1String("frmconnect") ? QStringLiteral("frmConnect")
                                                                  : QStringLiteral("frmBilling");
    if (auto* dialog = qobject_cast<QDialog*>(shell::liveWindow(formName))) dialog->reject();
    return true;
  }
  return true;
}

void CloseFile() {
  if (MDIForm1* main = MDIForm1::instance()) main->CloseFile();
}

void ExitProgram() {
  if (MDIForm1* main = MDIForm1::instance()) main->ExitProgram();
}

void SetNodeWhite(qint16 node) {
  if (MDIForm1* main = MDIForm1::instance()) main->setNodeColour(node, kNodeWhite);
}
