#include <cstdlib>

#include "platform/process/error_stop.h"
#include "platform/process/spawn.h"

namespace platform {

// A page runs one instance of the program and can start no other process: a batch has no
// workers there, and each set says so with the code of a program that cannot be started.
WorkerProcess::~WorkerProcess() = default;

int WorkerProcess::Run(const SetRun&) { return kAccessDenied; }

void ServeWorker(ProgramMain) { std::_Exit(0); }

bool ForkedForBatch() { return false; }

Handle BatchOutputFolder() { return kNoHandle; }

int ProcessorCount() { return 1; }

}  // namespace platform
