// The group commit of a batch's sets, on the file system's twin: sets left to a group by their
// runs, put in place together, with a kill at every call of the runs' staging and of the group,
// each followed by the next start in every set's folder.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/process/error_stop.h"
#include "store/commit_record.h"
#include "store/files.h"
#include "store/output_set.h"
#include "tests/memory_file_system.h"

namespace store {
namespace {

using platform::MemoryFileSystem;
using Listing = std::map<std::string, std::string>;

// Three sets of a batch in the output folder "out", each with the last good set of a run before.
class GroupCommitTest : public testing::Test {
 protected:
  const std::vector<std::string> sets = {"out/a", "out/b", "out/c"};
  const std::vector<std::string> names = {"index.html", "spol.bmp"};

  void SetUp() override {
    SetOwnNames(names);
    Fresh();
  }
  void TearDown() override { UseFileSystem(nullptr); }

  // The folders as before the batch, and the output folder opened as the batch holds it.
  void Fresh() {
    files = MemoryFileSystem();
    UseFileSystem(&files);
    files.AddFolder("out");
    for (const std::string& set : sets) {
      files.AddFolder(set);
      for (const std::string& name : names) files.AddFile(set + "/" + name, "old " + name);
    }
    OpenFolder("out");
    opened_calls = files.calls();
  }
  Listing Set(std::string_view what) const {
    Listing listing;
    for (const std::string& name : names) listing[name] = std::string(what) + " " + name;
    return listing;
  }

  // What each set's run does when it leaves its commit to the group: its files written, its
  // record made whole, nothing waited for. False when the kill came meanwhile.
  bool StageAll() {
    for (const std::string& folder : sets) {
      OutputSet set{folder, {}};
      int code = 0;
      set.dir = files.OpenFolder(platform::kNoHandle, folder, true, code);
      if (set.dir == platform::kNoHandle) return false;
      for (const std::string& name : names) {
        Handle handle = platform::kNoHandle;
        std::string temp_name;
        if (Failed(BeginOutput(set, folder + "/" + name, handle, temp_name))) return false;
        const std::string bytes = "new " + name;
        if (files.Write(handle, bytes) != 0) return false;
        ContentSum sum;
        sum.Add(bytes);
        if (Failed(EndOutput(set, temp_name, handle, sum.Sum()))) return false;
      }
      if (Failed(StageOutputSet(set))) return false;
      files.Close(set.dir);
    }
    return true;
  }
  std::vector<Result> CommitAll() { return CommitGroup("out", sets); }
  // The next start in each set's folder, as a single run or the next batch makes it.
  void RecoverAll() {
    files.Restart();
    UseFileSystem(&files);  // the folders the killed process had opened are gone with it
    for (const std::string& folder : sets) {
      int code = 0;
      const Handle dir = files.OpenFolder(platform::kNoHandle, folder, true, code);
      ASSERT_NE(dir, platform::kNoHandle);
      ASSERT_FALSE(Failed(RecoverOutputSet(folder, dir))) << folder << "\n" << files.LogText();
      files.Close(dir);
    }
  }
  // The set in the folder, its other names apart from the lock file: "old", "new", or what it is.
  std::string Which(const std::string& folder) const {
    Listing listing = files.Listing(folder);
    listing.erase(std::string(platform::kLockName));
    if (listing == Set("old")) return "old";
    if (listing == Set("new")) return "new";
    std::string seen;
    for (const auto& [name, bytes] : listing) seen += name + "=" + bytes + " ";
    return seen;
  }

  MemoryFileSystem files;
  int opened_calls = 0;  // the calls of the opening, before the batch's sets
};

TEST_F(GroupCommitTest, TheSetsStandTogetherWithTwoSyncsOfTheFileSystemForAll) {
  ASSERT_TRUE(StageAll()) << files.LogText();
  // Staged, nothing is in place yet and nothing was waited for.
  for (const std::string& folder : sets) {
    Listing shown = files.Listing(folder);
    std::erase_if(shown, [](const auto& entry) { return entry.first.front() == '.'; });
    EXPECT_EQ(shown, Set("old")) << folder;
  }
  EXPECT_EQ(files.LogText().find(" Sync "), std::string::npos) << files.LogText();
  const std::vector<Result> results = CommitAll();
  for (std::size_t i = 0; i < sets.size(); ++i) {
    EXPECT_FALSE(Failed(results[i])) << results[i].place;
    EXPECT_EQ(Which(sets[i]), "new") << files.LogText();
  }
  const std::string log = files.LogText();
  std::size_t syncs = 0;
  for (std::size_t at = log.find("SyncFileSystem"); at != std::string::npos;
       at = log.find("SyncFileSystem", at + 1))
    ++syncs;
  EXPECT_EQ(syncs, 2u) << log;
  // The first sync before any new file is put in place, the records removed after the second.
  EXPECT_LT(log.find("SyncFileSystem"), log.find("Replace ")) << log;
  EXPECT_LT(log.rfind("SyncFileSystem"), log.find("Delete out/a/.ekonomik-commit")) << log;
  EXPECT_GT(log.rfind("SyncFileSystem"), log.rfind("Replace ")) << log;
}

TEST_F(GroupCommitTest, AKillAtAnyCallLeavesEverySetWholeAfterTheNextStart) {
  ASSERT_TRUE(StageAll());
  CommitAll();
  const int calls = files.calls() - opened_calls;
  int news = 0;
  for (int crash = 1; crash <= calls; ++crash) {
    Fresh();
    files.CrashAtCall(opened_calls + crash);
    if (StageAll()) CommitAll();
    ASSERT_TRUE(files.crashed()) << crash;
    RecoverAll();
    for (const std::string& folder : sets) {
      const std::string which = Which(folder);
      EXPECT_TRUE(which == "old" || which == "new")
          << "killed at call " << crash << ", " << folder << ": " << which << "\n"
          << files.LogText();
      news += which == "new";
    }
  }
  // Kills after the group's first sync found the new sets whole.
  EXPECT_GT(news, 0);
}

TEST_F(GroupCommitTest, ASetHeldByAnotherRunFailsAloneAndStaysForItsNextStart) {
  ASSERT_TRUE(StageAll());
  files.HoldElsewhere("out/b");
  const std::vector<Result> results = CommitAll();
  EXPECT_FALSE(Failed(results[0]));
  EXPECT_EQ(results[1].code, platform::kFolderInUse);
  EXPECT_FALSE(Failed(results[2]));
  EXPECT_EQ(Which("out/a"), "new");
  EXPECT_EQ(Which("out/c"), "new");
  // Its whole record is finished by the next start there.
  RecoverAll();
  EXPECT_EQ(Which("out/b"), "new") << files.LogText();
}

}  // namespace
}  // namespace store
