// A terminal's modes behind program calls: the screen's raw mode or the plain form's key mode,
// and the way back. The modes the program found are kept inside, one set for the one terminal,
// so that a crash handler can put them back as well as the main flow.
#pragma once

#include "platform/process/handle.h"
#include "platform/process/streams.h"

namespace platform {

// Saves the modes and sets the screen's: keys one at a time without echo or the terminal's own
// line editing, Ctrl-C and Ctrl-Z still signals; escape sequences and UTF-8 understood on output.
bool EnterScreenMode(Handle in, Handle out);
// Saves the keyboard's modes and sets one key at a time without echo (the plain form's question).
bool EnterKeyMode(Handle in);
// Puts back what the last Enter saved (after the screen mode, with colours and cursor reset);
// nothing when nothing is saved. Safe to call twice, from any thread and from a crash handler.
void RestoreTerminal();

// The terminal's columns and rows; false when out is no terminal.
bool TerminalSize(Handle out, int& columns, int& rows);
// Whether this process may use the terminal now (not stopped or in the background).
bool InForeground(Handle out);

// A console window of the program's own (Windows, started by a double-click) closes with the
// program: at the normal end it waits for a key there, so that the farewell can be read.
void WaitIfOwnWindow();

}  // namespace platform
