// The one way a run ends early: the error stop, with its code and the place of the failure.
#pragma once

#include <array>
#include <string_view>

namespace platform {

// Error codes of the run.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kUsageError = 64;   // an unknown option (sysexits' EX_USAGE)
inline constexpr int kFolderInUse = 75;  // another run holds the folder (sysexits' EX_TEMPFAIL)
inline constexpr int kReadPastEnd = 100;
inline constexpr int kDiskWriteError = 101;
inline constexpr int kInvalidNumber = 106;
inline constexpr int kHeapOverflow = 203;  // out of memory
inline constexpr int kRealOverflow = 205;
// Every code above, for the texts that list them all (the help).
inline constexpr std::array kErrorCodes{
    kFileNotFound, kPathNotFound,   kTooManyOpenFiles, kAccessDenied, kUsageError,  kFolderInUse,
    kReadPastEnd,  kDiskWriteError, kInvalidNumber,    kHeapOverflow, kRealOverflow};

// How the run is ending: an error stop on the main flow, or a signal taken on a thread of its
// own while the main flow may be anywhere.
enum class StopCause { kError, kSignal };
using StopCleanup = void (*)(StopCause cause);

// Adds a cleanup that every stop runs before its line is written, in the order added (the
// driver removes the banner; the files remove the run's temporary files).
void AddStopCleanup(StopCleanup cleanup);

// How a stop reaches the console in use, which the console sets when it is chosen: the error
// line written (without stopping on failure) and the terminal put back (safe to call twice).
// Before a console is chosen the line goes to standard error as UTF-8.
struct StopConsole {
  void (*write_error_line)(std::string_view text);
  void (*restore)();
  // The error stop's last step: restore, and in a console window of the program's own (a
  // double-click on Windows) a wait for a key, so that the line can be read before it closes.
  void (*restore_and_wait)();
};
void SetStopConsole(StopConsole console);

// Writes "Runtime error CODE at PLACE." on the console, then the advice line (by default the
// code's own), puts the console back and ends the process with CODE as its status. Files written
// so far stay as they are.
[[noreturn]] void ErrorStop(int code, std::string_view place, std::string_view advice = {});

// The advice for a file of the user's that is missing (the code's own speaks of the resources).
std::string_view MissingFileAdvice();

// Makes running out of memory, and any exception the C++ library would let leave main (a thread
// that cannot be made under ulimit -v), an error stop 203 with its line and cleanups.
void StopOnOutOfMemory();

// For a signal that ends the run: the same cleanups and console restore as an error stop,
// without a line; the caller then dies of the signal. When a stop is already under way on
// another thread, waits for it to end the process.
void EndBySignal(int signal_number);

// The terminal has gone (the screen's input ended, which no key makes it do): ends the run as the
// hang-up signal does (129), unless the program was started with that signal ignored (nohup);
// then it returns and the caller meets the end of the input.
void EndIfHungUp();

// Claims the end of the process for the normal end: false when a stop is already under way, which
// then ends the process itself.
bool ClaimNormalEnd();

// Waits for a stop under way on another thread to end the process.
[[noreturn]] void WaitForStop();

// A run that no one can keep waiting has no thread of its own for signals: it takes the ones that
// came meanwhile where it may stop (before the report is begun, before the commit, at the end),
// through the check the signals set. Without one set (signals taken on their thread, or none),
// does nothing. Never called with a lock held.
void SetSignalCheck(void (*check)());
void CheckForSignals();

}  // namespace platform
