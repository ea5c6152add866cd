// The batch's own runner: each set a run of this same program with the set's folder as its output
// folder, started by the worker's process in the worker's folder, so that its seven files are the
// ones a single run makes and are put in place as a single run puts them.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "batch/schedule.h"
#include "platform/process/spawn.h"

namespace batch {

// The worker's own folder in the output folder, its runs' working directory.
std::string WorkerFolder(int worker);

class WorkerRunner final : public SetRunner {
 public:
  int Run(const BatchSet& set, int worker, bool leave_commit_to_group) override;
  // The worker's process ends with its last set, as a worker started anew would.
  void EndWorker(int worker) override;

 private:
  std::array<std::optional<platform::WorkerProcess>, platform::kMostWorkers> processes_;
};

}  // namespace batch
