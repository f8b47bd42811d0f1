// Language exceptions raised into compiled code: caught in the same routine,
// one frame up, through run-time frames, by a superclass clause, passed on
// by a call inside a handler; every mapped local and marked argument
// released once; and what an uncaught exception does.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "tests/driver/program_driver.h"

namespace quil::testing {
namespace {

ProgramRun runApp(const std::string& app, const std::string& folder) {
  copyInto(e2ePath(app + ".exe"), folder);
  return runProgram("\"" + folder + "\\" + app + ".exe\"", folder, 60000);
}

TEST(Exceptions, CaughtWhereTheFrameMapsSayAndEverythingReleased) {
  const std::string folder = freshRunFolder("Exceptions.Caught");
  const ProgramRun run = runApp("exceptions_app", folder);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_TRUE(run.boxes.empty()) << run.boxes[0].text;
  EXPECT_EQ(readText(folder + "\\result.txt"),
            "same 1\r\n"
            "one up 2\r\n"
            "kind 7 3\r\n"
            "through run-time 4\r\n"
            "argument 5\r\n"
            "stack overflow 6\r\n"
            "cycles 100000\r\n"
            "balance objects 0 memory 0\r\n");
}

TEST(Exceptions, UncaughtShowsMessageFourWithTheClassName) {
  const std::string folder = freshRunFolder("Exceptions.Uncaught");
  const ProgramRun run = runApp("exceptions_uncaught", folder);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0u);
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].caption, "Message");
  EXPECT_EQ(run.boxes[0].text, "Not handled: MyError (end).");
  EXPECT_EQ(readText(folder + "\\result.txt"), "raising\r\n");
}

TEST(Exceptions, UncaughtEndExceptionEndsSilently) {
  const std::string folder = freshRunFolder("Exceptions.End");
  const ProgramRun run = runApp("exceptions_end", folder);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_TRUE(run.boxes.empty()) << run.boxes[0].text;
  EXPECT_EQ(readText(folder + "\\result.txt"), "quitting\r\n");
}

}  // namespace
}  // namespace quil::testing
