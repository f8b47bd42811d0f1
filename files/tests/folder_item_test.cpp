// FolderItem on a real folder tree made by each test: names with spaces and
// accented letters, long paths, GetFolderItem, Exists without wildcards,
// Item and Count, Parent and Child at a drive's root, copy, move, delete and
// rename with their failures, attributes, dates, file types, volumes and the
// special folders.
#include <algorithm>
#include <set>

#include "files/files.h"
#include "files_test_support.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

namespace quil {
namespace {

using testing::fileExists;
using testing::FilesTest;
using testing::Obj;
using testing::readFile;
using testing::Str;
using testing::take;
using testing::writeFile;

class FolderItems : public FilesTest {
 protected:
  // take releases each string a getter returns, which keeps TearDown's string count balanced.
  static std::string pathOf(Object* item) { return take(fileAbsolutePathGetter(item)); }
  static std::string nameOf(Object* item) { return take(fileNameGetter(item)); }
  // The temporary Str lives until the end of the full expression, so it outlives the FolderChild
  // call.
  Obj child(Object* folder, const std::string& name) { return Obj(FolderChild(folder, Str(name))); }
};

// Names the tree holds: spaces, Windows Latin 1 letters (the test runs in
// code page 1252), a name made of dots and spaces around.
const char* const kNames[] = {"plain.txt", "with spaces.txt", "caf\xE9 cr\xE8me.txt", "a.b.c",
                              "UPPER.TXT"};

TEST_F(FolderItems, NamesPathsAndSizesOfRealFiles) {
  for (const char* name : kNames) {
    // Each file holds its own name as content, so the expected size is the name's length; "a.b.c",
    // for example, is 5 bytes.
    writeFile(at(name), std::string(name));
    Obj file = item(at(name));
    ASSERT_TRUE(file) << name;
    EXPECT_EQ(nameOf(file), name);
    EXPECT_EQ(pathOf(file), at(name));
    EXPECT_TRUE(fileExistsGetter(file)) << name;
    EXPECT_FALSE(fileDirectoryGetter(file)) << name;
    EXPECT_EQ(fileSizeGetter(file), int32_t(std::string(name).size())) << name;
    Obj parent(folderParentGetter(file));
    ASSERT_TRUE(parent);
    EXPECT_EQ(pathOf(parent), root());
    EXPECT_TRUE(fileDirectoryGetter(parent));
  }
}

TEST_F(FolderItems, LongPaths) {
  std::string path = root();
  const std::string segment(40, 'd');
  // Folders are added while path.size() stays at most 207, so the deepest path has at most 248
  // bytes. Adding "\leaf.txt" (9 bytes) keeps the file's path under MAX_PATH (260).
  while (path.size() + segment.size() + 12 < MAX_PATH) {
    path += "\\" + segment;
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path.size();
  }
  Obj folder = item(path);
  ASSERT_TRUE(folder);
  Obj file = child(folder, "leaf.txt");
  Obj out(FolderItemCreateTextFile(file));
  ASSERT_TRUE(out) << pathOf(file).size() << " bytes";
  TextOutputStreamWrite(out, Str("deep"));
  TextOutputStreamClose(out);
  EXPECT_EQ(readFile(path + "\\leaf.txt"), "deep");
  EXPECT_EQ(fileSizeGetter(file), 4);
}

// A missing containing folder gives nil. A missing file in an existing folder gives an item of
// size 0 with no modified date.
TEST_F(FolderItems, GetFolderItemNeedsTheContainingFolder) {
  EXPECT_FALSE(item(at("no such folder\\file.txt"))) << "the folder is missing";
  Obj fresh = item(at("not yet.txt"));
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fileExistsGetter(fresh));
  EXPECT_EQ(fileSizeGetter(fresh), 0);
  EXPECT_FALSE(Obj(folderGetModified(fresh)));
  Obj folder = item(root());
  EXPECT_TRUE(fileDirectoryGetter(folder));
  EXPECT_TRUE(fileExistsGetter(folder));
}

TEST_F(FolderItems, RelativePathsAndItemsWithoutAPathMeanTheProgramsFolder) {
  char program[MAX_PATH + 1];
  GetModuleFileNameA(nullptr, program, sizeof program);
  std::string folder = program;
  // Cutting at the last backslash leaves the folder of the running program.
  folder.resize(folder.rfind('\\'));

  Obj unset(newObjectNamed("FolderItem"));
  EXPECT_EQ(pathOf(unset), folder);
  EXPECT_EQ(pathOf(item("")), folder);
  Obj relative = item("some file.txt");
  ASSERT_TRUE(relative);
  EXPECT_EQ(pathOf(relative), folder + "\\some file.txt");
  // A child of the unset item names the test program itself, so it must exist.
  Obj self = child(unset, "files_tests.exe");
  EXPECT_TRUE(fileExistsGetter(self));
}

TEST_F(FolderItems, WildcardsNameNothing) {
  writeFile(at("a1.txt"), "x");
  for (const char* pattern : {"a?.txt", "*.txt", "*"}) {
    // newFolderItem is used instead of GetFolderItem so that the wildcard paths are kept as given.
    Obj wild(newFolderItem(at(pattern)));
    EXPECT_FALSE(fileExistsGetter(wild)) << pattern;
    EXPECT_FALSE(fileDirectoryGetter(wild)) << pattern;
    EXPECT_EQ(fileSizeGetter(wild), 0) << pattern;
    EXPECT_FALSE(Obj(FolderItemOpenTextFile(wild))) << pattern;
    EXPECT_FALSE(Obj(FolderItemCreateBinaryFile(wild))) << pattern;
    // Each pattern matches a1.txt, yet the delete must not remove it; this is checked after the
    // loop.
    FolderItemDelete(wild);
  }
  EXPECT_TRUE(fileExists(at("a1.txt")));
}

TEST_F(FolderItems, ItemAndCountListEveryEntryOnce) {
  std::set<std::string> made;
  // Five files plus one folder, so the count is 6.
  for (const char* name : kNames) writeFile(at(name), "x"), made.insert(name);
  CreateDirectoryA(at("sub folder").c_str(), nullptr);
  made.insert("sub folder");
  Obj folder = item(root());
  ASSERT_EQ(fileCountGetter(folder), int32_t(made.size()));
  std::set<std::string> listed;
  for (int32_t i = 1; i <= fileCountGetter(folder); ++i) {
    Obj entry(FolderItemItem(folder, i));
    ASSERT_TRUE(entry) << i;
    listed.insert(nameOf(entry));
    EXPECT_EQ(pathOf(entry), at(nameOf(entry)));
  }
  EXPECT_EQ(listed, made) << "no '.', no '..', nothing twice";
  // Items are numbered from 1: both 0 and count + 1 give nil.
  EXPECT_FALSE(Obj(FolderItemItem(folder, 0)));
  EXPECT_FALSE(Obj(FolderItemItem(folder, int32_t(made.size()) + 1)));
  // A failed Item lists afresh next time: a new entry shows.
  writeFile(at("later.txt"), "x");
  bool seen = false;
  // The loop now covers 7 entries, one more than before, since later.txt was added.
  for (int32_t i = 1; i <= int32_t(made.size()) + 1; ++i) {
    Obj entry(FolderItemTrueItem(folder, i));
    ASSERT_TRUE(entry) << i;
    seen = seen || nameOf(entry) == "later.txt";
  }
  EXPECT_TRUE(seen);
  Obj file = item(at("later.txt"));
  EXPECT_EQ(fileCountGetter(file), 0) << "a file lists nothing";
}

TEST_F(FolderItems, ParentAndChildAtADrivesRoot) {
  Obj drive = item("C:\\");
  ASSERT_TRUE(drive);
  EXPECT_FALSE(Obj(folderParentGetter(drive)));
  EXPECT_TRUE(fileExistsGetter(drive));
  EXPECT_TRUE(fileDirectoryGetter(drive));
  // A drive root's path has no trailing backslash, and its parent is nil.
  EXPECT_EQ(pathOf(drive), "C:");
  Obj windows = child(drive, "windows");
  EXPECT_EQ(pathOf(windows), "C:\\windows");
  EXPECT_TRUE(fileDirectoryGetter(windows));
  Obj up(folderParentGetter(windows));
  ASSERT_TRUE(up);
  EXPECT_EQ(pathOf(up), "C:");
  EXPECT_FALSE(Obj(folderParentGetter(up)));
  EXPECT_GT(fileCountGetter(drive), 0) << "a root lists too";

  // A bare "C:" behaves as the root, and a child is joined to it with one backslash.
  Obj bare(newFolderItem("C:"));
  EXPECT_TRUE(fileExistsGetter(bare));
  EXPECT_TRUE(fileDirectoryGetter(bare));
  EXPECT_EQ(pathOf(child(bare, "windows")), "C:\\windows");
}

TEST_F(FolderItems, CopyReplacesTheTargetOrKeepsItWhenItFails) {
  writeFile(at("source.txt"), "new text");
  writeFile(at("target.txt"), "old");
  CreateDirectoryA(at("into").c_str(), nullptr);
  Obj source = item(at("source.txt"));
  // Copying onto an existing file replaces its contents; copying into a folder keeps the source's
  // name.
  FolderItemCopyFileTo(source, item(at("target.txt")));
  EXPECT_EQ(readFile(at("target.txt")), "new text");
  FolderItemCopyFileTo(source, item(at("into")));
  EXPECT_EQ(readFile(at("into\\source.txt")), "new text") << "into a folder: same name";
  EXPECT_EQ(readFile(at("source.txt")), "new text");

  // Failures: a missing source, a folder as source, a missing destination folder.
  writeFile(at("kept.txt"), "kept");
  FolderItemCopyFileTo(item(at("missing.txt")), item(at("kept.txt")));
  FolderItemCopyFileTo(item(at("into")), item(at("kept.txt")));
  FolderItemCopyFileTo(source, Obj(newFolderItem(at("nowhere\\x.txt"))));
  EXPECT_EQ(readFile(at("kept.txt")), "kept");
  // Nothing half-made is left behind: only the files the test wrote.
  Obj folder = item(root());
  // into\source.txt lies inside "into", so the root holds only four entries.
  EXPECT_EQ(fileCountGetter(folder), 4) << "source, target, into, kept";
}

TEST_F(FolderItems, MoveKeepsAnExistingTarget) {
  writeFile(at("a.txt"), "a");
  writeFile(at("b.txt"), "b");
  CreateDirectoryA(at("dest").c_str(), nullptr);
  FolderItemMoveFileTo(item(at("a.txt")), item(at("dest")));
  EXPECT_FALSE(fileExists(at("a.txt")));
  EXPECT_EQ(readFile(at("dest\\a.txt")), "a");
  writeFile(at("c.txt"), "c");
  // Moving onto an existing file leaves both files as they were.
  FolderItemMoveFileTo(item(at("c.txt")), item(at("b.txt")));
  EXPECT_EQ(readFile(at("b.txt")), "b");
  EXPECT_EQ(readFile(at("c.txt")), "c");
}

TEST_F(FolderItems, DeleteCreateAsFolderAndRename) {
  Obj folder(newFolderItem(at("made")));
  FolderItemCreateAsFolder(folder);
  EXPECT_TRUE(fileDirectoryGetter(folder));
  writeFile(at("made\\inside.txt"), "x");
  // Deleting a folder that has contents is refused; the folder is deleted once it is empty.
  FolderItemDelete(folder);
  EXPECT_TRUE(fileExists(at("made"))) << "a folder with contents stays";
  Obj inside = item(at("made\\inside.txt"));
  FolderItemDelete(inside);
  EXPECT_FALSE(fileExistsGetter(inside));
  FolderItemDelete(folder);
  EXPECT_FALSE(fileExistsGetter(folder));

  writeFile(at("old name.txt"), "r");
  Obj file = item(at("old name.txt"));
  fileNameSetter(file, 0, Str("new name.txt"));
  EXPECT_EQ(pathOf(file), at("new name.txt"));
  EXPECT_EQ(readFile(at("new name.txt")), "r");
  // A name with a separator or a wildcard is refused, and the item keeps its path.
  fileNameSetter(file, 0, Str("..\\escaped.txt"));
  fileNameSetter(file, 0, Str("wild*.txt"));
  EXPECT_EQ(pathOf(file), at("new name.txt")) << "only plain names rename";
  EXPECT_TRUE(fileExists(at("new name.txt")));
}

TEST_F(FolderItems, LockedAndVisibleAreTheAttributes) {
  writeFile(at("attr.txt"), "x");
  Obj file = item(at("attr.txt"));
  EXPECT_FALSE(fileLockedGetter(file));
  EXPECT_TRUE(fileVisibleGetter(file));
  fileLockedSetter(file, 0, 1);
  EXPECT_TRUE(fileLockedGetter(file));
  // Locked is the file's read-only attribute, as seen through the system itself.
  EXPECT_TRUE(GetFileAttributesA(at("attr.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
  fileLockedSetter(file, 0, 0);
  EXPECT_FALSE(fileLockedGetter(file));
  fileVisibleSetter(file, 0, 0);
  EXPECT_FALSE(fileVisibleGetter(file));
  fileVisibleSetter(file, 0, 1);
  EXPECT_TRUE(fileVisibleGetter(file));
}

TEST_F(FolderItems, DatesAreTheFileTimesInLocalTime) {
  writeFile(at("dated.txt"), "x");
  const HANDLE h = CreateFileA(at("dated.txt").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The fields are year, month, day of week, day, hour, minute, second and milliseconds. Under
  // UTC, local time equals the stored time, so date fields 0 to 5 must read back 2020, 6, 15, 12,
  // 34, 56.
  SYSTEMTIME st = {2020, 6, 0, 15, 12, 34, 56, 0};  // the test runs with TZ=UTC
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  // Only the last-write time is set; the creation date is checked only for being non-nil.
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
  CloseHandle(h);
  Obj modified(folderGetModified(item(at("dated.txt"))));
  ASSERT_TRUE(modified);
  const int32_t expected[] = {2020, 6, 15, 12, 34, 56};
  for (int32_t f = 0; f < 6; ++f) EXPECT_EQ(dateFieldGetter(modified, f), expected[f]) << f;
  EXPECT_TRUE(Obj(folderGetCreation(item(at("dated.txt")))));
}

TEST_F(FolderItems, TypesComeFromTheApplicationsFileTypes) {
  setApplicationFileTypes({{"Text", "TEXT", ".txt"}, {"Picture", "BMPf", ".bmp"}});
  // Extensions match regardless of case. An unmatched extension yields the first type, "Text"
  // here, and an empty type list yields "".
  EXPECT_EQ(take(fileTypeGetter(Obj(newFolderItem("C:\\a.BMP")))), "Picture");
  EXPECT_EQ(take(fileTypeGetter(Obj(newFolderItem("C:\\a.doc")))), "Text");
  setApplicationFileTypes({});
  EXPECT_EQ(take(fileTypeGetter(Obj(newFolderItem("C:\\a.txt")))), "");
}

TEST_F(FolderItems, VolumesAndSpecialFolders) {
  // Volumes are numbered 0 to count - 1, and 0 is C:. Indexes out of range on either side give
  // nil.
  const int32_t volumes = getVolumeCount();
  ASSERT_GE(volumes, 1);
  EXPECT_EQ(pathOf(Obj(getVolume(0))), "C:");
  EXPECT_FALSE(Obj(getVolume(volumes)));
  EXPECT_FALSE(Obj(getVolume(-1)));
  for (Object* (*folder)() : {getTemporaryItemsFolder, getSystemFolder, getPreferencesFolder,
                              getExtensionsFolder, getApplicationSupportFolder}) {
    Obj f(folder());
    ASSERT_TRUE(f);
    EXPECT_TRUE(fileDirectoryGetter(f)) << pathOf(f);
  }
  EXPECT_FALSE(Obj(getShutdownItemsFolder()));
  Obj temporary(getTemporaryFolderItem());
  ASSERT_TRUE(temporary);
  // The temporary item already exists when returned; deleting it here removes it, because it lies
  // outside the test's folder and TearDown will not clean it up.
  EXPECT_EQ(nameOf(temporary).substr(0, 3), "kqt");
  EXPECT_TRUE(fileExistsGetter(temporary)) << "the name is reserved";
  FolderItemDelete(temporary);
  EXPECT_FALSE(fileExistsGetter(temporary));
}

TEST_F(FolderItems, MembersWithoutMeaningHereAnswerNothing) {
  writeFile(at("f.txt"), "x");
  Obj file = item(at("f.txt"));
  EXPECT_EQ(fileAliasGetter(file), 0);
  EXPECT_EQ(fileRFSizeGetter(file), 0);
  EXPECT_EQ(take(fileMacTypeGetter(file)), "");
  EXPECT_EQ(take(fileMacCreatorGetter(file)), "");
}

TEST_F(FolderItems, NilRaises) {
  // Each nil call reports one failed assertion. Clearing the reports keeps TearDown from failing
  // on these expected ones.
  EXPECT_FALSE(fileExistsGetter(nullptr));
  EXPECT_FALSE(Obj(FolderChild(nullptr, Str("x"))));
  EXPECT_EQ(testing::assertionReports().size(), 2u) << "each raise is reported";
  testing::assertionReports().clear();
}

// A file made immutable outside Wine by the tests' fixture (chattr +i), as
// Wine, running as root, would otherwise write a read-only file anyway.
TEST_F(FolderItems, AReadOnlyFileIsNeitherReplacedNorAppendedNorDeleted) {
  // A relative path, taken from the working directory rather than the test's folder.
  const std::string path = "unix-fixtures\\readonly.txt";
  if (!fileExists(path)) GTEST_SKIP() << "the immutable-file fixture did not run";
  const std::string before = readFile(path);
  Obj file = item(path);
  ASSERT_TRUE(fileExistsGetter(file));
  EXPECT_FALSE(Obj(FolderItemCreateTextFile(file)));
  EXPECT_FALSE(Obj(FolderItemAppendTextFile(file)));
  EXPECT_FALSE(Obj(FolderItemOpenBinaryFile(file, 1)));
  // Both the delete and the rename attempt must leave the file in place with its bytes unchanged.
  FolderItemDelete(file);
  fileNameSetter(file, 0, Str("renamed.txt"));
  EXPECT_TRUE(fileExistsGetter(file));
  EXPECT_EQ(readFile(path), before);
  Obj in(FolderItemOpenTextFile(file));
  ASSERT_TRUE(in) << "reading is allowed";
  EXPECT_EQ(take(TextInputStreamReadAll(in)), before);
}

}  // namespace
}  // namespace quil
