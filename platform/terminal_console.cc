#include "platform/terminal_console.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/codepage.h"
#include "platform/error_stop.h"

namespace platform {
namespace {

constexpr std::size_t kLongestTypedLine = 127;

constexpr char kResetSequence[] = "\x1b[0m\x1b[?25h";

// PC colour order (black, blue, green, cyan, red, magenta, brown, light grey) to ANSI's.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendSgr(std::string& out, int attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const int fg = foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8];
  char sgr[32];
  std::snprintf(sgr, sizeof sgr, "\x1b[0;%d;%dm", fg, 40 + kAnsiColour[background]);
  out += sgr;
}

void AppendCursorTo(std::string& out, int row, int column) {
  char cup[32];
  std::snprintf(cup, sizeof cup, "\x1b[%d;%dH", row, column);
  out += cup;
}

}  // namespace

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

void TerminalConsole::Invalidate() {
  for (auto& row : front_) row.fill(kUnknown);
  shown_attribute_ = -1;
}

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
  std::string clear;
  if (colour_) AppendSgr(clear, 0x07);
  shown_attribute_ = 0x07;
  clear += "\x1b[H\x1b[2J";
  if (WriteAll(out_, clear)) Flush();
}

bool TerminalConsole::StartLocked() {
  if (!EnterScreenMode(in_.handle(), out_, saved_)) return false;
  raw_ = true;
  RememberForCrash(out_, saved_);
  MeasureTerminal();
  // The screen's black ground over the whole terminal, then the 80x25 screen at its top-left.
  std::string clear = "\x1b[?25h";
  if (colour_) AppendSgr(clear, 0x07);
  shown_attribute_ = 0x07;
  clear += "\x1b[H\x1b[2J";
  for (auto& row : front_) row.fill(Cell{});
  return WriteAll(out_, clear) && Flush();
}

void TerminalConsole::AppendCell(std::string& out, const Cell& cell) {
  if (colour_ && cell.attribute != shown_attribute_) {
    AppendSgr(out, cell.attribute);
    shown_attribute_ = cell.attribute;
  }
  const std::uint8_t code = cell.code < 0x20 || cell.code == 0x7F ? ' ' : cell.code;
  AppendUtf8(out, Cp866CodePoint(code));
}

bool TerminalConsole::Flush() {
  if (!raw_) return true;  // the terminal is the shell's now
  // A few unchanged cells between two changed ones are sent again: cheaper than moving there.
  constexpr int kLongestGapSentAgain = 4;
  std::string out;
  // Cells past a smaller terminal's edge stay unsent until it grows again.
  for (int row = 1; row <= shown_rows_; ++row) {
    int next_column = 0;  // where the terminal's cursor stands after the last cell sent
    for (int column = 1; column <= shown_columns_; ++column) {
      const Cell& cell = screen_.At(row, column);
      Cell& shown = front_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
      if (cell == shown) continue;
      if (next_column > 0 && column > next_column && column - next_column <= kLongestGapSentAgain) {
        for (int gap = next_column; gap < column; ++gap) AppendCell(out, screen_.At(row, gap));
      } else if (column != next_column) {
        AppendCursorTo(out, row, column);
      }
      AppendCell(out, cell);
      shown = cell;
      // After the last column the terminal waits to wrap; the next cell is placed anew.
      next_column = column < shown_columns_ ? column + 1 : 0;
    }
  }
  if (pending_bell_) {
    out += '\a';
    pending_bell_ = false;
  }
  if (out.empty()) return true;
  AppendCursorTo(out, std::min(screen_.cursor_row(), shown_rows_),
                 std::min(screen_.cursor_column(), shown_columns_));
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

int TerminalConsole::ReadKey() {
  return input_is_terminal_ ? KeyAnswer(ReadKeyPress(in_)) : ReadKeyFromLine(in_);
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
    const KeyPress key = ReadKeyPress(in_);
    switch (key.kind) {
      case KeyPress::kEnded:
        return false;
      case KeyPress::kEnter: {
        Show([&] { screen_.NewLine(); });
        return true;
      }
      case KeyPress::kBackspace: {
        if (line.empty()) break;
        line.pop_back();
        Show([&] {
          screen_.CursorBack();
          screen_.Write(" ");
          screen_.CursorBack();
        });
        break;
      }
      case KeyPress::kCharacter:
      case KeyPress::kTab: {
        if (line.size() >= kLongestTypedLine) {
          // Refused where it can be seen: no echo and the terminal's bell.
          Show([&] { pending_bell_ = true; });
          break;
        }
        const char typed = static_cast<char>(key.code);
        line.push_back(typed);
        const std::string echo(1, key.kind == KeyPress::kTab ? ' ' : typed);
        Show([&] { screen_.Write(echo); });
        break;
      }
      default:
        break;  // arrows, function keys and control characters are not part of a figure
    }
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
  ForgetForCrash();
  WriteAll(out_, kResetSequence);
  RestoreModes(in_.handle(), out_, saved_);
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
