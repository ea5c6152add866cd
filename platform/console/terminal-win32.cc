#include <atomic>
#include <string>
#include <vector>

#include "platform/console/cell_runs.h"
#include "platform/console/console_keys.h"
#include "platform/console/screen_console.h"
#include "platform/console/terminal.h"
#include "platform/process/handle-win32.h"

namespace platform {
namespace {

// What a console had before: its input mode and its cursor. The output handle is published after
// they are filled in and taken back before they are used, so a crash handler running at any
// instant restores whole modes or nothing.
struct ConsoleModes {
  HANDLE in = nullptr;
  DWORD input_mode = 0;
  bool has_input_mode = false;
  CONSOLE_CURSOR_INFO cursor{};
  bool screen = false;
};
ConsoleModes saved;
std::atomic<HANDLE> saved_out{nullptr};

// Key presses one at a time, as events: no echo and no line editing of the console's own, Ctrl-C
// and Ctrl-Break still the control handler's. Quick edit off, since a mouse selection would hold
// every write to the console, the banner's too, until it ends; a change of size an event.
constexpr DWORD kScreenInputMode =
    ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
constexpr DWORD kKeyInputMode = ENABLE_PROCESSED_INPUT;

bool SaveInput(HANDLE in, ConsoleModes& modes) {
  modes.in = in;
  modes.has_input_mode = GetConsoleMode(in, &modes.input_mode) != 0;
  return modes.has_input_mode;
}

// A key held down comes as one event with a count: the presses still owed.
KeyPress owed_press{KeyPress::kEnded, 0};
int owed_times = 0;

// The next key press or change of size from a console's input; the key kEnded when it is gone.
ScreenInput ReadConsoleEvent(HANDLE in) {
  if (owed_times > 0) {
    --owed_times;
    return {ScreenInput::kKey, owed_press};
  }
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(in, &record, 1, &count) || count == 0) return {};
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) return {ScreenInput::kResized, {}};
    if (record.EventType != KEY_EVENT) continue;  // the mouse, the focus, the menu
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    const TranslatedKey translated =
        TranslateConsoleKey({static_cast<char16_t>(key.uChar.UnicodeChar), key.wVirtualKeyCode,
                             key.bKeyDown != 0, key.wRepeatCount});
    if (translated.times == 0) continue;
    owed_press = translated.press;
    owed_times = translated.times - 1;
    return {ScreenInput::kKey, translated.press};
  }
}

WORD AttributeOf(const Cell& cell, bool colour, WORD own) { return colour ? cell.attribute : own; }

// The screen through the console's cell calls, at the top-left of its visible window: the window
// and the buffer keep their sizes (Windows Terminal mishandles a program that changes them). No
// escape sequences and no code page: each cell is a UTF-16 character and the PC attribute, which
// is the console's own attribute layout. On each row that changed, the cells from its first
// changed one to its last are one call.
class WindowsCells : public ScreenDevice {
 public:
  WindowsCells(Handle in, Handle out) : in_(in), out_(Win(out)) {}

  bool Enter() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return false;
    own_attribute_ = info.wAttributes;
    return EnterScreenMode(in_, FromWin(out_));
  }

  void Leave() override { RestoreTerminal(); }

  bool Measure(ScreenArea& area) override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return false;
    area = {info.srWindow.Left, info.srWindow.Top, info.srWindow.Right - info.srWindow.Left + 1,
            info.srWindow.Bottom - info.srWindow.Top + 1};
    return true;
  }

  // The cursor stays where it was: the front does not know it.
  bool Blank(const ScreenArea& area, Front& front, bool colour) override {
    const WORD attribute = colour ? kLightGreyOnBlack : own_attribute_;
    for (int row = 0; row < area.rows; ++row) {
      const COORD start{static_cast<SHORT>(area.left), static_cast<SHORT>(area.top + row)};
      DWORD done = 0;
      const DWORD length = static_cast<DWORD>(area.columns);
      if (!FillConsoleOutputCharacterW(out_, L' ', length, start, &done) ||
          !FillConsoleOutputAttribute(out_, attribute, length, start, &done))
        return false;
    }
    front.Cleared();
    return true;
  }

  bool Present(const ScreenArea& area, const Screen& screen, Front& front, bool colour) override {
    CHAR_INFO cells[kScreenColumns];
    for (const CellRun& run : ChangedCellRuns(screen, front, area.rows, area.columns)) {
      for (int i = 0; i < run.length; ++i) {
        const Cell& cell = screen.At(run.row, run.column + i);
        cells[i].Char.UnicodeChar = static_cast<WCHAR>(ShownCharacter(cell));
        cells[i].Attributes = AttributeOf(cell, colour, own_attribute_);
      }
      const SHORT left = static_cast<SHORT>(area.left + run.column - 1);
      const SHORT top = static_cast<SHORT>(area.top + run.row - 1);
      SMALL_RECT target{left, top, static_cast<SHORT>(left + run.length - 1), top};
      if (!WriteConsoleOutputW(out_, cells, {static_cast<SHORT>(run.length), 1}, {0, 0}, &target))
        return false;
    }
    return true;
  }

  bool PlaceCursor(const ScreenArea& area, Place place) override {
    return SetConsoleCursorPosition(out_, {static_cast<SHORT>(area.left + place.column - 1),
                                           static_cast<SHORT>(area.top + place.row - 1)}) != 0;
  }

  void Bell() override {
    DWORD written = 0;
    WriteConsoleW(out_, L"\a", 1, &written, nullptr);
  }

  ScreenInput Read() override { return ReadConsoleEvent(Win(in_)); }

 private:
  Handle in_;
  HANDLE out_;
  WORD own_attribute_ = kLightGreyOnBlack;
};

}  // namespace

bool EnterScreenMode(Handle in, Handle out) {
  RestoreTerminal();
  ConsoleModes modes;
  modes.screen = true;
  if (!GetConsoleCursorInfo(Win(out), &modes.cursor)) return false;
  SaveInput(Win(in), modes);
  saved = modes;
  saved_out.store(Win(out));
  if (modes.has_input_mode) SetConsoleMode(Win(in), kScreenInputMode);
  CONSOLE_CURSOR_INFO shown = modes.cursor;
  shown.bVisible = TRUE;
  SetConsoleCursorInfo(Win(out), &shown);
  return true;
}

bool EnterKeyMode(Handle in) {
  RestoreTerminal();
  ConsoleModes modes;
  if (!SaveInput(Win(in), modes)) return false;
  saved = modes;
  saved_out.store(INVALID_HANDLE_VALUE);  // the output is no console: only the keyboard goes back
  SetConsoleMode(Win(in), kKeyInputMode);
  return true;
}

void RestoreTerminal() {
  const HANDLE out = saved_out.exchange(nullptr);
  if (!out) return;
  if (saved.screen) SetConsoleCursorInfo(out, &saved.cursor);
  // Quick edit and insert mode are only put back with the extended flags.
  if (saved.has_input_mode) SetConsoleMode(saved.in, saved.input_mode | ENABLE_EXTENDED_FLAGS);
}

KeyPress ReadTerminalKeyPress(InputReader& in) {
  for (;;) {
    const ScreenInput input = ReadConsoleEvent(Win(in.handle()));
    if (input.kind == ScreenInput::kKey) return input.key;
  }
}

bool CanDrawOn(Handle out) { return IsTerminal(out); }

Console* StartScreenConsole(Handle in, Handle out) {
  static WindowsCells cells(in, out);
  static ScreenConsole console(cells, in, IsTerminal(in));
  return console.Start() ? &console : nullptr;
}

bool TerminalSize(Handle out, int& columns, int& rows) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(Win(out), &info)) return false;
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return true;
}

bool InForeground(Handle) { return true; }  // a console has no job control

bool WaitIfOwnWindow(bool page_offered) {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return false;  // a console someone else opened
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  if (!GetConsoleMode(in, &mode)) return false;
  WriteAll(StandardOutput(), page_offered
                                 ? "\r\nEnter - открыть страницу, другая клавиша - закрыть окно..."
                                 : "\r\nНажмите любую клавишу...");
  FlushConsoleInputBuffer(in);
  owed_times = 0;
  for (;;) {
    const ScreenInput input = ReadConsoleEvent(in);
    if (input.kind == ScreenInput::kKey) return page_offered && input.key.kind == KeyPress::kEnter;
  }
}

}  // namespace platform
