// The one way a run ends early: the error stop, with its code and the place of the failure.
#pragma once

#include <string_view>

namespace platform {

// Error codes of the run.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadPastEnd = 100;
inline constexpr int kDiskWriteError = 101;
inline constexpr int kInvalidNumber = 106;
inline constexpr int kRealOverflow = 205;

using StopCleanup = void (*)();

// Called before the error line is written, on every error stop (the driver removes the banner).
void SetStopCleanup(StopCleanup cleanup);

// Writes "Runtime error CODE at PLACE." on the console, puts the console back and ends the
// process with CODE as its status. Files written so far stay as they are.
[[noreturn]] void ErrorStop(int code, std::string_view place);

// For a signal that ends the run: the same cleanup and console restore as an error stop, without
// a line; the caller then dies of the signal. Does nothing when a stop is already under way.
void EndBySignal(int signal_number);

// Puts the console back and ends the process with the status given.
[[noreturn]] void EndProcess(int status);

}  // namespace platform
