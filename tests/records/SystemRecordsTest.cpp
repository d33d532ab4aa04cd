/*
 * Builds the fixed records of the system section and parses them back, checking exact bytes. The
 * records are the voice mail and record numbers, day and night times for each weekday, holiday
 * dates, and card and port. Numbers, dates and times are packed as hex digits two to a byte, and
 * they read back in the text form the configuration file uses. The clock record is built from a
 * QDateTime alone, with no configuration file.
 */
#include "records/SystemRecords.h"

#include "RecordFixture.h"

using namespace records;

namespace {

const QString kSys = QStringLiteral("SystemConfig");

// Every key of these records is in the system section.
class SystemRecordsTest : public test::RecordFileTest {
 protected:
  // Wraps the fixture's calls that take a section, passing kSys, so each case names only its key.
  void set(const char* key, const char* value) {
    RecordFileTest::set(kSys, QString::fromLatin1(key), QString::fromLatin1(value));
  }
  void clear(const char* key) { RecordFileTest::clear(kSys, QString::fromLatin1(key)); }
  QString got(const char* key) const { return RecordFileTest::got(kSys, QString::fromLatin1(key)); }
};

// A number is stored as up to six digits, one per nibble, in three bytes. A digit 0 goes out as
// nibble A and unused nibbles stay zero, so 2005 becomes 2A A5 00. A seventh digit is dropped.
TEST_F(SystemRecordsTest, VoiceMailAndRecordNumbers) {
  const struct {
    const char* value;  // nullptr: key absent
    QByteArray bytes;
    const char* back;
  } cases[] = {
      {nullptr, QByteArray(3, '\0'), ""},
      {"7", QByteArray("\x70\x00\x00", 3), "7"},
      {"123", QByteArray("\x12\x30\x00", 3), "123"},
      {"2005", QByteArray("\x2a\xa5\x00", 3), "2005"},
      {"1234567", QByteArray("\x12\x34\x56", 3), "123456"},
  };
  for (const auto& c : cases) {
    // Clearing first keeps an absent case from seeing the value left by the previous case.
    clear("VMNum");
    if (c.value) set("VMNum", c.value);
    const Built b = Build_VMNum(reader);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.bytes, c.bytes) << (c.value ? c.value : "absent");
    Get_VMNum(b.bytes, out);
    EXPECT_EQ(got("VMNum"), QString::fromLatin1(c.back));

    clear("RecNum");
    if (c.value) set("RecNum", c.value);
    EXPECT_EQ(Build_RecNum(reader).bytes, c.bytes);
    // RecNum is parsed from the expected bytes, so both directions are checked even without the
    // built bytes.
    Get_RecNum(c.bytes, out);
    EXPECT_EQ(got("RecNum"), QString::fromLatin1(c.back));
  }
}

// Each record has eight 2-byte BCD entries indexed by weekday, with Sunday as 1, so Monday (2)
// sits at bytes 4 and 5. Parsing day then night joins the two as day|night, and a weekday never
// written reads 0000|0000.
TEST_F(SystemRecordsTest, DayAndNightTimesRoundTrip) {
  set("Mon", "0830|1800");
  const Built day = Build_DayTime(reader);
  const Built night = Build_NightTime(reader);
  ASSERT_TRUE(day.ok() && night.ok());
  QByteArray expectDay(16, '\0'), expectNight(16, '\0');
  expectDay[4] = 0x08, expectDay[5] = 0x30;    // Monday is weekday 2
  expectNight[4] = 0x18, expectNight[5] = 0x00;
  EXPECT_EQ(day.bytes, expectDay);
  EXPECT_EQ(night.bytes, expectNight);

  Get_DayTime(day.bytes, out);
  Get_NightTime(night.bytes, out);
  EXPECT_EQ(got("Mon"), "0830|1800");
  EXPECT_EQ(got("Sun"), "0000|0000");  // absent weekday
  EXPECT_EQ(got("Sat"), "0000|0000");
}

// Entry 0 belongs to no weekday: the parse takes Sunday from bytes 2 and 3, and the build writes
// entry 0 as zero.
TEST_F(SystemRecordsTest, EntryZeroIsAlwaysZero) {
  QByteArray junk(16, '\x99');
  Get_DayTime(junk, out);
  EXPECT_EQ(got("Sun"), "9999");
  EXPECT_EQ(Build_DayTime(reader).bytes.left(2), QByteArray(2, '\0'));
}

// Holidays W01 to W50 take two bytes each, day then month in BCD, so 12|25 goes out as 25 12 and
// an empty key as 00 00.
TEST_F(SystemRecordsTest, HolidaysRoundTrip) {
  set("W01", "12|25");
  set("W02", "");
  set("W50", "01|01");
  const Built b = Build_Weekend(reader);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.bytes.left(4), QByteArray("\x25\x12\x00\x00", 4));
  EXPECT_EQ(b.bytes.right(2), QByteArray("\x01\x01", 2));
  Get_Weekend(b.bytes, out);
  EXPECT_EQ(got("W01"), "12|25");
  EXPECT_EQ(got("W02"), "");
  EXPECT_EQ(got("W50"), "01|01");

  QByteArray ff(100, '\xff');
  Get_Weekend(ff, out);
  EXPECT_EQ(got("W01"), "");  // "F|F" is written empty

  set("W03", "123|1");
  EXPECT_FALSE(Build_Weekend(reader).ok());  // three hex digits cannot be sent
}

// The card goes out one less, with the empty text as 0xFF, and the port likewise. Card 256 is the
// highest accepted, and 0 or 257 fails with no bytes.
TEST_F(SystemRecordsTest, CardAndPort) {
  const struct {
    const char *card, *port;
    bool ok;
    QByteArray bytes;
  } cases[] = {
      {"", "3", true, QByteArray("\xff\x02", 2)},
      {"1", "1", true, QByteArray("\x00\x00", 2)},
      {"256", "", true, QByteArray("\xff\xff", 2)},
      {"257", "1", false, {}},
      {"0", "1", false, {}},
      {"F", "1", false, {}},  // only the empty text counts as none here
  };
  for (const auto& c : cases) {
    set("card", c.card);
    set("port", c.port);
    const Built b = Build_CardPort(reader);
    EXPECT_EQ(b.ok(), c.ok) << c.card << "/" << c.port;
    EXPECT_EQ(b.bytes, c.bytes) << c.card << "/" << c.port;
  }
  Get_CardPort(QByteArray("\xff\x02", 2), out);
  EXPECT_EQ(got("card"), "");
  EXPECT_EQ(got("port"), "3");
}

// The six clock bytes are BCD hour, minute, weekday with Sunday as 0, day, month and the last two
// digits of the year. In these cases years from 2501 up are moved back 543 years: 2567-01-01 sends
// year 24 and the weekday of 2024-01-01, while 2500 itself goes out as year 00.
TEST(ClockRecord, FromTheClock) {
  const struct {
    QDateTime at;
    QByteArray bytes;
  } cases[] = {
      {QDateTime(QDate(2024, 12, 31), QTime(0, 0)), QByteArray("\x00\x00\x02\x31\x12\x24", 6)},  // Tuesday
      {QDateTime(QDate(2024, 6, 2), QTime(12, 30)), QByteArray("\x12\x30\x00\x02\x06\x24", 6)},  // Sunday
      {QDateTime(QDate(2024, 6, 8), QTime(23, 59)), QByteArray("\x23\x59\x06\x08\x06\x24", 6)},  // Saturday
      {QDateTime(QDate(2500, 1, 1), QTime(9, 5)), QByteArray("\x09\x05\x05\x01\x01\x00", 6)},
      // A clock in the Buddhist era: the year and the weekday of the same day 543 years earlier.
      {QDateTime(QDate(2024, 12, 31), QTime(9, 5)), QByteArray("\x09\x05\x02\x31\x12\x24", 6)},  // Tuesday
      {QDateTime(QDate(2567, 12, 31), QTime(9, 5)), QByteArray("\x09\x05\x02\x31\x12\x24", 6)},
      {QDateTime(QDate(2567, 1, 1), QTime(9, 5)), QByteArray("\x09\x05\x01\x01\x01\x24", 6)},  // Monday
      {QDateTime(QDate(2501, 1, 1), QTime(9, 5)), QByteArray("\x09\x05\x03\x01\x01\x58", 6)},  // 1958: Wednesday
      // 29 February of a year that is no leap year 543 years earlier: the clock's own weekday.
      {QDateTime(QDate(2568, 2, 29), QTime(9, 5)), QByteArray("\x09\x05\x01\x29\x02\x25", 6)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuildClockRecord(c.at).toHex(' '), c.bytes.toHex(' ')) << c.at.toString().toStdString();
}

}  // namespace
