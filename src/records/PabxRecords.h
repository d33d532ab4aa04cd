#pragma once
// The PABX mode record (table 2): key "Pbx" of section "SystemConfig", twenty switches and
// settings in a 20-byte record that carries them out of file order.

#include "records/RecordCodec.h"

namespace records {

Built Build_Pbx(const KeyReader& in);
// Always writes twenty fields, so no field can move when the key is read back.
void Get_Pbx(QByteArrayView data, KeyWriter& out);

}  // namespace records
