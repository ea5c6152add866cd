// The bytes that bring a terminal from what it shows to what the screen model holds: only the
// cells that changed, a colour only where it changes, the cursor put back, in one string. A pure
// function of the screen and of the front, the program's record of what the terminal shows; the
// same on every system.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/console/screen.h"

namespace platform {

// A cell of the screen, counted from 1; row 0 when not known.
struct Place {
  int row = 0, column = 0;
  bool operator==(const Place&) const = default;
};

// What a device shows, as the program last made it: its cells, colours and cursor.
struct Front {
  static constexpr Cell kUnknown{0, 0xFF};  // a cell the terminal may show anything in
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells;
  int attribute = -1;  // the colours last sent; -1 unknown
  Place cursor;        // where the device's cursor stands

  Front() { Forget(); }
  // Forgets what the terminal shows, so that the next frame sends every cell.
  void Forget();
  // What a terminal just cleared to the screen's grey on black shows; where the clear left the
  // cursor is the device's to say.
  void Cleared();
};

// Where a device of rows x columns shows the screen's cursor: inside the part of the screen that
// fits.
Place ShownCursor(const Screen& screen, int rows, int columns);

// The bytes that move a terminal's cursor to a place.
void AppendCursorTo(std::string& out, Place place);

// Puts the terminal's colours and cursor back as the program found them.
inline constexpr std::string_view kResetSequence = "\x1b[0m\x1b[?25h";

// The bytes that clear the whole terminal to the screen's grey on black (without colours for
// NO_COLOR); the front is then Cleared.
std::string ClearTerminal(bool colour);

// The letter a cell shows: its cp866 code's, a control code shown as a blank.
char32_t ShownCharacter(const Cell& cell);

// The SGR sequence of a PC colour attribute.
void AppendColours(std::string& out, int attribute);

// The frame for a terminal of rows x columns (the screen's part that fits), and the front
// brought up to date. Writing cells moves a terminal's cursor, so a frame that sends any ends by
// putting it back where the screen's is. colour false sends no colour at all (NO_COLOR). Empty
// when no cell changed.
std::string EncodeFrame(const Screen& screen, Front& front, int rows, int columns, bool colour);

}  // namespace platform
