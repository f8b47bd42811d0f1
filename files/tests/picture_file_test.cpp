// FolderItem's picture members: which paths reach the picture reader, the
// ".bmp" a saved picture's name gets (and the item takes), and nil items,
// pictures and an absent reader failing cleanly. The formats themselves are
// the graphics layer's and tested there; here stand-ins record the calls.
#include <string>
#include <vector>

#include "files/files.h"
#include "files/picture_files.h"
#include "files_test_support.h"
#include "runtime/core/entry_points.h"

namespace quil {
namespace {

using testing::FilesTest;
using testing::Obj;
using testing::take;

std::vector<std::string> gRead, gWritten;

Object* recordRead(const std::string& path) {
  gRead.push_back(path);
  return newFolderItem(path);  // any object stands for the picture
}
bool recordWrite(Object*, const std::string& path) {
  gWritten.push_back(path);
  return true;
}

class PictureFiles : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    gRead.clear();
    gWritten.clear();
    setPictureFileFormats({&recordRead, &recordWrite});
  }
  void TearDown() override {
    setPictureFileFormats({});
    FilesTest::TearDown();
  }
};

TEST_F(PictureFiles, OnlyBmpPathsAreRead) {
  struct Case {
    const char* name;
    bool read;
  } const cases[] = {{"a.bmp", true},      {"B.BMP", true}, {"mixed.bMp", true},
                     {"photo.png", false}, {"bmp", false},  {"x.bmp.txt", false},
                     {".bmp", true},       {"noext", false}};
  for (const Case& c : cases) {
    gRead.clear();
    Obj picture(FolderItemOpenImage(item(at(c.name))));
    EXPECT_EQ(bool(picture), c.read) << c.name;
    EXPECT_EQ(gRead, c.read ? std::vector<std::string>{at(c.name)} : std::vector<std::string>{})
        << c.name;
  }
}

TEST_F(PictureFiles, ASavedPictureIsNamedBmpAndTheItemFollows) {
  struct Case {
    const char* name;
    const char* written;
  } const cases[] = {{"out.bmp", "out.bmp"},
                     {"OUT.BMP", "OUT.BMP"},
                     {"out", "out.bmp"},
                     {"out.png", "out.png.bmp"}};
  for (const Case& c : cases) {
    gWritten.clear();
    Obj file = item(at(c.name));
    Obj picture(newFolderItem("stand-in"));
    FolderItemSaveAsPicture(file, picture);
    EXPECT_EQ(gWritten, std::vector<std::string>{at(c.written)}) << c.name;
    EXPECT_EQ(take(fileAbsolutePathGetter(file)), at(c.written)) << c.name;
  }
}

TEST_F(PictureFiles, NilAndMissingFormatsFailCleanly) {
  Obj picture(newFolderItem("stand-in"));
  EXPECT_FALSE(Obj(FolderItemOpenImage(nullptr)));
  FolderItemSaveAsPicture(nullptr, picture);
  FolderItemSaveAsPicture(item(at("nothing.bmp")), nullptr);
  EXPECT_TRUE(gRead.empty());
  EXPECT_TRUE(gWritten.empty());
  setPictureFileFormats({});
  EXPECT_FALSE(Obj(FolderItemOpenImage(item(at("a.bmp")))));
  FolderItemSaveAsPicture(item(at("b.bmp")), picture);
  EXPECT_TRUE(gRead.empty() && gWritten.empty());
}

}  // namespace
}  // namespace quil
