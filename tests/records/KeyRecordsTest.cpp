#include "records/KeyRecords.h"

#include "DialPlanFixture.h"

#include "platform/ProfileFile.h"

#include <QStringList>

using namespace records;

namespace {

const QString kKey = QStringLiteral("Key");
const QString kDss = QStringLiteral("DSS");
constexpr int kGroup = 476;

// Parses as get-all does: all keys of the table in one write of the output file.
void parse(const QByteArray& record, KeyWriter& out) {
  platform::ProfileBatch batch;
  Get_Key(record, out);
}

// A group value: the given keys, then "F" up to `count`, each followed by "|".
QString groupValue(const QStringList& keys, int count) {
  QString v;
  for (int k = 0; k < count; ++k) v += (k < keys.size() ? keys[k] : QStringLiteral("F")) + QLatin1Char('|');
  return v;
}

using KeyTest = DialPlanTest;

TEST_F(KeyTest, ProgrammableKeysRoundTrip) {
  const struct {
    const char* value;
    QByteArray entry;
    const char* back;
  } cases[] = {
      {"TE123", bytes("01 1230 0000 0000 0000 0000"), "TE123"},
      {"TE*9#", bytes("01 B9C0 0000 0000 0000 0000"), "TE*9#"},
      {"TE08123456789*#*#*#*#*", bytes("01 A812 3456 789B CBCB CBCB"), "TE08123456789*#*#*#*#*"},
      {"TE123456789012345678901", bytes("01 1234 5678 9A12 3456 789A"), "TE12345678901234567890"},
      {"TR5,12", bytes("02 5000 0012 0000 0000 0000"), "TR5,12"},
      {"TR12", bytes("02 1200 0000 0000 0000 0000"), "TR12"},
      {"TR1234567", bytes("02 1234 5670 0000 0000 0000"), "TR123456,7"},  // the wire cannot tell them apart
      {"TR123456,123456789012345", bytes("02 1234 5612 3456 789A 1234"), "TR123456,12345678901234"},
      {"TR10,20", bytes("02 1A00 002A 0000 0000 0000"), "TR10,20"},
      {"EX201", bytes("03 2A10 0000 0000 0000 0000"), "EX201"},
      {"GO05,9", bytes("04 0590 0000 0000 0000 0000"), "GO5,9"},
      {"GO12", bytes("04 0C00 0000 0000 0000 0000"), "GO12"},
      {"ML3", bytes("05 0300 0000 0000 0000 0000"), "ML3"},
      {"F", bytes("00 FFFF FFFF FFFF FFFF FFFF"), "F"},
      {"XX12", bytes("00 0000 0000 0000 0000 0000"), "F"},
      {"C05", bytes("00 0000 0000 0000 0000 0000"), "F"},  // the window's group-out form has no kind
  };
  for (const auto& c : cases) {
    set(kKey, "03", groupValue({QStringLiteral("TE1"), s(c.value)}, 20));
    const Built b = Build_Key(reader);
    ASSERT_TRUE(b.ok()) << c.value << ": " << b.error.toStdString();
    ASSERT_EQ(b.bytes.size(), 11424);
    EXPECT_EQ(b.bytes.mid(2 * kGroup + 11, 11).toHex(' '), c.entry.toHex(' ')) << c.value;
    parse(b.bytes, out);
    EXPECT_EQ(got(kKey, "03"), groupValue({QStringLiteral("TE1"), s(c.back)}, 20)) << c.value;
  }
}

TEST_F(KeyTest, MultilineKeysAreNumberedPerGroup) {
  const struct {
    QStringList sent;
    QStringList back;
  } cases[] = {
      {{"ML9", "ML3"}, {"ML1", "ML3"}},
      {{"ML", "ML1", "ML0"}, {"ML2", "ML1", "ML3"}},
      {{"ML5", "ML4", "ML3", "ML2", "ML1", "ML7"}, {"ML5", "ML4", "ML3", "ML2", "ML1", "ML"}},
      {{"ML12", "F", "ML2"}, {"ML1", "F", "ML2"}},
  };
  for (const auto& c : cases) {
    set(kKey, "24", groupValue(c.sent, 20));
    set(kKey, "23", groupValue({QStringLiteral("ML4")}, 20));
    parse(Build_Key(reader).bytes, out);
    EXPECT_EQ(got(kKey, "24"), groupValue(c.back, 20)) << c.sent.join(',').toStdString();
    EXPECT_EQ(got(kKey, "23"), groupValue({QStringLiteral("ML4")}, 20));  // another group's numbers stay apart
  }
}

TEST_F(KeyTest, DssKeysRoundTrip) {
  const struct {
    const char* value;
    QByteArray entry;
    const char* back;
  } cases[] = {
      {"F", bytes("00000000"), "F"},
      {"TR7", bytes("02700000"), "TR7"},
      {"EX201", bytes("032A1000"), "EX201"},
      {"TE*1#", bytes("01B1C000"), "TE*1#"},
      {"TE1234567", bytes("01123456"), "TE123456"},
      {"XX5", bytes("01500000"), "TE5"},  // another kind travels as a telephone number
  };
  for (const auto& c : cases) {
    set(kDss, "01", groupValue({QStringLiteral("F"), s(c.value)}, 64));
    const Built b = Build_Key(reader);
    ASSERT_TRUE(b.ok()) << c.value << ": " << b.error.toStdString();
    EXPECT_EQ(b.bytes.left(220), QByteArray(220, '\0'));  // no "Key" row: its keys go as zeros
    EXPECT_EQ(b.bytes.mid(224, 4).toHex(' '), c.entry.toHex(' ')) << c.value;
    parse(b.bytes, out);
    EXPECT_EQ(got(kDss, "01"), groupValue({QStringLiteral("F"), s(c.back)}, 64)) << c.value;
  }
}

TEST_F(KeyTest, MissingSectionsSendZerosAndComeBackUnset) {
  const Built b = Build_Key(reader);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.bytes, QByteArray(11424, '\0'));
  parse(b.bytes, out);
  for (int g = 1; g <= 24; ++g) {
    const QString key = QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(got(kKey, key), QStringLiteral("F|").repeated(20));
    EXPECT_EQ(got(kDss, key), QStringLiteral("F|").repeated(64));
  }
}

TEST_F(KeyTest, ValuesThatCannotBeSentStopTheBuild) {
  const struct {
    const QString* section;
    QString value;
    const char* where;
  } cases[] = {
      {&kKey, s("TE1|TE2|"), "Key, key 07, field 3"},                       // fewer than 20 keys
      {&kKey, groupValue({s("TE1"), s("T")}, 20), "Key, key 07, field 2"},  // one letter is no key value
      {&kKey, groupValue({s("GO256")}, 20), "Key, key 07, field 1"},
      {&kKey, groupValue({s("F"), s("F"), s("ML300")}, 20), "Key, key 07, field 3"},
      {&kKey, groupValue({s("TR1234567,12")}, 20), "Key, key 07, field 1"},  // the map would shift
      {&kDss, groupValue({}, 63), "DSS, key 07, field 64"},
  };
  for (const auto& c : cases) {
    DeleteKey(in, kKey, "07");
    DeleteKey(in, kDss, "07");
    set(*c.section, "07", c.value);
    const Built b = Build_Key(reader);
    EXPECT_FALSE(b.ok()) << c.value.toStdString();
    EXPECT_TRUE(b.error.contains(QLatin1String(c.where))) << b.error.toStdString();
  }
}

}  // namespace
