#include "records/PabxRecords.h"

#include "RecordFixture.h"

using namespace records;
using namespace records::test;

namespace {

const QString kSys = QStringLiteral("SystemConfig");
const QString kPbx = QStringLiteral("Pbx");

class PabxRecordsTest : public RecordFileTest {};

TEST_F(PabxRecordsTest, RoundTrips) {
  const struct {
    const char* value;  // nullptr: key absent
    const char* bytes;
    const char* back;
  } cases[] = {
      {nullptr, "00 00 00 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF",
       "0|0|0|0|0|0|0|0|0|0|F|F|F|F|F|1|0|0|0|0"},
      // Busy transfer to Assign row 12; field 7 comes back from byte 8 (field 20).
      {"1|0|1|0|1|1|5|0|1|3|1|0|1|1|1|0|012|1|0|1",
       "00 01 00 01 00 01 01 01 01 00 03 01 00 01 02 01 0B 00 01 00",
       "1|0|1|0|1|1|1|0|1|3|1|0|1|1|1|0|012|1|0|1"},
      // Transfer to the operator: fields 16 and 17 come back "1" and "0" whatever 17 held.
      {"0|0|0|0|0|0|0|0|0|0|0|0|0|1|0|1|007|0|0|0",
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 06 00 00 00",
       "0|0|0|0|0|0|0|0|0|0|0|0|0|1|0|1|0|0|0|0"},
      // "F" goes as 0x00 in the plain bytes; no row in field 17 is FF FF.
      {"F|F|F|F|F|F|F|F|F|F|F|F|F|1|F|0|F|F|F|F",
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 02 00 FF FF 00 00",
       "0|0|0|0|0|0|0|0|0|0|0|0|0|1|0|0|0|0|0|0"},
      // Switches other than "1" are off; field 14 not "1" sends mode 0.
      {"255|2|3|4|5|6|7|8|9|10|2|yes|1|0|x|0|500|2|1|0",
       "00 FF 02 09 04 03 05 06 00 08 0A 00 00 01 00 00 F3 01 00 01",
       "F|2|3|4|5|6|0|8|9|10|0|0|1|0|0|1|0|0|1|0"},
  };
  for (const auto& c : cases) {
    clear(kSys, kPbx);
    if (c.value) set(kSys, kPbx, QString::fromLatin1(c.value));
    const Built b = Build_Pbx(reader);
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    EXPECT_EQ(show(b.bytes), show(hex(c.bytes))) << (c.value ? c.value : "absent");
    Get_Pbx(b.bytes, out);
    EXPECT_EQ(got(kSys, kPbx), QString::fromLatin1(c.back)) << (c.value ? c.value : "absent");
  }
}

TEST_F(PabxRecordsTest, BusyTransferRowOnlyWhenItNamesARow) {
  const struct {
    const char* tail;  // bytes 14 to 17
    const char* fields;  // fields 14, 16 and 17 written back
  } cases[] = {
      {"02 00 00 00", "1|0|001"},
      {"02 00 F3 01", "1|0|500"},
      {"02 00 F4 01", "1|0|0"},  // row 501 does not exist
      {"02 00 FF FF", "1|0|0"},
      {"FF 00 05 00", "F|1|0"},  // unknown mode still writes both fields
      {"07 00 05 00", "0|1|0"},
  };
  for (const auto& c : cases) {
    QByteArray data(20, '\0');
    data.replace(14, 4, hex(c.tail));
    Get_Pbx(data, out);
    const QString v = got(kSys, kPbx);
    ASSERT_EQ(v.count(QLatin1Char('|')), 19) << v.toStdString();
    const QStringList f = v.split(QLatin1Char('|'));
    EXPECT_EQ(QStringList({f[13], f[15], f[16]}).join(QLatin1Char('|')), QString::fromLatin1(c.fields)) << c.tail;
  }
}

TEST_F(PabxRecordsTest, ValueThatDoesNotFitStopsTheBuild) {
  const struct {
    const char* value;
    const char* where;
  } cases[] = {
      {"256|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0", "field 1)"},
      {"0|0|0|0|0|0|0|0|0|0|0|0|0|1|0|0|65537|0|0|0", "field 17)"},
      {"0|0|0|0|0|0|0|0|0|-1|0|0|0|0|0|0|0|0|0|0", "field 10)"},
  };
  for (const auto& c : cases) {
    set(kSys, kPbx, QString::fromLatin1(c.value));
    const Built b = Build_Pbx(reader);
    EXPECT_FALSE(b.ok());
    EXPECT_TRUE(b.bytes.isEmpty());
    EXPECT_TRUE(b.error.contains(QStringLiteral("table 2 (SystemConfig, key Pbx, ")) && b.error.contains(QLatin1String(c.where)))
        << b.error.toStdString();
  }
}

}  // namespace
