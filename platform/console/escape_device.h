// The screen's device on a terminal that takes escape sequences (POSIX): the cells sent in UTF-8
// with the colours as SGR sequences, keys read from the terminal one at a time. The changed cells
// of one flush and the cursor put back after them reach the terminal as one write.
#pragma once

#include <cstddef>

#include "platform/console/input_reader.h"
#include "platform/console/screen_console.h"
#include "platform/process/handle.h"

namespace platform {

class EscapeDevice : public ScreenDevice {
 public:
  // Keys from in, the screen on out, a terminal.
  EscapeDevice(Handle in, Handle out) : in_(in), out_(out) {}

  bool Enter() override;
  void Leave() override;
  // The terminal's size; one that cannot be read (or reads as nothing) is the size before.
  bool Measure(ScreenArea& area) override;
  // Clears the whole terminal, which leaves its cursor at the top-left.
  bool Blank(const ScreenArea& area, Front& front, bool colour) override;
  bool Present(const ScreenArea& area, const Screen& screen, Front& front, bool colour) override;
  bool PlaceCursor(const ScreenArea& area, Place place) override;
  void Bell() override;
  // A key typed at the terminal; the input's end there is a hang-up.
  ScreenInput Read() override;

  // The bytes of the last write, for tests and measurements.
  std::size_t last_write_bytes() const { return last_write_bytes_; }

 private:
  bool Send(const std::string& bytes);

  InputReader in_;
  Handle out_;
  ScreenArea size_{0, 0, kScreenColumns, kScreenRows};
  std::size_t last_write_bytes_ = 0;
};

}  // namespace platform
