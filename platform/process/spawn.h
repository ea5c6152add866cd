// Other processes of this same program, started and waited for: the workers of a batch. The
// arguments go to the program as they are, each one argument, with no shell between.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A started process, opaque: its process id on POSIX, its process handle on Windows.
using ProcessId = std::intptr_t;
inline constexpr ProcessId kNoProcess = -1;

// The most workers a batch runs at once: each is a whole run, with its own memory.
inline constexpr int kMostWorkers = 64;

struct Worker {
  std::vector<std::string> arguments;  // after the program's name, UTF-8
  std::string folder;                  // its working directory, absolute
  std::string input;                   // the whole of its standard input, a few kilobytes
};

// Starts this program again as the worker says, its standard output and error discarded; safe to
// call from several threads at once. On a failure kNoProcess, with the cause's error code (2, 3,
// 5, 203) in code.
ProcessId StartWorker(const Worker& worker, int& code);

struct WorkerEnd {
  ProcessId process = kNoProcess;
  int status = 0;  // the exit status; 128 + the signal for one that died of a signal
};

// Waits until the worker has ended; each worker is waited for once, by one thread.
WorkerEnd WaitForWorker(ProcessId process);

// How many workers can run at once on this machine: its processors, at least one.
int ProcessorCount();

}  // namespace platform
