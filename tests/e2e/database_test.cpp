// Packed applications that create a database, fill and read it through the
// database classes, and open it again in a second run; what they traced
// is checked.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "tests/driver/program_driver.h"

namespace quil::testing {
namespace {

TEST(DatabaseApp, CreatesFillsAndReopensADatabase) {
  const std::string folder = freshRunFolder("DatabaseApp");
  copyInto(e2ePath("database_app.exe"), folder);
  copyInto(e2ePath("database_app_reopen.exe"), folder);
  ProgramRun run = runProgram("\"" + folder + "\\database_app.exe\"", folder);
  ASSERT_TRUE(run.exited);
  EXPECT_TRUE(run.boxes.empty()) << run.boxes[0].text;
  const std::string rows =
      "row\r1\rO'Hara\r0.1\r1999-12-31\r07:05:09\rtrue\r-3\r"  // every field type
      "row\r2\r%s\rnil\rnil\rnil\rnil\rnil\r";                 // missing values give nil
  auto withName = [&](const char* name) {
    std::string out = rows;
    out.replace(out.find("%s"), 2, name);
    return out;
  };
  EXPECT_EQ(readText(folder + "\\trace.log"),
            withName("nil") +
                "name\r1\r0\r0\r2\r"    // Field by name, Double, Integer, BOF, IdxField bounds
                "O'Hara\rend\rnil\r"    // no edit without Edit; MoveNext drops edits
                "empty: bof and eof\r"  // a cursor over no rows
                "1\r1\r200\rUnknown statement\r"  // a failed SELECT through Error members
                "0\r" +                           // rollback kept row 2, the update committed
                withName("Ann") +
                "end\r");

  // The run ended with a cursor and the database open: the file reopens
  // with the committed rows, and the second run leaves no object behind.
  DeleteFileA((folder + "\\trace.log").c_str());
  run = runProgram("\"" + folder + "\\database_app_reopen.exe\"", folder);
  ASSERT_TRUE(run.exited);
  EXPECT_TRUE(run.boxes.empty()) << run.boxes[0].text;
  EXPECT_EQ(readText(folder + "\\trace.log"), withName("Ann") + "0\rend\r");
}

// An engine that takes only SQL: cursor updates reach it as UPDATE
// statements with bracketed names and quoted values, grouped by table and
// condition; a row its cursor cannot identify is refused with an error
// instead of updating every row; commit and rollback go as statements.
TEST(DatabaseApp, SqlOnlyEngineGetsGeneratedStatements) {
  const std::string folder = freshRunFolder("DatabasePlugin");
  copyInto(e2ePath("database_plugin_app.exe"), folder);
  const ProgramRun run = runProgram("\"" + folder + "\\database_plugin_app.exe\"", folder);
  ASSERT_TRUE(run.exited);
  EXPECT_TRUE(run.boxes.empty()) << run.boxes[0].text;
  EXPECT_EQ(readText(folder + "\\trace.log"),
            "SELECT * FROM [my table]\r"
            "UPDATE [my table] SET [first name] = 'O''Hara', [note] = '0.1' WHERE [id] = '7'\r"
            "\r"  // no error
            "cursor closed\r"
            "SELECT * FROM [my table]\r"
            "The row cannot be identified for an update\r"
            "cursor closed\r"
            "commit\rrollback\rengine closed\r");
}

}  // namespace
}  // namespace quil::testing
