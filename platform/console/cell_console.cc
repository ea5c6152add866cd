#include "platform/console/cell_console.h"

#include <algorithm>
#include <cstdlib>

#include "platform/console/line_editor.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"

namespace platform {

CellConsole::CellConsole(CellDevice& device, Handle in, bool typed)
    : in_(in), device_(device), typed_(typed) {
  // https://no-color.org: present and not empty.
  const char* no_colour = std::getenv("NO_COLOR");
  colour_ = !(no_colour && *no_colour);
}

CellConsole::~CellConsole() { Restore(); }

bool CellConsole::Start() {
  std::lock_guard lock(mutex_);
  if (!device_.Enter()) return false;
  entered_ = true;
  area_ = {};  // the first flush measures, blanks the whole window and paints the screen
  return Flush();
}

bool CellConsole::Flush() {
  if (!entered_) return true;
  CellArea area;
  if (!device_.Measure(area)) return false;
  // Another size: what the console shows now is not known, and the window may have moved in its
  // buffer. A window only scrolled keeps the screen where it was, as a console keeps text.
  if (area.columns != area_.columns || area.rows != area_.rows) {
    area_ = area;
    if (!device_.Blank(area_, colour_)) return false;
    front_.Cleared();
    cursor_row_ = 0;
  }
  const std::vector<CellRun> runs = ChangedCellRuns(screen_, front_, area_.rows, area_.columns);
  if (!runs.empty() && !device_.Paint(area_, screen_, runs, colour_)) {
    front_.Forget();
    return false;
  }
  // The cursor stays in the part of the screen the window has room for.
  const int row = std::min(screen_.cursor_row(), area_.rows);
  const int column = std::min(screen_.cursor_column(), area_.columns);
  if (row != cursor_row_ || column != cursor_column_) {
    if (!device_.PlaceCursor(area_, row, column)) return false;
    cursor_row_ = row;
    cursor_column_ = column;
  }
  if (pending_bell_) {
    device_.Bell();
    pending_bell_ = false;
  }
  return true;
}

// A change of the main flow, shown at once. The error stop comes after the lock is let go: stopping
// waits for the timer thread, which may be waiting for the lock.
template <typename Change>
void CellConsole::Show(Change change) {
  bool shown;
  {
    std::lock_guard lock(mutex_);
    change();
    shown = Flush();
  }
  if (!shown) ErrorStop(kDiskWriteError, "console output");
}

void CellConsole::ClearWindow() {
  Show([&] { screen_.ClearWindow(); });
}

void CellConsole::Write(std::string_view text) {
  Show([&] { screen_.Write(text); });
}

void CellConsole::WriteLine(std::string_view text) {
  Show([&] {
    screen_.Write(text);
    screen_.NewLine();
  });
}

void CellConsole::SetWindow(int left, int top, int right, int bottom) {
  Show([&] { screen_.SetWindow(left, top, right, bottom); });
}

void CellConsole::SetTextColor(int color) {
  std::lock_guard lock(mutex_);
  screen_.SetTextColor(color);
}

void CellConsole::PutCell(int row, int column, std::uint8_t code, std::uint8_t attribute) {
  std::lock_guard lock(mutex_);
  screen_.PutCell(row, column, code, attribute);
}

void CellConsole::FlushCells() {
  // On the timer thread: a failed paint is left for the main flow to meet and report.
  std::lock_guard lock(mutex_);
  Flush();
}

void CellConsole::Resize() {
  std::lock_guard lock(mutex_);
  if (!entered_) return;
  area_ = {};  // blanked and painted whole, whatever the console kept of it
  Flush();
}

KeyPress CellConsole::NextKey() {
  for (;;) {
    const CellInput input = device_.Read();
    if (input.kind == CellInput::kKey) return input.key;
    Resize();
  }
}

int CellConsole::ReadKey() { return typed_ ? KeyAnswer(NextKey()) : ReadKeyFromLine(in_); }

bool CellConsole::ReadLine(std::string& line) {
  line.clear();
  if (!typed_) {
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
    const LineEdit edit = EditLine(line, NextKey());
    if (edit.action == LineEdit::kEnded) return false;
    if (edit.action != LineEdit::kNothing) Show([&] { pending_bell_ = ShowEdit(screen_, edit); });
    if (edit.action == LineEdit::kDone) return true;
  }
}

void CellConsole::WriteErrorLine(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (screen_.cursor_column() != screen_.window_left()) screen_.NewLine();
  screen_.Write(text);
  screen_.NewLine();
  Flush();  // a console that cannot be written to has nothing more to show
}

void CellConsole::Restore() {
  std::lock_guard lock(mutex_);
  if (!entered_) return;
  entered_ = false;
  device_.Leave();
}

}  // namespace platform
