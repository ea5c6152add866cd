/*
 * Gives a Windows console the behaviour of a POSIX terminal: typed text read as UTF-8, keys as
 * escape sequences, modes saved in the caller's TerminalModes and put back from there. Console
 * reads go through pending_utf8, which WaitReadable checks first, so converted bytes left by one
 * read count as input; no lock guards it, so reading belongs to one thread at a time. A separate
 * copy of the modes, set by RememberForCrash, serves RestoreTerminalFromSignal until
 * ForgetForCrash.
 */
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/terminal.h"

namespace platform {
namespace {

HANDLE Win(Handle h) { return reinterpret_cast<HANDLE>(h); }

// What a console had before: its input and output modes and code pages.
struct ConsoleModes {
  DWORD input_mode;
  DWORD output_mode;
  UINT input_code_page;
  UINT output_code_page;
};
static_assert(sizeof(ConsoleModes) <= sizeof(TerminalModes::bytes));

ConsoleModes& Saved(TerminalModes& modes) { return *reinterpret_cast<ConsoleModes*>(modes.bytes); }
const ConsoleModes& Saved(const TerminalModes& modes) {
  return *reinterpret_cast<const ConsoleModes*>(modes.bytes);
}

// GetConsoleMode fails for files and pipes, so its success alone tells a console.
bool IsConsole(HANDLE h) {
  DWORD mode;
  return GetConsoleMode(h, &mode) != 0;
}

// Keys typed at a console arrive as UTF-16; the program reads UTF-8, as from a terminal on POSIX.
std::string pending_utf8;

long ReadConsoleUtf8(HANDLE in, char* into, std::size_t size) {
  while (pending_utf8.empty()) {
    wchar_t units[256];
    DWORD count = 0;
    if (!ReadConsoleW(in, units, 256, &count, nullptr)) return -1;
    if (count == 0) return 0;
    for (DWORD i = 0; i < count; ++i) {
      char32_t cp = units[i];
      if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < count) {  // a surrogate pair
        // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
      }
      if (cp == 0x1A) return 0;  // Ctrl-Z at a console: the end of the input
      AppendUtf8(pending_utf8, cp);
    }
  }
  // What does not fit stays for the next call, even in mid-character: with size 1, a two-byte
  // Cyrillic letter comes out over two calls.
  const std::size_t n = std::min(size, pending_utf8.size());
  std::memcpy(into, pending_utf8.data(), n);
  pending_utf8.erase(0, n);
  return static_cast<long>(n);
}

ConsoleModes crash_modes;
std::atomic<HANDLE> crash_in{nullptr};
std::atomic<HANDLE> crash_out{nullptr};

}  // namespace

Handle StandardInput() { return reinterpret_cast<Handle>(GetStdHandle(STD_INPUT_HANDLE)); }
Handle StandardOutput() { return reinterpret_cast<Handle>(GetStdHandle(STD_OUTPUT_HANDLE)); }
Handle StandardError() { return reinterpret_cast<Handle>(GetStdHandle(STD_ERROR_HANDLE)); }

// One write-all loop for streams and files alike.
bool WriteAll(Handle out, std::string_view bytes) { return os::Write(out, bytes) == 0; }

long ReadSome(Handle in, char* into, std::size_t size) {
  if (IsConsole(Win(in))) return ReadConsoleUtf8(Win(in), into, size);
  DWORD got = 0;
  // ReadFile counts in a DWORD, so a larger size is cut to 1 MiB; callers must accept fewer bytes
  // than they asked for anyway.
  if (!ReadFile(Win(in), into, static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20)), &got,
                nullptr)) {
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;  // the writer of a pipe has gone
  }
  return static_cast<long>(got);
}

bool WaitReadable(Handle in, int timeout_ms) {
  if (!pending_utf8.empty()) return true;
  const HANDLE h = Win(in);
  if (IsConsole(h)) {
    // Only key presses count; other console events (focus, mouse, key releases) are dropped.
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(timeout_ms);
    for (;;) {
      INPUT_RECORD record;
      DWORD count = 0;
      // Peeking leaves a key press in the queue for the read that follows. Other events must be
      // taken out, or they would hide a key behind them and keep the handle signalled, so that the
      // wait below returned at once.
      while (PeekConsoleInputW(h, &record, 1, &count) && count == 1) {
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return true;
        ReadConsoleInputW(h, &record, 1, &count);
      }
      const DWORD now = GetTickCount();
      // The signed difference stays right when the tick count wraps at 2^32: with deadline 5 and
      // now 0xFFFFFFFB, 10 ms are left.
      if (static_cast<LONG>(deadline - now) <= 0) return false;
      WaitForSingleObject(h, deadline - now);
    }
  }
  if (GetFileType(h) == FILE_TYPE_PIPE) {
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(timeout_ms);
    for (;;) {
      DWORD available = 0;
      // Peeking fails once the writer has gone and the pipe is empty; true sends the caller on to
      // ReadSome, which then returns 0.
      if (!PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr)) return true;  // ended
      if (available > 0) return true;
      if (static_cast<LONG>(deadline - GetTickCount()) <= 0) return false;
      Sleep(1);
    }
  }
  return true;  // a file is always ready
}

bool IsTerminal(Handle stream) { return IsConsole(Win(stream)); }

bool IsRegularFile(Handle stream) { return GetFileType(Win(stream)) == FILE_TYPE_DISK; }

bool EnterScreenMode(Handle in, Handle out, TerminalModes& saved) {
  ConsoleModes& modes = Saved(saved);
  if (!GetConsoleMode(Win(out), &modes.output_mode)) return false;
  // Zero marks an input that is no console, such as a file; RestoreModes and the crash path then
  // leave its mode alone.
  if (!GetConsoleMode(Win(in), &modes.input_mode)) modes.input_mode = 0;
  modes.input_code_page = GetConsoleCP();
  modes.output_code_page = GetConsoleOutputCP();
  // The same escape sequences and UTF-8 as a POSIX terminal takes.
  if (!SetConsoleMode(Win(out), ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                    DISABLE_NEWLINE_AUTO_RETURN))
    return false;
  SetConsoleOutputCP(CP_UTF8);
  // Keys one at a time as VT sequences, no echo, no line editing; Ctrl-C still a signal.
  if (modes.input_mode != 0)
    SetConsoleMode(Win(in), ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_PROCESSED_INPUT);
  return true;
}

bool EnterKeyMode(Handle in, TerminalModes& saved) {
  // Only input_mode is filled in here, so these modes go back through RestoreKeyMode; RestoreModes
  // would also apply the fields left unset.
  ConsoleModes& modes = Saved(saved);
  if (!GetConsoleMode(Win(in), &modes.input_mode)) return false;
  SetConsoleMode(Win(in), ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_PROCESSED_INPUT);
  return true;
}

void RestoreModes(Handle in, Handle out, const TerminalModes& saved) {
  const ConsoleModes& modes = Saved(saved);
  SetConsoleMode(Win(out), modes.output_mode);
  if (modes.input_mode != 0) SetConsoleMode(Win(in), modes.input_mode);
  SetConsoleOutputCP(modes.output_code_page);
  SetConsoleCP(modes.input_code_page);
}

void RestoreKeyMode(Handle in, const TerminalModes& saved) {
  SetConsoleMode(Win(in), Saved(saved).input_mode);
}

bool TerminalSize(Handle out, int& columns, int& rows) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(Win(out), &info)) return false;
  // The window's edges are inclusive, hence the 1: Left 0 and Right 79 make 80 columns. The
  // scroll-back buffer may be larger and is not counted.
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return true;
}

bool InForeground(Handle) { return true; }  // a console has no job control

void WaitIfOwnWindow() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return;  // a console someone else opened
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  if (!GetConsoleMode(in, &mode)) return;
  const std::string prompt = "\r\nНажмите любую клавишу...";
  WriteAll(StandardOutput(), prompt);
  // Keys typed before the prompt are dropped, or one of them would end the wait before the text
  // could be read.
  FlushConsoleInputBuffer(in);
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(in, &record, 1, &count)) return;
    if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

void RememberForCrash(Handle out, const TerminalModes& saved) {
  crash_modes = Saved(saved);
  crash_in.store(GetStdHandle(STD_INPUT_HANDLE));
  // Stored last: RestoreTerminalFromSignal acts only on a non-null crash_out, so by then the modes
  // and the input handle are in place.
  crash_out.store(Win(out));
}

void ForgetForCrash() { crash_out.store(nullptr); }

void RestoreTerminalFromSignal() {
  const HANDLE out = crash_out.load();
  if (!out) return;
  SetConsoleMode(out, crash_modes.output_mode);
  if (crash_modes.input_mode != 0) SetConsoleMode(crash_in.load(), crash_modes.input_mode);
  SetConsoleOutputCP(crash_modes.output_code_page);
}

}  // namespace platform
