/*
 * Registers every table window class with the shell's window registry, each under the form name
 * passed as its string. The header of each window class is included here only so that its type can
 * be named in a registerWindowClass call. The string, not the class name, is the key a window is
 * registered by, and for three classes the two differ.
 */
#include "tables/TableWindows.h"

#include "shell/WindowRegistry.h"
#include "tables/numbers/frmExtension.h"
#include "tables/numbers/frmPortSys_Def.h"
#include "tables/restriction/frmPortConfig_Def.h"
#include "tables/features/frmBoss.h"
#include "tables/system/frmLinkTrunk.h"
#include "tables/system/frmDialPhone.h"
#include "tables/features/frmCallFW.h"
#include "tables/features/frmVMBox.h"
#include "tables/features/frmAccount.h"
#include "tables/features/frmGrpHunt.h"
#include "tables/incoming/frmIncomingLst.h"
#include "tables/features/frmTenan.h"
#include "tables/routing/frmRouteMap.h"
#include "tables/routing/frmRoute.h"
#include "tables/routing/frmGroupOut.h"
#include "tables/incoming/frmE1Map.h"
#include "tables/incoming/frmE1Numbering.h"
#include "tables/incoming/frmDIDRedirect.h"
#include "tables/restriction/frmClassDigit.h"
#include "tables/restriction/frmCORGroup.h"
#include "tables/system/frmSystemConfig.h"
#include "tables/system/frmVMCallBack.h"
#include "tables/system/frmPABXMode.h"
#include "tables/system/frmBillingMode.h"
#include "tables/system/frmMiniBar.h"
#include "tables/system/frmRunScript.h"
#include "tables/routing/frmSetRoute.h"
#include "tables/system/frmSetIP.h"
#include "tables/keys/frmSetupKey.h"

namespace tables {

// Adding a table window takes its include above and one line here. The count of 29 in the comment
// in TableWindows.h matches the lines below.
void registerTableWindows() {
  using shell::registerWindowClass;
  // Each call takes the class as a template argument and the form name as a separate string, so
  // renaming a class leaves its registered name unchanged.
  registerWindowClass<frmExtension>(QStringLiteral("frmExtension"));
  // Registered as "frmPortDef", not under the class name frmPortSys_Def.
  registerWindowClass<frmPortSys_Def>(QStringLiteral("frmPortDef"));
  // Registered as "frmPortConfigDefine", not under its class name.
  registerWindowClass<frmPortConfig_Def>(QStringLiteral("frmPortConfigDefine"));
  registerWindowClass<frmBoss>(QStringLiteral("frmBoss"));
  registerWindowClass<frmLinkTrunk>(QStringLiteral("frmLinkTrunk"));
  registerWindowClass<frmDialPhone>(QStringLiteral("frmDialPhone"));
  registerWindowClass<frmCallFW>(QStringLiteral("frmCallFW"));
  registerWindowClass<frmVMBox>(QStringLiteral("frmVMBox"));
  registerWindowClass<frmAccount>(QStringLiteral("frmAccount"));
  // Registered as "frmGroupOfHunt", not as "frmGrpHunt".
  registerWindowClass<frmGrpHunt>(QStringLiteral("frmGroupOfHunt"));
  registerWindowClass<frmIncomingLst>(QStringLiteral("frmIncomingLst"));
  registerWindowClass<frmTenan>(QStringLiteral("frmTenan"));
  registerWindowClass<frmRouteMap>(QStringLiteral("frmRouteMap"));
  registerWindowClass<frmRoute>(QStringLiteral("frmRoute"));
  registerWindowClass<frmGroupOut>(QStringLiteral("frmGroupOut"));
  registerWindowClass<frmE1Map>(QStringLiteral("frmE1Map"));
  registerWindowClass<frmE1Numbering>(QStringLiteral("frmE1Numbering"));
  registerWindowClass<frmDIDRedirect>(QStringLiteral("frmDIDRedirect"));
  registerWindowClass<frmClassDigit>(QStringLiteral("frmClassDigit"));
  registerWindowClass<frmCORGroup>(QStringLiteral("frmCORGroup"));
  registerWindowClass<frmSystemConfig>(QStringLiteral("frmSystemConfig"));
  registerWindowClass<frmVMCallBack>(QStringLiteral("frmVMCallBack"));
  registerWindowClass<frmPABXMode>(QStringLiteral("frmPABXMode"));
  registerWindowClass<frmBillingMode>(QStringLiteral("frmBillingMode"));
  registerWindowClass<frmMiniBar>(QStringLiteral("frmMiniBar"));
  registerWindowClass<frmRunScript>(QStringLiteral("frmRunScript"));
  registerWindowClass<frmSetRoute>(QStringLiteral("frmSetRoute"));
  registerWindowClass<frmSetIP>(QStringLiteral("frmSetIP"));
  registerWindowClass<frmSetupKey>(QStringLiteral("frmSetupKey"));
}

}  // namespace tables
