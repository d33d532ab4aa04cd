#include "records/Codecs.h"
#include "records/PortConfigRecords.h"

#include "RecordFixture.h"
#include "records/FieldRules.h"

using namespace records;
using namespace records::test;

namespace {

const QString kSection = QStringLiteral("PortConfig");

const char* const kMissingTable1 = "00 FF FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
const char* const kMissingTable42 = "00 00 00 00 00 00 FF 00 00 00 00 00 00 00 00 00 00 00 00 00";

class PortConfigRecordsTest : public RecordFileTest {
 protected:
  QByteArray profile(const Built& b, int n) { return b.bytes.mid((n - 1) * 20, 20); }
};

// Rows 01 to 04 of the file, with what each table carries and what comes back.
const struct {
  const char* row;  // nullptr: key absent
  const char *v1, *v2, *t42;
  const char *backV1, *backV2;  // after get-all below 1.06, and from 1.06 (tables 1 and 42)
} kProfiles[] = {
    {"05|06|1|2|3|4|10|20|0|1005|1|2|0|1|2|1|30|5|F",
     "03 04 05 01 02 04 0A 14 00 1AA500 01 02 00 01 02 01 00 00",
     "03 04 05 01 02 04 0A 14 00 FFFFFF 01 02 00 01 02 01 1E 00",
     "1AA500000000 04 08 000000000000000000000000",
     "05|06|1|2|3|4|10|20|0|1005|1|2|0|1|2|1",
     "05|06|1|2|3|4|10|20|0|1005|1|2|0|1|2|1|30|5|8"},
    // A 7-digit hot line loses its last digit in the first layout only.
    {"F|01|F|F|F|F|F|F|F|1234567|F|F|F|F|F|F|F|F|256",
     "00 FF 00 00 00 00 00 00 00 123456 00 00 00 00 00 00 00 00",
     "00 FF 00 00 00 00 00 00 00 FFFFFF 00 00 00 00 00 00 00 00",
     "123456700000 FF FF 000000000000000000000000",
     "F|01|0|0|0|0|0|0|0|123456|0|0|0|0|0|0",
     "F|01|0|0|0|0|0|0|0|1234567|0|0|0|0|0|0|0|F|255"},
    // Nothing set in table 1 ("0" is no group in fields 1 and 2): the profile reads back as
    // empty from table 1 but exists, as its table-42 ring time-out shows.
    {"0|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F",
     kMissingTable1,
     "00 FF FF 00 00 00 00 00 00 FFFFFF 00 00 00 00 00 00 00 00",
     "000000000000 FF 08 000000000000000000000000",
     nullptr,
     "F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"},
    {nullptr, kMissingTable1, kMissingTable1, kMissingTable42, nullptr, nullptr},
};

TEST_F(PortConfigRecordsTest, ProfilesRoundTripInBothLayouts) {
  for (int n = 1; n <= 4; ++n)
    if (kProfiles[n - 1].row) set(kSection, rowKey(n, 2), QString::fromLatin1(kProfiles[n - 1].row));
  const Built v1 = Build_PortConfig(reader, 105);
  const Built v2 = Build_PortConfig(reader, 106);
  const Built t42 = Build_PortConfig2(reader);
  ASSERT_TRUE(v1.ok() && v2.ok() && t42.ok()) << (v1.error + v2.error + t42.error).toStdString();
  EXPECT_EQ(v1.bytes, Build_PortConfig_V1(reader).bytes);
  EXPECT_EQ(v2.bytes, Build_PortConfig_V2(reader).bytes);
  for (int n = 1; n <= 4; ++n) {
    const auto& c = kProfiles[n - 1];
    EXPECT_EQ(show(profile(v1, n)), show(hex(c.v1))) << n;
    EXPECT_EQ(show(profile(v2, n)), show(hex(c.v2))) << n;
    EXPECT_EQ(show(profile(t42, n)), show(hex(c.t42))) << n;
  }
  EXPECT_EQ(show(profile(v2, 20)), show(hex(kMissingTable1)));
  EXPECT_EQ(show(profile(t42, 20)), show(hex(kMissingTable42)));

  // Below 1.06: table 1 alone.
  WriteKey(outPath, kSection, QStringLiteral("03"), QStringLiteral("old"));
  Get_PortConfig(v1.bytes, out, 105);
  EXPECT_EQ(got(kSection, QStringLiteral("Max")), "20");
  EXPECT_EQ(got(kSection, QStringLiteral("Now")), "20");
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(got(kSection, rowKey(n, 2)), QString::fromLatin1(kProfiles[n - 1].backV1 ? kProfiles[n - 1].backV1 : "")) << n;

  // From 1.06: table 1 in its second layout, then table 42 completes the rows.
  DeleteSection(outPath, kSection);
  Get_PortConfig(v2.bytes, out, 106);
  EXPECT_EQ(got(kSection, QStringLiteral("01")), "05|06|1|2|3|4|10|20|0|F|1|2|0|1|2|1|30");
  Get_PortConfig2(t42.bytes, out);
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(got(kSection, rowKey(n, 2)), QString::fromLatin1(kProfiles[n - 1].backV2 ? kProfiles[n - 1].backV2 : "")) << n;
  EXPECT_EQ(got(kSection, QStringLiteral("20")), "");
}

TEST_F(PortConfigRecordsTest, ReceivedBytesOfEveryValue) {
  const QByteArray all(400, '\xff');
  Get_PortConfig_V1(all, out);
  EXPECT_EQ(got(kSection, QStringLiteral("01")), "F|F|0|0|0|0|255|255|255|FFFFFF|0|0|0|0|0|0");
  Get_PortConfig_V2(all, out);
  EXPECT_EQ(got(kSection, QStringLiteral("01")), "F|F|0|0|0|0|255|255|255|F|0|0|0|0|0|0|255");
  Get_PortConfig2(all, out);
  EXPECT_EQ(got(kSection, QStringLiteral("01")), "F|F|0|0|0|0|255|255|255|FFFFFFFFFFFF|0|0|0|0|0|0|255|F|255");

  // A table-1 profile that is all empty but has a hot line, a hold class or a ring time in
  // table 42 is kept; the groups come back with two digits, the hold class without.
  DeleteSection(outPath, kSection);
  QByteArray t1;
  for (int n = 0; n < 20; ++n) t1 += hex(kMissingTable1);
  Get_PortConfig_V2(t1, out);
  EXPECT_EQ(got(kSection, QStringLiteral("01")), "");
  QByteArray t42;
  for (int n = 0; n < 20; ++n) t42 += hex(kMissingTable42);
  t42.replace(0, 20, hex("120000000000 FF 00 000000000000000000000000"));
  t42.replace(20, 20, hex("000000000000 04 00 000000000000000000000000"));
  Get_PortConfig2(t42, out);
  EXPECT_EQ(got(kSection, QStringLiteral("01")), "F|F|0|0|0|0|0|0|0|12|0|0|0|0|0|0|0|F|0");
  EXPECT_EQ(got(kSection, QStringLiteral("02")), "F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|5|0");
  EXPECT_EQ(got(kSection, QStringLiteral("03")), "");
}

TEST_F(PortConfigRecordsTest, ValuesThatCannotBeSent) {
  const struct {
    const char* row;
    int table;  // 1 or 42
    int field;
  } cases[] = {
      {"x|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F", 1, 1},     // no number in a group
      {"F|F|F|F|F|F|256|F|F|F|F|F|F|F|F|F|F|F|F", 1, 7},
      {"F|F|F|F|F|F|F|F|F|12*|F|F|F|F|F|F|F|F|F", 1, 10},  // the hot line holds digits only
      {"F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|0|F", 42, 18},    // "0" is no marker of none here
      {"F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|257", 42, 19},
  };
  for (const auto& c : cases) {
    set(kSection, QStringLiteral("05"), QString::fromLatin1(c.row));
    const Built b = c.table == 1 ? Build_PortConfig_V1(reader) : Build_PortConfig2(reader);
    EXPECT_FALSE(b.ok()) << c.row;
    EXPECT_TRUE(b.error.contains(QStringLiteral("table %1 (PortConfig, key 05, field %2)").arg(c.table).arg(c.field)))
        << b.error.toStdString();
  }
}

TEST(RecordCodecs, PortAndSystemTablesByNumber) {
  for (int code : {1, 2, 3, 4, 18, 19, 33, 37, 42}) {
    const TableCodec* c = FindCodec(code);
    ASSERT_NE(c, nullptr) << code;
    EXPECT_TRUE(c->build && c->parse) << code;
  }
  const TableCodec* address = FindCodec(44);
  ASSERT_NE(address, nullptr);
  EXPECT_TRUE(address->build && !address->parse);
}

}  // namespace
