// Folder items under the Japanese code page (932), where the second byte of
// a character may be 0x5C, the backslash: such a character is part of a
// name and never separates one. "表" is 0x95 0x5C in code page 932.
#include "files/files.h"
#include "files_test_support.h"
#include "runtime/core/entry_points.h"

namespace quil {
namespace {

using testing::FilesTest;
using testing::Obj;
using testing::readFile;
using testing::Str;
using testing::take;

class DoubleBytePaths : public FilesTest {};

TEST_F(DoubleBytePaths, ATrailByteBackslashIsPartOfTheName) {
  ASSERT_EQ(GetACP(), 932u) << "the test runs under the Japanese locale";
  const std::string name = "\x95\x5C";  // 表
  const std::string folderPath = at(name);
  ASSERT_TRUE(CreateDirectoryA(folderPath.c_str(), nullptr));
  Obj folder = item(folderPath);
  ASSERT_TRUE(folder);
  EXPECT_EQ(take(fileNameGetter(folder)), name);
  EXPECT_EQ(take(fileAbsolutePathGetter(folder)), folderPath) << "nothing taken for a separator";
  EXPECT_TRUE(fileDirectoryGetter(folder));

  Obj file(FolderChild(folder, Str("x.txt")));
  EXPECT_EQ(take(fileAbsolutePathGetter(file)), folderPath + "\\x.txt");
  Obj out(FolderItemCreateTextFile(file));
  ASSERT_TRUE(out);
  TextOutputStreamWrite(out, Str(name));
  TextOutputStreamClose(out);
  EXPECT_EQ(readFile(folderPath + "\\x.txt"), name);

  Obj parent(folderParentGetter(file));
  ASSERT_TRUE(parent);
  EXPECT_EQ(take(fileAbsolutePathGetter(parent)), folderPath);
  EXPECT_EQ(fileCountGetter(folder), 1);
  Obj listed(FolderItemItem(folder, 1));
  ASSERT_TRUE(listed);
  EXPECT_EQ(take(fileNameGetter(listed)), "x.txt");
}

}  // namespace
}  // namespace quil
