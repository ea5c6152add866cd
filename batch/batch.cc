#include "batch/batch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "app/driver.h"
#include "batch/figures.h"
#include "batch/rows.h"
#include "batch/worker_runner.h"
#include "chart/canvas.h"
#include "chart/save_bitmap.h"
#include "platform/console/console.h"
#include "platform/events/signals.h"
#include "platform/process/error_stop.h"
#include "platform/process/spawn.h"
#include "platform/process/streams.h"
#include "platform/text/codepage.h"
#include "store/files.h"
#include "store/output_folder.h"

namespace batch {
namespace {

// Whether the file holds these bytes and no others.
bool Holds(const std::string& path, std::string_view bytes) {
  store::File file;
  if (!store::OpenIfPresent(file, path)) return false;
  std::string held;  // one byte more than wanted at most, to tell a longer file
  for (char c = 0; held.size() <= bytes.size() && !store::AtEnd(file); held += c)
    store::ReadExact(file, &c, 1);
  store::CloseFile(file);
  return held == bytes;
}

// Puts the bytes at the path unless they are there already: the workers' folders are put in
// place as outputs are, and only the first batch in a folder, or one with other resources, has
// anything to put there.
void PutUnlessHeld(const std::string& path, std::string_view bytes) {
  if (Holds(path, bytes)) return;
  store::File file;
  store::CreateOutput(file, path);
  store::WriteBytes(file, bytes);
  store::CloseFile(file);
}

template <std::size_t size>
std::string_view BytesOf(const std::array<std::uint8_t, size>& data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// A worker reads the same font and picture header as a single run started here: this run's,
// put in its working directory, where a run looks first. The folders are the user's alone, made
// and opened through the output folder the batch holds, so that no other user can give a worker
// its resources or read a set's report there.
void PrepareWorkerFolders(int workers) {
  store::OpenPrivateFolder(store::OutputPath(kWorkFolder));
  for (int w = 0; w < workers; ++w) {
    const std::string folder = WorkerFolder(w);
    store::OpenPrivateFolder(folder);
    // A batch killed while it put the resources here left their record: finished or undone, as
    // a single run does in its folder, before anything else is made here.
    store::RecoverOutputs(folder);
    PutUnlessHeld(folder + "/" + app::kFontName, BytesOf(chart::Font));
    PutUnlessHeld(folder + "/" + app::kBmpHeaderName, BytesOf(chart::BmpHeader));
  }
  store::CommitOutputs();
}

}  // namespace

std::vector<std::string_view> BatchFileNames() {
  return {kSummaryCsv, kSummaryHtml, app::kFontName, app::kBmpHeaderName};
}

std::string BatchTemplate() {
  std::string heading = std::string(platform::kUtf8ByteOrderMark) + "Имя;Браузер (i или o)";
  for (const std::string& name : FigureNames()) heading.append(";").append(CsvField(name));
  // The formula report's example, with the decimal comma of a Russian spreadsheet in one figure.
  return heading +
         "\r\nпример;i;1000;5;2;2;2;2;2;2;2;2;2;2;2;200;400;50;10000;120;60;0;24;12;0;36;0;48;"
         "35,6\r\n";
}

BatchOutcome RunVariants(const std::string& variants_file, int jobs, SetRunner& runner) {
  store::MakeOutputFolder();
  store::LockFolder(store::OutputFolder());
  // The summary of a batch killed while it was put in place: whole again before it is written.
  store::RecoverOutputs(store::OutputFolder());
  app::LoadResources();
  std::vector<BatchSet> sets;
  for (BatchRow& row : ReadVariants(variants_file, FigureNames().size())) {
    BatchSet& set = sets.emplace_back();
    set.line = row.line;
    set.done = row.code != 0;  // a bad row is done as soon as it is read
    set.row = std::move(row);
  }
  const auto to_run = static_cast<int>(
      std::count_if(sets.begin(), sets.end(), [](const BatchSet& set) { return !set.done; }));
  // No more workers than sets: each has a folder of its own to make.
  const int workers = std::min(
      std::clamp(jobs > 0 ? jobs : platform::ProcessorCount(), 1, platform::kMostWorkers), to_run);
  if (workers > 0) PrepareWorkerFolders(workers);
  const bool commit_in_groups = store::CanCommitInGroups(store::OutputFolder());
  // At once, so that a batch stopped before its first second never leaves the summary of another.
  WriteSummary(sets);
  RunSets(sets, workers, runner, commit_in_groups);
  WriteSummary(sets);
  BatchOutcome outcome;
  outcome.sets = sets.size();
  outcome.failed = static_cast<std::size_t>(std::count_if(
      sets.begin(), sets.end(), [](const BatchSet& set) { return CodeOf(set) != 0; }));
  outcome.status = outcome.failed ? kSomeSetsFailed : 0;
  return outcome;
}

std::string DefaultFolderName(std::string_view variants_file) {
  std::string name(variants_file.substr(variants_file.find_last_of("/\\") + 1));
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return NameProblem(name).empty() ? name : std::string(kFallbackFolder);
}

void RunBatch(const std::string& variants_file, int jobs) {
  platform::WatchSignals();  // the batch waits on its workers: a signal must reach it meanwhile
  // Without -o, a folder of the batch's own: its sets and summary apart from a run's files.
  store::UseDefaultSubfolder(DefaultFolderName(variants_file));
  WorkerRunner runner;
  const BatchOutcome outcome = RunVariants(variants_file, jobs, runner);
  const std::string last = "Наборов: " + std::to_string(outcome.sets) + ", готово " +
                           std::to_string(outcome.sets - outcome.failed) + ", с ошибкой " +
                           std::to_string(outcome.failed) +
                           ". Сводка: " + store::ShownPath(store::OutputPath(kSummaryHtml)) + "\n";
  if (!platform::WriteAll(platform::StandardOutput(), last))
    platform::ErrorStop(platform::kDiskWriteError, "console output");
  platform::EndProcess(outcome.status);
}

}  // namespace batch
