/*
 * Runs each set through a process kept for its worker. Run turns the set into arguments, folders
 * and input text, starts the process if the worker has none, and returns its result; EndWorker
 * drops the process.
 */
#include "batch/worker_runner.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "batch/rows.h"
#include "store/files.h"
#include "store/output_folder.h"

namespace batch {
namespace {

platform::SetRun SetRunFor(const BatchSet& set, int worker, bool leave_commit_to_group) {
  // One line for the key, then one a figure: key i with figures 1000 and 0 gives "i\n1000\n0\n".
  std::string input(1, set.row.key);
  input += '\n';
  for (const std::string& figure : set.row.figures) input += figure + "\n";
  const std::string folder = WorkerFolder(worker);
  std::vector<std::string> arguments = {"-o", store::OutputPath(set.row.name)};
  if (leave_commit_to_group)
    arguments.insert(arguments.begin(), std::string(platform::kGroupCommitArgument));
  return {std::move(arguments), folder, store::OpenedFolderHandle(folder), std::move(input),
          store::OpenedFolderHandle(store::OutputFolder())};
}

}  // namespace

std::string WorkerFolder(int worker) {
  return store::OutputPath(kWorkFolder) + "/" + std::to_string(worker);
}

int WorkerRunner::Run(const BatchSet& set, int worker, bool leave_commit_to_group) {
  // The index is not checked: worker must be from 0 to kMostWorkers - 1.
  std::optional<platform::WorkerProcess>& process = processes_[static_cast<std::size_t>(worker)];
  if (!process) process.emplace();
  return process->Run(SetRunFor(set, worker, leave_commit_to_group));
}

void WorkerRunner::EndWorker(int worker) { processes_[static_cast<std::size_t>(worker)].reset(); }

}  // namespace batch
