// Line settings reach the device's control block: recorded through the
// seam, since a pseudo terminal behind a COM port does not report byte size
// or parity back. The "port" is a plain file, which opens like a device.
#include <gtest/gtest.h>

#include <string>

#include "comm/serial_object.h"
#include "comm_test_support.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

namespace quil {
namespace {

DCB gRecorded;
int gSets = 0;

BOOL WINAPI fakeGet(HANDLE, DCB* dcb) {
  *dcb = DCB{};
  dcb->DCBlength = sizeof *dcb;
  dcb->fBinary = 1;
  dcb->XonChar = 0x11;  // something the settings must leave alone
  return TRUE;
}
BOOL WINAPI recordSet(HANDLE, DCB* dcb) {
  gRecorded = *dcb;
  ++gSets;
  return TRUE;
}

class SerialSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::installClasses();
    setSerialStateCalls({fakeGet, recordSet});
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    path_ = std::string(folder) + "serial_settings_test.port";
    HANDLE h = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    serial_ = newObjectNamed("Serial");
    auto* port = reinterpret_cast<SerialPortObject*>(newObjectNamed("SerialPort"));
    port->inputDriverName = newString(path_.c_str());
    asSerial(serial_)->serialPort = &port->header;  // the field takes the reference
    gSets = 0;
  }
  void TearDown() override {
    unlockObject(serial_);
    setSerialStateCalls({GetCommState, SetCommState});
    DeleteFileA(path_.c_str());
    EXPECT_EQ(openSerialCount(), 0);
  }

  std::string path_;
  Object* serial_ = nullptr;
};

TEST_F(SerialSettingsTest, OpeningAndResetApplyTheIndicesToTheControlBlock) {
  struct Case {
    int16_t baud, bits, stop, parity;
    DWORD rate;
    BYTE byteSize, parity_, stopBits;
  } cases[] = {
      {8, 3, 0, 0, 9600, 8, NOPARITY, ONESTOPBIT},
      {20, 7, 2, 2, 57600, 8, EVENPARITY, TWOSTOPBITS},
      {0, 0, 1, 1, 300, 5, ODDPARITY, ONE5STOPBITS},
      {12, 2, 9, 9, 38400, 7, NOPARITY, ONESTOPBIT},
  };
  SerialObject* s = asSerial(serial_);
  s->baud = cases[0].baud;
  ASSERT_EQ(serialOpen(serial_), 1);
  EXPECT_EQ(gSets, 1);
  for (const Case& c : cases) {
    s->baud = c.baud;
    s->bits = c.bits;
    s->stop = c.stop;
    s->parity = c.parity;
    serialReset(serial_);
    EXPECT_EQ(gRecorded.BaudRate, c.rate) << c.baud;
    EXPECT_EQ(gRecorded.ByteSize, c.byteSize) << c.bits;
    EXPECT_EQ(gRecorded.Parity, c.parity_) << c.parity;
    EXPECT_EQ(gRecorded.StopBits, c.stopBits) << c.stop;
    EXPECT_EQ(gRecorded.XonChar, 0x11);
    EXPECT_EQ(gRecorded.fBinary, 1u);
  }
  serialClose(serial_);
  const int sets = gSets;
  serialReset(serial_);  // a closed port takes no settings
  EXPECT_EQ(gSets, sets);
}

TEST_F(SerialSettingsTest, AWriteOpensThePortFirst) {
  String* data = newString("hello");
  EXPECT_EQ(serialWrite(serial_, data), 1);
  unlockString(data);
  EXPECT_EQ(openSerialCount(), 1);
  EXPECT_EQ(gSets, 1);
}

}  // namespace
}  // namespace quil
