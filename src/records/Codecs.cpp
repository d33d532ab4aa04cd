#include "records/Codecs.h"

#include "records/BillingRecords.h"
#include "records/E1Records.h"
#include "records/LinkRecords.h"
#include "records/PabxRecords.h"
#include "records/PortConfigRecords.h"
#include "records/PortRecords.h"
#include "records/SystemRecords.h"

#include <array>

namespace records {
namespace {

// Adapters for codecs whose layout does not change with the version.
template <Built (*F)(const KeyReader&)>
Built anyVersion(const KeyReader& in, int) {
  return F(in);
}
template <void (*F)(QByteArrayView, KeyWriter&)>
void anyVersion(QByteArrayView data, KeyWriter& out, int) {
  F(data, out);
}

const TableCodec kCodecs[] = {
    {1, Build_PortConfig, Get_PortConfig},
    {2, anyVersion<Build_Pbx>, anyVersion<Get_Pbx>},
    {3, Build_Billing, Get_Billing},
    {4, anyVersion<Build_Port_Def>, anyVersion<Get_Port_Def>},
    {18, anyVersion<Build_E1Map>, anyVersion<Get_E1Map>},
    {19, anyVersion<Build_E1Number>, anyVersion<Get_E1Number>},
    {21, anyVersion<Build_VMNum>, anyVersion<Get_VMNum>},
    {24, anyVersion<Build_DayTime>, anyVersion<Get_DayTime>},
    {25, anyVersion<Build_NightTime>, anyVersion<Get_NightTime>},
    {26, anyVersion<Build_Weekend>, anyVersion<Get_Weekend>},
    {33, anyVersion<Build_RunScript>, anyVersion<Get_RunScript>},
    {37, anyVersion<Build_TblRoute>, anyVersion<Get_TblRoute>},
    {40, anyVersion<Build_CardPort>, anyVersion<Get_CardPort>},
    {42, anyVersion<Build_PortConfig2>, anyVersion<Get_PortConfig2>},
    {44, anyVersion<Build_IP>, nullptr},
    {46, anyVersion<Build_RecNum>, anyVersion<Get_RecNum>},
};

}  // namespace

const TableCodec* FindCodec(int code) {
  for (const TableCodec& c : kCodecs)
    if (c.code == code) return &c;
  return nullptr;
}

}  // namespace records
