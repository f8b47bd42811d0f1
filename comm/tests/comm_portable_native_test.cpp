// The portable pieces of the communication classes, natively under the
// sanitizers: the byte queue's front consumption, the serial line settings
// with their fall-backs, write time-outs, device names and dotted addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "comm/byte_queue.h"
#include "comm/dotted_address.h"
#include "comm/serial_settings.h"

namespace quil {
namespace {

// Each round appends 1 to 7 bytes and takes 0 to 4, so the queue slowly grows while its front is
// consumed over and over. The whole content is compared every round, which exposes any byte lost
// or reordered when consumed front space is reclaimed.
TEST(ByteQueue, TakesFromTheFrontInOrderAcrossCompaction) {
  ByteQueue q;
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    const std::string piece(size_t(i % 7 + 1), char('a' + i % 26));
    q.append(piece.data(), piece.size());
    expected += piece;
    const std::string got = q.take(size_t(i % 5));
    EXPECT_EQ(got, expected.substr(0, got.size()));
    expected.erase(0, got.size());
    ASSERT_EQ(q.size(), expected.size());
    ASSERT_EQ(std::string(q.data(), q.size()), expected);
  }
  EXPECT_EQ(q.takeAll(), expected);
  EXPECT_TRUE(q.empty());
}

TEST(ByteQueue, TakingMoreThanThereIsGivesWhatThereIs) {
  ByteQueue q;
  // take on an empty queue gives an empty string rather than failing.
  EXPECT_EQ(q.take(10), "");
  q.append("abc", 3);
  EXPECT_EQ(q.take(10), "abc");
  EXPECT_TRUE(q.empty());
  q.append("xyz", 3);
  // Consuming more than is queued clamps and leaves the queue empty.
  q.consume(100);
  EXPECT_EQ(q.size(), 0u);
}

TEST(ByteQueue, ATailFilledInPlaceKeepsOnlyWhatWasUsed) {
  ByteQueue q;
  q.append("ab", 2);
  q.consume(1);
  // The room is reserved after the front has been consumed, and only 2 of the 8 reserved bytes are
  // committed; the unused 6 must never become queued data.
  char* room = q.reserveTail(8);
  room[0] = 'x';
  room[1] = 'y';
  q.commitTail(2);
  EXPECT_EQ(q.takeAll(), "bxy");
  q.reserveTail(4);
  q.commitTail(0);  // nothing arrived
  EXPECT_TRUE(q.empty());
  // Growth keeps what is queued, also past a consumed front.
  std::string expected;
  // Piece lengths run from 1 to 997 and consumption from 0 to 299, so the queue sometimes drains
  // completely and sometimes grows past its buffer. The model erases with std::min to mirror the
  // queue's clamping.
  for (int i = 0; i < 200; ++i) {
    const std::string piece(size_t(i * 13 % 997 + 1), char('A' + i % 26));
    std::memcpy(q.reserveTail(piece.size() + 5), piece.data(), piece.size());
    q.commitTail(piece.size());
    expected += piece;
    q.consume(size_t(i * 7 % 300));
    expected.erase(0, std::min(expected.size(), size_t(i * 7 % 300)));
    ASSERT_EQ(std::string(q.data(), q.size()), expected);
  }
}

// The fourth and fifth rows show the fall-backs: indices 20/7/9/5, and -1 for every field, both
// give 57600 baud, 8 data bits, stop code 0 and parity 0.
TEST(SerialLine, IndicesMapToLineSettingsWithFallbacks) {
  struct Case {
    int baud, bits, stop, parity;
    uint32_t rate;
    int byteSize, stopBits, parityCode;
  } cases[] = {
      {0, 0, 0, 0, 300, 5, 0, 0},       {8, 3, 2, 2, 9600, 8, 2, 2},
      {13, 1, 1, 1, 57600, 6, 1, 1},    {20, 7, 9, 5, 57600, 8, 0, 0},
      {-1, -1, -1, -1, 57600, 8, 0, 0}, {10, 2, 0, 0, 19200, 7, 0, 0},
  };
  for (const Case& c : cases) {
    const SerialLine line = serialLineFor(c.baud, c.bits, c.stop, c.parity);
    EXPECT_EQ(line.baudRate, c.rate) << c.baud;
    EXPECT_EQ(line.byteSize, c.byteSize) << c.bits;
    EXPECT_EQ(line.stopBits, c.stopBits) << c.stop;
    EXPECT_EQ(line.parity, c.parityCode) << c.parity;
  }
}

TEST(SerialLine, WriteTimeOutGrowsWithLengthAndShrinksWithSpeed) {
  // 1000 bytes at 9600 bit/s take about 1.04 s; the time-out allows double
  // that plus the margin.
  EXPECT_EQ(serialWriteTimeoutMs(9600, 1000), 2084u + 500u);
  EXPECT_LT(serialWriteTimeoutMs(57600, 1000), serialWriteTimeoutMs(300, 1000));
  EXPECT_LT(serialWriteTimeoutMs(9600, 10), serialWriteTimeoutMs(9600, 10000));
  // With no bytes to send, only the 500 ms margin remains.
  EXPECT_EQ(serialWriteTimeoutMs(9600, 0), 500u);
  EXPECT_EQ(serialWriteTimeoutMs(300, size_t(1) << 31), 0xFFFFFFFEu);  // capped, never INFINITE
}

TEST(SerialLine, DeviceNamesUseTheDeviceNamespace) {
  // Port indices are zero-based: 0 names COM1 and 11 names COM12.
  EXPECT_EQ(serialDeviceName(0), "\\\\.\\COM1");
  EXPECT_EQ(serialDeviceName(11), "\\\\.\\COM12");
}

TEST(DottedAddress, MostSignificantByteFirst) {
  // 0x7F000001 splits into the bytes 7F, 00, 00, 01, written highest first as 127.0.0.1.
  EXPECT_EQ(dottedAddress(0x7F000001), "127.0.0.1");
  EXPECT_EQ(dottedAddress(0xC0A8FF0A), "192.168.255.10");
  EXPECT_EQ(dottedAddress(0), "0.0.0.0");
}

}  // namespace
}  // namespace quil
