// The operating system's streams and terminals behind program types: a Handle names an open
// stream (a POSIX descriptor, a Windows HANDLE), and a terminal's modes are saved and put back
// without the rest of the program seeing how.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

using Handle = std::intptr_t;

Handle StandardInput();
Handle StandardOutput();
Handle StandardError();

// Writes all bytes, retrying after interruptions; false on failure.
bool WriteAll(Handle out, std::string_view bytes);
// Reads at most size bytes, waiting for the first: the count, 0 at the end of the input, -1 on
// an error (which also ends the input).
long ReadSome(Handle in, char* into, std::size_t size);
// A byte can be read within timeout_ms milliseconds.
bool WaitReadable(Handle in, int timeout_ms);

bool IsTerminal(Handle stream);
bool IsRegularFile(Handle stream);

// A terminal's modes as they were before the program changed them.
struct TerminalModes {
  alignas(8) unsigned char bytes[128];
};

// Saves the modes and sets the screen's: keys one at a time without echo or the terminal's own
// line editing, Ctrl-C and Ctrl-Z still signals; escape sequences and UTF-8 understood on output.
bool EnterScreenMode(Handle in, Handle out, TerminalModes& saved);
// Saves the keyboard's modes and sets one key at a time without echo (the plain form's question).
bool EnterKeyMode(Handle in, TerminalModes& saved);
void RestoreModes(Handle in, Handle out, const TerminalModes& saved);
void RestoreKeyMode(Handle in, const TerminalModes& saved);

// The terminal's columns and rows; false when out is no terminal.
bool TerminalSize(Handle out, int& columns, int& rows);
// Whether this process may use the terminal now (not stopped or in the background).
bool InForeground(Handle out);

// A console window of the program's own (Windows, started by a double-click) closes with the
// program: at the normal end it waits for a key there, so that the farewell can be read.
void WaitIfOwnWindow();

// For a crash: the modes to put back with async-signal-safe calls only, and the putting back.
void RememberForCrash(Handle out, const TerminalModes& saved);
void ForgetForCrash();
void RestoreTerminalFromSignal();

}  // namespace platform
