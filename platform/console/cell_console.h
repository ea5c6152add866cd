// The console on a console of character cells (Windows): the screen model painted through the
// system's cell calls, in runs of the cells that changed, and keys taken from its input events. No
// escape sequences and no code page: each cell is a UTF-16 character and the PC attribute, which
// is the console's own attribute layout. The system is reached through a CellDevice, so that all
// but the calls themselves is the same everywhere.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/console/cell_runs.h"
#include "platform/console/console.h"
#include "platform/console/frame.h"
#include "platform/console/input_reader.h"
#include "platform/console/screen.h"

namespace platform {

// The console's visible window inside its buffer: the cell at its top-left and its size.
struct CellArea {
  int left = 0, top = 0;
  int columns = 0, rows = 0;
  bool operator==(const CellArea&) const = default;
};

// What the console's input brings: a key, or a new size of its buffer.
struct CellInput {
  enum Kind { kKey, kResized };
  Kind kind = kKey;
  KeyPress key{KeyPress::kEnded, 0};
};

// The system's side: each call one thing the console does, nothing decided there.
class CellDevice {
 public:
  virtual ~CellDevice() = default;
  // Takes the console for the screen (key events, no quick edit, the cursor shown): false when
  // it is no console.
  virtual bool Enter() = 0;
  // Puts the console back as Enter found it; safe to call twice.
  virtual void Leave() = 0;
  virtual bool Measure(CellArea& area) = 0;
  // Blanks the whole area to the screen's grey on black (to the console's own colours when colour
  // is false).
  virtual bool Blank(const CellArea& area, bool colour) = 0;
  // Paints the runs of the screen at the area's top-left; colour false paints every cell in the
  // console's own colours.
  virtual bool Paint(const CellArea& area, const Screen& screen, const std::vector<CellRun>& runs,
                     bool colour) = 0;
  // Puts the cursor at the cell of the screen's row and column.
  virtual bool PlaceCursor(const CellArea& area, int row, int column) = 0;
  virtual void Bell() = 0;
  // Waits for the next key press or size change; a key of kind kEnded when the input is gone.
  virtual CellInput Read() = 0;
};

class CellConsole : public Console {
 public:
  // The screen on the device, which must show at least 80x25 when started; keys from the device
  // when typed, else lines from in, a file, each shown as if typed.
  CellConsole(CellDevice& device, Handle in, bool typed);
  ~CellConsole() override;

  // Takes the console and paints the blank screen; false when it is no console.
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
  // Paints every cell that fits in the console's new size anew.
  void Resize() override;

 private:
  // Paints what changed and the cursor; false when the console could not be written.
  bool Flush();
  KeyPress NextKey();
  template <typename Change>
  void Show(Change change);

  std::mutex mutex_;
  Screen screen_;
  Front front_;    // what the console shows
  CellArea area_;  // where it is painted; another size paints the whole screen again
  int cursor_row_ = 0, cursor_column_ = 0;  // where the console's cursor was put
  InputReader in_;
  CellDevice& device_;
  bool typed_;
  bool entered_ = false;
  bool pending_bell_ = false;
  bool colour_ = true;  // NO_COLOR asks for none
};

}  // namespace platform
