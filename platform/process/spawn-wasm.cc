#include "platform/process/error_stop.h"
#include "platform/process/spawn.h"

namespace platform {

// A page runs one instance of the program and can start no other process: a batch has no
// workers there, and says so with the code of a program that cannot be started.
ProcessId StartWorker(const Worker&, int& code) {
  code = kAccessDenied;
  return kNoProcess;
}

// Never reached: no worker starts.
WorkerEnd WaitForWorker(ProcessId process) { return {process, 0}; }

int ProcessorCount() { return 1; }

}  // namespace platform
