/*
 * Checks the basic file calls on real files: text lines, exact reads, replacing a file and making
 * a folder. Each test first makes a ScratchFolder and then works with relative names. Failing
 * calls end the process with the error as exit code, so they are run inside EXPECT_EXIT.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/error_stop.h"
#include "tests/test_support.h"

namespace platform {
namespace {

using testing_support::ReadWholeFile;
using testing_support::ScratchFolder;
using testing_support::WriteWholeFile;

TEST(FilesTest, TextLinesEndWithCrLfAndReadBack) {
  ScratchFolder folder;
  File out;
  CreateForWriting(out, "t.txt");
  WriteTextLine(out, "one");
  WriteTextLine(out, "");
  WriteTextLine(out, "three");
  CloseFile(out);
  EXPECT_EQ(ReadWholeFile("t.txt"), "one\r\n\r\nthree\r\n");

  File in;
  OpenForReading(in, "t.txt");
  std::vector<std::string> lines;
  std::string line;
  // The end is tested before each read. The last CR LF closes "three" and must not yield a fourth,
  // empty line.
  while (!AtEnd(in)) {
    ReadTextLine(in, line, 255);
    lines.push_back(line);
  }
  CloseFile(in);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "three"}));
}

// Of the 300 characters 255 are kept and the other 45 dropped, so the second read starts at "next"
// and not in the middle of the long line.
TEST(FilesTest, LongLineIsCutAndItsRestSkipped) {
  ScratchFolder folder;
  WriteWholeFile("t.txt", std::string(300, 'x') + "\r\nnext\r\n");
  File in;
  OpenForReading(in, "t.txt");
  std::string line;
  ReadTextLine(in, line, 255);
  EXPECT_EQ(line, std::string(255, 'x'));
  ReadTextLine(in, line, 255);
  EXPECT_EQ(line, "next");
  EXPECT_TRUE(AtEnd(in));
  CloseFile(in);
}

TEST(FilesTest, ReadExactTakesOnlyTheFirstBytes) {
  ScratchFolder folder;
  WriteWholeFile("f", std::string(4096, 'a'));
  File in;
  OpenForReading(in, "f");
  char buffer[2048];
  ReadExact(in, buffer, sizeof buffer);
  CloseFile(in);
  EXPECT_EQ(buffer[2047], 'a');
}

// One byte takes the place of 1000; anything left of the old contents would show after the "b".
TEST(FilesTest, CreateReplacesAnExistingFile) {
  ScratchFolder folder;
  WriteWholeFile("f", std::string(1000, 'a'));
  File out;
  CreateForWriting(out, "f");
  WriteBytes(out, "b");
  CloseFile(out);
  EXPECT_EQ(ReadWholeFile("f"), "b");
}

// EXPECT_EXIT runs its statement in a child process, so f is still unopened here for the next
// check. The short file has 61 bytes and 62 are asked for, one too many.
TEST(FilesDeathTest, FailuresStopWithTheirCodes) {
  ScratchFolder folder;
  WriteWholeFile("short", std::string(61, 'a'));
  WriteWholeFile("plain", "x");
  File f;
  char buffer[62];
  EXPECT_EXIT(OpenForReading(f, "missing"), testing::ExitedWithCode(kFileNotFound),
              "Runtime error 2 at open \"missing\"\\.");
  EXPECT_EXIT(
      {
        OpenForReading(f, "short");
        ReadExact(f, buffer, 62);
      },
      testing::ExitedWithCode(kReadPastEnd), "Runtime error 100 at read \"short\"");
  EXPECT_EXIT(CreateForWriting(f, "no/such/dir/f"), testing::ExitedWithCode(kPathNotFound),
              "Runtime error 3 at create");
  // The parent is a file and not a folder, which counts as a missing path.
  EXPECT_EXIT(CreateForWriting(f, "plain/f"), testing::ExitedWithCode(kPathNotFound), "error 3");
  EXPECT_EXIT(CreateForWriting(f, "."), testing::ExitedWithCode(kAccessDenied), "error 5");
  // This device refuses data for lack of space. With buffered output that may show only at the
  // close, so both calls are inside.
  EXPECT_EXIT(
      {
        CreateForWriting(f, "/dev/full");
        WriteBytes(f, "x");
        CloseFile(f);
      },
      testing::ExitedWithCode(kDiskWriteError), "Runtime error 101 at write \"/dev/full\"");
  EXPECT_EXIT(DeleteFile("missing"), testing::ExitedWithCode(kFileNotFound), "error 2");
}

// A folder that exists already gives false and does not stop the program.
TEST(FilesTest, MakeDirectoryReportsItsOutcome) {
  ScratchFolder folder;
  EXPECT_TRUE(MakeDirectory("d"));
  EXPECT_FALSE(MakeDirectory("d"));
  EXPECT_TRUE(std::filesystem::is_directory("d"));
}

}  // namespace
}  // namespace platform
