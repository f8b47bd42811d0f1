// The Serial class's line settings as the language stores them (small
// indices) and what they mean for the port: bits per second, data bits,
// parity and stop bits in the values a device control block takes, the
// write time-out a write of some length needs at that speed, and the device
// name of a port number.
#pragma once
#include <cstdint>
#include <string>

namespace quil {

struct SerialLine {
  uint32_t baudRate;
  uint8_t byteSize;  // 5 to 8
  uint8_t parity;    // 0 none, 1 odd, 2 even (the control block's codes)
  uint8_t stopBits;  // 0 one, 1 one and a half, 2 two (the control block's codes)
};

// Out-of-range indices fall back: baud to 57600, bits to 8, parity to none,
// stop bits to one.
SerialLine serialLineFor(int32_t baudIndex, int32_t bitsIndex, int32_t stopIndex,
                         int32_t parityIndex);

// Milliseconds a write of `bytes` may take at `baudRate` before it counts as
// stuck: ten bit times per byte (start, eight data, stop) doubled, plus a
// fixed margin for the driver.
uint32_t serialWriteTimeoutMs(uint32_t baudRate, size_t bytes);

// The device name of 0-based port number `port` ("\\.\COM1" for 0): the
// device namespace form works for every number, also 10 and above, where the
// plain "COMn" name does not.
std::string serialDeviceName(int32_t port);

}  // namespace quil
