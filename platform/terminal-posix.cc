#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/file_system.h"
#include "platform/terminal.h"

namespace platform {
namespace {

static_assert(sizeof(termios) <= sizeof(TerminalModes::bytes));

int Fd(Handle h) { return static_cast<int>(h); }

termios& Saved(TerminalModes& modes) { return *reinterpret_cast<termios*>(modes.bytes); }
const termios& Saved(const TerminalModes& modes) {
  return *reinterpret_cast<const termios*>(modes.bytes);
}

termios crash_modes;
std::atomic<int> crash_fd{-1};
constexpr char kResetSequence[] = "\x1b[0m\x1b[?25h";

}  // namespace

Handle StandardInput() { return 0; }
Handle StandardOutput() { return 1; }
Handle StandardError() { return 2; }

// One write-all loop for streams and files alike.
bool WriteAll(Handle out, std::string_view bytes) { return os::Write(out, bytes) == 0; }

long ReadSome(Handle in, char* into, std::size_t size) {
  for (;;) {
    const ssize_t n = read(Fd(in), into, size);
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? -1 : static_cast<long>(n);
  }
}

bool WaitReadable(Handle in, int timeout_ms) {
  pollfd p{Fd(in), POLLIN, 0};
  int r;
  do r = poll(&p, 1, timeout_ms);
  while (r < 0 && errno == EINTR);
  return r > 0;
}

bool IsTerminal(Handle stream) { return isatty(Fd(stream)) == 1; }

bool IsRegularFile(Handle stream) {
  struct stat info {};
  return fstat(Fd(stream), &info) == 0 && S_ISREG(info.st_mode);
}

bool EnterScreenMode(Handle, Handle out, TerminalModes& saved) {
  // The modes of a terminal are one for both directions; the output's is the screen's.
  if (tcgetattr(Fd(out), &Saved(saved)) != 0) return false;
  termios raw = Saved(saved);
  // No echo and no line editing of the terminal's own; Ctrl-C and Ctrl-Z keep their signals.
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | IEXTEN));
  // No flow control on Ctrl-S/Ctrl-Q, and CR arrives as CR: Enter is told by it.
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
  raw.c_cc[VMIN] = 1;  // a read returns with every key
  raw.c_cc[VTIME] = 0;
  return tcsetattr(Fd(out), TCSAFLUSH, &raw) == 0;
}

bool EnterKeyMode(Handle in, TerminalModes& saved) {
  if (tcgetattr(Fd(in), &Saved(saved)) != 0) return false;
  termios raw = Saved(saved);
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(Fd(in), TCSAFLUSH, &raw);
  return true;
}

void RestoreModes(Handle, Handle out, const TerminalModes& saved) {
  tcsetattr(Fd(out), TCSAFLUSH, &Saved(saved));
}

void RestoreKeyMode(Handle in, const TerminalModes& saved) {
  tcsetattr(Fd(in), TCSAFLUSH, &Saved(saved));
}

bool TerminalSize(Handle out, int& columns, int& rows) {
  winsize size{};
  if (!isatty(Fd(out)) || ioctl(Fd(out), TIOCGWINSZ, &size) != 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

bool InForeground(Handle out) { return tcgetpgrp(Fd(out)) == getpgrp(); }

void WaitIfOwnWindow() {}  // a terminal outlives the program

void RememberForCrash(Handle out, const TerminalModes& saved) {
  crash_modes = Saved(saved);
  crash_fd.store(Fd(out));
}

void ForgetForCrash() { crash_fd.store(-1); }

void RestoreTerminalFromSignal() {
  const int fd = crash_fd.load();
  if (fd < 0) return;
  tcsetattr(fd, TCSAFLUSH, &crash_modes);
  [[maybe_unused]] ssize_t ignored = write(fd, kResetSequence, sizeof kResetSequence - 1);
}

}  // namespace platform
