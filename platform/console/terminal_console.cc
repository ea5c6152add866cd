#include "platform/console/terminal_console.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/console/line_editor.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"

namespace platform {

TerminalConsole::TerminalConsole(Handle in, Handle out)
    : in_(in), out_(out), input_is_terminal_(IsTerminal(in)) {
  // https://no-color.org: present and not empty.
  const char* no_colour = std::getenv("NO_COLOR");
  colour_ = !(no_colour && *no_colour);
  Invalidate();
}

bool TerminalConsole::CanTakeEscapes() {
  const char* term = std::getenv("TERM");
  return term && *term && std::string_view(term) != "dumb";
}

TerminalConsole::~TerminalConsole() { Restore(); }

bool TerminalConsole::CanShowScreen(Handle out) {
  int columns = 0, rows = 0;
  return TerminalSize(out, columns, rows) && columns >= kScreenColumns && rows >= kScreenRows;
}

bool TerminalConsole::Start() {
  std::lock_guard lock(mutex_);
  return StartLocked();
}

void TerminalConsole::Invalidate() { front_.Forget(); }

void TerminalConsole::MeasureTerminal() {
  int columns = 0, rows = 0;
  if (!TerminalSize(out_, columns, rows) || rows <= 0 || columns <= 0) return;
  shown_rows_ = std::min(rows, kScreenRows);
  shown_columns_ = std::min(columns, kScreenColumns);
}

void TerminalConsole::Resize() {
  std::lock_guard lock(mutex_);
  if (!raw_) return;
  MeasureTerminal();
  Invalidate();
  // The terminal reflows or keeps old text in its own way; a clear makes it blank for sure.
  if (WriteAll(out_, ClearTerminal(colour_))) Flush();
}

bool TerminalConsole::StartLocked() {
  if (!EnterScreenMode(in_.handle(), out_)) return false;
  raw_ = true;
  MeasureTerminal();
  // The screen's black ground over the whole terminal, then the 80x25 screen at its top-left.
  front_.Cleared();
  return WriteAll(out_, "\x1b[?25h" + ClearTerminal(colour_)) && Flush();
}

bool TerminalConsole::Flush() {
  if (!raw_) return true;  // the terminal is the shell's now
  std::string out = EncodeFrame(screen_, front_, shown_rows_, shown_columns_, colour_);
  if (pending_bell_) {
    out += '\a';
    pending_bell_ = false;
  }
  if (out.empty()) return true;
  last_flush_bytes_ = out.size();
  if (WriteAll(out_, out)) return true;
  Invalidate();
  return false;
}

// A change of the main flow, shown at once. The error stop comes after the lock is let go: stopping
// waits for the timer thread, which may be waiting for the lock.
template <typename Change>
void TerminalConsole::Show(Change change) {
  bool sent;
  {
    std::lock_guard lock(mutex_);
    change();
    sent = Flush();
  }
  if (!sent) ErrorStop(kDiskWriteError, "console output");
}

void TerminalConsole::ClearWindow() {
  Show([&] { screen_.ClearWindow(); });
}

void TerminalConsole::Write(std::string_view text) {
  Show([&] { screen_.Write(text); });
}

void TerminalConsole::WriteLine(std::string_view text) {
  Show([&] {
    screen_.Write(text);
    screen_.NewLine();
  });
}

void TerminalConsole::SetWindow(int left, int top, int right, int bottom) {
  Show([&] { screen_.SetWindow(left, top, right, bottom); });
}

void TerminalConsole::SetTextColor(int color) {
  std::lock_guard lock(mutex_);
  screen_.SetTextColor(color);
}

void TerminalConsole::PutCell(int row, int column, std::uint8_t code, std::uint8_t attribute) {
  std::lock_guard lock(mutex_);
  screen_.PutCell(row, column, code, attribute);
}

void TerminalConsole::FlushCells() {
  // On the timer thread: a failed write is left for the main flow to meet and report.
  std::lock_guard lock(mutex_);
  Flush();
}

KeyPress TerminalConsole::ReadTypedKey() {
  const KeyPress key = ReadKeyPress(in_);
  if (key.kind == KeyPress::kEnded) EndIfHungUp();
  return key;
}

int TerminalConsole::ReadKey() {
  return input_is_terminal_ ? KeyAnswer(ReadTypedKey()) : ReadKeyFromLine(in_);
}

bool TerminalConsole::ReadLine(std::string& line) {
  line.clear();
  if (!input_is_terminal_) {
    // Input from a file: each line is shown as if it had been typed.
    std::string utf8;
    if (!in_.GetLine(utf8)) return false;
    line = Utf8ToCp866(utf8).substr(0, kLongestTypedLine);
    Show([&] {
      screen_.Write(line);
      screen_.NewLine();
    });
    return true;
  }
  for (;;) {
    const LineEdit edit = EditLine(line, ReadTypedKey());
    if (edit.action == LineEdit::kEnded) return false;
    if (edit.action != LineEdit::kNothing) Show([&] { pending_bell_ = ShowEdit(screen_, edit); });
    if (edit.action == LineEdit::kDone) return true;
  }
}

void TerminalConsole::WriteErrorLine(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (screen_.cursor_column() != screen_.window_left()) screen_.NewLine();
  screen_.Write(text);
  screen_.NewLine();
  Flush();  // a terminal that cannot be written to has nothing more to show
}

void TerminalConsole::Restore() {
  std::lock_guard lock(mutex_);
  if (!raw_) return;
  raw_ = false;
  RestoreTerminal();
}

void TerminalConsole::Suspend() {
  Restore();
  std::lock_guard lock(mutex_);
  suspended_ = true;
}

void TerminalConsole::Resume() {
  std::lock_guard lock(mutex_);
  // Continued in the background (bg): the terminal stays the shell's until a later continue.
  if (!suspended_ || !InForeground(out_)) return;
  suspended_ = false;
  StartLocked();  // raw mode again, the terminal cleared and every cell sent anew
}

}  // namespace platform
