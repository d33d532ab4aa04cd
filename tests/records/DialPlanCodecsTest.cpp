/*
 * Round-trips one filled row of each dialling-plan table that a configuration version carries,
 * across seven versions. Each codec is looked up by table code, built from the key file, checked
 * against TableLength and parsed into the output file. Each row is then read back and compared
 * with what that version's layout keeps. A separate test pins the record lengths that change with
 * the version.
 */
#include "records/Codecs.h"
#include "records/TableList.h"

#include "RecordFixture.h"

#include <QStringList>

using namespace records;
using namespace records::test;

namespace {

struct Row {
  const char* section;
  const char* key;
  const char* value;
};

// One filled row of every table; the values are what an editor writes.
const Row kFilled[] = {
    {"Route_Map_Digit", "001", "*12#|1|05|0|30"},
    {"Route_Map_Digit", "200", "9XX|0|101|1|255"},
    {"Route_List", "01", "3"},
    {"Route", "001", "05|2|1|25|12|0830|1730|9|F"},
    {"Route", "002", "06|0|0|F|F|F|F|*9#|F"},
    {"Tenan", "101", "0000001000000011"},
    {"Tenan", "216", "1000000000000001"},
    {"Incoming_List", "01", "Sales|1000|012|3000|30"},
    {"DIDRedirect", "001", "1|2000|2099|0|015"},
    {"DIDRedirect", "400", "2|100|199|1|05"},
    {"Key", "01", "TE123|TR5,12|EX201|GO7,9|ML3|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|"},
    {"DSS", "24", "TE*1#|TR7|EX201|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|"
                  "F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F|"},
    {"DialPhone", "01", "2005"},
    {"LinkTrunk", "30", "1234567890123456"},
    {"VMCallBack", "01", "9|0"},
};

// The tables of this family that each configuration version sends and fetches.
QList<int> tablesAt(int version) {
  // Codes carried at every version. Later codes are appended by version: 38 and 39 from 102, 41
  // from 105, and 27 and 43 from 107. The list stays ascending at each version.
  QList<int> codes = {8, 9, 10, 12, 16, 20};
  if (version >= 107) codes << 27;
  if (version >= 102) codes << 38 << 39;
  if (version >= 105) codes << 41;
  if (version >= 107) codes << 43;
  return codes;
}

// What comes back for a filled row at a version.
QString expected(const Row& r, int version) {
  // Route_Map_Digit rows lose fields in older layouts: three are kept when RouteMapFirstLayout
  // holds, four before 107, and all five from 107 on. The Incoming_List name comes back as
  // "Incom1" whatever was written, and every other row comes back unchanged.
  const QString section = QString::fromLatin1(r.section), value = QString::fromLatin1(r.value);
  if (section == QLatin1String("Route_Map_Digit")) {
    QStringList f = value.split(QLatin1Char('|'));
    if (RouteMapFirstLayout(version)) f = f.mid(0, 3);
    else if (version < 107) f = f.mid(0, 4);
    return f.join(QLatin1Char('|'));
  }
  if (section == QLatin1String("Incoming_List")) return QStringLiteral("Incom1|1000|012|3000|30");
  return value;
}

class DialPlanCodecsTest : public RecordFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(DialPlanCodecsTest, EveryTableRoundTripsThroughTheCodecTable) {
  const int version = GetParam();
  // Rows of tables this version does not carry are written too, and they are skipped when the
  // results are checked.
  for (const Row& r : kFilled) set(QString::fromLatin1(r.section), QString::fromLatin1(r.key), QString::fromLatin1(r.value));

  for (int code : tablesAt(version)) {  // ascending: table 43 completes the rows of table 8
    const TableCodec* codec = FindCodec(code);
    ASSERT_TRUE(codec && codec->build && codec->parse) << code;
    const Built b = codec->build(reader, version);
    ASSERT_TRUE(b.ok()) << code << ": " << b.error.toStdString();
    EXPECT_EQ(b.bytes.size(), TableLength(code, version)) << "table " << code << " at " << version;
    parse(codec->parse, b.bytes, version);
  }
  for (const Row& r : kFilled) {
    const QString section = QString::fromLatin1(r.section);
    // DSS is pinned to table 27. Every other section is matched by searching TableSection over the
    // whole code range, and an unmatched section gets -1, which tablesAt never lists.
    const int code = section == QLatin1String("DSS") ? 27 : [&] {
      for (int c = kFirstTable; c <= kLastTable; ++c)
        if (TableSection(c) == section) return c;
      return -1;
    }();
    if (!tablesAt(version).contains(code)) continue;
    EXPECT_EQ(got(section, QString::fromLatin1(r.key)), expected(r, version)) << r.section << " " << r.key << " at " << version;
  }
}

// Each instance is named after its version, for example Version107.
INSTANTIATE_TEST_SUITE_P(Versions, DialPlanCodecsTest, ::testing::Values(100, 101, 102, 103, 105, 107, 110),
                         [](const auto& info) { return "Version" + std::to_string(info.param); });

// Builds from a key file that does not exist, so only the layout size is checked: table 8 grows
// from 4400 to 4600 bytes at 101, and table 12 from 64 to 256 at 103.
TEST(DialPlanCodecs, LayoutsFollowTheVersion) {
  QTemporaryDir dir;
  const KeyReader empty(dir.filePath(QStringLiteral("none.tov")));
  const struct {
    int code, version, length;
  } cases[] = {
      {8, 100, 4400}, {8, 101, 4600}, {8, 110, 4600}, {12, 100, 64}, {12, 102, 64}, {12, 103, 256}, {12, 110, 256},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindCodec(c.code)->build(empty, c.version).bytes.size(), c.length) << c.code << " at " << c.version;
}

}  // namespace
