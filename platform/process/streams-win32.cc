#include <algorithm>
#include <cstring>
#include <string>

#include "platform/process/handle-win32.h"
#include "platform/process/streams.h"
#include "platform/text/codepage.h"
#include "platform/text/utf16-win32.h"

namespace platform {
namespace {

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
        cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
      }
      if (cp == 0x1A) return 0;  // Ctrl-Z at a console: the end of the input
      AppendUtf8(pending_utf8, cp);
    }
  }
  const std::size_t n = std::min(size, pending_utf8.size());
  std::memcpy(into, pending_utf8.data(), n);
  pending_utf8.erase(0, n);
  return static_cast<long>(n);
}

// A console takes UTF-16, so that Cyrillic is right whatever its code page (866 or 437 by default,
// which would show UTF-8 bytes as box drawing). Pieces of a few thousand units: older consoles
// refuse a long write, and a surrogate pair is never cut.
int WriteConsoleOrError(HANDLE console, std::string_view utf8) {
  constexpr std::size_t kPiece = 8192;
  const std::wstring text = Utf8ToUtf16(utf8);
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t piece = std::min(kPiece, text.size() - pos);
    if (pos + piece < text.size() && text[pos + piece - 1] >= 0xD800 &&
        text[pos + piece - 1] <= 0xDBFF)
      --piece;
    DWORD written = 0;
    if (!WriteConsoleW(console, text.data() + pos, static_cast<DWORD>(piece), &written, nullptr))
      return static_cast<int>(GetLastError());
    if (written == 0) return ERROR_WRITE_FAULT;
    pos += written;
  }
  return 0;
}

}  // namespace

Handle StandardInput() { return FromWin(GetStdHandle(STD_INPUT_HANDLE)); }
Handle StandardOutput() { return FromWin(GetStdHandle(STD_OUTPUT_HANDLE)); }
Handle StandardError() { return FromWin(GetStdHandle(STD_ERROR_HANDLE)); }

int WriteAllOrError(Handle out, std::string_view bytes) {
  if (IsConsole(Win(out))) return WriteConsoleOrError(Win(out), bytes);
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(Win(out), bytes.data(), chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
  }
  return 0;
}

long ReadOrError(Handle in, char* into, std::size_t size, int& error) {
  DWORD got = 0;
  error = 0;
  if (!ReadFile(Win(in), into, static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20)), &got,
                nullptr)) {
    const DWORD last = GetLastError();
    if (last == ERROR_BROKEN_PIPE) return 0;  // the writer of a pipe has gone
    error = static_cast<int>(last);
    return -1;
  }
  return static_cast<long>(got);
}

long ReadSome(Handle in, char* into, std::size_t size) {
  if (IsConsole(Win(in))) return ReadConsoleUtf8(Win(in), into, size);
  int error = 0;
  return ReadOrError(in, into, size, error);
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
      while (PeekConsoleInputW(h, &record, 1, &count) && count == 1) {
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return true;
        ReadConsoleInputW(h, &record, 1, &count);
      }
      const DWORD now = GetTickCount();
      if (static_cast<LONG>(deadline - now) <= 0) return false;
      WaitForSingleObject(h, deadline - now);
    }
  }
  if (GetFileType(h) == FILE_TYPE_PIPE) {
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(timeout_ms);
    for (;;) {
      DWORD available = 0;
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

}  // namespace platform
