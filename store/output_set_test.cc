#include "store/output_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/files/file_system.h"
#include "platform/process/error_stop.h"
#include "store/commit_record.h"
#include "store/files.h"
#include "tests/memory_file_system.h"

namespace store {
namespace {

using platform::CurrentFileSystem;
using platform::FileSystem;
using platform::kAccessDenied;
using platform::kDiskWriteError;
using platform::kFileNotFound;
using platform::kFolderInUse;
using platform::kPathNotFound;
using platform::kTooManyOpenFiles;
using platform::MemoryFileSystem;

using Listing = std::map<std::string, std::string>;

// An output folder in memory holding the last good set and two files of the user's (one named
// like a temporary of the program's), with the twin in place of the system's file calls.
class OutputSetTest : public testing::Test {
 protected:
  struct NewFile {
    std::string name;
    std::string bytes;
  };
  // The new set; the last one has no old file to replace.
  const std::vector<NewFile> new_set = {
      {"index.html", "new page"}, {"spol.bmp", "new picture"}, {"figures.txt", "new figures"}};
  const Listing theirs = {{"notes.txt", "the user's"}, {".index.html.9.0.tmp", "not ours"}};

  OutputSetTest() { UseFileSystem(&files); }
  ~OutputSetTest() override { UseFileSystem(nullptr); }

  void SetUp() override {
    files.exchanges = can_exchange;
    // The outputs these tests make, given as the program gives its own.
    SetOwnNames({"index.html", "spol.bmp", "figures.txt", "pv.bmp"});
    files.AddFolder("out");
    for (const auto& [name, bytes] : OldListing()) files.AddFile("out/" + name, bytes);
  }
  // A folder as it was before the test began, for a test that runs the program again.
  void Reset() {
    files = MemoryFileSystem();
    SetUp();
  }

  Listing OldListing() const {
    Listing listing = theirs;
    listing["index.html"] = "old page";
    listing["spol.bmp"] = "old picture";
    return listing;
  }
  Listing NewListing() const {
    Listing listing = theirs;
    for (const NewFile& file : new_set) listing[file.name] = file.bytes;
    return listing;
  }
  // The final names only: the set in place, whatever hidden files lie beside it.
  Listing InPlace() const {
    Listing listing = files.Listing("out");
    std::erase_if(listing, [](const auto& entry) { return entry.first.front() == '.'; });
    return listing;
  }
  static Listing Visible(Listing listing) {
    std::erase_if(listing, [](const auto& entry) { return entry.first.front() == '.'; });
    return listing;
  }

  // The output folder opened as the run opens it once for all its calls there; a start opens it
  // afresh.
  Result OpenOut(Handle& dir) {
    int code = 0;
    dir = files.OpenFolder(kNoHandle, "out", true, code);
    return dir == kNoHandle ? FailureOf(code, "open folder", "out") : Result{};
  }
  Result Recover() {
    Handle dir = kNoHandle;
    const Result opened = OpenOut(dir);
    return Failed(opened) ? opened : RecoverOutputSet("out", dir);
  }

  // The set written and committed as the run does it, up to the first failure.
  Result WriteAndCommitUntilFailure() {
    set = OutputSet{"out", {}};
    if (Result opened = OpenOut(set.dir); Failed(opened)) return opened;
    for (const NewFile& file : new_set) {
      Handle handle = kNoHandle;
      std::string temp_name;
      if (Result r = BeginOutput(set, "out/" + file.name, handle, temp_name); Failed(r)) return r;
      if (const int code = CurrentFileSystem().Write(handle, file.bytes))
        return FailureOf(code, "write", file.name);
      ContentSum sum;
      sum.Add(file.bytes);
      if (Result r = EndOutput(set, temp_name, handle, sum.Sum()); Failed(r)) return r;
    }
    return CommitOutputSet(set);
  }
  // The same, then the stop's cleanup after a failure: what an error stop leaves.
  Result WriteAndCommit() {
    const Result result = WriteAndCommitUntilFailure();
    if (Failed(result)) AbandonOutputSet(set);
    return result;
  }
  // The run killed at call crash (no cleanup runs), then the next start's repair; when
  // repair_crash is given, that start is killed at that call of its own and another follows.
  Result KillAndRecover(int crash, int repair_crash = 0) {
    files.CrashAtCall(crash);
    WriteAndCommitUntilFailure();
    files.Restart();
    if (repair_crash != 0) {
      files.CrashAtCall(repair_crash);
      Recover();
      files.Restart();
    }
    return Recover();
  }
  // The call number of the first call whose log line holds what, 0 when none does.
  int CallOf(std::string_view what, int nth = 1) const {
    for (std::size_t i = 0; i < files.log().size(); ++i)
      if (files.log()[i].find(what) != std::string::npos && --nth == 0)
        return std::stoi(files.log()[i]);
    return 0;
  }

  // The test once where the system exchanges two names in one step, as Linux does, and once where
  // it cannot (Windows, NFS), each from the folder as it was before the test.
  template <typename Test>
  void InBothModes(Test test) {
    for (const bool exchanges : {true, false}) {
      SCOPED_TRACE(exchanges ? "names exchanged" : "old files put aside");
      can_exchange = exchanges;
      Reset();
      test();
    }
  }

  MemoryFileSystem files;
  bool can_exchange = true;  // what Reset gives the twin: InBothModes sets it
  OutputSet set;
};

TEST(PathPartsTest, FolderAndBaseOfAName) {
  struct Case {
    const char* name;
    const char* folder;
    const char* base;
  } cases[] = {
      {"index.html", ".", "index.html"},                 // no folder: the working directory
      {"/index.html", "/", "index.html"},                // the root keeps its slash
      {"a/b/c.bmp", "a/b", "c.bmp"},                     // the last separator counts
      {"C:\\Users\\u\\c.bmp", "C:\\Users\\u", "c.bmp"},  // Windows' separator too
      {"a\\b/c", "a\\b", "c"},                           // whichever comes last
      {"folder/", "folder", ""},                         // a name ending in a separator
      {"", ".", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOf(c.name), c.folder) << c.name;
    EXPECT_EQ(BaseOf(c.name), c.base) << c.name;
  }
}

TEST_F(OutputSetTest, CommittedSetReplacesTheOldOneAndLeavesNothingElse) {
  InBothModes([&] {
    ASSERT_FALSE(Failed(WriteAndCommit())) << files.LogText();
    EXPECT_EQ(files.Listing("out"), NewListing()) << files.LogText();
  });
}

TEST_F(OutputSetTest, EachOutputAndTheRecordAreOnTheDiskBeforeAnyRename) {
  ASSERT_FALSE(Failed(WriteAndCommit()));
  const int first_rename = CallOf(" Replace ");
  ASSERT_GT(first_rename, 0) << files.LogText();
  for (std::size_t i = 0; i < new_set.size(); ++i) {
    const NewFile& file = new_set[i];
    const std::string temp = "out/." + file.name + ".";
    // Named in the record (after its first line) before it is made; synced and closed before
    // the first rename.
    EXPECT_LT(CallOf("Write out/.ekonomik-commit", static_cast<int>(i) + 2),
              CallOf("CreateNew " + temp))
        << file.name << "\n"
        << files.LogText();
    EXPECT_LT(CallOf(" Sync " + temp), first_rename) << file.name << "\n" << files.LogText();
    EXPECT_LT(CallOf(" Close " + temp), first_rename) << file.name << "\n" << files.LogText();
  }
  // The record's end line goes to the disk with the outputs, not in a wait of its own after them.
  const int write_back = CallOf("StartWriteBack out/.ekonomik-commit");
  ASSERT_GT(write_back, 0) << files.LogText();
  EXPECT_LT(CallOf("Write out/.ekonomik-commit", static_cast<int>(new_set.size()) + 2), write_back);
  EXPECT_LT(write_back, CallOf(" Sync out/.")) << files.LogText();
  EXPECT_LT(CallOf(" Sync out/.ekonomik-commit"), CallOf(" SyncFolder out"));
  EXPECT_LT(CallOf(" SyncFolder out"), first_rename) << files.LogText();
  EXPECT_GT(CallOf(" SyncFolder out", 2), CallOf("Delete out/.ekonomik-commit")) << files.LogText();
}

TEST_F(OutputSetTest, AFailureAtAnyCallLeavesAWholeSetAndTheLineSaysWhich) {
  InBothModes([&] {
    ASSERT_FALSE(Failed(WriteAndCommit()));
    const int calls = files.calls();
    for (int failing = 1; failing <= calls; ++failing) {
      Reset();
      files.FailCall(failing, kDiskWriteError);
      const Result result = WriteAndCommit();
      const std::string trace = "call " + std::to_string(failing) + " failing\n" + files.LogText();
      ASSERT_EQ(result.code, kDiskWriteError) << trace;
      // The old set stands and nothing of the run is left; or the new one stands and the line
      // says so, and what is left is the next start's to remove.
      if (result.place.find("the new files are in place") == std::string::npos) {
        EXPECT_EQ(files.Listing("out"), OldListing()) << result.place << "\n" << trace;
      } else {
        EXPECT_EQ(InPlace(), Visible(NewListing())) << result.place << "\n" << trace;
        files.Restart();
        ASSERT_FALSE(Failed(Recover())) << trace;
        EXPECT_EQ(files.Listing("out"), NewListing()) << trace;
      }
    }
  });
}

// Where the system exchanges two names in one step, a reader (a browser reloading the page) finds
// the old file or the new one at every instant of the commit, never none.
TEST_F(OutputSetTest, WhereTheSystemExchangesNamesNoFileOfTheOldSetIsEverMissing) {
  ASSERT_FALSE(Failed(WriteAndCommit()));
  const int calls = files.calls();
  for (int crash = 1; crash <= calls + 1; ++crash) {
    Reset();
    files.CrashAtCall(crash);
    WriteAndCommitUntilFailure();
    const Listing now = files.Listing("out");
    for (const auto& [name, bytes] : OldListing())
      EXPECT_TRUE(now.count(name)) << name << " missing after call " << crash << "\n"
                                   << files.LogText();
  }
}

TEST_F(OutputSetTest, AFailedRenameUndoesTheOnesBeforeIt) {
  struct Case {
    bool exchanges;    // whether the system can exchange two names in one step
    const char* call;  // the commit's call that fails, and which of them
    int nth;
    const char* place;
    const char* what;
  } cases[] = {
      {true, " Exchange ", 1, "replace \"out/index.html\"",
       "the first exchange: nothing changed yet"},
      {true, " Exchange ", 2, "replace \"out/spol.bmp\"",
       "the second: the first is exchanged back"},
      {true, " Replace ", 1, "replace \"out/figures.txt\"", "the new file with no old one"},
      {false, " Replace ", 1, "replace \"out/index.html\"", "the first old file put aside"},
      {false, " Replace ", 2, "replace \"out/index.html\"", "the first new file: its old one back"},
      {false, " Replace ", 3, "replace \"out/spol.bmp\"",
       "the second old file: the first new one back"},
      {false, " Replace ", 4, "replace \"out/spol.bmp\"",
       "the second new file: both old ones back"},
      {false, " Replace ", 5, "replace \"out/figures.txt\"", "the last new file, with no old one"},
  };
  for (const Case& c : cases) {
    Reset();
    files.exchanges = c.exchanges;
    ASSERT_FALSE(Failed(WriteAndCommit()));
    const int call = CallOf(c.call, c.nth);
    ASSERT_GT(call, 0) << c.what << "\n" << files.LogText();
    Reset();
    files.exchanges = c.exchanges;
    files.FailCall(call, kAccessDenied);
    const Result result = WriteAndCommit();
    EXPECT_EQ(result.code, kAccessDenied) << c.what;
    EXPECT_EQ(result.place, c.place) << c.what;
    EXPECT_EQ(files.Listing("out"), OldListing()) << c.what << "\n" << files.LogText();
  }
}

TEST_F(OutputSetTest, WhenTheUndoFailsTooTheNextStartPutsTheNewSetInPlace) {
  struct Case {
    bool exchanges;
    const char* call;  // the failing call, and the undo's first call after it fails too
    int nth;
    const char* what;
  } cases[] = {
      {true, " Exchange ", 2, "the second exchange: the first stays exchanged"},
      {true, " Replace ", 1, "the new file with no old one: both others stay exchanged"},
      {false, " Replace ", 2, "the first new file: the old one stays aside"},
      {false, " Replace ", 4, "the second new file: the first one stays in place"},
      {false, " Replace ", 5, "the last new file: every other one is in place"},
  };
  for (const Case& c : cases) {
    Reset();
    files.exchanges = c.exchanges;
    ASSERT_FALSE(Failed(WriteAndCommit()));
    const int call = CallOf(c.call, c.nth);
    ASSERT_GT(call, 0) << c.what << "\n" << files.LogText();
    Reset();
    files.exchanges = c.exchanges;
    files.FailCall(call, kAccessDenied);
    files.FailCall(call + 1, kAccessDenied);
    const Result result = WriteAndCommit();
    EXPECT_NE(result.place.find("put in place at the next start"), std::string::npos)
        << c.what << ": " << result.place;
    files.Restart();
    ASSERT_FALSE(Failed(Recover())) << c.what << "\n" << files.LogText();
    EXPECT_EQ(files.Listing("out"), NewListing()) << c.what << "\n" << files.LogText();
  }
}

TEST_F(OutputSetTest, AKillAtAnyCallIsRepairedByTheNextStartEvenIfThatIsKilledToo) {
  InBothModes([&] {
    ASSERT_FALSE(Failed(WriteAndCommit()));
    const int calls = files.calls();
    // Once the record's end line is written (after its header and a line each output), a kill means
    // the new set: a kill loses nothing written, so every new file holds its sum.
    const int first_new =
        CallOf("Write out/.ekonomik-commit", static_cast<int>(new_set.size()) + 2);
    ASSERT_GT(first_new, 0);
    for (int crash = 1; crash <= calls + 1; ++crash) {
      const Listing expected = crash <= first_new ? OldListing() : NewListing();
      Reset();
      const Result recovered = KillAndRecover(crash);
      const std::string trace = "killed at call " + std::to_string(crash) + "\n" + files.LogText();
      ASSERT_FALSE(Failed(recovered)) << recovered.place << "\n" << trace;
      ASSERT_EQ(files.Listing("out"), expected) << trace;
      const int recovery_calls = files.calls();
      Handle out = kNoHandle;
      ASSERT_FALSE(Failed(OpenOut(out)));
      const int looked_from = files.calls();
      ASSERT_FALSE(Failed(RecoverOutputSet("out", out))) << "a second start\n" << trace;
      EXPECT_EQ(files.calls() - looked_from, 2) << "a second start did more than look\n" << trace;

      for (int second = 1; second <= recovery_calls; ++second) {
        Reset();
        const Result again = KillAndRecover(crash, second);
        const std::string twice = "killed at call " + std::to_string(crash) + " and at call " +
                                  std::to_string(second) + " of the repair\n" + files.LogText();
        ASSERT_FALSE(Failed(again)) << again.place << "\n" << twice;
        ASSERT_EQ(files.Listing("out"), expected) << twice;
      }
    }
  });
}

TEST_F(OutputSetTest, AKillDuringTheStopsCleanupIsRepairedByTheNextStart) {
  InBothModes([&] {
    ASSERT_FALSE(Failed(WriteAndCommit()));
    const int calls = files.calls();
    for (int failing = 1; failing <= calls; ++failing) {
      Reset();
      files.FailCall(failing, kDiskWriteError);
      WriteAndCommit();
      const int cleanup_end = files.calls();
      // Killed at each call the cleanup makes after the failure.
      for (int crash = failing + 1; crash <= cleanup_end; ++crash) {
        Reset();
        files.FailCall(failing, kDiskWriteError);
        files.CrashAtCall(crash);
        WriteAndCommit();
        files.Restart();
        const Result recovered = Recover();
        const std::string trace = "call " + std::to_string(failing) + " failing, killed at " +
                                  std::to_string(crash) + "\n" + files.LogText();
        ASSERT_FALSE(Failed(recovered)) << recovered.place << "\n" << trace;
        const Listing left = files.Listing("out");
        EXPECT_TRUE(left == OldListing() || left == NewListing()) << trace;
      }
    }
  });
}

// A crash of the system, unlike a kill, can lose what was written but not yet on the disk: the
// record's end line may have reached it while a temporary did not.
TEST_F(OutputSetTest, AWholeRecordWhoseNewFilesLackTheirDataIsUndoneAndAnEarlierOnesFinished) {
  InBothModes([&] {
    ASSERT_FALSE(Failed(WriteAndCommit()));
    const int first_sync = CallOf(" Sync out/.");  // the end line is written just before it
    struct Case {
      const char* what;
      std::string bytes;  // what the first temporary holds after the crash
      bool sums;          // the end line gives the sums, as this version writes it
      bool new_set;
    } cases[] = {
        {"a temporary as it was written", new_set[0].bytes, true, true},
        {"a temporary cut short", new_set[0].bytes.substr(0, 3), true, false},
        {"a temporary of zeros", std::string(new_set[0].bytes.size(), '\0'), true, false},
        {"a temporary with other bytes", "old " + new_set[0].bytes.substr(4), true, false},
        {"an end line of an earlier version, written once all were synced",
         new_set[0].bytes.substr(0, 3), false, true},
    };
    for (const Case& c : cases) {
      Reset();
      files.CrashAtCall(first_sync);
      WriteAndCommitUntilFailure();
      files.Restart();
      const std::string temp = "out/." + new_set[0].name + ".4242.";
      for (const auto& [name, bytes] : files.Listing("out"))
        if (("out/" + name).starts_with(temp)) files.AddFile("out/" + name, c.bytes);
      if (!c.sums) {
        std::string record = files.Listing("out").at(".ekonomik-commit");
        record.erase(record.rfind("end ") + 4 + std::to_string(new_set.size()).size());
        files.AddFile("out/.ekonomik-commit", record + "\n");
      }
      ASSERT_FALSE(Failed(Recover())) << c.what << "\n" << files.LogText();
      Listing expected = c.new_set ? NewListing() : OldListing();
      if (c.new_set && !c.sums) expected.at(new_set[0].name) = c.bytes;
      EXPECT_EQ(files.Listing("out"), expected) << c.what << "\n" << files.LogText();
    }
  });
}

// A run killed after its end line and before its syncs leaves the new files whole, but perhaps in
// memory only: the next start sends them and their names to the disk before any is put in place,
// or a crash after it could leave a torn file where the last good one was. (With the syncs left
// out of the finish, this test fails.)
TEST_F(OutputSetTest, FinishingAKilledRunsCommitSyncsItsNewFilesBeforeAnyRename) {
  InBothModes([&] {
    ASSERT_FALSE(Failed(WriteAndCommit()));
    const int first_sync = CallOf(" Sync out/.");
    Reset();
    files.CrashAtCall(first_sync);
    WriteAndCommitUntilFailure();
    files.Restart();
    const std::size_t repair = files.log().size();
    ASSERT_FALSE(Failed(Recover())) << files.LogText();
    ASSERT_EQ(files.Listing("out"), NewListing()) << files.LogText();
    // The call number in the repair's part of the log of the first line holding what.
    const auto repair_call = [&](std::string_view what) {
      for (std::size_t i = repair; i < files.log().size(); ++i)
        if (files.log()[i].find(what) != std::string::npos) return std::stoi(files.log()[i]);
      return 0;
    };
    const int first_rename = repair_call(" Replace ");
    ASSERT_GT(first_rename, 0) << files.LogText();
    for (const auto& file : new_set) {
      const int synced = repair_call(" SyncExisting out/." + file.name + ".4242.");
      EXPECT_GT(synced, 0) << file.name << "\n" << files.LogText();
      EXPECT_LT(synced, first_rename) << file.name << "\n" << files.LogText();
    }
    const int folder_synced = repair_call(" SyncFolder out");
    EXPECT_GT(folder_synced, 0) << files.LogText();
    EXPECT_LT(folder_synced, first_rename) << files.LogText();
  });
}

TEST_F(OutputSetTest, ARecordThisProgramDidNotWriteIsRefusedAndNothingIsTouched) {
  struct Case {
    const char* what;
    void (*plant)(MemoryFileSystem& files);
  } cases[] = {
      {"a record naming a file outside the folder",
       [](MemoryFileSystem& files) {
         files.AddFile("out/.ekonomik-commit",
                       RecordHeader() + "../victim\t.../victim.1.0.tmp\t.../victim.1.0.old\n");
       }},
      {"a whole record whose temporary is not made from its name",
       [](MemoryFileSystem& files) {
         files.AddFile("out/.ekonomik-commit",
                       RecordHeader() + "index.html\tnotes.txt\tnotes.old\n" + RecordEnd(1));
       }},
      {"a link at the record's name",
       [](MemoryFileSystem& files) { files.AddLink("out/.ekonomik-commit", "../victim"); }},
      {"a device at the record's name",
       [](MemoryFileSystem& files) { files.AddDevice("out/.ekonomik-undone"); }},
      {"a record longer than any the program writes",
       [](MemoryFileSystem& files) {
         files.AddFile("out/.ekonomik-commit", RecordHeader() + std::string(70000, 'x'));
       }},
      {"a whole record naming a file of the user's that is no output of the program",
       [](MemoryFileSystem& files) {
         files.AddFile("out/thesis.docx", "the user's thesis");
         files.AddFile("out/.thesis.docx.7.0.tmp", "someone's");
         files.AddFile("out/.ekonomik-commit", RecordHeader() +
                                                   "thesis.docx\t.thesis.docx.7.0.tmp\t"
                                                   ".thesis.docx.7.0.old\n" +
                                                   RecordEnd(1));
       }},
      {"another user's record, of the program's own form, in a shared folder",
       [](MemoryFileSystem& files) {
         files.AddFile("out/.index.html.7.0.tmp", "their page");
         files.AddFile("out/.ekonomik-commit",
                       RecordHeader() + "index.html\t.index.html.7.0.tmp\t.index.html.7.0.old\n" +
                           RecordEnd(1),
                       FileSystem::Owner::kOtherUser);
       }},
  };
  for (const Case& c : cases) {
    Reset();
    files.AddFile("victim", "someone's");
    c.plant(files);
    const Listing before = files.Listing("out");
    const Result result = Recover();
    EXPECT_EQ(result.code, kAccessDenied) << c.what;
    EXPECT_NE(result.place.find("nothing was changed"), std::string::npos) << c.what;
    EXPECT_EQ(files.Listing("out"), before) << c.what;
    EXPECT_EQ(files.Listing("").at("victim"), "someone's") << c.what;
    EXPECT_EQ(CallOf(" Replace ") + CallOf(" Delete "), 0) << c.what << "\n" << files.LogText();
  }
}

// A temporary's name may hold anything by the next start: a link to a file elsewhere (read to
// its end, a large one would hold the start for minutes) or a file of another size.
TEST_F(OutputSetTest, ARecordedTemporaryIsNeitherFollowedNorReadPastItsSize) {
  ContentSum sum;
  sum.Add("new page");
  const std::string line = "index.html\t.index.html.7.0.tmp\t.index.html.7.0.old\n";
  const std::string record = RecordHeader() + line + RecordEnd({{"index.html", "", "", sum.Sum()}});
  struct Case {
    const char* what;
    void (*plant)(MemoryFileSystem& files);
  } cases[] = {
      {"a link to a file that holds the very bytes",
       [](MemoryFileSystem& files) { files.AddLink("out/.index.html.7.0.tmp", "../elsewhere"); }},
      {"a file longer than the record says",
       [](MemoryFileSystem& files) {
         files.AddFile("out/.index.html.7.0.tmp", "new page" + std::string(100000, 'x'));
       }},
  };
  for (const Case& c : cases) {
    Reset();
    files.AddFile("elsewhere", "new page");
    c.plant(files);
    files.AddFile("out/.ekonomik-commit", record);
    ASSERT_FALSE(Failed(Recover())) << c.what << "\n" << files.LogText();
    // Torn: undone, the old page standing.
    EXPECT_EQ(Visible(files.Listing("out")), Visible(OldListing())) << c.what;
    // The record, at most one read's chunk of the temporary, and the old page its name holds
    // (looked at for the new one, which an exchange would have put there).
    EXPECT_LE(files.bytes_read(), record.size() + 16384u + OldListing().at("index.html").size())
        << c.what << "\n"
        << files.LogText();
    EXPECT_EQ(files.Listing("").at("elsewhere"), "new page") << c.what;
  }
}

// A record in the way is an earlier run's (or another's): a run that meets it stops, and leaves
// it and what it names for the next start, never deleting what it did not make.
TEST_F(OutputSetTest, ARunThatMeetsARecordInTheWayLeavesIt) {
  const std::string record =
      RecordHeader() + "index.html\t.index.html.7.0.tmp\t.index.html.7.0.old\n";
  files.AddFile("out/.index.html.7.0.tmp", "half a page");
  files.AddFile("out/.ekonomik-commit", record);
  const Listing before = files.Listing("out");
  const Result result = WriteAndCommit();
  EXPECT_EQ(result.code, kAccessDenied);
  EXPECT_NE(result.place.find("not finished"), std::string::npos) << result.place;
  EXPECT_EQ(files.Listing("out"), before) << files.LogText();
}

TEST_F(OutputSetTest, ATemporaryNameTakenAlreadyIsNeitherOpenedNorListed) {
  const std::string stem = ".index.html." + std::to_string(MemoryFileSystem::kProcessId) + ".";
  int next = 0;
  // The next two temporary names of the page, taken by files of someone else.
  auto plant = [&] {
    Handle handle = kNoHandle;
    std::string probe;
    EXPECT_FALSE(Failed(MakeTemporary(kNoHandle, "out/index.html", false, handle, probe)));
    files.Close(handle);
    files.Delete(kNoHandle, probe);
    next = std::stoi(probe.substr(4 + stem.size())) + 1;
    Listing taken;
    for (int n : {next, next + 1}) {
      taken[stem + std::to_string(n) + ".tmp"] = "theirs";
      files.AddFile("out/" + stem + std::to_string(n) + ".tmp", "theirs");
    }
    return taken;
  };
  Listing taken = plant();
  ASSERT_FALSE(Failed(WriteAndCommit())) << files.LogText();
  Listing expected = NewListing();
  expected.insert(taken.begin(), taken.end());
  EXPECT_EQ(files.Listing("out"), expected) << files.LogText();

  // Killed once the page's temporary is made: the repair removes it and leaves theirs.
  const int made = CallOf("CreateNew out/" + stem + std::to_string(next + 2));
  ASSERT_GT(made, 0) << files.LogText();
  Reset();
  taken = plant();
  ASSERT_FALSE(Failed(KillAndRecover(made + 1)));
  expected = OldListing();
  expected.insert(taken.begin(), taken.end());
  EXPECT_EQ(files.Listing("out"), expected) << files.LogText();
}

// The portable file calls go through whatever file system is in place.
TEST_F(OutputSetTest, TheFileLayerWritesAndRecoversThroughTheFileSystemInPlace) {
  File page;
  CreateOutput(page, "out/index.html");
  WriteTextLine(page, "one");
  CloseFile(page);
  EXPECT_EQ(InPlace().at("index.html"), "old page") << "replaced before the commit";
  CommitOutputs();
  Listing expected = OldListing();
  expected["index.html"] = "one\r\n";
  EXPECT_EQ(files.Listing("out"), expected) << files.LogText();

  files.AddFile("out/.ekonomik-commit", RecordHeader());
  RecoverOutputs("out");
  EXPECT_EQ(files.Listing("out"), expected) << files.LogText();
}

// The folders of a run in a shared machine: /tmp open to all with the sticky bit, the user's home,
// another user's, and links of each of them.
class HeldFolderTest : public testing::Test {
 protected:
  using Owner = FileSystem::Owner;
  static constexpr MemoryFileSystem::FolderMode kShared = {Owner::kRoot, true, true, true};
  // Another user's, open to all: the user may write there, and so may its owner.
  static constexpr MemoryFileSystem::FolderMode kOthers = {Owner::kOtherUser, true, false, true};

  HeldFolderTest() { UseFileSystem(&files); }
  ~HeldFolderTest() override { UseFileSystem(nullptr); }

  void SetUp() override {
    files.AddFolder("/tmp", kShared);
    files.AddFolder("/home", {Owner::kRoot, false, false, false});
    files.AddFolder("/home/user");
    files.AddFolder("/home/user/important");
    files.AddFile("/home/user/important/index.html", "the user's own page");
    files.AddFolder("/home/other", {Owner::kOtherUser, false, false, false});
  }
  void Reset() {
    files = MemoryFileSystem();
    SetUp();
  }

  // What the run does at its start for one folder: opened (making the last make_levels), held,
  // proved writable, an earlier commit repaired.
  Result Start(const std::string& path, int make_levels, Handle& folder) {
    if (Result r = OpenFolderPath(path, make_levels, folder); Failed(r)) return r;
    if (Result r = HoldOpenFolder(folder, path); Failed(r)) return r;
    if (Result r = ProveWritable(folder, path); Failed(r)) return r;
    return RecoverOutputSet(path, folder);
  }
  // The folder a handle stands for, found by a file made through it.
  std::string FolderOfHandle(Handle folder) {
    int code = 0;
    bool exists = false;
    const Handle made = files.CreateNew(folder, "marker", false, code, exists);
    files.Close(made);
    for (const char* path : {"/home/user/important", "/home/user/out", "/home/other", "/tmp/out",
                             "/home/user/Documents/Экономик", "/home/user"})
      if (files.Listing(path).erase("marker")) {
        files.Delete(folder, "marker");
        return path;
      }
    return "?";
  }

  MemoryFileSystem files;
};

TEST_F(HeldFolderTest, ALinkOrFolderAnotherUserCouldHavePutInASharedFolderIsRefused) {
  struct Case {
    const char* what;
    void (*plant)(MemoryFileSystem& files);
    const char* path;
    const char* refused;  // the place of the refusal, or nullptr
    const char* opened;   // the folder opened otherwise
  } cases[] = {
      {"the user's own link to a folder of the user's",
       [](MemoryFileSystem& f) { f.AddLink("/tmp/out", "/home/user/important"); }, "/tmp/out",
       nullptr, "/home/user/important"},
      {"root's link",
       [](MemoryFileSystem& f) { f.AddLink("/tmp/out", "/home/user/important", Owner::kRoot); },
       "/tmp/out", nullptr, "/home/user/important"},
      {"another user's link to the user's own folder: the user's page would be overwritten",
       [](MemoryFileSystem& f) {
         f.AddLink("/tmp/out", "/home/user/important", Owner::kOtherUser);
       },
       "/tmp/out", "open folder \"/tmp/out\" (a link of another user in a shared folder)", nullptr},
      {"another user's folder: the user's figures would be theirs",
       [](MemoryFileSystem& f) { f.AddFolder("/tmp/out", kOthers); }, "/tmp/out",
       "open folder \"/tmp/out\" (a folder of another user in a shared folder)", nullptr},
      {"the user's own link to another user's folder in a shared folder",
       [](MemoryFileSystem& f) {
         f.AddFolder("/tmp/theirs", kOthers);
         f.AddLink("/tmp/out", "theirs");
       },
       "/tmp/out", "open folder \"/tmp/out\" (a folder of another user in a shared folder)",
       nullptr},
      {"another user's link on the way, not at the end",
       [](MemoryFileSystem& f) { f.AddLink("/tmp/evil", "/home/user", Owner::kOtherUser); },
       "/tmp/evil/important",
       "open folder \"/tmp/evil\" (a link of another user in a shared folder)", nullptr},
      {"another user's link in a folder of the user's, which nobody else can change",
       [](MemoryFileSystem& f) { f.AddLink("/home/user/out", "important", Owner::kOtherUser); },
       "/home/user/out", nullptr, "/home/user/important"},
      {"another user's folder in a folder nobody else may write in",
       [](MemoryFileSystem& f) { f.AddFolder("/home/other", kOthers); }, "/home/other", nullptr,
       "/home/other"},
  };
  for (const Case& c : cases) {
    Reset();
    c.plant(files);
    Handle folder = kNoHandle;
    const Result result = OpenFolderPath(c.path, 0, folder);
    if (c.refused) {
      EXPECT_EQ(result.code, kAccessDenied) << c.what;
      EXPECT_EQ(result.place, c.refused) << c.what;
      EXPECT_EQ(folder, kNoHandle) << c.what;
      EXPECT_EQ(files.open_count(), 0u) << c.what << "\n" << files.LogText();
      EXPECT_EQ(files.Listing("/home/user/important").size(), 1u) << c.what;
    } else {
      ASSERT_FALSE(Failed(result)) << c.what << ": " << result.place;
      EXPECT_EQ(FolderOfHandle(folder), c.opened) << c.what << "\n" << files.LogText();
      EXPECT_EQ(files.open_count(), 1u) << c.what << ": the walk left folders open";
    }
  }
}

TEST_F(HeldFolderTest, TheOutputFolderIsMadeAsItIsWalkedAndAFolderInTheWayNamed) {
  Handle folder = kNoHandle;
  ASSERT_FALSE(Failed(OpenFolderPath("/home/user/Documents/Экономик", 2, folder)));
  EXPECT_EQ(FolderOfHandle(folder), "/home/user/Documents/Экономик");
  struct Case {
    const char* what;
    const char* path;
    int make_levels;
    int code;
    const char* place;
  } cases[] = {
      {"a file where the documents folder goes", "/home/user/file/Documents/Экономик", 2,
       kPathNotFound, "make folder \"/home/user/file/Documents\""},
      {"the home folder missing", "/home/none/Documents/Экономик", 2, kPathNotFound,
       "make folder \"/home/none/Documents\""},
      {"a folder the user may not write in", "/home/other/out", 1, kAccessDenied,
       "make folder \"/home/other/out\""},
      {"a missing folder that is not to be made", "/home/user/none", 0, kPathNotFound,
       "open folder \"/home/user/none\""},
  };
  for (const Case& c : cases) {
    Reset();
    files.AddFile("/home/user/file", "");
    const Result result = OpenFolderPath(c.path, c.make_levels, folder);
    EXPECT_EQ(result.code, c.code) << c.what << ": " << result.place;
    EXPECT_EQ(result.place, c.place) << c.what;
    EXPECT_EQ(files.open_count(), 0u) << c.what;
  }
}

TEST_F(HeldFolderTest, AFolderIsHeldByItsLockFileProvedWritableAndLeftWithTheLockFileOnly) {
  Handle folder = kNoHandle;
  ASSERT_FALSE(Failed(Start("/home/user/important", 0, folder))) << files.LogText();
  EXPECT_EQ(files.Listing("/home/user/important"),
            (std::map<std::string, std::string>{{".ekonomik.lock", ""},
                                                {"index.html", "the user's own page"}}));
  struct Case {
    const char* what;
    void (*plant)(MemoryFileSystem& files);
    int code;
    const char* place;
  } cases[] = {
      {"another run holds it", [](MemoryFileSystem& f) { f.HoldElsewhere("/home/user/important"); },
       kFolderInUse, "lock folder \"/home/user/important\" (another run of ekonomik is using it)"},
      {"a link at the lock file's name",
       [](MemoryFileSystem& f) { f.AddLink("/home/user/important/.ekonomik.lock", "index.html"); },
       kAccessDenied, "lock folder \"/home/user/important\" (the lock file is not a regular file)"},
      {"a FIFO at the lock file's name",
       [](MemoryFileSystem& f) { f.AddDevice("/home/user/important/.ekonomik.lock"); },
       kAccessDenied, "lock folder \"/home/user/important\" (the lock file is not a regular file)"},
      {"a folder the user may no longer write in, its lock file made before",
       [](MemoryFileSystem& f) {
         f.AddFolder("/home/user/important", {Owner::kThisUser, false, false, false});
         f.AddFile("/home/user/important/.ekonomik.lock", "");
       },
       kAccessDenied, "write in folder \"/home/user/important\""},
      {"a folder the user may not write in",
       [](MemoryFileSystem& f) {
         f.AddFolder("/home/user/important", {Owner::kThisUser, false, false, false});
       },
       kAccessDenied, "lock folder \"/home/user/important\""},
  };
  for (const Case& c : cases) {
    Reset();
    c.plant(files);
    const auto before = files.Listing("/home/user/important");
    const Result result = Start("/home/user/important", 0, folder);
    EXPECT_EQ(result.code, c.code) << c.what << ": " << result.place;
    EXPECT_EQ(result.place, c.place) << c.what;
    auto after = files.Listing("/home/user/important");
    if (!before.count(".ekonomik.lock")) after.erase(".ekonomik.lock");
    EXPECT_EQ(after, before) << c.what;
  }
  // The probe left by a run killed between making and removing it is taken again.
  Reset();
  files.AddFile("/home/user/important/.ekonomik.probe", "");
  ASSERT_FALSE(Failed(Start("/home/user/important", 0, folder))) << files.LogText();
  EXPECT_EQ(files.Listing("/home/user/important").count(".ekonomik.probe"), 0u);
}

TEST_F(HeldFolderTest, AFailureAtAnyCallOfTheStartStopsWithItsCodeAndLeavesNothingOpen) {
  Handle folder = kNoHandle;
  ASSERT_FALSE(Failed(Start("/home/user/Documents/Экономик", 2, folder)));
  const int calls = files.calls();
  for (int failing = 1; failing <= calls; ++failing) {
    Reset();
    files.FailCall(failing, kTooManyOpenFiles);
    const Result result = Start("/home/user/Documents/Экономик", 2, folder);
    const std::string trace = "call " + std::to_string(failing) + " failing\n" + files.LogText();
    EXPECT_EQ(result.code, kTooManyOpenFiles) << trace;
    EXPECT_FALSE(result.place.empty()) << trace;
    // Only the folder itself, once it is open; never a folder on the way or a file.
    EXPECT_LE(files.open_count(), 1u) << trace;
    // The next start goes through, and leaves nothing but the lock file.
    files.Restart();
    ASSERT_FALSE(Failed(Start("/home/user/Documents/Экономик", 2, folder))) << trace;
    EXPECT_EQ(files.Listing("/home/user/Documents/Экономик"),
              (std::map<std::string, std::string>{{".ekonomik.lock", ""}}))
        << trace;
  }
}

TEST_F(HeldFolderTest, AnotherUsersFileInAStickyFolderIsFoundBeforeTheRun) {
  struct Case {
    const char* what;
    Owner owner;
    MemoryFileSystem::FolderMode folder;
    bool refused;
  } cases[] = {
      {"another user's in /tmp", Owner::kOtherUser, kShared, true},
      {"root's in /tmp", Owner::kRoot, kShared, true},
      {"the user's own in /tmp", Owner::kThisUser, kShared, false},
      {"another user's in a sticky folder of the user's",
       Owner::kOtherUser,
       {Owner::kThisUser, true, true, true},
       false},
      {"another user's in a folder open to all without the sticky bit",
       Owner::kOtherUser,
       {Owner::kRoot, true, false, true},
       false},
  };
  for (const Case& c : cases) {
    Reset();
    files.AddFolder("/tmp/work", c.folder);
    files.AddFile("/tmp/work/Exit.txt", "theirs", c.owner);
    Handle folder = kNoHandle;
    ASSERT_FALSE(Failed(OpenFolderPath("/tmp/work", 0, folder))) << c.what;
    const Result result = CheckReplaceableName(folder, "/tmp/work/Exit.txt");
    EXPECT_EQ(result.code, c.refused ? kAccessDenied : 0) << c.what;
    if (c.refused) {
      EXPECT_EQ(result.place, "create \"/tmp/work/Exit.txt\" (another user's, in a shared folder)")
          << c.what;
    }
  }
}

// The batch's own folders in the output folder: made and opened through it, the user's alone.
TEST_F(HeldFolderTest, AFolderOfTheProgramsOwnIsNeverALinkNorAnotherUsersAndIsMadePrivate) {
  using Kind = FileSystem::Kind;
  struct Case {
    const char* what;
    void (*plant)(MemoryFileSystem& files);
    int code;          // of the opening
    const char* note;  // in its place
  } cases[] = {
      {"missing: made", [](MemoryFileSystem&) {}, 0, ""},
      {"the user's own, left open to all",
       [](MemoryFileSystem& files) {
         files.AddFolder("/tmp/out/.work", {Owner::kThisUser, true, false, true});
       },
       0, ""},
      {"a link of the user's own to a folder of the user's",
       [](MemoryFileSystem& files) { files.AddLink("/tmp/out/.work", "/home/user/important"); },
       kAccessDenied, "a link, not a folder of the program's own"},
      {"another user's folder",
       [](MemoryFileSystem& files) { files.AddFolder("/tmp/out/.work", kOthers); }, kAccessDenied,
       "another user's folder"},
  };
  for (const Case& c : cases) {
    Reset();
    files.AddFolder("/tmp/out", {Owner::kThisUser, true, false, true});
    c.plant(files);
    const auto before = files.Listing("/tmp/out");
    int code = 0;
    const Handle out = files.OpenFolder(kNoHandle, "/tmp/out", false, code);
    Handle work = kNoHandle;
    const Result result = OpenPrivateFolder(out, "/tmp/out/.work", work);
    EXPECT_EQ(result.code, c.code) << c.what << ": " << result.place;
    EXPECT_NE(result.place.find(c.note), std::string::npos) << c.what << ": " << result.place;
    if (c.code != 0) {
      EXPECT_EQ(work, kNoHandle) << c.what;
      EXPECT_EQ(files.Listing("/tmp/out"), before) << c.what;
      EXPECT_FALSE(files.IsPrivate("/tmp/out/.work")) << c.what;
      continue;
    }
    EXPECT_TRUE(files.IsPrivate("/tmp/out/.work")) << c.what;
    EXPECT_EQ(files.Look(out, ".work", code).kind, Kind::kFolder) << c.what;
    files.Close(work);
  }
}

}  // namespace
}  // namespace store
