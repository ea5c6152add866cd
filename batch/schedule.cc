#include "batch/schedule.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "batch/progress.h"
#include "store/files.h"
#include "store/output_folder.h"

namespace batch {
namespace {

// How often the summary of the sets done so far is put in place at most.
constexpr std::chrono::milliseconds kSummaryPeriod(250);
// A group commit's sets: as many as have ended within this time of its first, or this many.
constexpr std::chrono::milliseconds kGroupWait(50);
constexpr std::size_t kGroupSize = 128;

// The sets between the threads that start the workers, one a worker, and this one, which alone
// reads their results into the indicator set and writes the files.
class SetQueue {
 public:
  explicit SetQueue(std::vector<std::size_t> waiting) : waiting_(std::move(waiting)) {}

  // The next set to run, in the order of the file; false when none is left.
  bool Take(std::size_t& set) {
    std::lock_guard lock(mutex_);
    if (next_ == waiting_.size()) return false;
    set = waiting_[next_++];
    return true;
  }

  void Finish(std::size_t set) {
    {
      std::lock_guard lock(mutex_);
      finished_.push_back(set);
    }
    changed_.notify_one();
  }

  // The sets finished since the last call; waits at most the time given for the first.
  std::vector<std::size_t> Finished(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [this] { return !finished_.empty(); });
    return std::exchange(finished_, {});
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::size_t> waiting_;
  std::size_t next_ = 0;
  std::vector<std::size_t> finished_;
};

// One worker's thread: a set at a time, run to its end. Starting a process holds up the thread
// that starts it until the new one is made, so each worker has a thread of its own.
void RunWorker(SetQueue& queue, std::vector<BatchSet>& sets, int worker, SetRunner& runner,
               bool commit_in_groups) {
  for (std::size_t i = 0; queue.Take(i);) {
    BatchSet& set = sets[i];  // this thread's until it is finished
    set.status = runner.Run(set, worker, commit_in_groups);
    queue.Finish(i);
  }
  runner.EndWorker(worker);
}

// The sets whose runs left their commit to a group, put in place together.
void CommitGroupOf(std::vector<BatchSet>& sets, const std::vector<std::size_t>& group) {
  std::vector<std::string> folders;
  for (std::size_t i : group) folders.push_back(store::OutputPath(sets[i].row.name));
  const std::vector<store::Result> results = store::CommitGroup(store::OutputFolder(), folders);
  for (std::size_t k = 0; k < group.size(); ++k) {
    BatchSet& set = sets[group[k]];
    set.status = results[k].code;
    FinishSet(set);
  }
}

}  // namespace

void RunSets(std::vector<BatchSet>& sets, int workers, SetRunner& runner, bool commit_in_groups) {
  std::vector<std::size_t> waiting;
  for (std::size_t i = 0; i < sets.size(); ++i)
    if (!sets[i].done) waiting.push_back(i);
  std::size_t done = sets.size() - waiting.size(), ended = done;
  SetQueue queue(std::move(waiting));
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w)
    threads.emplace_back(RunWorker, std::ref(queue), std::ref(sets), w, std::ref(runner),
                         commit_in_groups);
  Progress progress = StartProgress();
  Clock::time_point summarized = Clock::now(), group_began{};
  std::size_t summarized_rows = done;
  std::vector<std::size_t> group;
  while (done < sets.size()) {
    for (std::size_t i : queue.Finished(group.empty() ? kRedrawPeriod : kGroupWait)) {
      ++ended;
      if (commit_in_groups && sets[i].status == 0) {
        if (group.empty()) group_began = Clock::now();
        group.push_back(i);
        continue;
      }
      FinishSet(sets[i]);
      ++done;
    }
    if (!group.empty() && (group.size() >= kGroupSize || ended == sets.size() ||
                           Clock::now() - group_began >= kGroupWait)) {
      CommitGroupOf(sets, group);
      done += group.size();
      group.clear();
    }
    ShowProgress(progress, done, sets.size());
    if (Clock::now() - summarized >= kSummaryPeriod &&
        2 * (done - summarized_rows) >= summarized_rows) {
      WriteSummary(sets);
      summarized = Clock::now();
      summarized_rows = done;
    }
  }
  for (std::thread& thread : threads) thread.join();
  ClearProgress(progress);
}

}  // namespace batch
