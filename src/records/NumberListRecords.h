#pragma once
// Plain lists of numbers: the key dial phone numbers (table 38, section "DialPhone", "01" to
// "24", up to 8 digits each), the link trunk numbers (table 39, section "LinkTrunk", "01" to
// "30", up to 16 digits each) and the voice-mail call-back rules (table 41, section
// "VMCallBack", "01" to "10": check digits | insert digits, up to 4 characters each).

#include "records/RecordCodec.h"

namespace records {

Built Build_DialPhone(const KeyReader& in);
Built Build_LinkTrunk(const KeyReader& in);
Built Build_VMCallBack(const KeyReader& in);

void Get_DialPhone(QByteArrayView data, KeyWriter& out);
void Get_LinkTrunk(QByteArrayView data, KeyWriter& out);
void Get_VMCallBack(QByteArrayView data, KeyWriter& out);

}  // namespace records
