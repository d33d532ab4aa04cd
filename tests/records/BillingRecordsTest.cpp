/*
 * Exercises the Billing record (table 3), which packs the SystemConfig keys Billing and CCode into
 * one 40-byte record. The record's tail depends on the configuration version. The build helper
 * goes through FindCodec(3), checks the bytes, parses them back into the output file and compares
 * both keys, so every call is a full round trip. Other tests cover an empty record, marker values,
 * received bytes decoded by Get_Billing_V3 directly, and values that Build_Billing must refuse.
 */
#include "records/BillingRecords.h"
#include "records/Codecs.h"

#include "RecordFixture.h"

using namespace records;
using namespace records::test;

namespace {

const QString kSys = QStringLiteral("SystemConfig");
const QString kBilling = QStringLiteral("Billing");
const QString kCountry = QStringLiteral("CCode");

const char* const kHead = "03 00 01 00 01 00 0E 06 D0 07 00 00 05 07 06 7D 00 32 00 F0 00 00 00 3C 1E 1E 3C 5A 42";
const char* const kHeadBack = "3|1|0|1|0|15.5|20|0|5|7|6|1.25|0.50|0|2.40|0|0|60|30|30|60|90|";

class BillingRecordsTest : public RecordFileTest {
 protected:
  // The country parameter is the CCode expected back. An empty record or an empty CCode must read
  // back as "001".
  void build(int version, const char* bytes, const char* back, const char* country = "066") {
    const TableCodec* codec = FindCodec(3);
    ASSERT_NE(codec, nullptr);
    const Built b = codec->build(reader, version);
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    EXPECT_EQ(show(b.bytes), show(hex(bytes))) << version;
    codec->parse(b.bytes, out, version);
    EXPECT_EQ(got(kSys, kBilling), QString::fromLatin1(back)) << version;
    EXPECT_EQ(got(kSys, kCountry), QString::fromLatin1(country)) << version;
  }
};

TEST_F(BillingRecordsTest, ThreeLayoutsRoundTrip) {
  set(kSys, kCountry, QStringLiteral("066"));
  set(kSys, kBilling, QStringLiteral("03|1|0|1|0|15.5|20|0|5|7|6|1.25|0.5|0|2.40|0|0|60|30|30|60|90|"));
  // At 105 the 29-byte head of 22 fields is followed by 11 FF bytes. Money reads back with two
  // decimals ("0.5" becomes "0.50"), and the local code "03" loses its leading zero.
  build(105, (QByteArray(kHead) + " FFFFFFFFFFFFFFFFFFFFFF").constData(), kHeadBack);

  // As the editor writes it, all 25 fields.
  set(kSys, kBilling, QStringLiteral("03|1|0|1|0|15.5|20|0|5|7|6|1.25|0.5|0|2.40|0|0|60|30|30|60|90|1|12.5|1"));
  // Version 100 drops fields 23 to 25 even though the key holds them. Version 106 adds field 23 as
  // one byte, and 107 and 110 also carry fields 24 and 25, with 12.5 read back as "12.50".
  build(100, (QByteArray(kHead) + " FFFFFFFFFFFFFFFFFFFFFF").constData(), kHeadBack);
  build(106, (QByteArray(kHead) + " 01 FFFFFFFFFFFFFFFFFFFF").constData(), (QByteArray(kHeadBack) + "1").constData());
  build(107, (QByteArray(kHead) + " 01 E204 01 FFFFFFFFFFFFFF").constData(),
        (QByteArray(kHeadBack) + "1|12.50|1").constData());
  build(110, (QByteArray(kHead) + " 01 E204 01 FFFFFFFFFFFFFF").constData(),
        (QByteArray(kHeadBack) + "1|12.50|1").constData());

  // A record fetched in the first layout has 22 fields; sent in a later one 23 to 25 are 0.
  set(kSys, kBilling, QString::fromLatin1(kHeadBack));
  // Trailing fields the key does not hold are sent as zero at 107 and read back as 0, 0.00 and 0.
  build(107, (QByteArray(kHead) + " 00 0000 00 FFFFFFFFFFFFFF").constData(),
        (QByteArray(kHeadBack) + "0|0.00|0").constData());
}

TEST_F(BillingRecordsTest, EmptyRecordAndMarkers) {
  const QByteArray allFF(40, '\xff');
  const char* const emptyBack = "F|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|";
  clear(kSys, kBilling);
  set(kSys, kCountry, QStringLiteral("066"));  // not read for an empty record
  // With Billing cleared, every byte is FF at each version, and the key reads back as F followed
  // by zeros, with one extra zero field for each field the version adds.
  build(105, allFF.toHex().constData(), emptyBack, "001");
  build(106, allFF.toHex().constData(), (QByteArray(emptyBack) + "0").constData(), "001");
  build(107, allFF.toHex().constData(), (QByteArray(emptyBack) + "0|0|0").constData(), "001");

  // "F" local code; money at the editor's 655 marker and at the no-amount limit; country empty.
  clear(kSys, kCountry);
  set(kSys, kBilling, QStringLiteral("F|0|0|0|0|254|0|0.05|254|0|0|655|655.35|0|655.34|0|0|0|0|0|0|0"));
  // 655 reads back as 655.00 and 655.35 as 0.00, while 655.34 survives unchanged.
  build(105,
        "FF FF 00 00 00 00 3863 0000 0500 FE 00 00 DCFF 0000 FEFF 0000 00 00 00 00 00 01 FFFFFFFFFFFFFFFFFFFFFF",
        "F|0|0|0|0|254|0|0.05|254|0|0|655.00|0.00|0|655.34|0|0|0|0|0|0|0|", "001");
}

// Starts from a zeroed record with marker bytes written at fixed offsets. Field 25 reads 1 only
// when its byte is exactly 1.
TEST_F(BillingRecordsTest, ReceivedMarkers) {
  QByteArray data(40, '\0');
  data.replace(0, 2, hex("05 FF"));     // local code with a high byte FF: none
  data.replace(6, 2, hex("10 FF"));     // percent with a high byte FF: 0
  data.replace(15, 2, hex("FF FF"));    // money FFFF: 0
  data.replace(28, 1, hex("00"));       // country 0
  data.replace(32, 1, hex("02"));       // expand-all other than 1
  Get_Billing_V3(data, out);
  EXPECT_EQ(got(kSys, kBilling), "F|0|0|0|0|0|0|0|0|0|0|0|0.00|0|0.00|0|0|0|0|0|0|0|0|0.00|0");
  EXPECT_EQ(got(kSys, kCountry), "001");
  // A second parse into the same output file replaces both keys, so the earlier values do not
  // linger.
  data[32] = 1;
  data[28] = 7;
  Get_Billing_V3(data, out);
  EXPECT_TRUE(got(kSys, kBilling).endsWith(QLatin1String("|0.00|1")));
  EXPECT_EQ(got(kSys, kCountry), "007");
}

// Each value must fail the build with an error naming table 3, SystemConfig and the key, plus the
// 1-based field for Billing. The cases cover a 16-bit first field, an 8-bit second field, money
// above 655.35 or below zero, and a CCode above 255.
TEST_F(BillingRecordsTest, ValuesThatCannotBeSent) {
  const struct {
    const char *billing, *country, *where;
    int version;
  } cases[] = {
      {"65536|0", "", "key Billing, field 1)", 105},
      {"-1|0", "", "key Billing, field 1)", 105},
      {"0|256", "", "key Billing, field 2)", 105},
      {"0|0|0|0|0|655.36", "", "key Billing, field 6)", 105},
      {"0|0|0|0|0|0|0|0|0|0|0|-0.5", "", "key Billing, field 12)", 105},
      {"0", "256", "key CCode)", 105},
      {"0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|2|-1|0", "", "key Billing, field 24)", 107},
  };
  for (const auto& c : cases) {
    set(kSys, kBilling, QString::fromLatin1(c.billing));
    set(kSys, kCountry, QString::fromLatin1(c.country));
    const Built b = Build_Billing(reader, c.version);
    EXPECT_FALSE(b.ok()) << c.billing;
    EXPECT_TRUE(b.error.contains(QStringLiteral("table 3 (SystemConfig, ") + QLatin1String(c.where))) << b.error.toStdString();
  }
  // Field 24 is not carried before 1.07.
  EXPECT_TRUE(Build_Billing(reader, 106).ok());
}

}  // namespace
