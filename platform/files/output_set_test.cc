#include "platform/files/output_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/files/file_system.h"
#include "platform/files/files.h"
#include "platform/files/memory_file_system.h"
#include "platform/process/error_stop.h"

namespace platform {
namespace {

using Listing = std::map<std::string, std::string>;

// An output folder in memory holding the last good set and a file of the user's, with the twin
// in place of the system's file calls for the test's life.
class OutputSetTest : public testing::Test {
 protected:
  struct NewFile {
    std::string name;
    std::string bytes;
  };
  // The new set; the last one has no old file to replace.
  const std::vector<NewFile> new_set = {
      {"index.html", "new page"}, {"spol.bmp", "new picture"}, {"figures.txt", "new figures"}};

  // The file calls keep a pointer to the member, which is already built when this body runs. The
  // destructor's body takes the pointer back before the member is destroyed.
  OutputSetTest() { UseFileSystem(&files); }
  ~OutputSetTest() override { UseFileSystem(nullptr); }

  void SetUp() override {
    files.AddFolder("out");
    files.AddFile("out/index.html", "old page");
    files.AddFile("out/spol.bmp", "old picture");
    files.AddFile("out/notes.txt", "the user's");
  }

  Listing OldListing() const {
    return {{"index.html", "old page"}, {"spol.bmp", "old picture"}, {"notes.txt", "the user's"}};
  }
  Listing NewListing() const {
    Listing listing = {{"notes.txt", "the user's"}};
    for (const NewFile& file : new_set) listing[file.name] = file.bytes;
    return listing;
  }

  // The set written and committed as the run does it, up to the first failure, after which the
  // stop's cleanup runs: what the run would leave.
  Result WriteAndCommit() {
    OutputSet set{"out", {}};
    const Result result = WriteAndCommitUntilFailure(set);
    if (Failed(result)) AbandonOutputSet(set);
    return result;
  }

  MemoryFileSystem files;

 private:
  Result WriteAndCommitUntilFailure(OutputSet& set) {
    for (const NewFile& file : new_set) {
      Handle handle = kNoHandle;
      std::string temp_name;
      if (Result r = BeginOutput(set, "out/" + file.name, handle, temp_name); Failed(r)) return r;
      if (const int code = CurrentFileSystem().Write(handle, file.bytes))
        return FailureOf(code, "write", file.name);
      if (Result r = EndOutput(set, temp_name, handle); Failed(r)) return r;
    }
    return CommitOutputSet(set);
  }
};

TEST_F(OutputSetTest, CommittedSetReplacesTheOldOneAndLeavesNoTemporary) {
  ASSERT_FALSE(Failed(WriteAndCommit())) << files.LogText();
  EXPECT_EQ(files.Listing("out"), NewListing()) << files.LogText();
}

TEST_F(OutputSetTest, EachOutputIsOnTheDiskBeforeAnyReplacesTheOldSet) {
  ASSERT_FALSE(Failed(WriteAndCommit()));
  // The order of the calls, read off the log: each temporary synced and closed before the first
  // replace, the folder synced after the last one.
  const std::vector<std::string>& log = files.log();
  auto first = [&](std::string_view what) {
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i].find(what) != std::string::npos) return i;
    return log.size();
  };
  auto last = [&](std::string_view what) {
    std::size_t found = log.size();
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i].find(what) != std::string::npos) found = i;
    return found;
  };
  const std::size_t first_replace = first(" Replace ");
  ASSERT_LT(first_replace, log.size()) << files.LogText();
  for (const NewFile& file : new_set) {
    const std::string temp = "out/." + file.name + ".";
    EXPECT_LT(first(" Sync " + temp), first_replace) << file.name << "\n" << files.LogText();
    EXPECT_LT(first(" Close " + temp), first_replace) << file.name << "\n" << files.LogText();
  }
  EXPECT_GT(last(" SyncFolder out"), last(" Replace ")) << files.LogText();
}

TEST_F(OutputSetTest, AFailureAtAnyCallStopsWithItsPlaceAndLeavesNoTemporary) {
  ASSERT_FALSE(Failed(WriteAndCommit()));
  const int calls = files.calls();
  for (int failing = 1; failing <= calls; ++failing) {
    files = MemoryFileSystem();
    SetUp();
    files.FailCall(failing, kDiskWriteError);
    const Result result = WriteAndCommit();
    const std::string trace = "call " + std::to_string(failing) + " failing\n" + files.LogText();
    ASSERT_EQ(result.code, kDiskWriteError) << trace;
    EXPECT_FALSE(result.place.empty()) << trace;
    const Listing left = files.Listing("out");
    const auto& log = files.log();
    const bool replaced_before =
        std::any_of(log.begin(), log.begin() + failing - 1,
                    [](auto& line) { return line.find(" Replace ") != std::string::npos; });
    if (!replaced_before) {
      EXPECT_EQ(left, OldListing()) << trace;
    }
    // Whatever the failure, every name holds its old or its new bytes and nothing else is left.
    const Listing old_set = OldListing(), new_listing = NewListing();
    for (const auto& [name, bytes] : left) {
      const bool known = (old_set.count(name) && old_set.at(name) == bytes) ||
                         (new_listing.count(name) && new_listing.at(name) == bytes);
      EXPECT_TRUE(known) << name << " holds \"" << bytes << "\"\n" << trace;
    }
  }
}

TEST_F(OutputSetTest, ATemporaryNameTakenAlreadyIsNeitherOpenedNorReused) {
  // The next two temporary names of the page, taken by files of someone else.
  Handle handle = kNoHandle;
  std::string probe;
  ASSERT_FALSE(Failed(MakeTemporary("out/index.html", false, handle, probe)));
  files.Close(handle);
  files.Delete(probe);
  const std::string stem = ".index.html." + std::to_string(MemoryFileSystem::kProcessId) + ".";
  const int next = std::stoi(probe.substr(4 + stem.size())) + 1;
  Listing expected = NewListing();
  for (int n : {next, next + 1}) {
    const std::string taken = stem + std::to_string(n) + ".tmp";
    files.AddFile("out/" + taken, "theirs");
    expected[taken] = "theirs";
  }
  ASSERT_FALSE(Failed(WriteAndCommit())) << files.LogText();
  EXPECT_EQ(files.Listing("out"), expected) << files.LogText();
}

// The portable file calls go through whatever file system is in place.
TEST_F(OutputSetTest, TheFileLayerWritesThroughTheFileSystemInPlace) {
  File page;
  CreateOutput(page, "out/index.html");
  WriteTextLine(page, "one");
  CloseFile(page);
  EXPECT_EQ(files.Listing("out").at("index.html"), "old page") << "replaced before the commit";
  CommitOutputs();
  EXPECT_EQ(files.Listing("out").at("index.html"), "one\r\n");
  EXPECT_EQ(files.Listing("out").size(), 3u) << files.LogText();
}

}  // namespace
}  // namespace platform
