#include "whatif/run.h"

#include <optional>
#include <string>
#include <utility>

#include "calc/year_results.h"
#include "input/input_dialogue.h"
#include "platform/console/console.h"
#include "platform/events/signals.h"
#include "platform/process/error_stop.h"
#include "platform/process/streams.h"
#include "store/files.h"
#include "store/output_folder.h"
#include "whatif/compare.h"
#include "whatif/figure_keys.h"
#include "whatif/points.h"
#include "whatif/seek.h"
#include "whatif/sensitivity.h"
#include "whatif/sweep.h"

namespace whatif {
namespace {

// A number the options have checked.
calc::Real Figure(const std::string& text) { return *calc::RoundToReal(calc::ParseDecimal(text)); }

void Say(const std::string& line) {
  if (!platform::WriteAll(platform::StandardOutput(), line + "\n"))
    platform::ErrorStop(platform::kDiskWriteError, "console output");
}

// The output folder held for the files, after a killed commit there is finished or undone.
void HoldOutputFolder(std::string_view csv, std::string_view page) {
  store::MakeOutputFolder();
  store::LockFolder(store::OutputFolder());
  store::RecoverOutputs(store::OutputFolder());
  store::CheckReplaceable(store::OutputPath(csv));
  store::CheckReplaceable(store::OutputPath(page));
}

// The starting set: the file given, or the last calculation's figures in the output folder.
StartingSet Starting(const Request& request) {
  if (!request.files.empty()) return ReadStartingSet(request.files.front());
  return ReadStartingSet(store::OutputPath(input::kFiguresName));
}

// The starting set of a question that writes its files: one given is read before the output
// folder is made, so that a mistyped name makes nothing; the last calculation's once the folder
// is held, so that no run changes it meanwhile.
StartingSet HeldWithStart(const Request& request, std::string_view csv, std::string_view page) {
  std::optional<StartingSet> start;
  if (!request.files.empty()) start = Starting(request);
  HoldOutputFolder(csv, page);
  if (!start) start = Starting(request);
  return std::move(*start);
}

// Puts the files in place; the run then ends with the line saying where the page is, which a
// stop that waited for the commit writes too.
[[noreturn]] void Placed(std::string_view page) {
  store::SetPlacedLine(store::ShownPath(store::OutputPath(page)));
  store::CommitOutputs();
  // The line alone, as the first of the output: there is no farewell for it to follow.
  const std::string line = platform::ClosingLine();
  platform::SetClosingLine("");
  Say(line);
  platform::EndProcess(0);
}

}  // namespace

std::vector<std::string_view> FileNames() {
  return {kSweepCsv, kSweepHtml, kCompareCsv, kCompareHtml, kSensitivityCsv, kSensitivityHtml};
}

void Run(const Request& request) {
  platform::WatchSignals();  // a long sweep is stopped by a signal at once, its temporaries gone
  const std::optional<FigureKey> key = FindFigure(request.key);
  switch (request.form) {
    case Form::kSweep: {
      const StartingSet start = HeldWithStart(request, kSweepCsv, kSweepHtml);
      WriteSweep(start, *key,
                 Sweep(start, *key, Figure(request.from), Figure(request.to), request.steps));
      Placed(kSweepHtml);
    }
    case Form::kSensitivity: {
      const StartingSet start = HeldWithStart(request, kSensitivityCsv, kSensitivityHtml);
      // Every change is from the starting set's results: a set that stops stops as its run would.
      const Point base = Evaluate(start, start.typed);
      if (base.stop) platform::ErrorStop(base.stop->code, base.stop->place);
      const calc::Real percent = Figure(request.percent);
      WriteSensitivity(start, percent, Sensitivity(start, percent));
      Placed(kSensitivityHtml);
    }
    case Form::kCompare: {
      const StartingSet a = ReadStartingSet(request.files[0]);
      const StartingSet b = ReadStartingSet(request.files[1]);
      HoldOutputFolder(kCompareCsv, kCompareHtml);
      WriteComparison(a, b);
      Placed(kCompareHtml);
    }
    case Form::kSeek: {
      // Nothing is written: the answer is the line.
      const StartingSet start = Starting(request);
      auto [from, to] = DefaultRange(start, *key);
      if (!request.from.empty()) {
        from = Figure(request.from);
        to = Figure(request.to);
      }
      const calc::Extended target = calc::ParseDecimal(request.target);
      const SeekAnswer answer = Seek(start, *key, request.result, target, from, to);
      Say(SeekLine(answer, *key, request.result, target, from, to));
      platform::EndProcess(answer.reached ? 0 : kTargetNotReached);
    }
  }
  platform::EndProcess(0);
}

}  // namespace whatif
