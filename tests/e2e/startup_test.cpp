// The order of the application's start-up events for different command
// lines, as traced by the application itself into "trace.log".
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "tests/driver/program_driver.h"

namespace quil::testing {
namespace {

TEST(StartUp, EventOrderFollowsTheCommandLine) {
  struct Case {
    const char* app;
    const char* arguments;
    const char* trace;
  } cases[] = {
      {"startup_app", " \"a b\" c", "Open\rOpenDocument:\ra b\rOpenDocument:\rc\rrun\r"},
      {"startup_app", "", "Open\rNewDocument\rrun\r"},
      {"startup_app", "    ", "Open\rrun\r"},  // spaces only: neither
      {"startup_app_no_open_document", " \"a b\" c", "Open\rNewDocument\rrun\r"},
      {"startup_app_frame", "", "Open\rNewDocument\rActivate\rrun\r"},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.app) + " [" + c.arguments + "]";
    const std::string folder = freshRunFolder("StartUp-" + std::to_string(&c - cases));
    copyInto(e2ePath(std::string(c.app) + ".exe"), folder);
    const ProgramRun run =
        runProgram("\"" + folder + "\\" + c.app + ".exe\"" + c.arguments, folder);
    ASSERT_TRUE(run.exited) << what;
    EXPECT_EQ(run.exitCode, 0u) << what;
    EXPECT_TRUE(run.boxes.empty()) << what << ": " << run.boxes[0].text;
    EXPECT_EQ(readText(folder + "\\trace.log"), c.trace) << what;
  }
}

TEST(Threads, RunConcurrentlyCoordinateAndGuardTheirOwnStack) {
  const std::string folder = freshRunFolder("Threads");
  copyInto(e2ePath("threads_app.exe"), folder);
  const ProgramRun run = runProgram("\"" + folder + "\\threads_app.exe\"", folder);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_TRUE(run.boxes.empty()) << run.boxes[0].text;
  // Both threads counted under the critical section; the worker's own stack
  // limit turned its runaway recursion into a caught exception.
  EXPECT_EQ(readText(folder + "\\result.txt"), "shared 40000 thread 1 overflow 6");
}

}  // namespace
}  // namespace quil::testing
