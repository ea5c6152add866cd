// Many figure sets in one go: ekonomik --batch VARIANTS.csv. The rows are read (rows.h), the sets
// run over the workers (schedule.h) by a run of this same program each (worker_runner.h), and the
// summary kept of what is done (summary.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "batch/schedule.h"

namespace batch {

// The exit status of a batch in which some sets failed.
inline constexpr int kSomeSetsFailed = 1;

// The files a batch itself puts in place: the summary in the output folder, the resources in its
// workers' folders.
std::vector<std::string_view> BatchFileNames();

// The heading row of the variants' file and one example row, each ending with CR LF.
std::string BatchTemplate();

// What a batch came to.
struct BatchOutcome {
  std::size_t sets = 0;    // the rows of the file
  std::size_t failed = 0;  // bad rows and sets whose files were not made
  int status = 0;          // the exit status: 0 when every set was made, else kSomeSetsFailed
};

// The batch in this process, up to its last line: the output folder made and held, the resources
// loaded, every set of the file run through the runner, jobs workers at a time (0: one a
// processor), and summary.csv and summary.html put in place there. A file that cannot be run at
// all is an error stop.
BatchOutcome RunVariants(const std::string& variants_file, int jobs, SetRunner& runner);

// The batch with its workers' processes, then its last line; it ends the process with the
// outcome's status.
[[noreturn]] void RunBatch(const std::string& variants_file, int jobs);

// The folder a batch of this variants file writes into when no -o names one: the file's name
// without its extension, in the documents folder's "Экономик" (kFallbackFolder where that is no
// name a set's folder could take).
inline constexpr std::string_view kFallbackFolder = "пакет";
std::string DefaultFolderName(std::string_view variants_file);

}  // namespace batch
