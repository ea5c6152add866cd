// The model of the 80x25 colour text screen: cells of a cp866 code and a colour attribute (low
// four bits foreground, high four bits background), a text window, a cursor inside it and the
// current attribute. Output wraps, scrolls and is cleared inside the window only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/console/console.h"

namespace platform {

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = kLightGreyOnBlack;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  // Fills the window with blanks in the current attribute; the cursor goes to its top-left.
  void ClearWindow();
  // Characters at the cursor; CR, LF and backspace move as on a PC console, BEL is silent.
  void Write(std::string_view text);
  void NewLine();  // CR LF
  // 1-based columns and rows; a cursor left outside the new window is brought inside it.
  void SetWindow(int left, int top, int right, int bottom);
  // Sets the foreground colour, keeping the background.
  void SetTextColor(int color);
  // One cell anywhere on the screen; cursor, attribute and window stay as they are.
  void PutCell(int row, int column, std::uint8_t code, std::uint8_t attribute);
  // Moves the cursor one cell back, to the end of the row above at the window's left edge.
  void CursorBack();

  const Cell& At(int row, int column) const {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  std::uint8_t attribute() const { return attribute_; }
  int window_left() const { return left_; }
  int window_top() const { return top_; }
  int window_right() const { return right_; }
  int window_bottom() const { return bottom_; }

 private:
  Cell& CellAt(int row, int column) {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }
  void Put(std::uint8_t code);
  void LineFeed();
  void ScrollWindow();

  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_{};
  int left_ = 1, top_ = 1, right_ = kScreenColumns, bottom_ = kScreenRows;
  int cursor_row_ = 1, cursor_column_ = 1;
  std::uint8_t attribute_ = kLightGreyOnBlack;
};

}  // namespace platform
