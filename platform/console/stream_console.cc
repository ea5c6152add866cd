#include "platform/console/stream_console.h"

#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"

namespace platform {

namespace {

constexpr std::size_t kMostHeld = 65536;

}  // namespace

StreamConsole::StreamConsole(Handle in, Handle out, Handle err)
    : in_(in),
      out_(out),
      err_(err),
      echo_input_(!IsTerminal(in)),
      hold_output_(IsRegularFile(in)) {}

bool StreamConsole::SendHeld() {
  const bool sent = WriteAll(out_, held_);
  held_.clear();
  return sent;
}

void StreamConsole::WriteUtf8(std::string_view utf8) {
  if (utf8.empty()) return;
  bool sent = true;
  {
    std::lock_guard lock(output_mutex_);
    held_.append(utf8);
    at_line_start_ = utf8.back() == '\n';
    if (held_.size() >= kMostHeld) sent = SendHeld();
  }
  if (!sent) ErrorStop(kDiskWriteError, "console output");
}

void StreamConsole::SendBeforeWaiting() {
  // Figures from a file: nobody waits for the prompts, so they go out together at the end.
  if (hold_output_) return;
  Finish();
}

void StreamConsole::Finish() {
  bool sent;
  {
    std::lock_guard lock(output_mutex_);
    sent = SendHeld();
  }
  if (!sent) ErrorStop(kDiskWriteError, "console output");
}

void StreamConsole::Write(std::string_view text) { WriteUtf8(Cp866ToUtf8(text)); }

void StreamConsole::WriteLine(std::string_view text) { WriteUtf8(Cp866ToUtf8(text) + "\n"); }

int StreamConsole::ReadKey() {
  SendBeforeWaiting();
  return echo_input_ ? ReadKeyFromLine(in_) : ReadTerminalKey();
}

int StreamConsole::ReadTerminalKey() {
  // The keyboard is a terminal although the output is not: one key, read without Enter or echo.
  if (!EnterKeyMode(in_.handle())) return kInputEnded;
  reading_key_ = true;
  const KeyPress key = ReadTerminalKeyPress(in_);
  Restore();
  return KeyAnswer(key);
}

bool StreamConsole::ReadLine(std::string& line) {
  SendBeforeWaiting();
  std::string utf8;
  if (!in_.GetLine(utf8)) return false;
  line = Utf8ToCp866(utf8);
  WriteUtf8((echo_input_ ? utf8 : std::string()) + "\n");
  return true;
}

void StreamConsole::Restore() {
  if (reading_key_.exchange(false)) RestoreTerminal();
  // From the signal thread too: what is held goes out unless the main flow is sending it now.
  std::unique_lock lock(output_mutex_, std::try_to_lock);
  if (lock.owns_lock()) SendHeld();
}

void StreamConsole::WriteErrorLine(std::string_view text) {
  std::lock_guard lock(output_mutex_);
  // Ends a prompt's line first, so the error stands on a line of its own.
  if (!at_line_start_) held_ += '\n';
  SendHeld();
  WriteAll(err_, Cp866ToUtf8(text) + "\n");
}

}  // namespace platform
