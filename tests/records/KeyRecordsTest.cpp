/*
 * Tests Build_Key and Get_Key, which pack 24 groups of 476 bytes, 11424 bytes in all. Each group
 * holds 20 programmable keys of 11 bytes (a kind byte, then ten bytes of digits), followed by 64
 * DSS keys of 4 bytes (a kind byte, then six digits). Group values come from the "Key" and "DSS"
 * sections, one "|"-ended field per key, and parsing writes them back in the same form. Each case
 * therefore compares both the packed entry and the returned group value. The build stops with the
 * section, key and field of the first value it cannot pack.
 */
#include "records/KeyRecords.h"

#include "RecordFixture.h"
#include "records/FieldRules.h"

#include <QStringList>

using namespace records;
using namespace records::test;

namespace {

const QString kKey = QStringLiteral("Key");
const QString kDss = QStringLiteral("DSS");
constexpr int kGroup = 476;

// A group value: the given keys, then "F" up to `count`, each followed by "|".
QString groupValue(const QStringList& keys, int count) {
  // Every field, the last included, ends in "|", which is the form Get_Key writes back.
  QString v;
  for (int k = 0; k < count; ++k) v += (k < keys.size() ? keys[k] : QStringLiteral("F")) + QLatin1Char('|');
  return v;
}

using KeyTest = RecordFileTest;

// Key 03's group starts at 2 * 476, and its second key, the one set here, starts 11 bytes past
// that. The kind bytes are TE 01, TR 02, EX 03, GO 04, ML 05, and 00 for an unknown kind. Digit 0
// goes as nibble A, "*" as B and "#" as C. Twenty digits fill the ten bytes, so a 21st is dropped.
// TR holds its first part in three bytes (six digits) and GO holds its first part as one byte (12
// is 0C). An F key is 00 followed by ten FF bytes.
TEST_F(KeyTest, ProgrammableKeysRoundTrip) {
  const struct {
    const char* value;
    QByteArray entry;
    const char* back;
  } cases[] = {
      {"TE123", hex("01 1230 0000 0000 0000 0000"), "TE123"},
      {"TE*9#", hex("01 B9C0 0000 0000 0000 0000"), "TE*9#"},
      {"TE08123456789*#*#*#*#*", hex("01 A812 3456 789B CBCB CBCB"), "TE08123456789*#*#*#*#*"},
      {"TE123456789012345678901", hex("01 1234 5678 9A12 3456 789A"), "TE12345678901234567890"},
      {"TR5,12", hex("02 5000 0012 0000 0000 0000"), "TR5,12"},
      {"TR12", hex("02 1200 0000 0000 0000 0000"), "TR12"},
      {"TR1234567", hex("02 1234 5670 0000 0000 0000"), "TR123456,7"},  // the wire cannot tell them apart
      {"TR123456,123456789012345", hex("02 1234 5612 3456 789A 1234"), "TR123456,12345678901234"},
      {"TR10,20", hex("02 1A00 002A 0000 0000 0000"), "TR10,20"},
      {"EX201", hex("03 2A10 0000 0000 0000 0000"), "EX201"},
      {"GO05,9", hex("04 0590 0000 0000 0000 0000"), "GO5,9"},
      {"GO12", hex("04 0C00 0000 0000 0000 0000"), "GO12"},
      {"ML3", hex("05 0300 0000 0000 0000 0000"), "ML3"},
      {"F", hex("00 FFFF FFFF FFFF FFFF FFFF"), "F"},
      {"XX12", hex("00 0000 0000 0000 0000 0000"), "F"},
      {"C05", hex("00 0000 0000 0000 0000 0000"), "F"},  // the window's group-out form has no kind
  };
  for (const auto& c : cases) {
    set(kKey, "03", groupValue({QStringLiteral("TE1"), s(c.value)}, 20));
    const Built b = Build_Key(reader);
    ASSERT_TRUE(b.ok()) << c.value << ": " << b.error.toStdString();
    ASSERT_EQ(b.bytes.size(), 11424);
    EXPECT_EQ(b.bytes.mid(2 * kGroup + 11, 11).toHex(' '), c.entry.toHex(' ')) << c.value;
    parse(Get_Key, b.bytes);
    EXPECT_EQ(got(kKey, "03"), groupValue({QStringLiteral("TE1"), s(c.back)}, 20)) << c.value;
  }
}

// Keys 24 and 23 are separate groups. In these cases a multiline number from 1 to 5 stays as it
// is. Any other number, or none, takes the lowest number the group has not yet used, counting the
// kept ones. When all five are used, the key comes back as plain "ML".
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
    parse(Get_Key, Build_Key(reader).bytes);
    EXPECT_EQ(got(kKey, "24"), groupValue(c.back, 20)) << c.sent.join(',').toStdString();
    EXPECT_EQ(got(kKey, "23"), groupValue({QStringLiteral("ML4")}, 20));  // another group's numbers stay apart
  }
}

// The second DSS key of group 1 (key 01) starts at 220 + 4 = 224. Only six digits fit after the
// kind byte, so TE1234567 returns as TE123456. An F DSS key is four zero bytes, unlike the
// FF-filled F of a programmable key.
TEST_F(KeyTest, DssKeysRoundTrip) {
  const struct {
    const char* value;
    QByteArray entry;
    const char* back;
  } cases[] = {
      {"F", hex("00000000"), "F"},
      {"TR7", hex("02700000"), "TR7"},
      {"EX201", hex("032A1000"), "EX201"},
      {"TE*1#", hex("01B1C000"), "TE*1#"},
      {"TE1234567", hex("01123456"), "TE123456"},
      {"XX5", hex("01500000"), "TE5"},  // another kind travels as a telephone number
  };
  for (const auto& c : cases) {
    set(kDss, "01", groupValue({QStringLiteral("F"), s(c.value)}, 64));
    const Built b = Build_Key(reader);
    ASSERT_TRUE(b.ok()) << c.value << ": " << b.error.toStdString();
    EXPECT_EQ(b.bytes.left(220), QByteArray(220, '\0'));  // no "Key" row: its keys go as zeros
    EXPECT_EQ(b.bytes.mid(224, 4).toHex(' '), c.entry.toHex(' ')) << c.value;
    parse(Get_Key, b.bytes);
    EXPECT_EQ(got(kDss, "01"), groupValue({QStringLiteral("F"), s(c.back)}, 64)) << c.value;
  }
}

// With neither section present, every byte is 0. Parsing then writes every group of both sections
// as F fields: 20 for "Key" and 64 for "DSS".
TEST_F(KeyTest, MissingSectionsSendZerosAndComeBackUnset) {
  const Built b = Build_Key(reader);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.bytes, QByteArray(11424, '\0'));
  parse(Get_Key, b.bytes);
  for (int g = 1; g <= 24; ++g) {
    const QString key = rowKey(g, 2);
    EXPECT_EQ(got(kKey, key), QStringLiteral("F|").repeated(20));
    EXPECT_EQ(got(kDss, key), QStringLiteral("F|").repeated(64));
  }
}

// Key 07 of both sections is cleared first, so only the value under test is present. Fields count
// from 1: a value with only two keys fails at field 3, and a DSS value with 63 keys fails at field
// 64.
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
    clear(kKey, "07");
    clear(kDss, "07");
    set(*c.section, "07", c.value);
    const Built b = Build_Key(reader);
    EXPECT_FALSE(b.ok()) << c.value.toStdString();
    EXPECT_TRUE(b.error.contains(QLatin1String(c.where))) << b.error.toStdString();
  }
}

}  // namespace
