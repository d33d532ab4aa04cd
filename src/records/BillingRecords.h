#pragma once
// The billing mode record (table 3): keys "Billing" and "CCode" of section "SystemConfig" in a
// 40-byte record of three layouts: the first below version 1.06, the second at 1.06 (adds the
// mini-bar print switch), the third from 1.07 (adds the area percent and the expand-all switch).

#include "records/RecordCodec.h"

namespace records {

// 1, 2 or 3 for a configuration version.
int BillingLayout(int version);

Built Build_Billing_V1(const KeyReader& in);
Built Build_Billing_V2(const KeyReader& in);
Built Build_Billing_V3(const KeyReader& in);
Built Build_Billing(const KeyReader& in, int version);

void Get_Billing_V1(QByteArrayView data, KeyWriter& out);
void Get_Billing_V2(QByteArrayView data, KeyWriter& out);
void Get_Billing_V3(QByteArrayView data, KeyWriter& out);
void Get_Billing(QByteArrayView data, KeyWriter& out, int version);

}  // namespace records
