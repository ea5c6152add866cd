#include "batch/schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/driver.h"
#include "batch/batch.h"
#include "batch/figures.h"
#include "batch/rows.h"
#include "batch/summary.h"
#include "chart/canvas.h"
#include "chart/save_bitmap.h"
#include "platform/files/paths.h"
#include "platform/process/error_stop.h"
#include "store/commit_record.h"
#include "store/files.h"
#include "store/output_folder.h"
#include "store/output_set.h"
#include "tests/memory_file_system.h"

namespace batch {
namespace {

// A runner that starts nothing: it answers each set with the ending chosen for its name, as the
// worker's runs would end, and records what it was asked.
class FakeRunner final : public SetRunner {
 public:
  explicit FakeRunner(std::map<std::string, int> endings) : endings_(std::move(endings)) {}

  int Run(const BatchSet& set, int worker, bool leave_commit_to_group) override {
    std::lock_guard lock(mutex_);
    asked.push_back(set.row.name);
    workers_used.insert(worker);
    if (leave_commit_to_group) ++left_to_group;
    return endings_.at(set.row.name);
  }
  void EndWorker(int worker) override {
    std::lock_guard lock(mutex_);
    ended.push_back(worker);
  }

  std::vector<std::string> asked;  // the sets run, in the order they were begun
  std::set<int> workers_used;
  std::vector<int> ended;  // the workers told they have no set left
  int left_to_group = 0;   // runs told to leave their commit to a group

 private:
  std::mutex mutex_;
  const std::map<std::string, int> endings_;
};

// A first figure that makes its row a bad one.
constexpr const char* kNotANumber = "12abc";

// A row of the variants file, and what the runner makes of its set.
struct Row {
  std::string name;
  int ending = 0;               // the run's exit status, as the runner gives it
  std::string figure = "1000";  // the first figure; the rest are 0
  // On a disk, with ending 0: the run left its files for the group, else only its folder.
  bool staged = true;
};

// What the summary must say of a row.
struct SummaryRow {
  std::size_t line;
  std::string name;
  int code;
};

// The batch in this process, over a file system in memory with the fake runner in place of the
// workers' processes.
class RunVariantsTest : public testing::Test {
 protected:
  RunVariantsTest() { store::UseFileSystem(&files); }
  ~RunVariantsTest() override { store::UseFileSystem(nullptr); }

  // The output folder and the program's resource files, as a user's machine has them; like_tmpfs
  // chooses whether the sets commit themselves or in groups.
  void Prepare(bool like_tmpfs) {
    files = platform::MemoryFileSystem();
    files.like_tmpfs = like_tmpfs;
    store::UseFileSystem(&files);  // the folders opened in the one before forgotten
    std::vector<std::string> own_names;
    for (const auto& names : {app::OutputNames(), BatchFileNames()})
      own_names.insert(own_names.end(), names.begin(), names.end());
    store::SetOwnNames(std::move(own_names));
    store::ChooseOutputFolder("/out");
    // Every folder on the way, as the system spells the path (a drive first on Windows).
    std::string path;
    for (const std::string& step : platform::PathSteps(store::OutputFolder())) {
      path = path.empty() || path.back() == '/' || path.back() == '\\' ? path + step
                                                                       : path + "/" + step;
      if (path != "/") files.AddFolder(path);
    }
    files.AddFile(app::kFontName, std::string(Bytes(chart::Font)));
    files.AddFile(app::kBmpHeaderName, std::string(Bytes(chart::BmpHeader)));
  }

  template <std::size_t size>
  static std::string_view Bytes(const std::array<std::uint8_t, size>& data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
  }

  // The variants file of the rows under the template's heading.
  void WriteVariants(const std::vector<Row>& rows) {
    const std::string heading = BatchTemplate();
    std::string text = heading.substr(0, heading.find("\r\n") + 2);
    for (const Row& row : rows) {
      text += row.name + ";i;" + row.figure;
      for (std::size_t i = 1; i < FigureNames().size(); ++i) text += ";0";
      text += "\r\n";
    }
    files.AddFile("sets.csv", text);
  }

  // A set's new page written and left for its group, as its run leaves it on a disk.
  void StageSet(const std::string& name) {
    const std::string folder = store::OutputPath(name);
    files.AddFolder(folder);
    store::OutputSet set{folder, {}};
    int code = 0;
    set.dir = files.OpenFolder(platform::kNoHandle, folder, true, code);
    ASSERT_EQ(code, 0);
    platform::Handle handle = platform::kNoHandle;
    std::string temp_name;
    const std::string page = "the page of " + name;
    const std::string page_path = folder + "/" + std::string(app::Outputs().front().name);
    ASSERT_FALSE(store::Failed(store::BeginOutput(set, page_path, handle, temp_name)));
    ASSERT_EQ(files.Write(handle, page), 0);
    store::ContentSum sum;
    sum.Add(page);
    ASSERT_FALSE(store::Failed(store::EndOutput(set, temp_name, handle, sum.Sum())));
    ASSERT_FALSE(store::Failed(store::StageOutputSet(set)));
    files.Close(set.dir);
  }

  // The rows of summary.csv under its heading, each split into its fields.
  std::vector<std::vector<std::string>> SummaryRows() {
    std::string text = files.Listing(store::OutputFolder())[std::string(kSummaryCsv)];
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string_view> lines = TextLines(text);
    for (std::size_t i = 1; i < lines.size(); ++i) rows.push_back(SplitFields(lines[i]));
    return rows;
  }

  platform::MemoryFileSystem files;
};

TEST_F(RunVariantsTest, EachSetsEndingGivesItsSummaryRowAndTheBatchItsStatus) {
  using platform::kAccessDenied;
  const struct Case {
    const char* why;
    bool like_tmpfs;
    int jobs;
    std::vector<Row> rows;
    // Files the folder holds from an earlier batch, by their path in it.
    std::map<std::string, std::string> earlier;
    std::vector<SummaryRow> want;
    int status;
  } cases[] = {
      {"every set made", true, 2, {{"a"}, {"b", 0, "2000"}}, {}, {{2, "a", 0}, {3, "b", 0}}, 0},
      {"sets that end 0, 5 (not started) and 129 (a hang-up)",
       true,
       2,
       {{"a"}, {"b", kAccessDenied, "2000"}, {"c", 129, "3000"}, {"d", 0, "3000"}},
       {},
       {{2, "a", 0}, {3, "b", kAccessDenied}, {4, "c", 129}, {5, "d", 0}},
       kSomeSetsFailed},
      // The real runner gives 5 for the set whose worker's server was killed under it, and
      // starts a new server for the worker's next set.
      {"a killed server: its set failed, the worker's next set made",
       true,
       1,
       {{"a"}, {"killed", kAccessDenied, "2000"}, {"after", 0, "3000"}},
       {},
       {{2, "a", 0}, {3, "killed", kAccessDenied}, {4, "after", 0}},
       kSomeSetsFailed},
      {"a bad row is listed with its code and never run; the rest still runs",
       true,
       2,
       {{"a"}, {"bad", 0, kNotANumber}, {"c", 0, "3000"}},
       {},
       {{2, "a", 0}, {3, "bad", platform::kInvalidNumber}, {4, "c", 0}},
       kSomeSetsFailed},
      {"a rerun after a batch stopped midway runs every set again and lists them all",
       true,
       2,
       {{"a"}, {"b", 0, "2000"}, {"c", 0, "3000"}},
       {{"a/index.html", "the first batch's page"},
        {"summary.csv", "Строка;Имя;Код;Состояние\r\n2;a;0;готово\r\n9;gone;0;готово\r\n"}},
       {{2, "a", 0}, {3, "b", 0}, {4, "c", 0}},
       0},
      {"on a disk the sets that ended together are put in place as a group",
       false,
       2,
       {{"a"}, {"b", 0, "2000"}, {"c", 129, "3000"}},
       {},
       {{2, "a", 0}, {3, "b", 0}, {4, "c", 129}},
       kSomeSetsFailed},
      {"on a disk a run that ended 0 without leaving its files for the group failed",
       false,
       1,
       {{"a"}, {"unstaged", 0, "2000", false}},
       {},
       {{2, "a", 0}, {3, "unstaged", kAccessDenied}},
       kSomeSetsFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Prepare(c.like_tmpfs);
    for (const auto& [path, bytes] : c.earlier) {
      const std::string full = store::OutputPath(path);
      if (const std::size_t slash = full.find_last_of('/'); slash > store::OutputFolder().size())
        files.AddFolder(full.substr(0, slash));
      files.AddFile(full, bytes);
    }
    WriteVariants(c.rows);
    std::map<std::string, int> endings;
    std::vector<std::string> to_run;
    for (const Row& row : c.rows) {
      endings[row.name] = row.ending;
      if (row.figure != kNotANumber) to_run.push_back(row.name);
      if (!c.like_tmpfs && row.ending == 0 && row.staged) StageSet(row.name);
      if (!c.like_tmpfs && row.ending == 0 && !row.staged)
        files.AddFolder(store::OutputPath(row.name));
    }
    FakeRunner runner(endings);

    const BatchOutcome outcome = RunVariants("sets.csv", c.jobs, runner);

    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.sets, c.rows.size());
    const auto failed = static_cast<std::size_t>(std::count_if(
        c.want.begin(), c.want.end(), [](const SummaryRow& row) { return row.code != 0; }));
    EXPECT_EQ(outcome.failed, failed);
    // Each set run once, none of the bad rows, on no more workers than asked, each ended.
    std::vector<std::string> asked = runner.asked;
    std::sort(asked.begin(), asked.end());
    std::sort(to_run.begin(), to_run.end());
    EXPECT_EQ(asked, to_run);
    EXPECT_LE(runner.workers_used.size(), static_cast<std::size_t>(c.jobs));
    std::sort(runner.ended.begin(), runner.ended.end());
    std::vector<int> workers(std::min<std::size_t>(c.jobs, to_run.size()));
    std::iota(workers.begin(), workers.end(), 0);
    EXPECT_EQ(runner.ended, workers);
    EXPECT_EQ(runner.left_to_group, c.like_tmpfs ? 0 : static_cast<int>(to_run.size()));

    // The summary: a row a set in the order of the file, its code and status; the year's four
    // results for a set made and for no other, the same for the same figures.
    const std::vector<std::vector<std::string>> rows = SummaryRows();
    ASSERT_EQ(rows.size(), c.want.size());
    std::map<std::string, std::vector<std::string>> year_of_figure;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const SummaryRow& want = c.want[i];
      SCOPED_TRACE(want.name);
      ASSERT_EQ(rows[i].size(), 4 + calc::kYearResults.size());
      EXPECT_EQ(rows[i][0], std::to_string(want.line));
      EXPECT_EQ(rows[i][1], want.name);
      EXPECT_EQ(rows[i][2], std::to_string(want.code));
      const std::vector<std::string> year(rows[i].begin() + 4, rows[i].end());
      const std::string& figure = c.rows[i].figure;
      if (want.code == 0) {
        for (const std::string& value : year) EXPECT_FALSE(value.empty());
        const auto [known, first] = year_of_figure.emplace(figure, year);
        if (!first) {
          EXPECT_EQ(year, known->second) << "the same figures, other results";
        }
      } else if (figure != kNotANumber) {
        EXPECT_NE(rows[i][3].find(std::to_string(want.code)), std::string::npos)
            << rows[i][3] << ": the status does not tell the code";
      }
      if (want.code != 0) {
        for (const std::string& value : year) EXPECT_EQ(value, "");
      }
    }
    std::set<std::vector<std::string>> distinct;
    for (const auto& [figure, year] : year_of_figure) distinct.insert(year);
    EXPECT_EQ(distinct.size(), year_of_figure.size()) << "other figures, the same results";

    // The page of summary.html links the page of every set made, and only those.
    const std::string html = files.Listing(store::OutputFolder())[std::string(kSummaryHtml)];
    for (const SummaryRow& want : c.want) {
      const std::string link = "<a href=\"" + UrlEncoded(want.name) + "/";
      EXPECT_EQ(html.find(link) != std::string::npos, want.code == 0) << want.name;
    }
    // On a disk a set's files stand at their names once its group is in place, its record gone.
    if (!c.like_tmpfs)
      for (const Row& row : c.rows) {
        if (row.ending != 0 || !row.staged) continue;
        const auto listing = files.Listing(store::OutputPath(row.name));
        EXPECT_EQ(listing.count(std::string(store::kRecordName)), 0u) << row.name;
        const auto page = listing.find(std::string(app::Outputs().front().name));
        ASSERT_NE(page, listing.end()) << row.name;
        EXPECT_EQ(page->second, "the page of " + row.name);
      }
  }
}

}  // namespace
}  // namespace batch
