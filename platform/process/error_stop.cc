#include "platform/process/error_stop.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <thread>

#include "platform/process/streams.h"
#include "platform/text/codepage.h"

namespace platform {
namespace {

// Read by the signal thread, which may stop the run at any moment; added to only at start.
constexpr std::size_t kMostCleanups = 8;
std::array<std::atomic<StopCleanup>, kMostCleanups> cleanups{};
std::atomic<bool> stopping{false};
std::atomic<std::thread::id> stopper{};

void WriteToStandardError(std::string_view text) {
  WriteAll(StandardError(), Cp866ToUtf8(text) + "\n");
}
void NothingToRestore() {}
// Two words rather than one pair, so that no platform needs a lock or a library for them.
std::atomic<void (*)(std::string_view)> stop_write_line{WriteToStandardError};
std::atomic<void (*)()> stop_restore{NothingToRestore};
std::atomic<void (*)()> stop_restore_and_wait{NothingToRestore};

// What the user can do about a stop, in the user's language.
std::string_view Advice(int code) {
  switch (code) {
    case kFileNotFound:
      return "Положите 8x8.fnt и hd.dat в рабочую папку или рядом с программой."_cp866;
    case kPathNotFound:
      // The run makes the output folder itself (and the documents folder above Экономик), never a
      // folder above -o's: that is where a path is missing, or HOME when it names no folder.
      return "Папка над папкой результатов должна существовать, а HOME - указывать на папку."_cp866;
    case kTooManyOpenFiles:
      return "Слишком много открытых файлов: поднимите предел (ulimit -n) и запустите снова."_cp866;
    case kAccessDenied:
      return "Нет доступа: проверьте права на папку и что по имени лежит обычный файл."_cp866;
    case kFolderInUse:
      return "Эту папку занимает другой запуск ekonomik: дождитесь его конца."_cp866;
    case kReadPastEnd:
      return "Файл короче, чем нужно, или ввод кончился раньше всех 27 чисел."_cp866;
    case kDiskWriteError:
      return "Запись не удалась: освободите место на диске и запустите снова."_cp866;
    case kInvalidNumber:
      return "Введите одно число с точкой, например 3.6 или 1200."_cp866;
    case kHeapOverflow:
      return "Не хватает памяти: закройте другие программы и запустите снова."_cp866;
    case kRealOverflow:
      return "Число слишком велико: допустимо до 1.7E+38."_cp866;
    default:
      return "";
  }
}

void RunCleanups(StopCause cause) {
  for (auto& slot : cleanups)
    if (const StopCleanup cleanup = slot.load()) cleanup(cause);
}

}  // namespace

void AddStopCleanup(StopCleanup cleanup) {
  for (auto& slot : cleanups) {
    StopCleanup expected = nullptr;
    if (slot.load() == cleanup || slot.compare_exchange_strong(expected, cleanup)) return;
  }
  std::abort();  // a fixed list: running out of room is a fault of the program, not of the run
}

void SetStopConsole(StopConsole console) {
  stop_write_line.store(console.write_error_line);
  stop_restore.store(console.restore);
  stop_restore_and_wait.store(console.restore_and_wait);
}

namespace {

// Claims the stop for this thread. When another thread's stop is under way (a signal and the
// end of the input together), this one waits for it to end the process, with the terminal put
// back; a failure inside this thread's own stop (the console itself broken) ends at once.
void ClaimStop(int code) {
  if (!stopping.exchange(true)) {
    stopper.store(std::this_thread::get_id());
    return;
  }
  if (stopper.load() == std::this_thread::get_id()) std::_Exit(code);
  WaitForStop();
}

}  // namespace

namespace {

// Memory set aside at start and given back when memory runs out, so that the stop itself can
// still make its line.
char* memory_reserve = nullptr;

void OnOutOfMemory() {
  delete[] memory_reserve;
  memory_reserve = nullptr;
  ErrorStop(kHeapOverflow, "memory");
}

[[noreturn]] void OnUncaughtException() {
  std::string what = "an exception";
  try {
    if (const std::exception_ptr caught = std::current_exception()) std::rethrow_exception(caught);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  delete[] memory_reserve;
  memory_reserve = nullptr;
  ErrorStop(kHeapOverflow, "memory (" + what + ")");
}

}  // namespace

void StopOnOutOfMemory() {
  if (!memory_reserve) memory_reserve = new char[64 * 1024];
  std::set_new_handler(OnOutOfMemory);
  std::set_terminate(OnUncaughtException);
}

std::string_view MissingFileAdvice() {
  return "Файл не найден: проверьте его имя и папку, из которой запущена программа."_cp866;
}

void ErrorStop(int code, std::string_view place, std::string_view advice) {
  ClaimStop(code);
  RunCleanups(StopCause::kError);
  std::string line = "Runtime error " + std::to_string(code) + " at ";
  line.append(place);
  line += ".";
  const auto write_line = stop_write_line.load();
  write_line(line);
  if (advice.empty()) advice = Advice(code);
  if (!advice.empty()) write_line(advice);
  stop_restore_and_wait.load()();
  std::_Exit(code);
}

void EndBySignal(int) {
  ClaimStop(128);  // a stop of the main flow under way: it finishes the job
  RunCleanups(StopCause::kSignal);
  stop_restore.load()();
}

bool ClaimNormalEnd() { return !stopping.exchange(true); }

namespace {
std::atomic<void (*)()> signal_check{nullptr};
}  // namespace

void SetSignalCheck(void (*check)()) { signal_check.store(check); }

void CheckForSignals() {
  if (const auto check = signal_check.load()) check();
}

void WaitForStop() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace platform
