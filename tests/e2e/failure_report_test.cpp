// The run-time's failure reports as a user meets them, shown by a probe
// program linked with the run-time library that fails on purpose: the
// failed-assertion box and what its two buttons do, and the out-of-memory
// message and the end that follows.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "tests/driver/program_driver.h"

namespace quil::testing {
namespace {

std::string probe(const std::string& mode) {
  return "\"" + e2ePath("failure_probe.exe") + "\" " + mode;
}

std::string runFolder(const std::string& what) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return freshRunFolder(std::string(info->test_suite_name()) + "." + info->name() + "-" + what);
}

TEST(FailureReports, AFailedAssertionAsksAndOkCarriesOnWhileCancelQuits) {
  struct Case {
    const char* what;
    int button;
    bool carriesOn;
    DWORD exitCode;  // 7: the probe's own end after carrying on
  } cases[] = {
      {"ok", IDOK, true, 7},
      {"cancel", IDCANCEL, false, 0},
  };
  for (const Case& c : cases) {
    const std::string folder = runFolder(c.what);
    const ProgramRun run =
        runProgram(probe("assert"), folder, 20000, [&](const SeenMessageBox&) { return c.button; });
    ASSERT_TRUE(run.started) << c.what;
    EXPECT_TRUE(run.exited) << c.what;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    ASSERT_EQ(run.boxes.size(), 1u) << c.what;
    EXPECT_EQ(run.boxes[0].caption, "") << c.what;
    EXPECT_EQ(run.boxes[0].text,
              "Failed Assertion: 4\nPress OK to Continue\nPress Cancel to Quit.\n\n"
              "Please report what caused this error\nalong with the information below.\n\n"
              " RuntimeMain : 449")
        << c.what;
    EXPECT_EQ(fileExists(folder + "\\continued.txt"), c.carriesOn) << c.what;
  }
}

TEST(FailureReports, RunningOutOfMemoryGivesBackTheReserveSaysSoAndQuits) {
  for (const char* mode : {"oom-small", "oom-large"}) {
    const std::string folder = runFolder(mode);
    const ProgramRun run = runProgram(probe(mode), folder);
    ASSERT_TRUE(run.started) << mode;
    EXPECT_TRUE(run.exited) << mode;
    EXPECT_EQ(run.exitCode, 0u) << mode;
    ASSERT_EQ(run.boxes.size(), 1u) << mode;
    EXPECT_EQ(run.boxes[0].caption, "Message") << mode;
    EXPECT_EQ(run.boxes[0].text, "This application has run out of memory and must quit now.")
        << mode;
    EXPECT_EQ(readText(folder + "\\hook.txt"), "reserve released") << mode;
    EXPECT_FALSE(fileExists(folder + "\\continued.txt")) << mode << ": the allocation returned";
  }
}

}  // namespace
}  // namespace quil::testing
