// The exchange's data link, driven byte by byte without any transport.
#include "DataLink.h"

#include "Peer.h"

#include <gtest/gtest.h>

using namespace pbxsim;
using peer::hx;

namespace {

struct Link : ::testing::Test {
  Context ctx;
  DataLink link{ctx, 1};
  QByteArray out;
  QList<QByteArray> packets;
  void SetUp() override {
    ctx.setSpeed(100);
    link.output = [this](const QByteArray& b) { out += b; };
    link.packetIn = [this](const QByteArray& p) { packets.append(p); };
  }
  QByteArray feed(const char* bytes) {
    out.clear();
    link.bytesIn(hx(bytes));
    return out;
  }
};

}  // namespace

TEST_F(Link, AnswersTheWorkedFramesOfThePc) {
  EXPECT_EQ(feed("10 02 01 10 03 15"), hx("10 30 10"));  // establish: Ack0
  EXPECT_TRUE(packets.isEmpty());
  EXPECT_EQ(feed("10 02 01 12 FF 00 00 10 03 2A"), hx("10 31 10"));  // idle: 2nd frame, Ack1
  EXPECT_EQ(feed("10 02 01 12 10 10 00 0A 01 10 03 47"), hx("10 30 10"));  // set mode 1 via link
  ASSERT_EQ(packets.size(), 2);
  EXPECT_EQ(packets[0], hx("12 FF 00 00"));
  EXPECT_EQ(packets[1], hx("12 10 00 0A 01"));  // the doubled 10 arrives once
  EXPECT_EQ(feed("10 05 01"), hx("10 30 10"));   // enquiry: the last acknowledgement again
}

TEST_F(Link, RefusesBadFramesAndAnswersItsOwnEstablishOnRequest) {
  EXPECT_EQ(feed("10 02 01 12 FF 00 00 10 03 2B"), hx("10 15 10"));  // bad checksum: NAK
  EXPECT_EQ(feed("10 02 02 12 FF 00 00 10 03 2B"), QByteArray());    // other address: ignored
  EXPECT_TRUE(packets.isEmpty());
  ctx.faults.establish = EstablishAnswer::OwnEstablish;
  EXPECT_EQ(feed("10 02 01 10 03 15"), hx("10 02 10 10 10 03 24"));
  // After its own establish the PC's next frame is the first: Ack0.
  EXPECT_EQ(feed("10 31 01 10 02 01 12 FF 00 00 10 03 2A"), hx("10 30 10"));
  // A frame of 65 bytes after the address is too long and dropped.
  QByteArray big = hx("10 02 01") + QByteArray(65, 'A') + hx("10 03 00");
  out.clear();
  link.bytesIn(big);
  EXPECT_TRUE(out.isEmpty());
}

TEST_F(Link, SendsOneFrameAtATimeAndResendsWhenThePcMissedIt) {
  feed("10 02 01 10 03 15");
  out.clear();
  link.sendPacket(hx("21 00 00 80"));
  link.sendPacket(hx("21 00 00 8F"));
  EXPECT_EQ(out, hx("10 02 10 10 21 00 00 80 10 03 C9"));  // the second waits
  EXPECT_EQ(feed("10 31 01"), QByteArray());                // wrong parity, no enquiry: nothing
  EXPECT_EQ(feed("10 15 01"), hx("10 02 10 10 21 00 00 80 10 03 C9"));  // NAK: again
  EXPECT_EQ(feed("10 30 01"), hx("10 02 10 10 21 00 00 8F 10 03 D8"));  // Ack0: next one
  // No acknowledgement: the exchange enquires after a second of program time; a wrong-parity
  // answer makes it resend, the right one ends the chase.
  out.clear();
  ASSERT_TRUE(platform::clock::pumpUntil([&] { return out == hx("10 05 10"); }, 3000));
  EXPECT_EQ(feed("10 30 01"), hx("10 02 10 10 21 00 00 8F 10 03 D8"));
  EXPECT_EQ(feed("10 31 01"), QByteArray());
  out.clear();
  platform::clock::pumpFor(30);
  EXPECT_TRUE(out.isEmpty());
}

TEST_F(Link, GivesUpAfterSixEnquiries) {
  link.sendPacket(hx("21 00 00 80"));
  link.sendPacket(hx("21 00 00 8F"));
  ASSERT_TRUE(platform::clock::pumpUntil([&] { return out.endsWith(hx("10 02 10 10 21 00 00 8F 10 03 D8")); }, 20000));
  EXPECT_EQ(out.count(hx("10 05 10")), 6);
}

// A frame the line loses every time (Faults::lostReplies): the exchange sends it, enquires and
// sends it again six times, then gives it up; the frame queued behind it waits all that time and
// goes out next, as the data link sends one frame at a time.
TEST_F(Link, LosesAFrameWithItsResendsAndHoldsTheOneBehindIt) {
  feed("10 02 01 10 03 15");
  out.clear();
  link.sendPacket(hx("21 00 00 8B 6E 00"), true);
  link.sendPacket(hx("21 00 00 80"));
  const QByteArray okFrame = hx("10 02 10 10 21 00 00 80 10 03 C9");
  for (int enquiry = 1; enquiry <= DataLink::MaxEnquiries; ++enquiry) {
    SCOPED_TRACE(enquiry);
    ASSERT_TRUE(platform::clock::pumpUntil([&] { return out == hx("10 05 10"); }, 3000));
    EXPECT_EQ(feed("10 31 01"), QByteArray());  // the PC's last acknowledgement: sent again, and lost
  }
  ASSERT_TRUE(platform::clock::pumpUntil([&] { return out == okFrame; }, 3000));
  EXPECT_EQ(ctx.trace.toText().count(QStringLiteral("data frame: version 110 - lost (fault)")), 1 + DataLink::MaxEnquiries)
      << ctx.trace.toText().toStdString();
  EXPECT_TRUE(ctx.trace.toText().contains(QStringLiteral("no acknowledgement: frame given up")));
}
