// TextInputStream and TextOutputStream on real files, through the entry
// points: line ends of every kind and across buffer refills, reading all,
// end of file, writing with each delimiter, appending, and closed streams.
#include <cstddef>

#include "files/files.h"
#include "files/stream_objects.h"
#include "files_test_support.h"
#include "runtime/core/entry_points.h"

namespace quil {
namespace {

using testing::FilesTest;
using testing::Obj;
using testing::readFile;
using testing::Str;
using testing::take;
using testing::writeFile;

class TextStreams : public FilesTest {
 protected:
  // The item is released when this returns; only the stream goes back to the caller.
  Obj openText(const std::string& bytes) {
    writeFile(at("in.txt"), bytes);
    Obj file = item(at("in.txt"));
    return Obj(FolderItemOpenTextFile(file));
  }
  // Reads until end of file, releasing each line's string through take.
  std::vector<std::string> readLines(Object* stream) {
    std::vector<std::string> lines;
    while (!TextInputStreamEOF(stream)) lines.push_back(take(TextInputStreamReadLine(stream)));
    return lines;
  }
};

TEST_F(TextStreams, LinesEndAtCrLfOrBoth) {
  // The final lone CR ends "c" without adding an empty fourth line.
  Obj in = openText("a\r\nb\nc\r");
  ASSERT_TRUE(in);
  EXPECT_EQ(readLines(in), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(TextInputStreamEOF(in));
  EXPECT_EQ(take(TextInputStreamReadLine(in)), "") << "past the end";
}

TEST_F(TextStreams, ACrLfPairSplitBetweenTwoBufferFillsIsOneLineEnd) {
  // The CR is byte 1024, the last of the first fill; the LF opens the next.
  const std::string first(1023, 'x');
  Obj in = openText(first + "\r\nsecond\r\n");
  ASSERT_TRUE(in);
  // Two lines are expected: the LF at the start of the second fill must not produce an empty line.
  EXPECT_EQ(readLines(in), (std::vector<std::string>{first, "second"}));
}

TEST_F(TextStreams, LongLinesAndAFinalLineWithoutEnd) {
  // 5000 bytes spans several buffer fills, so one line has to be assembled across them.
  const std::string longLine(5000, 'L');
  Obj in = openText(longLine + "\n" + "tail");
  ASSERT_TRUE(in);
  EXPECT_EQ(readLines(in), (std::vector<std::string>{longLine, "tail"}));
}

TEST_F(TextStreams, ReadAllTakesWhatIsBufferedAndTheRest) {
  std::string text = "first\r\n";
  for (int i = 0; i < 500; ++i) text += "line " + std::to_string(i) + "\n";
  Obj in = openText(text);
  ASSERT_TRUE(in);
  EXPECT_EQ(take(TextInputStreamReadLine(in)), "first");
  // "first\r\n" is 7 bytes, so ReadAll must return everything after it, including what ReadLine
  // had already buffered.
  EXPECT_EQ(take(TextInputStreamReadAll(in)), text.substr(7));
  EXPECT_TRUE(TextInputStreamEOF(in));
  EXPECT_EQ(take(TextInputStreamReadAll(in)), "");
}

TEST_F(TextStreams, AnEmptyFileIsAtItsEndAtOnce) {
  Obj in = openText("");
  ASSERT_TRUE(in);
  EXPECT_TRUE(TextInputStreamEOF(in));
  EXPECT_EQ(take(TextInputStreamReadLine(in)), "");
}

TEST_F(TextStreams, WriteLineUsesTheDelimiterAndRoundTrips) {
  struct Case {
    // An empty delimiter leaves the stream's default in place, which writes CR LF.
    const char* delimiter;  // "" : the default
    const char* written;
  };
  const Case cases[] = {{"", "one\r\ntwo\r\n"},
                        {"\n", "one\ntwo\n"},
                        {"\r", "one\rtwo\r"},
                        {"\r\n", "one\r\ntwo\r\n"}};
  for (const Case& c : cases) {
    Obj file = item(at("out.txt"));
    {
      Obj out(FolderItemCreateTextFile(file));
      ASSERT_TRUE(out);
      if (*c.delimiter)
        stringSetter(out, offsetof(TextOutputStreamObject, delimiter), Str(c.delimiter));
      TextOutputStreamWriteLine(out, Str("one"));
      TextOutputStreamWriteLine(out, Str("two"));
      TextOutputStreamClose(out);
    }
    EXPECT_EQ(readFile(at("out.txt")), c.written) << "delimiter [" << c.delimiter << "]";
    Obj in(FolderItemOpenTextFile(file));
    ASSERT_TRUE(in);
    EXPECT_EQ(readLines(in), (std::vector<std::string>{"one", "two"}));
  }
}

TEST_F(TextStreams, WriteAddsNothingAndAnEmptyLineIsJustTheEnd) {
  Obj file = item(at("w.txt"));
  Obj out(FolderItemCreateTextFile(file));
  ASSERT_TRUE(out);
  TextOutputStreamWrite(out, Str("ab"));
  // A nil Write adds nothing, and a nil WriteLine writes only the delimiter.
  TextOutputStreamWrite(out, nullptr);
  TextOutputStreamWriteLine(out, nullptr);
  TextOutputStreamWrite(out, Str("c"));
  out = Obj();  // released unclosed: the finalizer closes and writes it all
  EXPECT_EQ(readFile(at("w.txt")), "ab\r\nc");
}

TEST_F(TextStreams, CreatingEmptiesAnExistingFile) {
  writeFile(at("old.txt"), "old contents");
  Obj file = item(at("old.txt"));
  Obj out(FolderItemCreateTextFile(file));
  ASSERT_TRUE(out);
  TextOutputStreamClose(out);
  EXPECT_EQ(readFile(at("old.txt")), "");
}

TEST_F(TextStreams, AppendingAddsToTheEndOrCreatesAMissingFile) {
  writeFile(at("log.txt"), "before\r\n");
  Obj existing = item(at("log.txt"));
  // Appending adds after the existing bytes, and a missing file is created.
  Obj out(FolderItemAppendTextFile(existing));
  ASSERT_TRUE(out);
  TextOutputStreamWriteLine(out, Str("after"));
  TextOutputStreamClose(out);
  EXPECT_EQ(readFile(at("log.txt")), "before\r\nafter\r\n");

  Obj fresh = item(at("new log.txt"));
  Obj created(FolderItemAppendTextFile(fresh));
  ASSERT_TRUE(created);
  TextOutputStreamWrite(created, Str("first"));
  TextOutputStreamClose(created);
  EXPECT_EQ(readFile(at("new log.txt")), "first");
}

// Another program holds the file: one that refuses writers, and one that
// writes it itself while sharing everything (a replacing create would get
// in and empty the file). The append fails and the file keeps every byte:
// it is created only when it does not exist.
TEST_F(TextStreams, AppendingToALockedFileFailsAndKeepsTheFile) {
  // The access and share mode of the other program's handle.
  struct Holder {
    DWORD access, share;
  };
  const Holder holders[] = {{GENERIC_READ, FILE_SHARE_READ},
                            {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE}};
  for (const Holder& h : holders) {
    writeFile(at("locked.txt"), "precious");
    const HANDLE holder = CreateFileA(at("locked.txt").c_str(), h.access, h.share, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    Obj file = item(at("locked.txt"));
    // Neither holder may let the append through, and the file must keep all its bytes.
    EXPECT_FALSE(Obj(FolderItemAppendTextFile(file))) << h.access;
    EXPECT_EQ(readFile(at("locked.txt")), "precious") << h.access;
    if (h.share == FILE_SHARE_READ) {
      EXPECT_FALSE(Obj(FolderItemCreateTextFile(file)))
          << "a writer-refusing holder keeps creators out";
    } else {
      // The control: a create that shares everything gets in here, so
      // creating after a failed open would have emptied the file.
      const HANDLE creator =
          CreateFileA(at("locked.txt").c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0, nullptr);
      EXPECT_NE(creator, INVALID_HANDLE_VALUE);
      CloseHandle(creator);
      EXPECT_EQ(readFile(at("locked.txt")), "");
    }
    CloseHandle(holder);
  }
}

TEST_F(TextStreams, AppendingInAMissingFolderFails) {
  // The append must not create the missing folder either.
  Obj file(newFolderItem(at("no such folder\\log.txt")));
  EXPECT_FALSE(Obj(FolderItemAppendTextFile(file)));
  EXPECT_FALSE(testing::fileExists(at("no such folder")));
}

TEST_F(TextStreams, ClosedStreamsDoNothing) {
  Obj in = openText("line\n");
  ASSERT_TRUE(in);
  // A second Close does nothing. Afterwards reads give "" and EOF is true, so a reading loop on a
  // closed stream ends.
  TextInputStreamClose(in);
  TextInputStreamClose(in);
  EXPECT_EQ(take(TextInputStreamReadLine(in)), "");
  EXPECT_EQ(take(TextInputStreamReadAll(in)), "");
  EXPECT_TRUE(TextInputStreamEOF(in)) << "a reading loop ends on a closed stream";

  Obj file = item(at("closed.txt"));
  Obj out(FolderItemCreateTextFile(file));
  ASSERT_TRUE(out);
  TextOutputStreamWrite(out, Str("kept"));
  TextOutputStreamClose(out);
  // Writes after Close are dropped, so only "kept" reaches the file.
  TextOutputStreamWrite(out, Str("lost"));
  TextOutputStreamWriteLine(out, Str("lost"));
  TextOutputStreamClose(out);
  EXPECT_EQ(readFile(at("closed.txt")), "kept");
}

TEST_F(TextStreams, FoldersAndMissingFilesGiveNoStream) {
  Obj folder = item(root());
  // A folder cannot be opened or created as a text file, and a missing file cannot be opened.
  EXPECT_FALSE(Obj(FolderItemOpenTextFile(folder)));
  EXPECT_FALSE(Obj(FolderItemCreateTextFile(folder)));
  Obj missing = item(at("missing.txt"));
  EXPECT_FALSE(Obj(FolderItemOpenTextFile(missing)));
}

}  // namespace
}  // namespace quil
