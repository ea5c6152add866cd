// The console of the screen form: the 80x25 screen model shown on a device of the system, the same
// on every system. What the console shows, when, and how much of it, is decided here; a device
// only carries out one thing a call. There are two kinds of device: a terminal that takes escape
// sequences (escape_device.h: POSIX) and a console of character cells written by the system's cell
// calls (terminal-win32.cc); the tests have a fake of each.
//
// The screen is shown at the top-left of the device's visible window. Each change of the main
// flow is shown at once, the banner's cells with the timer's next tick. Only the cells that
// differ from what the device shows are sent (the front, the program's record of it); another
// size of the window blanks it whole and sends the screen again, as much of it as fits, and a
// window that grows back shows the cells left out meanwhile.
#pragma once

#include <mutex>
#include <string>

#include "platform/console/console.h"
#include "platform/console/frame.h"
#include "platform/console/input_reader.h"
#include "platform/console/screen.h"

namespace platform {

// A device's visible window: the cell at its top-left (counted from 0, in a console's buffer) and
// its size.
struct ScreenArea {
  int left = 0, top = 0;
  int columns = 0, rows = 0;
  bool operator==(const ScreenArea&) const = default;
};

// What a device's input brings: a key, or a new size of its window.
struct ScreenInput {
  enum Kind { kKey, kResized };
  Kind kind = kKey;
  KeyPress key{KeyPress::kEnded, 0};
};

// The system's side of the screen: each call one thing the device does, nothing decided there.
// The console calls it with its lock held, from the main flow and from the timer thread.
class ScreenDevice {
 public:
  virtual ~ScreenDevice() = default;
  // Takes the device for the screen (keys one at a time without echo, the cursor shown): false
  // when it cannot be taken, and then nothing is changed.
  virtual bool Enter() = 0;
  // Puts the device back as Enter found it; safe to call twice.
  virtual void Leave() = 0;
  virtual bool Measure(ScreenArea& area) = 0;
  // Blanks the whole area, past the screen's 80x25 too, to the screen's grey on black (to the
  // device's own colours when colour is false); the front then says what the device shows.
  virtual bool Blank(const ScreenArea& area, Front& front, bool colour) = 0;
  // Shows the cells of the screen that differ from the front, at the area's top-left and as far
  // as the area reaches, and brings the front up to date, its cursor included when showing them
  // moved the device's. colour false shows every cell in the device's own colours (NO_COLOR).
  virtual bool Present(const ScreenArea& area, const Screen& screen, Front& front, bool colour) = 0;
  // Puts the cursor at the screen's row and column.
  virtual bool PlaceCursor(const ScreenArea& area, Place place) = 0;
  virtual void Bell() = 0;
  // Waits for the next key press or change of size; a key of kind kEnded when the input is gone.
  virtual ScreenInput Read() = 0;
};

class ScreenConsole : public Console {
 public:
  // The screen on the device, whose window must show at least 80x25 when started; keys from the
  // device when typed, else lines from in, a file, each shown as if typed.
  ScreenConsole(ScreenDevice& device, Handle in, bool typed);
  ~ScreenConsole() override;

  // Takes the device and shows the blank screen; false when the device cannot be taken or shown
  // on, and then it is put back.
  bool Start();

  void ClearWindow() override;
  void Write(std::string_view text) override;
  void WriteLine(std::string_view text) override;
  int ReadKey() override;
  bool ReadLine(std::string& line) override;
  void SetWindow(int left, int top, int right, int bottom) override;
  void SetTextColor(int color) override;
  void PutCell(int row, int column, std::uint8_t code, std::uint8_t attribute) override;
  void WriteErrorLine(std::string_view text) override;
  void FlushCells() override;
  bool ShowsCells() const override { return true; }
  bool TypedByHand() const override { return typed_; }
  void Restore() override;
  // Ctrl-Z: the device as it was, for the shell. Resume: taken again and the whole screen shown.
  void Suspend() override;
  void Resume() override;
  // Blanks the device and shows every cell that fits in its new size anew, whatever the device
  // kept of them.
  void Resize() override;

 private:
  bool StartLocked();
  // Shows what changed, the cursor and the bell; false when the device could not be written.
  bool Flush();
  KeyPress NextKey();
  template <typename Change>
  void Show(Change change);

  std::mutex mutex_;
  Screen screen_;
  Front front_;      // what the device shows
  ScreenArea area_;  // where the screen is shown; another size blanks and shows it all again
  InputReader in_;   // the lines of a file, when the keys are not typed
  ScreenDevice& device_;
  bool typed_;
  bool entered_ = false;
  bool suspended_ = false;
  bool pending_bell_ = false;  // rung with the next flush
  bool colour_ = true;         // NO_COLOR asks for none
};

}  // namespace platform
