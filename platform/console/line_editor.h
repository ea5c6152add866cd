// The editing of a typed line, the same on every system and for every console form: one key
// press in, what it does to the line and to the screen out. Nothing here reads or writes.
#pragma once

#include <cstddef>
#include <string>

#include "platform/console/input_reader.h"
#include "platform/console/screen.h"

namespace platform {

// The longest line a person may type; a key past it is refused.
inline constexpr std::size_t kLongestTypedLine = 127;

struct LineEdit {
  enum Action {
    kNothing,  // the key is not part of a figure (an arrow, a function key, a control character)
    kEcho,     // the character echo was added to the line: show it at the cursor
    kRubOut,   // the last character was taken off: blank the cell before the cursor
    kBell,     // the line is full: nothing shown, the terminal's bell rung
    kDone,     // Enter: the line is complete
    kEnded,    // the input ended before Enter
  };
  Action action = kNothing;
  char echo = 0;
  bool operator==(const LineEdit&) const = default;
};

// Applies one key press to the line being typed.
LineEdit EditLine(std::string& line, const KeyPress& key);

// Shows an edit on the screen as every console form does (the character echoed, the last one
// rubbed out, the line ended); true when the edit asks for the bell.
bool ShowEdit(Screen& screen, const LineEdit& edit);

}  // namespace platform
