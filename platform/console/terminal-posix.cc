#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "platform/console/escape_device.h"
#include "platform/console/frame.h"
#include "platform/console/terminal.h"
#include "platform/process/handle-posix.h"

namespace platform {
namespace {

// The modes found, and the terminal they belong to (-1: none saved). The descriptor is published
// after the modes are filled in, and taken back before they are used, so a crash handler running
// at any instant either restores whole modes or nothing.
termios saved_modes;
std::atomic<int> saved_fd{-1};
std::atomic<bool> saved_screen{false};

bool Save(int fd, termios& modes) {
  if (saved_fd.load() >= 0) RestoreTerminal();
  if (tcgetattr(fd, &saved_modes) != 0) return false;
  modes = saved_modes;
  return true;
}

void Publish(int fd, bool screen) {
  saved_screen.store(screen);
  saved_fd.store(fd);
}

// Whether the terminal takes escape sequences at all: not when TERM is unset or "dumb".
bool TakesEscapes() {
  const char* term = std::getenv("TERM");
  return term && *term && std::string_view(term) != "dumb";
}

}  // namespace

bool EnterScreenMode(Handle, Handle out) {
  // The modes of a terminal are one for both directions; the output's is the screen's.
  termios raw;
  if (!Save(Fd(out), raw)) return false;
  // No echo and no line editing of the terminal's own; Ctrl-C and Ctrl-Z keep their signals.
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | IEXTEN));
  // No flow control on Ctrl-S/Ctrl-Q, and CR arrives as CR: Enter is told by it.
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
  raw.c_cc[VMIN] = 1;  // a read returns with every key
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(Fd(out), TCSAFLUSH, &raw) != 0) return false;
  Publish(Fd(out), true);
  return true;
}

bool EnterKeyMode(Handle in) {
  termios raw;
  if (!Save(Fd(in), raw)) return false;
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  Publish(Fd(in), false);
  tcsetattr(Fd(in), TCSAFLUSH, &raw);
  return true;
}

void RestoreTerminal() {
  const int fd = saved_fd.exchange(-1);
  if (fd < 0) return;
  if (saved_screen.load()) {
    [[maybe_unused]] ssize_t ignored = write(fd, kResetSequence.data(), kResetSequence.size());
  }
  tcsetattr(fd, TCSAFLUSH, &saved_modes);
}

KeyPress ReadTerminalKeyPress(InputReader& in) { return ReadKeyPress(in); }

bool CanDrawOn(Handle out) { return IsTerminal(out) && TakesEscapes(); }

Console* StartScreenConsole(Handle in, Handle out) {
  static EscapeDevice terminal(in, out);
  static ScreenConsole console(terminal, in, IsTerminal(in));
  return console.Start() ? &console : nullptr;
}

bool TerminalSize(Handle out, int& columns, int& rows) {
  winsize size{};
  if (!isatty(Fd(out)) || ioctl(Fd(out), TIOCGWINSZ, &size) != 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

bool InForeground(Handle out) { return tcgetpgrp(Fd(out)) == getpgrp(); }

bool WaitIfOwnWindow(bool) { return false; }  // a terminal outlives the program

}  // namespace platform
