/*
 * Keeps the grid of cells and moves the cursor through it as text arrives. Write handles the
 * control characters itself and hands other bytes to Put, which stores a cell, wraps at the right
 * edge and relies on LineFeed to scroll at the bottom. The cursor must stay inside the window,
 * because cells are stored at it without a bounds check.
 */
#include "platform/console/screen.h"

#include <algorithm>

namespace platform {

void Screen::ClearWindow() {
  for (int row = top_; row <= bottom_; ++row)
    for (int column = left_; column <= right_; ++column) CellAt(row, column) = {' ', attribute_};
  cursor_row_ = top_;
  cursor_column_ = left_;
}

void Screen::ScrollWindow() {
  // Top to bottom, so that each row is copied before it is overwritten.
  for (int row = top_; row < bottom_; ++row)
    for (int column = left_; column <= right_; ++column)
      CellAt(row, column) = CellAt(row + 1, column);
  for (int column = left_; column <= right_; ++column) CellAt(bottom_, column) = {' ', attribute_};
}

void Screen::LineFeed() {
  if (cursor_row_ < bottom_) {
    ++cursor_row_;
  } else {
    ScrollWindow();
  }
}

void Screen::Put(std::uint8_t code) {
  CellAt(cursor_row_, cursor_column_) = {code, attribute_};
  // The wrap happens at once, not at the next character: filling the window's bottom right cell
  // already scrolls.
  if (++cursor_column_ > right_) {
    cursor_column_ = left_;
    LineFeed();
  }
}

void Screen::Write(std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\r':
        cursor_column_ = left_;
        break;
      case '\n':
        LineFeed();
        break;
      case '\b':
        if (cursor_column_ > left_) --cursor_column_;
        break;
      case '\a':
        break;
      default:
        Put(static_cast<std::uint8_t>(c));
    }
  }
}

void Screen::NewLine() { Write("\r\n"); }

void Screen::SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
      top > bottom)
    return;  // an impossible window leaves the current one, as on a PC console
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursor_row_ = std::clamp(cursor_row_, top_, bottom_);
  cursor_column_ = std::clamp(cursor_column_, left_, right_);
}

void Screen::SetTextColor(int color) {
  // For example, 0x1F with colour 14 becomes 0x1E.
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0xF0) | (color & 0x0F));
}

void Screen::PutCell(int row, int column, std::uint8_t code, std::uint8_t attribute) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return;
  CellAt(row, column) = {code, attribute};
}

void Screen::CursorBack() {
  // Unlike '\b' in Write, this crosses to the row above; at the window's top-left cell it does
  // nothing.
  if (cursor_column_ > left_) {
    --cursor_column_;
  } else if (cursor_row_ > top_) {
    --cursor_row_;
    cursor_column_ = right_;
  }
}

}  // namespace platform
