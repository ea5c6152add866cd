// A terminal's modes behind program calls: the screen's mode or the plain form's key mode, and the
// way back; and the screen form this system draws with. The modes the program found are kept
// inside, one set for the one terminal, so that a crash handler can put them back as well as the
// main flow.
#pragma once

#include "platform/console/console.h"
#include "platform/console/input_reader.h"
#include "platform/process/handle.h"
#include "platform/process/streams.h"

namespace platform {

// Saves the modes and sets the screen's: keys one at a time without echo or the terminal's own
// line editing, Ctrl-C (and Ctrl-Z on POSIX) still signals. On POSIX escape sequences and UTF-8
// are understood on output; a Windows console gets key events and its cursor shown, with quick
// edit off.
bool EnterScreenMode(Handle in, Handle out);
// Saves the keyboard's modes and sets one key at a time without echo (the plain form's question).
bool EnterKeyMode(Handle in);
// Puts back what the last Enter saved (after the screen mode, with colours and cursor reset);
// nothing when nothing is saved. Safe to call twice, from any thread and from a crash handler.
void RestoreTerminal();
// One key from the keyboard in key mode.
KeyPress ReadTerminalKeyPress(InputReader& in);

// Whether the screen can be drawn on out at all: a terminal that takes escape sequences (TERM set
// and not "dumb") on POSIX, a console on Windows.
bool CanDrawOn(Handle out);
// The console of the screen form on out, made once and started; nullptr when it cannot start.
Console* StartScreenConsole(Handle in, Handle out);

// The terminal's columns and rows; false when out is no terminal.
bool TerminalSize(Handle out, int& columns, int& rows);
// Whether this process may use the terminal now (not stopped or in the background).
bool InForeground(Handle out);

// A console window of the program's own (Windows, started by a double-click) closes with the
// program: at the normal end it waits for a key there, so that the farewell can be read.
// With page_offered, the wait offers Enter to open the page: true when Enter was the key.
bool WaitIfOwnWindow(bool page_offered);

}  // namespace platform
