#include "records/Codecs.h"

#include "records/AccountRecords.h"
#include "records/GroupRecords.h"
#include "records/NumberRecords.h"
#include "records/RestrictionRecords.h"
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
    {5, anyVersion<Build_COR>, anyVersion<Get_COR>},
    {6, anyVersion<Build_COR_Allow>, anyVersion<Get_COR_Allow>},
    {7, anyVersion<Build_COR_Group>, anyVersion<Get_COR_Group>},
    {11, anyVersion<Build_Group_Out>, anyVersion<Get_Group_Out>},
    {13, anyVersion<Build_Assign>, anyVersion<Get_Assign>},
    {14, anyVersion<Build_Name>, anyVersion<Get_Name>},
    {15, anyVersion<Build_HuntGroup>, anyVersion<Get_HuntGroup>},
    {17, anyVersion<Build_Account>, anyVersion<Get_Account>},
    {21, anyVersion<Build_VMNum>, anyVersion<Get_VMNum>},
    {24, anyVersion<Build_DayTime>, anyVersion<Get_DayTime>},
    {25, anyVersion<Build_NightTime>, anyVersion<Get_NightTime>},
    {26, anyVersion<Build_Weekend>, anyVersion<Get_Weekend>},
    {40, anyVersion<Build_CardPort>, anyVersion<Get_CardPort>},
    {45, anyVersion<Build_BOSS>, anyVersion<Get_BOSS>},
    {46, anyVersion<Build_RecNum>, anyVersion<Get_RecNum>},
};

}  // namespace

const TableCodec* FindCodec(int code) {
  for (const TableCodec& c : kCodecs)
    if (c.code == code) return &c;
  return nullptr;
}

}  // namespace records
