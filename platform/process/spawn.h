// Other processes of this same program, each running one set of a batch as a single run would,
// one after another, with no shell between: the workers of a batch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/handle.h"

namespace platform {

// A started process, opaque: its process id on POSIX, its process handle on Windows.
using ProcessId = std::intptr_t;
inline constexpr ProcessId kNoProcess = -1;

// The most workers a batch runs at once: each is a whole run, with its own memory.
inline constexpr int kMostWorkers = 64;

// One set's run, as a worker starts it: a process of this program with these arguments, in this
// folder, reading this input.
struct SetRun {
  std::vector<std::string> arguments;  // after the program's name, UTF-8
  std::string folder;                  // its working directory, absolute
  // The same folder opened, which the process starts in on POSIX whatever its path names by then.
  Handle opened_folder = kNoHandle;
  std::string input;  // the whole of its standard input, a few kilobytes
  // The batch's output folder as the batch holds it, through which the run reaches its own
  // (BatchOutputFolder), on POSIX; kNoHandle: the run walks its path.
  Handle opened_output = kNoHandle;
};

// One worker of a batch, used by one thread: its sets are run one after another, each a process
// of its own that starts as a single run does, its standard output and error discarded. On POSIX
// each is forked from a process of this program started once for the worker, at its first set:
// no program loaded and no C library started again a set. On Windows each is started anew.
class WorkerProcess {
 public:
  WorkerProcess() = default;
  ~WorkerProcess();  // the process started once ends at the end of its requests
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;

  // Runs the set to its end: its exit status, 128 + the signal for one that died of a signal;
  // or, when it could not be started or its worker's server died under it, the cause's error code
  // (2, 3, 5, 203).
  int Run(const SetRun& run);

 private:
  // The process its sets are forked from, where there is one (POSIX).
  [[maybe_unused]] ProcessId server_ = kNoProcess;
  [[maybe_unused]] Handle requests_ = kNoHandle;  // where its sets are asked for and told
};

// The one argument with which the batch starts the process its worker's sets are forked from.
inline constexpr std::string_view kServeWorkerArgument = "--serve-batch-worker";

// The first argument of a set's run that commits with a group of its batch's sets; taken only in
// a run a worker's server made (ForkedForBatch).
inline constexpr std::string_view kGroupCommitArgument = "--commit-with-group";

// Whether this process is a set's run, forked by a worker's server.
bool ForkedForBatch();

// In a set's run forked by a worker's server, the batch's output folder as the batch holds it
// (SetRun::opened_output); kNoHandle elsewhere.
Handle BatchOutputFolder();

// The whole program for one set's arguments; it ends the process, or returns its exit status.
using ProgramMain = int (*)(const std::vector<std::string>& arguments);

// The process a worker's sets are forked from: reads each set from its standard input, runs
// program in a process of its own made for it, tells how it ended, until the input ends. It
// starts no thread, so that each fork is a whole copy. Where each set is started anew (Windows,
// a page) there is nothing to serve, and it ends at once.
[[noreturn]] void ServeWorker(ProgramMain program);

// How many workers can run at once on this machine: its processors, at least one.
int ProcessorCount();

}  // namespace platform
