/*
 * Maps the stored indices to line values and derives write time-outs and device names.
 */
#include "serial_settings.h"

namespace quil {

namespace {
const uint32_t kBaudRates[] = {300,  600,  1200,  1800,  2400,  3600,  4800,
                               7200, 9600, 14400, 19200, 28800, 38400, 57600};
constexpr uint32_t kWriteMarginMs = 500;
}  // namespace

SerialLine serialLineFor(int32_t baudIndex, int32_t bitsIndex, int32_t stopIndex,
                         int32_t parityIndex) {
  SerialLine line;
  const int32_t baudCount = int32_t(sizeof kBaudRates / sizeof kBaudRates[0]);
  line.baudRate = baudIndex >= 0 && baudIndex < baudCount ? kBaudRates[baudIndex] : 57600;
  line.byteSize = bitsIndex >= 0 && bitsIndex <= 3 ? uint8_t(5 + bitsIndex) : 8;
  line.parity = parityIndex == 1 || parityIndex == 2 ? uint8_t(parityIndex) : 0;
  line.stopBits = stopIndex == 1 || stopIndex == 2 ? uint8_t(stopIndex) : 0;
  return line;
}

uint32_t serialWriteTimeoutMs(uint32_t baudRate, size_t bytes) {
  // A zero rate would divide by zero, so it counts as 300.
  if (baudRate == 0) baudRate = 300;
  // Rounds the bit time up: 100 bytes at 9600 give 2,000,000/9600, rounded up to 209, plus 500 for
  // 709 ms.
  const uint64_t ms = (uint64_t(bytes) * 10 * 1000 * 2 + baudRate - 1) / baudRate + kWriteMarginMs;
  return ms > 0xFFFFFFFEu ? 0xFFFFFFFEu : uint32_t(ms);
}

std::string serialDeviceName(int32_t port) {
  // Widened so that adding one to the largest port number does not overflow.
  return "\\\\.\\COM" + std::to_string(int64_t(port) + 1);
}

}  // namespace quil
