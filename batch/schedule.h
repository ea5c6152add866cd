// The scheduling of a batch's sets over its workers: a queue in the order of the file, one thread
// a worker taking the next set when its last has ended, and this thread, which alone finishes the
// sets (their yearly results read into the indicator set), commits those that ended together and
// keeps the summary up to date.
#pragma once

#include <vector>

#include "batch/summary.h"

namespace batch {

// How a set is run: the seam between the scheduling and the processes that run the sets, as
// WorkerRunner does, so that the scheduling can be driven by a runner that starts none.
class SetRunner {
 public:
  virtual ~SetRunner() = default;
  // Runs the set to its end on the worker given (from 0), called from that worker's thread alone.
  // With leave_commit_to_group the run leaves its files for CommitGroup. Its exit status, 128 + the
  // signal for a run that died of one, or the code of what kept it from starting.
  virtual int Run(const BatchSet& set, int worker, bool leave_commit_to_group) = 0;
  // The worker has no set left: what it keeps for its sets may go.
  virtual void EndWorker(int worker) = 0;
};

// Runs the sets not done yet, at most workers at a time; a set is done once its files stand. With
// commit_in_groups the sets whose runs ended within a short time of each other are put in place
// together, one sync of the file system for all of them. The summary of what is done is put in
// place a few times a second while it is small, then each time it has grown by half, so that a
// batch stopped midway leaves it too and the bytes written for it stay within a few times its
// final size however many sets there are.
void RunSets(std::vector<BatchSet>& sets, int workers, SetRunner& runner, bool commit_in_groups);

}  // namespace batch
