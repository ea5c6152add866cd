#include "platform/stream_console.h"

#include <errno.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/error_stop.h"

namespace platform {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

namespace {

bool IsRegularFile(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

constexpr std::size_t kMostHeld = 65536;

}  // namespace

StreamConsole::StreamConsole(int in_fd, int out_fd, int err_fd)
    : in_(in_fd),
      out_fd_(out_fd),
      err_fd_(err_fd),
      echo_input_(!isatty(in_fd)),
      hold_output_(IsRegularFile(in_fd)) {}

bool StreamConsole::SendHeld() {
  const bool sent = WriteAll(out_fd_, held_);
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
  termios& saved = key_saved_;
  if (tcgetattr(in_.fd(), &saved) != 0) return kInputEnded;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  reading_key_ = true;
  tcsetattr(in_.fd(), TCSAFLUSH, &raw);
  const KeyPress key = ReadKeyPress(in_);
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
  if (reading_key_.exchange(false)) tcsetattr(in_.fd(), TCSAFLUSH, &key_saved_);
  // From the signal thread too: what is held goes out unless the main flow is sending it now.
  std::unique_lock lock(output_mutex_, std::try_to_lock);
  if (lock.owns_lock()) SendHeld();
}

void StreamConsole::WriteErrorLine(std::string_view text) {
  std::lock_guard lock(output_mutex_);
  // Ends a prompt's line first, so the error stands on a line of its own.
  if (!at_line_start_) held_ += '\n';
  SendHeld();
  WriteAll(err_fd_, Cp866ToUtf8(text) + "\n");
}

}  // namespace platform
