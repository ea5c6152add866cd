#include "app/batch.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "app/driver.h"
#include "calc/compute_indicators.h"
#include "calc/indicator_set.h"
#include "calc/real.h"
#include "chart/canvas.h"
#include "chart/save_bitmap.h"
#include "input/input_dialogue.h"
#include "platform/console/console.h"
#include "platform/events/signals.h"
#include "platform/files/folders.h"
#include "platform/files/paths.h"
#include "platform/process/error_stop.h"
#include "platform/process/spawn.h"
#include "platform/process/streams.h"
#include "platform/text/codepage.h"
#include "report/indicators_csv.h"
#include "store/files.h"
#include "store/output_folder.h"

namespace app {
namespace {

// Whether the sets of this batch commit in groups (CanCommitInGroups), settled at its start.
bool commit_in_groups = false;

}  // namespace

std::string UrlEncoded(std::string_view name) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string encoded;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}

std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

namespace {

// A console that answers the dialogue from a list of lines and shows nothing: the parent reads
// a set's figures exactly as its worker does, without a second copy of their order.
class FiguresConsole : public platform::Console {
 public:
  explicit FiguresConsole(const std::vector<std::string>& lines) : lines_(lines) {}
  void ClearWindow() override {}
  void Write(std::string_view) override {}
  void WriteLine(std::string_view) override {}
  int ReadKey() override { return platform::kInputEnded; }
  bool ReadLine(std::string& line) override {
    if (next_ == lines_.size()) return false;
    line = lines_[next_++];
    return true;
  }
  void SetWindow(int, int, int, int) override {}
  void SetTextColor(int) override {}
  void PutCell(int, int, std::uint8_t, std::uint8_t) override {}
  void WriteErrorLine(std::string_view text) override {
    platform::WriteAll(platform::StandardError(), platform::Cp866ToUtf8(text) + "\n");
  }
  void Restore() override {}

 private:
  const std::vector<std::string>& lines_;
  std::size_t next_ = 0;
};

// Runs the dialogue on the figures given, in this process.
void ReadFigures(const std::vector<std::string>& figures) {
  FiguresConsole console(figures);
  platform::UseConsole(&console);
  input::InputDialogue();
  platform::UseConsole(nullptr);
}

// The Russian names of the figures, in the dialogue's order (UTF-8).
std::vector<std::string> FigureNames() {
  const std::vector<std::string> zeros(256, "0");
  ReadFigures(zeros);
  std::vector<std::string> names;
  for (const input::TypedFigure& figure : input::TypedFigures)
    names.push_back(platform::Cp866ToUtf8(figure.name));
  return names;
}

// The yearly results of the summary: the year's totals of full cost, gross profit, revenue and net
// profit.
struct YearlyResult {
  std::string_view heading;  // cp866
  calc::MonthlySeries calc::Indicators::*series;
};

constexpr std::array<YearlyResult, 4> kYearlyResults = {{
    {"Полная себестоимость за год"_cp866, &calc::Indicators::FullCost},
    {"Валовая прибыль за год"_cp866, &calc::Indicators::GrossProfit},
    {"Выручка за год"_cp866, &calc::Indicators::Revenue},
    {"Чистая прибыль за год"_cp866, &calc::Indicators::NetProfit},
}};

// A set of the batch: its row, where it stands in the file, and what became of it.
struct BatchSet {
  std::size_t line = 0;
  BatchRow row;
  bool done = false;
  int status = 0;
  std::array<calc::Extended, kYearlyResults.size()> year{};
};

// The yearly results of a set whose worker has made it: the calculation again in this process,
// which gives what the worker's run gave.
void ComputeYear(BatchSet& set) {
  ReadFigures(set.row.figures);
  calc::ComputeIndicators();
  for (std::size_t r = 0; r < kYearlyResults.size(); ++r) {
    calc::Extended sum = 0;
    for (int m = 1; m <= 12; ++m) sum = sum + (calc::IndicatorSet.*kYearlyResults[r].series)[m];
    set.year[r] = sum;
  }
}

std::string WorkerFolder(int worker) {
  return store::OutputPath(kWorkFolder) + "/" + std::to_string(worker);
}

// Whether the file holds these bytes and no others.
bool Holds(const std::string& path, std::string_view bytes) {
  store::File file;
  if (!store::OpenIfPresent(file, path)) return false;
  std::string held;  // one byte more than wanted at most, to tell a longer file
  for (char c = 0; held.size() <= bytes.size() && !store::AtEnd(file); held += c)
    store::ReadExact(file, &c, 1);
  store::CloseFile(file);
  return held == bytes;
}

// Puts the bytes at the path unless they are there already: the workers' folders are put in
// place as outputs are, and only the first batch in a folder, or one with other resources, has
// anything to put there.
void PutUnlessHeld(const std::string& path, std::string_view bytes) {
  if (Holds(path, bytes)) return;
  store::File file;
  store::CreateOutput(file, path);
  store::WriteBytes(file, bytes);
  store::CloseFile(file);
}

template <std::size_t size>
std::string_view BytesOf(const std::array<std::uint8_t, size>& data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// A worker reads the same font and picture header as a single run started here: this run's,
// put in its working directory, where a run looks first. The folders are the user's alone, made
// and opened through the output folder the batch holds, so that no other user can give a worker
// its resources or read a set's report there.
void PrepareWorkerFolders(int workers) {
  store::OpenPrivateFolder(store::OutputPath(kWorkFolder));
  for (int w = 0; w < workers; ++w) {
    const std::string folder = WorkerFolder(w);
    store::OpenPrivateFolder(folder);
    // A batch killed while it put the resources here left their record: finished or undone, as
    // a single run does in its folder, before anything else is made here.
    store::RecoverOutputs(folder);
    PutUnlessHeld(folder + "/" + kFontName, BytesOf(chart::Font));
    PutUnlessHeld(folder + "/" + kBmpHeaderName, BytesOf(chart::BmpHeader));
  }
  store::CommitOutputs();
}

platform::Worker WorkerFor(const BatchSet& set, int worker) {
  std::string input(1, set.row.key);
  input += '\n';
  for (const std::string& figure : set.row.figures) input += figure + "\n";
  const std::string folder = WorkerFolder(worker);
  std::vector<std::string> arguments = {"-o", store::OutputPath(set.row.name)};
  if (commit_in_groups)
    arguments.insert(arguments.begin(), std::string(platform::kGroupCommitArgument));
  return {std::move(arguments), folder, store::OpenedFolderHandle(folder), std::move(input)};
}

std::string StatusText(const BatchSet& set) {
  if (!set.row.problem.empty()) return set.row.problem;
  if (set.status == 0) return "готово";
  return "остановлен с кодом " + std::to_string(set.status);
}

std::string SummaryHeading() {
  std::string heading = "Строка;Имя;Код;Состояние";
  for (const YearlyResult& result : kYearlyResults)
    heading.append(";").append(platform::Cp866ToUtf8(result.heading));
  return heading;
}

void WriteSummaryCsv(const std::vector<BatchSet>& sets) {
  store::File file;
  store::CreateOutput(file, store::OutputPath(kSummaryCsv));
  store::WriteTextLine(file, std::string(platform::kUtf8ByteOrderMark) + SummaryHeading());
  for (const BatchSet& set : sets) {
    if (!set.done) continue;
    const int code = set.row.code ? set.row.code : set.status;
    std::string line = std::to_string(set.line) + ";" + CsvField(ShownText(set.row.name)) + ";" +
                       std::to_string(code) + ";" + CsvField(ShownText(StatusText(set)));
    for (const calc::Extended& value : set.year)
      line.append(";").append(code == 0 ? report::CsvNumber(value) : std::string());
    store::WriteTextLine(file, line);
  }
  store::CloseFile(file);
}

std::string HtmlCells(std::string_view tag, const std::vector<std::string>& cells) {
  std::string row = "<tr>";
  for (const std::string& cell : cells)
    row.append("<").append(tag).append(">").append(cell).append("</").append(tag).append(">");
  return row + "</tr>";
}

void WriteSummaryHtml(const std::vector<BatchSet>& sets) {
  store::File file;
  store::CreateOutput(file, store::OutputPath(kSummaryHtml));
  store::WriteTextLine(file, "<!DOCTYPE html>");
  store::WriteTextLine(file, "<html lang=\"ru\"><head><meta charset=\"utf-8\">");
  store::WriteTextLine(file, "<title>ekonomik: сводка</title></head><body>");
  store::WriteTextLine(file, "<table border=\"1\">");
  std::vector<std::string> heading = SplitFields(SummaryHeading());
  for (std::string& cell : heading) cell = HtmlEscaped(cell);
  store::WriteTextLine(file, HtmlCells("th", heading));
  for (const BatchSet& set : sets) {
    if (!set.done) continue;
    const int code = set.row.code ? set.row.code : set.status;
    std::string name = HtmlEscaped(ShownText(set.row.name));
    if (code == 0)
      name = "<a href=\"" + UrlEncoded(set.row.name) + "/" + std::string(kOutputSet.page) + "\">" +
             name + "</a>";
    std::vector<std::string> cells = {std::to_string(set.line), name, std::to_string(code),
                                      HtmlEscaped(ShownText(StatusText(set)))};
    for (const calc::Extended& value : set.year)
      cells.push_back(code == 0 ? report::CsvNumber(value) : std::string());
    store::WriteTextLine(file, HtmlCells("td", cells));
  }
  store::WriteTextLine(file, "</table></body></html>");
  store::CloseFile(file);
}

void WriteSummary(const std::vector<BatchSet>& sets) {
  WriteSummaryCsv(sets);
  WriteSummaryHtml(sets);
  store::CommitOutputs();
}

using Clock = std::chrono::steady_clock;
// How often the progress line is drawn again, at most.
constexpr std::chrono::milliseconds kRedrawPeriod(250);
// How often the summary of the sets done so far is put in place at most.
constexpr std::chrono::milliseconds kSummaryPeriod(250);
// A group commit's sets: as many as have ended within this time of its first, or this many.
constexpr std::chrono::milliseconds kGroupWait(50);
constexpr std::size_t kGroupSize = 128;

// The progress line on a terminal: redrawn in place, a few times a second at most.
struct Progress {
  bool shown = platform::IsTerminal(platform::StandardError());
  Clock::time_point start = Clock::now();
  Clock::time_point drawn{};
  std::size_t width = 0;  // of the line last drawn, in columns
};

std::size_t Columns(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

void Draw(Progress& progress, std::string line) {
  const std::size_t width = Columns(line);
  if (width < progress.width) line.append(progress.width - width, ' ');
  progress.width = width;
  platform::WriteAll(platform::StandardError(), "\r" + line);  // the line shows no failure
}

void ShowProgress(Progress& progress, std::size_t done, std::size_t all) {
  const Clock::time_point now = Clock::now();
  if (!progress.shown || now - progress.drawn < kRedrawPeriod) return;
  progress.drawn = now;
  const double seconds = std::chrono::duration<double>(now - progress.start).count();
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  std::string line = std::to_string(done) + " из " + std::to_string(all) + " наборов, " +
                     std::to_string(static_cast<long>(rate)) + " в секунду";
  if (rate > 0)
    line += ", осталось " +
            std::to_string(static_cast<long>(static_cast<double>(all - done) / rate + 0.5)) + " с";
  Draw(progress, line);
}

void ClearProgress(Progress& progress) {
  if (!progress.shown || progress.width == 0) return;
  Draw(progress, "");
  platform::WriteAll(platform::StandardError(), "\r");
}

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
void RunWorker(SetQueue& queue, std::vector<BatchSet>& sets, int worker) {
  platform::WorkerProcess process;
  for (std::size_t i = 0; queue.Take(i);) {
    BatchSet& set = sets[i];  // this thread's until it is finished
    set.status = process.Run(WorkerFor(set, worker));
    queue.Finish(i);
  }
}

// Runs the sets, at most workers at a time; the summary of what is done is put in place a few
// times a second, so that a batch stopped midway leaves it too.
void FinishSet(BatchSet& set) {
  if (set.status == 0) ComputeYear(set);
  set.done = true;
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

// Runs the sets, at most workers at a time. A set is done once its files stand; with a group
// commit that is when its group is on the disk. The summary of what is done is put in place a
// few times a second while it is small, then each time it has grown by half, so that the bytes
// written for it stay within a few times its final size however many sets there are.
void RunSets(std::vector<BatchSet>& sets, int workers) {
  std::vector<std::size_t> waiting;
  for (std::size_t i = 0; i < sets.size(); ++i)
    if (!sets[i].done) waiting.push_back(i);
  std::size_t done = sets.size() - waiting.size(), ended = done;
  SetQueue queue(std::move(waiting));
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w)
    threads.emplace_back(RunWorker, std::ref(queue), std::ref(sets), w);
  Progress progress;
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

}  // namespace

std::vector<std::string_view> BatchFileNames() {
  return {kSummaryCsv, kSummaryHtml, kFontName, kBmpHeaderName};
}

std::string BatchTemplate() {
  std::string heading = std::string(platform::kUtf8ByteOrderMark) + "Имя;Браузер (i или o)";
  for (const std::string& name : FigureNames()) heading.append(";").append(CsvField(name));
  // The formula report's example, with the decimal comma of a Russian spreadsheet in one figure.
  return heading +
         "\r\nпример;i;1000;5;2;2;2;2;2;2;2;2;2;2;2;200;400;50;10000;120;60;0;24;12;0;36;0;48;"
         "35,6\r\n";
}

void RunBatch(const std::string& variants_file, int jobs) {
  platform::WatchSignals();  // the batch waits on its workers: a signal must reach it meanwhile
  store::MakeOutputFolder();
  store::LockFolder(store::OutputFolder());
  // The summary of a batch killed while it was put in place: whole again before it is written.
  store::RecoverOutputs(store::OutputFolder());
  LoadResources();
  std::vector<BatchSet> sets;
  for (BatchRow& row : ReadVariants(variants_file, FigureNames().size())) {
    BatchSet& set = sets.emplace_back();
    set.line = row.line;
    set.done = row.code != 0;  // a bad row is done as soon as it is read
    set.row = std::move(row);
  }
  const auto to_run = static_cast<int>(
      std::count_if(sets.begin(), sets.end(), [](const BatchSet& set) { return !set.done; }));
  // No more workers than sets: each has a folder of its own to make.
  const int workers = std::min(
      std::clamp(jobs > 0 ? jobs : platform::ProcessorCount(), 1, platform::kMostWorkers), to_run);
  if (workers > 0) PrepareWorkerFolders(workers);
  commit_in_groups = store::CanCommitInGroups(store::OutputFolder());
  // At once, so that a batch stopped before its first second never leaves the summary of another.
  WriteSummary(sets);
  RunSets(sets, workers);
  WriteSummary(sets);
  const auto failed = static_cast<std::size_t>(std::count_if(
      sets.begin(), sets.end(), [](const BatchSet& set) { return set.row.code || set.status; }));
  const std::string last = "Наборов: " + std::to_string(sets.size()) + ", готово " +
                           std::to_string(sets.size() - failed) + ", с ошибкой " +
                           std::to_string(failed) +
                           ". Сводка: " + store::ShownPath(store::OutputPath(kSummaryHtml)) + "\n";
  if (!platform::WriteAll(platform::StandardOutput(), last))
    platform::ErrorStop(platform::kDiskWriteError, "console output");
  platform::EndProcess(failed ? kSomeSetsFailed : 0);
}

}  // namespace app
