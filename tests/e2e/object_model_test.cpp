// A packed application declares classes in its data image and exercises the
// object model through the entry points, as compiled code does.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "tests/driver/program_driver.h"

namespace quil::testing {
namespace {

TEST(ObjectModelApplication, ClassesFromTheDataImageBehave) {
  const std::string folder = freshRunFolder("ObjectModelApplication");
  copyInto(e2ePath("objects_app.exe"), folder);
  const ProgramRun run = runProgram("\"" + folder + "\\objects_app.exe\"", folder);
  ASSERT_TRUE(run.exited);
  EXPECT_TRUE(run.boxes.empty()) << run.boxes[0].text;

  const std::string result = readText(folder + "\\result.txt");
  const std::string dumpLine = "dump memory ";
  const size_t at = result.find(dumpLine);
  ASSERT_NE(at, std::string::npos) << result;
  const std::string memory = result.substr(
      at + dumpLine.size(), result.find(' ', at + dumpLine.size()) - at - dumpLine.size());
  EXPECT_EQ(result,
            "init A\r\n"
            "init B\r\n"
            "isa C B A Shape Exception: 1 1 1 1 0\r\n"
            "nil isa: 0\r\n"
            "virtual: 7 2\r\n"    // C's own table repeats B's slots
            "interface: 1 2\r\n"  // A's table: the first class that lists Shape
            "hook: 5\r\n"         // B's hook hides A's
            "dump memory " +
                memory +
                " objects 2\r\n"  // C and the application object
                "init A\r\n"
                "init A\r\n"
                "init B\r\n"
                "release outer\r\n"
                "fini A\r\n"
                "fini A returns\r\n"  // the held B waits for this finalizer
                "fini B\r\n"
                "fini A\r\n"
                "fini A returns\r\n"
                "release c\r\n"
                "fini B\r\n"
                "fini A\r\n"
                "fini A returns\r\n"
                "balance: objects 0 memory 0\r\n");
  // Newest first; the anonymous class shows its superclass's name.
  EXPECT_EQ(readText(folder + "\\dump.txt"),
            memory + " used in heap1\r2 objects\rB\rApplication\r");
}

TEST(ObjectModelApplication, ADamagedClassDescriptionIsReportedAndSkipped) {
  const std::string folder = freshRunFolder("ObjectModelApplication.Damaged");
  copyInto(e2ePath("bad_class_app.exe"), folder);
  const ProgramRun run = runProgram("\"" + folder + "\\bad_class_app.exe\"", folder);
  ASSERT_TRUE(run.exited);
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].caption, "");
  EXPECT_EQ(run.boxes[0].text.rfind("Failed Assertion: 2\n", 0), 0u) << run.boxes[0].text;
  EXPECT_NE(run.boxes[0].text.find(" RuntimeMain : 1"), std::string::npos) << run.boxes[0].text;
  // OK carried on: the sound class still works.
  EXPECT_EQ(readText(folder + "\\result.txt"), "continued, object class 1");
}

}  // namespace
}  // namespace quil::testing
