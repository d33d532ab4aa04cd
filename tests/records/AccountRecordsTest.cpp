/*
 * Round-trips the Account (table 17) and BOSS (table 45) records between the key file and their
 * fixed byte layouts. Each case sets or clears keys, builds bytes from reader, compares a slice
 * with expected hex through show, then parses the bytes back into the output file and reads the
 * key again. Account rows are 11 bytes each, and 200 of them come before a zero tail. BOSS rows
 * are 4 bytes each, and there are 20 of them. A value the layout cannot hold must fail the build
 * with an error that names the table, the key and the field.
 */
#include "records/AccountRecords.h"

#include "RecordFixture.h"
#include "records/FieldRules.h"

using namespace records;
using namespace records::test;

namespace {

const QString kAccount = QStringLiteral("Account");
const QString kBoss = QStringLiteral("BOSS");

// Turns a row number into key text zero-padded to `digits` places through rowKey: row(17) gives
// "017", as the error text below expects, and row(9, 2) gives "09".
QString row(int r, int digits = 3) { return rowKey(r, digits); }

class AccountRecordsTest : public RecordFileTest {};

TEST_F(AccountRecordsTest, AccountRowsRoundTrip) {
  const struct {
    const char* value;  // nullptr: key absent
    QByteArray bytes;
    const char* back;   // nullptr: the key is deleted
  } cases[] = {
      {nullptr, hex("FF FF FF FF FF FF FF FF FF FF FF"), nullptr},
      {"123|4567|005|2|1|30", hex("12 30 00 45 67 04 00 01 00 1E 00"), "123|4567|5|2|1|30"},
      {"123|4567|F|F|F|F", hex("12 30 00 45 67 FE FF FF FF FF FF"), "123|4567|F|F|F|F"},
      // Without a password the port is not sent; the empty password keeps its place.
      {"123|F|005|F|F|F", hex("12 30 00 00 00 FE FF FF FF FF FF"), "123|F|F|F|F|F"},
      {"F|1234|005|F|F|F", hex("00 00 00 12 34 FE FF FF FF FF FF"), "F|1234|F|F|F|F"},
      {"F|F|F|F|F|60", hex("00 00 00 00 00 FF FF FF FF 3C 00"), "F|F|F|F|F|60"},
      {"F|F|F|F|F|F", hex("00 00 00 00 00 FF FF FF FF FF FF"), nullptr},
      {"0|0|1|0|0|0", hex("A0 00 00 A0 00 00 00 FF FF 00 00"), "0|0|1|F|F|0"},
      {"1234567|123456|0|20|16|65279", hex("12 34 56 12 34 FE FF 13 0F FF FE"), "123456|1234|F|20|16|65279"},
      {"1|2|65280|255|255|0", hex("10 00 00 20 00 FF FE FE FE 00 00"), "1|2|65280|255|255|0"},
  };
  // Each case clears the key first, so a value left by an earlier case cannot leak in. The back
  // strings show how the parser normalises a row: the port loses its leading zeros, the two digit
  // fields are cut to six and four digits, and a 0 port, profile or fifth field comes back as F.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "absent");
    clear(kAccount, row(200));
    if (c.value) set(kAccount, row(200), QString::fromLatin1(c.value));
    const Built b = Build_Account(reader);
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    ASSERT_EQ(b.bytes.size(), kAccountLength);
    // Row 200 is the last row, at offset 199 * 11 = 2189, and it ends exactly at 2200; from there
    // on every byte must be zero, so no row spills into the tail.
    EXPECT_EQ(show(b.bytes.mid(199 * 11, 11)), show(c.bytes));
    EXPECT_EQ(b.bytes.mid(2200), QByteArray(3300, '\0'));
    parse(Get_Account, b.bytes);
    // An absent key and an all-F value both build bytes that parse back as a deleted key, never as
    // "F|F|F|F|F|F".
    EXPECT_EQ(has(kAccount, row(200)), c.back != nullptr);
    if (c.back) {
      EXPECT_EQ(got(kAccount, row(200)), QString::fromLatin1(c.back));
    }
    // The Account parser writes only row keys and never a Max or Now counter.
    EXPECT_FALSE(has(kAccount, QStringLiteral("Max")));
    EXPECT_FALSE(has(kAccount, QStringLiteral("Now")));
  }
}

// These are bytes as a device might send them, placed in row 1 of a record that is otherwise FF.
TEST_F(AccountRecordsTest, ReceivedAccountBytes) {
  const struct {
    QByteArray bytes;
    const char* back;
  } cases[] = {
      {hex("12 30 00 45 67 04 00 01 00 00 FF"), "123|4567|5|2|1|F"},  // a time of 0xFF00 or more
      {hex("FF FF FF FF FF FF FF FF FF FF FF"), nullptr},
      {hex("FF 12 FF FF 45 FF 00 FF FF 34 12"), "12|45|256|F|F|4660"},  // 0xFF digit bytes skipped
      {hex("0A 00 00 0A 00 00 00 FF FF 00 00"), "0|0|1|F|F|0"},  // a pad in front reads alike
  };
  for (const auto& c : cases) {
    QByteArray record(kAccountLength, '\xff');
    record.replace(0, 11, c.bytes);
    record.replace(2200, 11, hex("12 30 00 45 67 04 00 01 00 1E 00"));  // never read
    parse(Get_Account, record);
    // The valid row planted at 2200 must not appear as row 201, so parsing stops after the 200th
    // row.
    EXPECT_EQ(has(kAccount, row(1)), c.back != nullptr) << show(c.bytes);
    if (c.back) {
      EXPECT_EQ(got(kAccount, row(1)), QString::fromLatin1(c.back)) << show(c.bytes);
    }
    EXPECT_FALSE(has(kAccount, row(201)));
  }
}

// The limits these cases probe: the port may go up to 65280, the profile and the fifth field up to
// 255, and the time up to 65279. Digit fields take digits only. The error names table 17, the
// zero-padded key and the 1-based field.
TEST_F(AccountRecordsTest, AccountValuesThatDoNotFitStop) {
  const struct {
    const char* value;
    const char* where;
  } cases[] = {
      {"12*|1234|1|F|F|F", "field 1"},
      {"123|12a|1|F|F|F", "field 2"},
      {"123|1234|65281|F|F|F", "field 3"},  // would read back as no port
      {"123|1234|1|256|F|F", "field 4"},    // would read back as no profile
      {"123|1234|1|F|300|F", "field 5"},
      {"123|1234|1|F|F|65280", "field 6"},  // would read back as no time
      {"123|1234|1|F|F|-1", "field 6"},
  };
  for (const auto& c : cases) {
    set(kAccount, row(17), QString::fromLatin1(c.value));
    const Built b = Build_Account(reader);
    EXPECT_FALSE(b.ok()) << c.value;
    EXPECT_TRUE(b.error.contains(QStringLiteral("table 17 (Account, key 017, ") + QString::fromLatin1(c.where)))
        << c.value << ": " << b.error.toStdString();
  }
}

TEST_F(AccountRecordsTest, BossPairsRoundTrip) {
  const struct {
    const char* value;  // nullptr: key absent
    QByteArray bytes;
    const char* back;
  } cases[] = {
      {nullptr, hex("FF FF FF FF"), "F|F"},
      {"005|012", hex("04 00 0B 00"), "005|012"},
      {"005|F", hex("04 00 FF FF"), "005|F"},
      {"F|500", hex("FF FF F3 01"), "F|500"},
      {"5", hex("04 00 FF FF"), "005|F"},
      {"65535|1", hex("FE FF 00 00"), "65535|001"},
  };
  // Rows 1 and 20 are the first and the last BOSS rows, found at (p - 1) * 4. clearSection empties
  // the section so that only one row is set. An absent row reads back as "F|F", and a lone value
  // fills the first field. Both fields come back padded to three digits, so 1 reads back as "001".
  for (const auto& c : cases) {
    for (int p : {1, 20}) {
      clearSection(kBoss);
      if (c.value) set(kBoss, row(p, 2), QString::fromLatin1(c.value));
      const Built b = Build_BOSS(reader);
      ASSERT_TRUE(b.ok()) << b.error.toStdString();
      ASSERT_EQ(b.bytes.size(), kBossLength);
      EXPECT_EQ(show(b.bytes.mid((p - 1) * 4, 4)), show(c.bytes)) << (c.value ? c.value : "absent");
      parse(Get_BOSS, b.bytes);
      EXPECT_EQ(got(kBoss, row(p, 2)), QString::fromLatin1(c.back));
    }
  }
  // Every one of the 20 rows is present, because the parser writes an empty row as "F|F" instead
  // of deleting it.
  for (int p = 1; p <= 20; ++p) EXPECT_TRUE(has(kBoss, row(p, 2))) << p;
  EXPECT_FALSE(has(kBoss, QStringLiteral("Now")));

  // Values of 0, 65536 or below zero are refused, with an error that names table 45 and key 09.
  for (const char* bad : {"0|001", "005|65536", "-3|F"}) {
    set(kBoss, row(9, 2), QString::fromLatin1(bad));
    const Built b = Build_BOSS(reader);
    EXPECT_FALSE(b.ok()) << bad;
    EXPECT_TRUE(b.error.contains(QStringLiteral("table 45 (BOSS, key 09, field"))) << b.error.toStdString();
  }
}

}  // namespace
