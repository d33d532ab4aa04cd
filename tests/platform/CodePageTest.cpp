/*
 * Checks the CP874 conversions: Thai text and the Windows additions such as 0x80 decode, all 256
 * bytes survive a decode followed by an encode, and text with no CP874 byte fails fitsCp874 and
 * encodes as '?'.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

using platform::fitsCp874;
using platform::fromCp874;
using platform::toCp874;

TEST(CodePage, ThaiTextAndTheWindowsRangeDecode) {
  const QByteArray thai("\xe0\xc3\xd5\xc2\xa7\xa8\xd2\xa1");
  EXPECT_EQ(fromCp874(thai), QString::fromUtf8("เรียงจาก"));
  EXPECT_EQ(fromCp874(QByteArray("\x80\x96")), QString::fromUtf8("\u20ac\u2013"));
  EXPECT_EQ(toCp874(QString::fromUtf8("เรียงจาก")), thai);
}

TEST(CodePage, EveryByteRoundTrips) {
  QByteArray all(256, '\0');
  for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
  EXPECT_EQ(toCp874(fromCp874(all)), all);
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  const QString text = QString::fromUtf8("a\u4e2db");
  EXPECT_FALSE(fitsCp874(text));
  EXPECT_EQ(toCp874(text), "a?b");
  EXPECT_TRUE(fitsCp874(QStringLiteral("plain")));
}
