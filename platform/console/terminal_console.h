// The console on a real terminal: the screen model mirrored with escape sequences in UTF-8. Each
// operation reaches the terminal as one write of the cells it changed.
#pragma once

#include <array>
#include <mutex>
#include <string>

#include "platform/console/console.h"
#include "platform/console/frame.h"
#include "platform/console/input_reader.h"
#include "platform/console/screen.h"
#include "platform/console/terminal.h"

namespace platform {

class TerminalConsole : public Console {
 public:
  // Input from in, which may be a file (its lines are then echoed as if typed), and the screen
  // on out, which must be a terminal of at least 80x25.
  TerminalConsole(Handle in, Handle out);
  ~TerminalConsole() override;

  // Whether out is a terminal big enough for the screen.
  static bool CanShowScreen(Handle out);
  // Whether the terminal takes escape sequences at all: not when TERM is unset or "dumb".
  static bool CanTakeEscapes();

  // Puts the terminal in raw mode and clears it; false when its settings cannot be read.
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
  bool TypedByHand() const override { return input_is_terminal_; }
  void Restore() override;
  // Ctrl-Z: the terminal as it was, for the shell. Resume: raw mode again and the whole screen.
  void Suspend() override;
  void Resume() override;
  // Forgets what the terminal shows and sends every cell that fits in its new size.
  void Resize() override;

  // The bytes of the last flush, for tests and measurements.
  std::size_t last_flush_bytes() const { return last_flush_bytes_; }

 private:
  // Sends the changed cells and the cursor in one write; false when the write failed.
  bool Flush();
  bool StartLocked();
  // A key typed at the terminal; the input's end there is a hang-up.
  KeyPress ReadTypedKey();
  void Invalidate();
  void MeasureTerminal();
  template <typename Change>
  void Show(Change change);

  std::mutex mutex_;
  Screen screen_;
  Front front_;  // what the terminal shows
  InputReader in_;
  Handle out_;
  bool input_is_terminal_;
  bool raw_ = false;
  bool suspended_ = false;
  bool pending_bell_ = false;     // sent with the next flush
  bool colour_ = true;            // NO_COLOR asks for none
  int shown_rows_ = kScreenRows;  // the part of the screen the terminal has room for
  int shown_columns_ = kScreenColumns;
  std::size_t last_flush_bytes_ = 0;
};

}  // namespace platform
