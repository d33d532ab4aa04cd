/*
 * Registers every window with the shell and starts the program: a warning for a second copy, a
 * reset of shared state, an emptied temporary folder, then the main window.
 */
#include "app/Main.h"

#include "billing/frmBilling.h"
#include "billing/frmMiniBarCon.h"
#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/Utilities.h"
#include "shell/frmAbout.h"
#include "tables/TableWindows.h"
#include "transfer/frmConnect.h"

void registerAllWindows() {
  tables::registerTableWindows();
  frmMiniBarCon::registerWindow();
  frmConnect::registerWindow();
  frmBilling::registerWindow();
  frmAbout::registerWindow();
}

MDIForm1* Main() {
  if (platform::anotherInstanceRunning())
    platform::MsgBox(QStringLiteral("Program already load !!!"), platform::vbCritical);
  InitGlobals();
  ClearTempDir();  // what a killed run left, unless another copy still uses it
  // Returned as a raw pointer; main() holds it in a unique_ptr and deletes it once the event loop
  // ends.
  auto* main = new MDIForm1;
  main->show();
  return main;
}
