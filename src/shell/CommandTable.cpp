/*
 * Holds the command tree's rows as one constant array and answers lookups over it by linear scan:
 * CommandTable exposes the whole array, CommandByKey finds a row by node key, and
 * EditorByLowerName searches only the first kEditorRows rows, the table windows, comparing form
 * names in lower case. Returned row pointers point into the static array and stay valid for the
 * program's life.
 */
#include "shell/CommandTable.h"

namespace {
// Row order is the node order under the root; the first 29 rows must be the table windows because
// EditorByLowerName stops at kEditorRows. Only rows 30 to 32 are modal, and rows 25, 30, 31 and 32
// are not highlighted.
constexpr CommandRow kRows[] = {
    {1, "1 - Setup Number", "ext", "frmExtension", "frmExtension", false, true},
    {2, "2 - Port Define", "portdefine", "frmPortSys_Def", "frmPortDef", false, true},
    {3, "3 - Port Config", "portconfig", "frmPortConfig_Def", "frmPortConfigDefine", false, true},
    {4, "4 - Boss and Secretary", "boss", "frmBoss", "frmBoss", false, true},
    {5, "5 - Link Trunk Number", "linktrunk", "frmLinkTrunk", "frmLinkTrunk", false, true},
    {6, "6 - Key Dial Phone Number", "dialphone", "frmDialPhone", "frmDialPhone", false, true},
    {7, "7 - Call Forward", "callforward", "frmCallFW", "frmCallFW", false, true},
    {8, "8 - Voice Mail Box", "vmbox", "frmVMBox", "frmVMBox", false, true},
    {9, "9 - Account", "account", "frmAccount", "frmAccount", false, true},
    {10, "10 - Hunt Group", "groupofhunt", "frmGrpHunt", "frmGroupOfHunt", false, true},
    {11, "11 - Incoming List", "incominglist", "frmIncomingLst", "frmIncomingLst", false, true},
    {12, "12 - Tenan", "tenan", "frmTenan", "frmTenan", false, true},
    {13, "13 - Route Map Digit", "routemap", "frmRouteMap", "frmRouteMap", false, true},
    {14, "14 - Route List", "route", "frmRoute", "frmRoute", false, true},
    {15, "15 - Group Out", "groupout", "frmGroupOut", "frmGroupOut", false, true},
    {16, "16 - E1 Mapping", "e1mapping", "frmE1Map", "frmE1Map", false, true},
    {17, "17 - E1 Numbering", "e1numbering", "frmE1Numbering", "frmE1Numbering", false, true},
    {18, "18 - DID Redirect", "didredirect", "frmDIDRedirect", "frmDIDRedirect", false, true},
    {19, "19 - Ban/Allow Number", "digitcor", "frmClassDigit", "frmClassDigit", false, true},
    {20, "20 - Ban Number Group", "corgroup", "frmCORGroup", "frmCORGroup", false, true},
    {21, "21 - System Configuration", "systemconfig", "frmSystemConfig", "frmSystemConfig", false, true},
    {22, "22 - VM Call Back", "vmcallback", "frmVMCallBack", "frmVMCallBack", false, true},
    {23, "23 - PABX Mode", "pabxmode", "frmPABXMode", "frmPABXMode", false, true},
    {24, "24 - Billing Mode", "billingmode", "frmBillingMode", "frmBillingMode", false, true},
    {25, "25 - Mini Bar", "minibar", "frmMiniBar", "frmMiniBar", false, false},
    {26, "26 - Run Script", "runscript", "frmRunScript", "frmRunScript", false, true},
    {27, "27 - PBX Link Table", "setroute", "frmSetRoute", "frmSetRoute", false, true},
    {28, "28 - IP PBX", "setip", "frmSetIP", "frmSetIP", false, true},
    {29, "29 - Setup Key Config", "setupkey", "frmSetupKey", "frmSetupKey", false, true},
    {30, "30 - Transfer Mini Bar", "minibarconnect", "frmMiniBarCon", "frmMiniBarCon", true, false},
    {31, "31 - Transfer Config", "connect", "frmConnect", "frmConnect", true, false},
    {32, "32 - Transfer File Billing", "billing", "frmBilling", "frmBilling", true, false},
    {33, "33- About", "about", "frmAbout", "frmAbout", false, true},
};
}  // namespace

// The span takes its length from the array, so it covers every row listed above.
std::span<const CommandRow> CommandTable() { return kRows; }

const CommandRow* CommandByKey(const QString& key) {
  for (const CommandRow& row : kRows)
    if (key == QLatin1String(row.key)) return &row;
  return nullptr;
}

const CommandRow* EditorByLowerName(const QString& lowerName) {
  for (int i = 0; i < kEditorRows; ++i)
    if (lowerName == QString::fromLatin1(kRows[i].formName).toLower()) return &kRows[i];
  return nullptr;
}
