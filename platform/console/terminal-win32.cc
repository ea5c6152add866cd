#include <atomic>
#include <string>

#include "platform/console/frame.h"
#include "platform/console/terminal.h"
#include "platform/process/handle-win32.h"

namespace platform {
namespace {

// What a console had before: its input and output modes and code pages. The output handle is
// published after the modes are filled in and taken back before they are used, so a crash
// handler running at any instant restores whole modes or nothing.
struct ConsoleModes {
  HANDLE in = nullptr;
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  UINT input_code_page = 0;
  UINT output_code_page = 0;
  bool screen = false;
};
ConsoleModes saved;
std::atomic<HANDLE> saved_out{nullptr};

}  // namespace

bool EnterScreenMode(Handle in, Handle out) {
  RestoreTerminal();
  ConsoleModes modes;
  modes.in = Win(in);
  modes.screen = true;
  if (!GetConsoleMode(Win(out), &modes.output_mode)) return false;
  if (!GetConsoleMode(Win(in), &modes.input_mode)) modes.input_mode = 0;
  modes.input_code_page = GetConsoleCP();
  modes.output_code_page = GetConsoleOutputCP();
  // The same escape sequences and UTF-8 as a POSIX terminal takes.
  if (!SetConsoleMode(Win(out), ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                    DISABLE_NEWLINE_AUTO_RETURN))
    return false;
  saved = modes;
  saved_out.store(Win(out));
  SetConsoleOutputCP(CP_UTF8);
  // Keys one at a time as VT sequences, no echo, no line editing; Ctrl-C still a signal.
  if (modes.input_mode != 0)
    SetConsoleMode(Win(in), ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_PROCESSED_INPUT);
  return true;
}

bool EnterKeyMode(Handle in) {
  RestoreTerminal();
  ConsoleModes modes;
  modes.in = Win(in);
  if (!GetConsoleMode(Win(in), &modes.input_mode)) return false;
  // The output is not a console here: only the keyboard's mode is put back.
  modes.input_code_page = GetConsoleCP();
  saved = modes;
  saved_out.store(INVALID_HANDLE_VALUE);
  SetConsoleMode(Win(in), ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_PROCESSED_INPUT);
  return true;
}

void RestoreTerminal() {
  const HANDLE out = saved_out.exchange(nullptr);
  if (!out) return;
  if (saved.screen) {
    DWORD written = 0;
    WriteFile(out, kResetSequence.data(), static_cast<DWORD>(kResetSequence.size()), &written,
              nullptr);
    SetConsoleMode(out, saved.output_mode);
    SetConsoleOutputCP(saved.output_code_page);
    SetConsoleCP(saved.input_code_page);
  }
  if (saved.input_mode != 0) SetConsoleMode(saved.in, saved.input_mode);
}

bool TerminalSize(Handle out, int& columns, int& rows) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(Win(out), &info)) return false;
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
  FlushConsoleInputBuffer(in);
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(in, &record, 1, &count)) return;
    if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

}  // namespace platform
