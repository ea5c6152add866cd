// ekonomik: the monthly economics of one production unit for a year.
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "app/options.h"
#include "batch/batch.h"
#include "platform/console/console.h"
#include "platform/events/signals.h"
#include "platform/files/folders.h"
#include "platform/process/arguments.h"
#include "platform/process/error_stop.h"
#include "platform/process/spawn.h"
#include "platform/process/streams.h"
#include "store/commit_record.h"
#include "store/files.h"
#include "store/output_folder.h"
#include "whatif/run.h"

namespace {

// Writes the text to standard output as it is (no line end changed on any system); a text that
// cannot be written is an error like any other.
int Show(std::string_view text) {
  if (!platform::WriteAll(platform::StandardOutput(), text))
    platform::ErrorStop(platform::kDiskWriteError, "console output");
  return 0;
}

// The whole program for its arguments: a batch's worker runs a set through it too, in a process
// forked for the set.
int RunWith(const std::vector<std::string>& given) {
  std::vector<std::string> arguments = given;
  if (platform::ForkedForBatch() && !arguments.empty() &&
      arguments.front() == platform::kGroupCommitArgument) {
    store::LeaveCommitToGroup();
    arguments.erase(arguments.begin());
  }
  const app::Options options = app::ParseOptions(arguments);
  switch (options.action) {
    case app::Options::kHelp:
      return Show(app::UsageText());
    case app::Options::kVersion:
      return Show(std::string("ekonomik ") + EKONOMIK_VERSION + "\n");
    case app::Options::kUsageError:
      platform::WriteAll(platform::StandardError(), app::UsageErrorText(options.error));
      return platform::kUsageError;
    case app::Options::kBatchTemplate:
      return Show(batch::BatchTemplate());
    case app::Options::kServeWorker:
      platform::ServeWorker(RunWith);
    case app::Options::kRun:
    case app::Options::kBatch:
    case app::Options::kWhatIf:
      break;
  }
  std::vector<std::string> own_names;
  for (const auto& names : {app::OutputNames(), batch::BatchFileNames(), whatif::FileNames()})
    own_names.insert(own_names.end(), names.begin(), names.end());
  store::SetOwnNames(std::move(own_names));
  if (!options.output_folder.empty()) store::ChooseOutputFolder(options.output_folder);
  // A batch's set: its folder is one in the batch's output folder, reached through the batch's
  // own opening of it rather than by walking the path again.
  if (options.action == app::Options::kRun && !options.output_folder.empty())
    store::AdoptFolder(store::FolderOf(store::OutputFolder()), platform::BatchOutputFolder());
  // The figures' file first: how the signals are taken depends on what the input is, and until
  // the signals are taken, one ends the run at once, with nothing yet to put back.
  if (!options.figures_file.empty()) store::UseAsStandardInput(options.figures_file);
  platform::HandleSignals();
  if (options.action == app::Options::kWhatIf) whatif::Run(options.what_if);
  if (options.action == app::Options::kBatch) batch::RunBatch(options.batch_file, options.jobs);
  platform::ChooseConsole();
  app::RunProgram(options.open_page);
  platform::EndProcess(0);
}

}  // namespace

int main(int argc, char** argv) {
  platform::StopOnOutOfMemory();
  return RunWith(platform::Arguments(argc, argv));
}
