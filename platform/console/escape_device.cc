/*
 * Turns drawing calls into escape sequences, each sent as one string through Send, and reads keys
 * back. Enter switches the terminal's mode and Leave undoes it. Blank and Present also update the
 * caller's front, from which the next frame's differences are worked out.
 */
#include "platform/console/escape_device.h"

#include <string>

#include "platform/console/terminal.h"
#include "platform/process/error_stop.h"
#include "platform/process/streams.h"

namespace platform {

bool EscapeDevice::Send(const std::string& bytes) {
  last_write_bytes_ = bytes.size();
  return WriteAll(out_, bytes);
}

bool EscapeDevice::Enter() {
  if (!EnterScreenMode(in_.handle(), out_)) return false;
  if (Send("\x1b[?25h")) return true;  // the cursor shown
  // The mode is already switched here, so a failed write must undo it.
  RestoreTerminal();
  return false;
}

void EscapeDevice::Leave() { RestoreTerminal(); }

bool EscapeDevice::Measure(ScreenArea& area) {
  int columns = 0, rows = 0;
  if (TerminalSize(out_, columns, rows) && columns > 0 && rows > 0) size_ = {0, 0, columns, rows};
  area = size_;
  return true;
}

bool EscapeDevice::Blank(const ScreenArea&, Front& front, bool colour) {
  // The terminal reflows or keeps old text in its own way; a clear makes it blank for sure.
  if (!Send(ClearTerminal(colour))) return false;
  front.Cleared();
  // Cleared leaves the cursor unknown (row 0); the sequence sent homes it.
  front.cursor = {1, 1};
  return true;
}

bool EscapeDevice::Present(const ScreenArea& area, const Screen& screen, Front& front,
                           bool colour) {
  const std::string frame = EncodeFrame(screen, front, area.rows, area.columns, colour);
  // With no changed cell nothing is written, and last_write_bytes_ keeps its earlier count.
  return frame.empty() || Send(frame);
}

bool EscapeDevice::PlaceCursor(const ScreenArea&, Place place) {
  std::string cup;
  AppendCursorTo(cup, place);
  return Send(cup);
}

void EscapeDevice::Bell() { Send("\a"); }

ScreenInput EscapeDevice::Read() {
  const KeyPress key = ReadKeyPress(in_);
  if (key.kind == KeyPress::kEnded) EndIfHungUp();
  return {ScreenInput::kKey, key};
}

}  // namespace platform
