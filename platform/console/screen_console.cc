#include "platform/console/screen_console.h"

#include <cstdlib>

#include "platform/console/line_editor.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"

namespace platform {

ScreenConsole::ScreenConsole(ScreenDevice& device, Handle in, bool typed)
    : in_(in), device_(device), typed_(typed) {
  // https://no-color.org: present and not empty.
  const char* no_colour = std::getenv("NO_COLOR");
  colour_ = !(no_colour && *no_colour);
}

ScreenConsole::~ScreenConsole() { Restore(); }

bool ScreenConsole::Start() {
  std::lock_guard lock(mutex_);
  return StartLocked();
}

bool ScreenConsole::StartLocked() {
  if (!device_.Enter()) return false;
  entered_ = true;
  area_ = {};  // the first flush measures, blanks the whole window and shows the screen
  if (Flush()) return true;
  // A device that cannot be shown on is left as it was found, for the stream form to use.
  entered_ = false;
  device_.Leave();
  return false;
}

bool ScreenConsole::Flush() {
  if (!entered_) return true;  // the device is the shell's now
  ScreenArea area;
  if (!device_.Measure(area)) return false;
  // Another size: what the device shows now is not known, and the window may have moved in its
  // buffer. A window only scrolled keeps the screen where it was, as a console keeps text.
  if (area.columns != area_.columns || area.rows != area_.rows) {
    area_ = area;
    if (!device_.Blank(area_, front_, colour_)) {
      area_ = {};  // blanked again by the next flush
      return false;
    }
  }
  if (!device_.Present(area_, screen_, front_, colour_)) {
    front_.Forget();
    return false;
  }
  const Place cursor = ShownCursor(screen_, area_.rows, area_.columns);
  if (cursor != front_.cursor) {
    if (!device_.PlaceCursor(area_, cursor)) return false;
    front_.cursor = cursor;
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
void ScreenConsole::Show(Change change) {
  bool shown;
  {
    std::lock_guard lock(mutex_);
    change();
    shown = Flush();
  }
  if (!shown) ErrorStop(kDiskWriteError, "console output");
}

void ScreenConsole::ClearWindow() {
  Show([&] { screen_.ClearWindow(); });
}

void ScreenConsole::Write(std::string_view text) {
  Show([&] { screen_.Write(text); });
}

void ScreenConsole::WriteLine(std::string_view text) {
  Show([&] {
    screen_.Write(text);
    screen_.NewLine();
  });
}

void ScreenConsole::SetWindow(int left, int top, int right, int bottom) {
  Show([&] { screen_.SetWindow(left, top, right, bottom); });
}

void ScreenConsole::SetTextColor(int color) {
  std::lock_guard lock(mutex_);
  screen_.SetTextColor(color);
}

void ScreenConsole::PutCell(int row, int column, std::uint8_t code, std::uint8_t attribute) {
  std::lock_guard lock(mutex_);
  screen_.PutCell(row, column, code, attribute);
}

void ScreenConsole::FlushCells() {
  // On the timer thread: a failed write is left for the main flow to meet and report.
  std::lock_guard lock(mutex_);
  Flush();
}

void ScreenConsole::Resize() {
  std::lock_guard lock(mutex_);
  if (!entered_) return;
  area_ = {};  // blanked and shown whole, whatever the device kept of it
  Flush();
}

KeyPress ScreenConsole::NextKey() {
  for (;;) {
    const ScreenInput input = device_.Read();
    if (input.kind == ScreenInput::kKey) return input.key;
    Resize();
  }
}

int ScreenConsole::ReadKey() { return typed_ ? KeyAnswer(NextKey()) : ReadKeyFromLine(in_); }

bool ScreenConsole::ReadLine(std::string& line) {
  line.clear();
  if (!typed_) {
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
    const LineEdit edit = EditLine(line, NextKey());
    if (edit.action == LineEdit::kEnded) return false;
    if (edit.action != LineEdit::kNothing) Show([&] { pending_bell_ = ShowEdit(screen_, edit); });
    if (edit.action == LineEdit::kDone) return true;
  }
}

void ScreenConsole::WriteErrorLine(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (screen_.cursor_column() != screen_.window_left()) screen_.NewLine();
  screen_.Write(text);
  screen_.NewLine();
  Flush();  // a device that cannot be written to has nothing more to show
}

void ScreenConsole::Restore() {
  std::lock_guard lock(mutex_);
  if (!entered_) return;
  entered_ = false;
  device_.Leave();
}

void ScreenConsole::Suspend() {
  Restore();
  std::lock_guard lock(mutex_);
  suspended_ = true;
}

void ScreenConsole::Resume() {
  std::lock_guard lock(mutex_);
  if (!suspended_) return;
  suspended_ = false;
  StartLocked();  // taken again, blanked and every cell shown anew
}

}  // namespace platform
