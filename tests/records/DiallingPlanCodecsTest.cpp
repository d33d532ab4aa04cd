// The dialling-plan records through the codec table, at the first and the last configuration
// versions: every layout is the same in each version that carries the table.

#include "records/Codecs.h"
#include "records/TableList.h"

#include "RecordFixture.h"

using namespace records;
using namespace records::test;

namespace {

// The fixture fills one row for each of the nine tables below, plus Now values for Assign and
// Name.
class DiallingPlanCodecsTest : public RecordFileTest {
 protected:
  void fill() {
    set(QStringLiteral("COR"), QStringLiteral("01"), QStringLiteral("0|123|*9"));
    set(QStringLiteral("COR"), QStringLiteral("A02"), QStringLiteral("#1"));
    set(QStringLiteral("COR_Group"), QStringLiteral("01"), QStringLiteral("01|05|12"));
    set(QStringLiteral("Group_Out"), QStringLiteral("02"), QStringLiteral("003|004"));
    set(QStringLiteral("Assign"), QStringLiteral("Now"), QStringLiteral("2"));
    set(QStringLiteral("Assign"), QStringLiteral("002"), QStringLiteral("F|2|05|F|001"));
    set(QStringLiteral("Name"), QStringLiteral("Now"), QStringLiteral("1"));
    set(QStringLiteral("Name"), QStringLiteral("001"), QStringLiteral("Front desk"));
    set(QStringLiteral("HuntGroup"), QStringLiteral("03"), QStringLiteral("002"));
    set(QStringLiteral("Account"), QStringLiteral("001"), QStringLiteral("123|4567|005|2|1|30"));
    set(QStringLiteral("BOSS"), QStringLiteral("01"), QStringLiteral("005|002"));
  }
};

// COR serves two tables: code 5 reads key 01 and code 6 reads key A02. The Account row comes back
// with port "5" rather than "005".
TEST_F(DiallingPlanCodecsTest, EveryVersionBuildsAndParsesTheSameRecord) {
  fill();
  const struct {
    int code;
    const char* section;
    const char* key;
    const char* back;
  } tables[] = {
      {5, "COR", "01", "0|123|*9"},          {6, "COR", "A02", "#1"},
      {7, "COR_Group", "01", "01|05|12"},    {11, "Group_Out", "02", "003|004"},
      {13, "Assign", "002", "F|2|05|F|001"}, {14, "Name", "001", "Front desk"},
      {15, "HuntGroup", "03", "002"},        {17, "Account", "001", "123|4567|5|2|1|30"},
      {45, "BOSS", "01", "005|002"},
  };
  for (const auto& t : tables) {
    const TableCodec* codec = FindCodec(t.code);
    ASSERT_NE(codec, nullptr) << t.code;
    ASSERT_TRUE(codec->build && codec->parse) << t.code;
    QByteArray first;
    // The versions span the range. The bytes of the first build are the reference that every later
    // version must match exactly.
    for (int version : {100, 105, 108, 110}) {
      const Built b = codec->build(reader, version);
      ASSERT_TRUE(b.ok()) << t.code << ": " << b.error.toStdString();
      EXPECT_EQ(b.bytes.size(), TableLength(t.code, version)) << t.code << " at " << version;
      if (first.isEmpty()) first = b.bytes;
      EXPECT_EQ(b.bytes, first) << t.code << " at " << version;
      // The section is removed from the output file before each parse, so the check sees only what
      // this version's parser wrote.
      DeleteSection(outPath, QString::fromLatin1(t.section));
      parse(codec->parse, b.bytes, version);
      EXPECT_EQ(got(QString::fromLatin1(t.section), QString::fromLatin1(t.key)), QString::fromLatin1(t.back))
          << t.code << " at " << version;
    }
  }
}

}  // namespace
