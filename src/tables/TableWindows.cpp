#include "tables/TableWindows.h"

#include "shell/WindowRegistry.h"
#include "tables/frmExtension.h"
#include "tables/frmPortSys_Def.h"
#include "tables/frmPortConfig_Def.h"
#include "tables/frmBoss.h"
#include "tables/frmLinkTrunk.h"
#include "tables/frmDialPhone.h"
#include "tables/frmCallFW.h"
#include "tables/frmVMBox.h"
#include "tables/frmAccount.h"
#include "tables/frmGrpHunt.h"
#include "tables/frmIncomingLst.h"
#include "tables/frmTenan.h"
#include "tables/frmRouteMap.h"
#include "tables/frmRoute.h"
#include "tables/frmGroupOut.h"
#include "tables/frmE1Map.h"
#include "tables/frmE1Numbering.h"
#include "tables/frmDIDRedirect.h"
#include "tables/frmClassDigit.h"
#include "tables/frmCORGroup.h"
#include "tables/frmSystemConfig.h"
#include "tables/frmVMCallBack.h"
#include "tables/frmPABXMode.h"
#include "tables/frmBillingMode.h"
#include "tables/frmMiniBar.h"
#include "tables/frmRunScript.h"
#include "tables/frmSetRoute.h"
#include "tables/frmSetIP.h"
#include "tables/frmSetupKey.h"

namespace tables {

void registerTableWindows() {
  using shell::registerWindowClass;
  registerWindowClass<frmExtension>(QStringLiteral("frmExtension"));
  registerWindowClass<frmPortSys_Def>(QStringLiteral("frmPortDef"));
  registerWindowClass<frmPortConfig_Def>(QStringLiteral("frmPortConfigDefine"));
  registerWindowClass<frmBoss>(QStringLiteral("frmBoss"));
  registerWindowClass<frmLinkTrunk>(QStringLiteral("frmLinkTrunk"));
  registerWindowClass<frmDialPhone>(QStringLiteral("frmDialPhone"));
  registerWindowClass<frmCallFW>(QStringLiteral("frmCallFW"));
  registerWindowClass<frmVMBox>(QStringLiteral("frmVMBox"));
  registerWindowClass<frmAccount>(QStringLiteral("frmAccount"));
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
