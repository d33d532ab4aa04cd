/*
 * Maps each table number to the functions that build and parse its record, adapting the builders
 * and parsers that ignore the version to the shared signature. FindCodec scans kCodecs in order
 * and returns a pointer into that static array, so the pointer stays valid for the whole run of
 * the program.
 */
#include "records/Codecs.h"

#include "records/AccountRecords.h"
#include "records/BillingRecords.h"
#include "records/E1Records.h"
#include "records/GroupRecords.h"
#include "records/IncomingRecords.h"
#include "records/KeyRecords.h"
#include "records/LinkRecords.h"
#include "records/NumberListRecords.h"
#include "records/NumberRecords.h"
#include "records/PabxRecords.h"
#include "records/PortConfigRecords.h"
#include "records/PortRecords.h"
#include "records/RestrictionRecords.h"
#include "records/RouteRecords.h"
#include "records/SystemRecords.h"
#include "records/TenantRecords.h"

#include <array>

namespace records {
namespace {

// Adapters for codecs whose layout does not change with the version.
template <Built (*F)(const KeyReader&)>
Built anyVersion(const KeyReader& in, int) {
  // The version argument is dropped; the wrapped function sees only the file or the data.
  return F(in);
}
template <void (*F)(QByteArrayView, KeyWriter&)>
void anyVersion(QByteArrayView data, KeyWriter& out, int) {
  F(data, out);
}

// Table numbers here are unique but not contiguous: 22, 23, 28 to 32 and 34 to 36 have no entry,
// so FindCodec returns nullptr for them. Tables 1, 3, 8 and 12 take the version themselves; table
// 44 has a builder and no parser.
const TableCodec kCodecs[] = {
    {1, Build_PortConfig, Get_PortConfig},
    {2, anyVersion<Build_Pbx>, anyVersion<Get_Pbx>},
    {3, Build_Billing, Get_Billing},
    {4, anyVersion<Build_Port_Def>, anyVersion<Get_Port_Def>},
    {5, anyVersion<Build_COR>, anyVersion<Get_COR>},
    {6, anyVersion<Build_COR_Allow>, anyVersion<Get_COR_Allow>},
    {7, anyVersion<Build_COR_Group>, anyVersion<Get_COR_Group>},
    {8, Build_Route_Map_Digit, Get_Route_Map_Digit},
    {9, anyVersion<Build_Route_List>, anyVersion<Get_Route_List>},
    {10, anyVersion<Build_Route>, anyVersion<Get_Route>},
    {11, anyVersion<Build_Group_Out>, anyVersion<Get_Group_Out>},
    {12, Build_Tenan, Get_Tenan},
    {13, anyVersion<Build_Assign>, anyVersion<Get_Assign>},
    {14, anyVersion<Build_Name>, anyVersion<Get_Name>},
    {15, anyVersion<Build_HuntGroup>, anyVersion<Get_HuntGroup>},
    {16, anyVersion<Build_Incoming_List>, anyVersion<Get_Incoming_List>},
    {17, anyVersion<Build_Account>, anyVersion<Get_Account>},
    {18, anyVersion<Build_E1Map>, anyVersion<Get_E1Map>},
    {19, anyVersion<Build_E1Number>, anyVersion<Get_E1Number>},
    {20, anyVersion<Build_DIDRedirect>, anyVersion<Get_DIDRedirect>},
    {21, anyVersion<Build_VMNum>, anyVersion<Get_VMNum>},
    {24, anyVersion<Build_DayTime>, anyVersion<Get_DayTime>},
    {25, anyVersion<Build_NightTime>, anyVersion<Get_NightTime>},
    {26, anyVersion<Build_Weekend>, anyVersion<Get_Weekend>},
    {27, anyVersion<Build_Key>, anyVersion<Get_Key>},
    {33, anyVersion<Build_RunScript>, anyVersion<Get_RunScript>},
    {37, anyVersion<Build_TblRoute>, anyVersion<Get_TblRoute>},
    {38, anyVersion<Build_DialPhone>, anyVersion<Get_DialPhone>},
    {39, anyVersion<Build_LinkTrunk>, anyVersion<Get_LinkTrunk>},
    {40, anyVersion<Build_CardPort>, anyVersion<Get_CardPort>},
    {41, anyVersion<Build_VMCallBack>, anyVersion<Get_VMCallBack>},
    {42, anyVersion<Build_PortConfig2>, anyVersion<Get_PortConfig2>},
    {43, anyVersion<Build_Route_TimeLimit>, anyVersion<Get_Route_TimeLimit>},
    {44, anyVersion<Build_IP>, nullptr},
    {45, anyVersion<Build_BOSS>, anyVersion<Get_BOSS>},
    {46, anyVersion<Build_RecNum>, anyVersion<Get_RecNum>},
};

}  // namespace

const TableCodec* FindCodec(int code) {
  for (const TableCodec& c : kCodecs)
    if (c.code == code) return &c;
  // Also reached for any number outside the list, zero and negatives included.
  return nullptr;
}

}  // namespace records
