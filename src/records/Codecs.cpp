#include "records/Codecs.h"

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
    {21, anyVersion<Build_VMNum>, anyVersion<Get_VMNum>},
    {24, anyVersion<Build_DayTime>, anyVersion<Get_DayTime>},
    {25, anyVersion<Build_NightTime>, anyVersion<Get_NightTime>},
    {26, anyVersion<Build_Weekend>, anyVersion<Get_Weekend>},
    {40, anyVersion<Build_CardPort>, anyVersion<Get_CardPort>},
    {46, anyVersion<Build_RecNum>, anyVersion<Get_RecNum>},
};

}  // namespace

const TableCodec* FindCodec(int code) {
  for (const TableCodec& c : kCodecs)
    if (c.code == code) return &c;
  return nullptr;
}

}  // namespace records
