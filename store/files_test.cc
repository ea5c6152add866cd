/*
 * Exercises the store's scratch files, outputs, folders and locks, mostly on real files in a
 * scratch folder and, for the sizes of writes, on an in-memory file system. A scratch file is
 * written, rewound, read through the same handle and deleted; an output is written and closed, and
 * appears at its name only once CommitOutputs has run. The layer under test keeps state between
 * calls, such as outputs awaiting commit and opened folders, so the order of calls matters.
 * Failures end the process, so they run in a child of EXPECT_EXIT and the parent then checks what
 * is left on disk.
 */
#include "store/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/process/error_stop.h"
#include "tests/memory_file_system.h"
#include "tests/test_support.h"

namespace store {
namespace {

using platform::ErrorStop;
using platform::kAccessDenied;
using platform::kDiskWriteError;
using platform::kFileNotFound;
using platform::kFolderInUse;
using platform::kPathNotFound;
using platform::kReadPastEnd;

namespace fs = std::filesystem;
using testing_support::ReadWholeFile;
using testing_support::ScratchFolder;
using testing_support::WriteWholeFile;

// The names in the working directory, sorted: what a run has left there.
std::vector<std::string> Names() {
  // The directory iterator promises no order, hence the sort. It does list names that begin with a
  // dot, so a hidden temporary file left behind makes a comparison fail.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Needs a file already opened or rewound for reading, and leaves it open. The end is tested before
// each read, so an empty file gives no lines and the break after the last line adds no empty one.
std::vector<std::string> ReadLines(File& in) {
  std::vector<std::string> lines;
  std::string line;
  while (!AtEnd(in)) {
    ReadTextLine(in, line, 255);
    lines.push_back(line);
  }
  return lines;
}

TEST(FilesTest, ScratchIsWrittenAndReadBackThroughTheSameHandle) {
  ScratchFolder folder;
  File scratch;
  CreateScratch(scratch, "t.txt");
  WriteTextLine(scratch, "one");
  WriteTextLine(scratch, "");
  WriteTextLine(scratch, "three");
  RewindForReading(scratch);
  // Read by name, not through the handle: this shows that the rewind has sent the waiting text to
  // the system, each line ended by CR LF.
  EXPECT_EQ(ReadWholeFile("t.txt"), "one\r\n\r\nthree\r\n");
  // Another file put at the name meanwhile is not what is read.
  fs::rename("t.txt", "moved");
  // The handle still belongs to the file now called "moved", so a reader that opened the name
  // again would get "foreign".
  WriteWholeFile("t.txt", "foreign\r\n");
  EXPECT_EQ(ReadLines(scratch), (std::vector<std::string>{"one", "", "three"}));
  DeleteScratch(scratch);
  EXPECT_EQ(ReadWholeFile("t.txt"), "foreign\r\n") << "deleted a file it did not make";
  fs::remove("t.txt");

  // The same File serves again after its deletion, and this time it is deleted with nothing
  // written and no rewind.
  CreateScratch(scratch, "t.txt");
  DeleteScratch(scratch);
  EXPECT_FALSE(fs::exists("t.txt"));
}

// The sizes of the writes the system was given, in their order: each call is logged as its number,
// "Write", the name the file was made under and the size.
std::vector<std::size_t> WriteSizes(const platform::MemoryFileSystem& files) {
  // The spaces around "Write" keep out calls whose names merely contain the word. The size is what
  // follows the last space, so a line ending in " 30" gives 30.
  std::vector<std::size_t> sizes;
  for (const std::string& call : files.log())
    if (call.find(" Write ") != std::string::npos)
      sizes.push_back(std::stoul(call.substr(call.rfind(' ') + 1)));
  return sizes;
}

TEST(FilesTest, PiecesReachTheSystemInTheWritesTheirSizesCallFor) {
  // Pieces as runs of one size: {count, size}.
  using Runs = std::vector<std::pair<int, std::size_t>>;
  // Pieces below 8192 bytes wait until at least 65536 have gathered. Eight of 8191 make 65528: 8
  // more fill it exactly, 7 more leave it one short at 65535, and another 8191 gives 73719, sent
  // whole rather than split. A piece of 8192 or more goes out by itself, after whatever waits,
  // which keeps the order. The rewind sends the remainder even when it is empty, hence the closing
  // 0.
  struct Case {
    Runs pieces;
    std::vector<std::size_t> writes;  // the last one when the file is sent at the end
    const char* why;
  } cases[] = {
      {{}, {0}, "nothing written before the end"},
      {{{3, 10}}, {30}, "small pieces wait for the end"},
      {{{1, 0}}, {0}, "an empty first piece"},
      {{{1, 4}, {1, 0}, {1, 4}}, {8}, "an empty piece among others"},
      {{{8, 8191}, {1, 8}}, {65536, 0}, "filled exactly to 64 KB: sent at once"},
      {{{8, 8191}, {1, 7}, {1, 1}}, {65536, 0}, "one byte short, then the byte that fills it"},
      {{{8, 8191}, {1, 8191}}, {73719, 0}, "the largest small piece past 64 KB: one write"},
      {{{1, 8192}}, {8192, 0}, "the smallest large piece: as it is, nothing waiting before"},
      {{{1, 5}, {1, 8192}, {1, 5}}, {5, 8192, 5}, "a large piece after what waits"},
      {{{1, 8191}, {1, 8191}}, {16382}, "two of the largest small pieces"},
  };
  for (const Case& c : cases) {
    platform::MemoryFileSystem files;
    // Set before the folder is opened and the file made, so that both go to the twin and its log
    // has every write.
    UseFileSystem(&files);
    files.AddFolder("out");
    OpenFolder("out");
    File file;
    CreateScratch(file, "out/t.txt");
    std::string written;
    char letter = 'a';
    for (const auto& [count, size] : c.pieces) {
      // The letter moves on with each piece and wraps after z, so pieces lost or swapped between
      // neighbours show up in the content and not only in the sizes.
      for (int i = 0; i < count; ++i, letter = letter == 'z' ? 'a' : letter + 1) {
        const std::string piece(size, letter);
        WriteBytes(file, piece);
        written += piece;
      }
    }
    RewindForReading(file);
    EXPECT_EQ(WriteSizes(files), c.writes) << c.why << "\n" << files.LogText();
    EXPECT_EQ(files.Listing("out")["t.txt"], written) << c.why;
    DeleteScratch(file);
    // The twin ends with this turn of the loop, so the layer must let go of its address first.
    UseFileSystem(nullptr);
  }
}

TEST(FilesTest, ScratchReplacesWhatIsAtItsNameWithoutOpeningIt) {
  ScratchFolder folder;
  WriteWholeFile("foreign", "theirs");
  fs::create_symlink("foreign", "link");
  // Much longer than the one byte written later: had the old file been opened and overwritten in
  // place, up to 999 letters would remain after the "b".
  WriteWholeFile("old", std::string(1000, 'a'));
  for (const char* name : {"link", "old"}) {
    File scratch;
    CreateScratch(scratch, name);
    WriteBytes(scratch, "b");
    RewindForReading(scratch);
    // Reading follows a link, so the content alone would not tell a new file from one written
    // through the link; the next check does.
    EXPECT_EQ(ReadWholeFile(name), "b") << name;
    EXPECT_FALSE(fs::is_symlink(name)) << name;
    DeleteScratch(scratch);
  }
  EXPECT_EQ(ReadWholeFile("foreign"), "theirs");
  EXPECT_EQ(Names(), (std::vector<std::string>{"foreign"}));
}

TEST(FilesTest, NewFilesTakeTheirModeFromTheUmask) {
  ScratchFolder folder;
  // A umask of 027 takes group write and all rights of others away: 0666 becomes 0640. It holds
  // for the whole process, so it is put back before the checks; the modes were fixed when the
  // files were made.
  const mode_t previous = umask(027);
  File scratch, output;
  CreateScratch(scratch, "s");
  CreateOutput(output, "o");
  CloseFile(output);
  CommitOutputs();
  umask(previous);
  EXPECT_EQ(fs::status("s").permissions(), fs::perms(0640));
  EXPECT_EQ(fs::status("o").permissions(), fs::perms(0640));
  DeleteScratch(scratch);
}

TEST(FilesTest, OutputsReplaceTheOldSetOnlyWhenCommitted) {
  ScratchFolder folder;
  WriteWholeFile("a", "old a");
  WriteWholeFile("foreign", "theirs");
  fs::create_symlink("foreign", "b");
  File a, b;
  CreateOutput(a, "a");
  WriteTextLine(a, "new a");
  CloseFile(a);
  CreateOutput(b, "b");
  WriteBytes(b, "new b");
  CloseFile(b);
  // Both outputs are closed here, yet the old content stands: closing finishes a file but does not
  // put it in place.
  EXPECT_EQ(ReadWholeFile("a"), "old a");
  CommitOutputs();
  EXPECT_EQ(ReadWholeFile("a"), "new a\r\n");
  EXPECT_EQ(ReadWholeFile("b"), "new b");
  EXPECT_FALSE(fs::is_symlink("b"));
  EXPECT_EQ(ReadWholeFile("foreign"), "theirs");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "foreign"})) << "temporary files left";
}

TEST(FilesDeathTest, AStopLeavesTheOldSetAndNoTemporaryFiles) {
  ScratchFolder folder;
  WriteWholeFile("a", "old a");
  WriteWholeFile("b", "old b");
  // At the stop "a" is complete and closed while "b" is half written. Neither may reach its name,
  // since a new "a" beside an old "b" would be a mixed set.
  EXPECT_EXIT(
      {
        File a;
        File b;
        CreateOutput(a, "a");
        WriteBytes(a, "new a");
        CloseFile(a);
        CreateOutput(b, "b");
        WriteBytes(b, "half of b");
        ErrorStop(kDiskWriteError, "write \"b\"");
      },
      testing::ExitedWithCode(kDiskWriteError), "Runtime error 101");
  EXPECT_EQ(ReadWholeFile("a"), "old a");
  EXPECT_EQ(ReadWholeFile("b"), "old b");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
}

TEST(FilesDeathTest, AStopSendsWhatTheScratchFileWasGiven) {
  ScratchFolder folder;
  // Unlike an output, a scratch file stands at its own name from the start, and the stop itself
  // has to send the line still waiting, as nothing here rewinds or closes it.
  EXPECT_EXIT(
      {
        File scratch;
        CreateScratch(scratch, "Exit.txt");
        WriteTextLine(scratch, "line one");
        ErrorStop(205, "formula (1.1), month 1");
      },
      testing::ExitedWithCode(205), "Runtime error 205");
  EXPECT_EQ(ReadWholeFile("Exit.txt"), "line one\r\n");
}

TEST(FilesDeathTest, OnlyRegularFilesAreReadOrReplaced) {
  ScratchFolder folder;
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  fs::create_directory("dir");
  File f;
  // Each stops at once: a FIFO is neither opened for writing nor waited on.
  for (const char* name : {"fifo", "dir", "/dev/zero"}) {
    // The statement runs in a child process, so f is still unopened in the parent on each turn.
    // The parentheses and the dot are escaped because the expected text is a regular expression.
    EXPECT_EXIT(OpenForReading(f, name), testing::ExitedWithCode(kAccessDenied),
                "Runtime error 5 at open \".*\" \\(not a regular file\\)\\.")
        << name;
  }
  for (const char* name : {"fifo", "dir"}) {
    EXPECT_EXIT(CreateScratch(f, name), testing::ExitedWithCode(kAccessDenied),
                "Runtime error 5 at create \".*\" \\(not a regular file\\)\\.")
        << name;
    EXPECT_EXIT(CreateOutput(f, name), testing::ExitedWithCode(kAccessDenied),
                "\\(not a regular file\\)")
        << name;
  }
  // A FIFO put at an output's name while it was written is found before anything is replaced.
  WriteWholeFile("a", "old a");
  // The name "a" is in order and comes first, so it keeps its old content only if all names are
  // checked before the first replacement. The new "a" is empty and would show at once.
  EXPECT_EXIT(
      {
        File a;
        File b;
        CreateOutput(a, "a");
        CloseFile(a);
        CreateOutput(b, "b");
        CloseFile(b);
        mkfifo("b", 0600);
        CommitOutputs();
      },
      testing::ExitedWithCode(kAccessDenied), "Runtime error 5 at create \"b\"");
  EXPECT_EQ(ReadWholeFile("a"), "old a");
}

TEST(FilesDeathTest, FailuresStopWithTheirCodes) {
  ScratchFolder folder;
  WriteWholeFile("short", std::string(61, 'a'));
  WriteWholeFile("plain", "x");
  File f;
  char buffer[62];
  // Code 2 means that the last name is missing, code 3 that the way to it is: a folder that is
  // absent, or a plain file where a folder is needed. The operations are plain function pointers,
  // so their lambdas capture nothing and each makes its own File.
  struct Case {
    const char* what;
    void (*operation)();
    int code;
    const char* line;
  } cases[] = {
      {"a missing file",
       [] {
         File f;
         OpenForReading(f, "missing");
       },
       kFileNotFound, "Runtime error 2 at open \"missing\"\\."},
      {"a missing folder",
       [] {
         File f;
         CreateOutput(f, "no/such/dir/f");
       },
       kPathNotFound, "Runtime error 3 at create \"no/such/dir/f\"\\."},
      {"a file as a folder",
       [] {
         File f;
         CreateScratch(f, "plain/f");
       },
       kPathNotFound, "Runtime error 3 at create"},
      {"a folder as the file",
       [] {
         File f;
         CreateOutput(f, ".");
       },
       kAccessDenied, "error 5"},
      {"a file in the way of a folder to make", [] { OpenFolder("plain", 1); }, kPathNotFound,
       "Runtime error 3 at make folder \"plain\"\\."},
      {"a folder to make without its parent", [] { OpenFolder("none/d", 1); }, kPathNotFound,
       "Runtime error 3 at make folder \"none/d\"\\."},
      // What lies at the commit record's name is read, never acted on, unless it is one.
      {"a file of someone else's as the commit record",
       [] {
         WriteWholeFile(".ekonomik-commit", "index.html\t/etc/passwd\t/etc/passwd\n");
         RecoverOutputs(".");
       },
       kAccessDenied,
       "Runtime error 5 at recover \"\\./\\.ekonomik-commit\" \\(not a commit record of ekonomik; "
       "nothing was changed\\)\\."},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(c.operation(), testing::ExitedWithCode(c.code), c.line) << c.what;
  // The file has 61 bytes and 62 are asked for: being a single byte short is already an error, not
  // a partial read.
  EXPECT_EXIT(
      {
        OpenForReading(f, "short");
        ReadExact(f, buffer, 62);
      },
      testing::ExitedWithCode(kReadPastEnd), "Runtime error 100 at read \"short\"");
}

TEST(FilesTest, ReadingCutsLongLinesAndTakesOnlyTheBytesAskedFor) {
  ScratchFolder folder;
  WriteWholeFile("t.txt", std::string(300, 'x') + "\r\nnext\r\n");
  File in;
  OpenForReading(in, "t.txt");
  // Of the 300 letters 255 are kept and the other 45 dropped. They do not come back as a line of
  // their own, so the next read starts at "next".
  EXPECT_EQ(ReadLines(in), (std::vector<std::string>{std::string(255, 'x'), "next"}));
  CloseFile(in);

  WriteWholeFile("f", std::string(4096, 'a'));
  OpenForReading(in, "f");
  char buffer[2048];
  // Asks for half of the 4096 bytes; the file may be closed with the rest unread.
  ReadExact(in, buffer, sizeof buffer);
  CloseFile(in);
  EXPECT_EQ(buffer[2047], 'a');
}

TEST(FilesTest, AFolderToMakeIsMadeOrTakenAsItIs) {
  ScratchFolder folder;
  // The 1 lets one missing folder at the end of the path be made. With "none/d" it would not be
  // enough, as "none" is missing too.
  OpenFolder("d", 1);
  EXPECT_TRUE(fs::is_directory("d"));
  UseFileSystem(nullptr);  // a start of its own: the folder opened before is forgotten
  OpenFolder("d", 1);
  EXPECT_TRUE(fs::is_directory("d"));
}

TEST(FilesDeathTest, AFolderIsHeldByOneRunAtATime) {
  ScratchFolder folder;
  fs::create_directory("d");
  const mode_t previous = umask(027);
  // One run holds it through two names without refusing itself.
  EXPECT_EXIT(
      {
        LockFolder("d");
        LockFolder((fs::current_path() / "d").string());
        LockFolder(".");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  umask(previous);
  // The lock file is made, mode 0600 less the umask, and stays.
  EXPECT_EQ(fs::status("d/.ekonomik.lock").permissions(), fs::perms(0600));
  // A lock on the folder itself, which anyone who may read the folder can take, keeps no run out.
  const int reader = open("d", O_RDONLY | O_DIRECTORY);
  // The lock belongs to this opening of the folder, so it stands against the child's own openings
  // until the descriptor is closed.
  ASSERT_EQ(flock(reader, LOCK_EX | LOCK_NB), 0);
  EXPECT_EXIT(
      {
        LockFolder("d");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  close(reader);
  // A lock on the lock file, which takes the right to write in the folder to make, does.
  const int other_run = open("d/.ekonomik.lock", O_RDWR);
  // Succeeds without waiting only because the locks of the earlier children ended with their
  // processes, although the lock file itself remains.
  ASSERT_EQ(flock(other_run, LOCK_EX | LOCK_NB), 0);
  EXPECT_EXIT(LockFolder("d"), testing::ExitedWithCode(kFolderInUse),
              "Runtime error 75 at lock folder \"d\" \\(another run of ekonomik is using it\\)\\.");
  close(other_run);
}

TEST(FilesDeathTest, ALockFileThatIsNoFileIsRefusedAndLeftAsItIs) {
  ScratchFolder folder;
  WriteWholeFile("theirs", "someone's");
  // The link targets are relative to the folder "d" that holds the link, so "../theirs" leads to
  // the file made above.
  struct Case {
    const char* what;
    void (*plant)(const fs::path& lock);
  } cases[] = {
      {"a link to a file of someone's",
       [](const fs::path& lock) { fs::create_symlink("../theirs", lock); }},
      {"a link to nothing", [](const fs::path& lock) { fs::create_symlink("../none", lock); }},
      {"a FIFO", [](const fs::path& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); }},
      {"a folder", [](const fs::path& lock) { fs::create_directory(lock); }},
  };
  for (const Case& c : cases) {
    // Removing the tree takes away a planted link but not its target, so each case starts with an
    // empty "d" and the same "theirs".
    fs::remove_all("d");
    fs::create_directory("d");
    c.plant("d/.ekonomik.lock");
    EXPECT_EXIT(LockFolder("d"), testing::ExitedWithCode(kAccessDenied),
                "Runtime error 5 at lock folder \"d\" \\(the lock file is not a regular file\\)\\.")
        << c.what;
    EXPECT_EQ(ReadWholeFile("theirs"), "someone's") << c.what;
    // Creating a file through a dangling link would make its target, so the absence of "none"
    // shows that the link was not followed.
    EXPECT_FALSE(fs::exists("none")) << c.what;
  }
}

}  // namespace
}  // namespace store
