/*
 * Checks the screen model through its public methods: text is written or cells are put, then the
 * cursor, the attribute and the cells are read back. Most of the tests narrow the window first,
 * because wrapping, scrolling and clearing have to stop at its edges while PutCell reaches the
 * whole screen. Each test builds its own Screen, so no state passes between them.
 */
#include "platform/console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// The characters of one screen row from column first to last.
std::string RowText(const Screen& screen, int row, int first = 1, int last = kScreenColumns) {
  std::string text;
  for (int column = first; column <= last; ++column)
    text.push_back(static_cast<char>(screen.At(row, column).code));
  return text;
}

// One text written into a freshly cleared window. Only the rows listed are compared, and each
// expected text has to span the full window width, blanks included.
struct WriteCase {
  const char* what;
  int left, top, right, bottom;  // the window
  std::string text;
  int cursor_row, cursor_column;                  // afterwards
  std::vector<std::pair<int, std::string>> rows;  // row, its text inside the window
};

TEST(ScreenTest, WritesWrapAndScrollInsideTheWindow) {
  const WriteCase cases[] = {
      {"plain text", 1, 1, 80, 25, "ab", 1, 3, {{1, "ab" + std::string(78, ' ')}}},
      {"wrap at the window's right edge", 2, 2, 5, 4, "abcdef", 3, 4, {{2, "abcd"}, {3, "ef  "}}},
      {"exactly full row: cursor on the next row", 2, 2, 5, 4, "abcd", 3, 2, {{2, "abcd"}}},
      {"CR goes to the window's left edge", 2, 2, 5, 4, "ab\rc", 2, 3, {{2, "cb  "}}},
      {"LF keeps the column", 2, 2, 5, 4, "ab\nc", 3, 5, {{2, "ab  "}, {3, "  c "}}},
      {"scroll when passing the bottom",
       2,
       2,
       5,
       3,
       "1\r\n2\r\n3",
       3,
       3,
       {{2, "2   "}, {3, "3   "}}},
      {"wrap on the last row scrolls", 2, 2, 5, 3, "abcdefghi", 3, 3, {{2, "efgh"}, {3, "i   "}}},
      {"backspace stops at the left edge", 2, 2, 5, 4, "a\b\bb", 2, 3, {{2, "b   "}}},
      {"bell is silent", 2, 2, 5, 4, "a\ab", 2, 4, {{2, "ab  "}}},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen;
    screen.SetWindow(c.left, c.top, c.right, c.bottom);
    screen.ClearWindow();
    // In the case that wraps on the last row, "abcd" fills row 2 and "efgh" row 3; the wrap after
    // "h" scrolls, so "efgh" moves up to row 2 and "i" starts row 3, leaving the cursor in column
    // 3.
    screen.Write(c.text);
    EXPECT_EQ(screen.cursor_row(), c.cursor_row);
    EXPECT_EQ(screen.cursor_column(), c.cursor_column);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(RowText(screen, row, c.left, c.right), text);
  }
}

TEST(ScreenTest, NarrowedWindowNeverTouchesTheBorder) {
  Screen screen;
  // Fills the whole screen with a mark that differs from anything written later in both character
  // and attribute, so a stray write on the border shows up.
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) screen.PutCell(row, column, '#', 0x1F);
  screen.SetWindow(2, 2, 79, 24);
  screen.SetTextColor(14);
  screen.ClearWindow();
  // The window has 23 rows: the first 22 line feeds move the cursor down to row 24 and the other
  // 278 scroll.
  for (int i = 0; i < 300; ++i) screen.Write("line " + std::to_string(i) + " of text\r\n");
  // With 78 columns this is 12 full rows and 64 characters more, so it scrolls by wrapping alone,
  // without a line feed in the text.
  screen.Write(std::string(1000, 'x'));
  // Backspace at the left edge and line feeds on the bottom row both push against the window's
  // limits.
  for (int i = 0; i < 100; ++i) screen.Write("\b\r\n\n");
  for (int column = 1; column <= kScreenColumns; ++column) {
    EXPECT_EQ(screen.At(1, column), (Cell{'#', 0x1F}));
    EXPECT_EQ(screen.At(25, column), (Cell{'#', 0x1F}));
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(screen.At(row, 1), (Cell{'#', 0x1F}));
    EXPECT_EQ(screen.At(row, 80), (Cell{'#', 0x1F}));
  }
}

TEST(ScreenTest, ClearUsesTheCurrentAttributeAndColourKeepsTheBackground) {
  Screen screen;
  EXPECT_EQ(screen.attribute(), 0x07);
  // The background 4 given here must not leak into the current attribute, which is checked after
  // the next call.
  screen.PutCell(1, 1, 'x', 0x4F);  // cells are put without regard to the colour
  screen.SetTextColor(9);
  EXPECT_EQ(screen.attribute(), 0x09);
  screen.SetWindow(3, 3, 10, 5);
  screen.ClearWindow();
  EXPECT_EQ(screen.At(3, 3), (Cell{' ', 0x09}));
  EXPECT_EQ(screen.At(2, 3), (Cell{' ', 0x07}));  // outside the window
  EXPECT_EQ(screen.At(1, 1), (Cell{'x', 0x4F}));
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(screen.cursor_column(), 3);
}

TEST(ScreenTest, PutCellLeavesCursorAndAttribute) {
  Screen screen;
  screen.SetWindow(2, 2, 79, 24);
  screen.ClearWindow();
  screen.Write("abc");
  screen.PutCell(25, 80, 'z', 0x0E);
  screen.PutCell(0, 0, 'z', 0x0E);  // off the screen: nothing
  EXPECT_EQ(screen.cursor_row(), 2);
  // "abc" started in column 2, so the cursor stands in column 5 despite the cells put since.
  EXPECT_EQ(screen.cursor_column(), 5);
  EXPECT_EQ(screen.attribute(), 0x07);
  EXPECT_EQ(screen.At(25, 80), (Cell{'z', 0x0E}));
}

TEST(ScreenTest, CursorBackCrossesAWrap) {
  Screen screen;
  screen.SetWindow(2, 2, 5, 4);
  screen.ClearWindow();
  // Four characters fill row 2 of the window and "e" wraps, leaving the cursor in column 3 of row
  // 3.
  screen.Write("abcde");
  screen.CursorBack();  // onto "e", at the start of row 3
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(screen.cursor_column(), 2);
  // From the left edge the cursor goes to column 5 of the row above, the cell of "d".
  screen.CursorBack();
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 5);
}

TEST(ScreenTest, SetWindowKeepsTheCursorInsideAndRefusesImpossibleWindows) {
  Screen screen;
  screen.Write(std::string(85, 'a'));  // cursor on row 2, column 6
  screen.SetWindow(10, 5, 20, 8);
  // Row 2 is raised to the new top and column 6 to the new left edge.
  EXPECT_EQ(screen.cursor_row(), 5);
  EXPECT_EQ(screen.cursor_column(), 10);
  // Left is greater than right, so the window set before stays.
  screen.SetWindow(5, 5, 4, 8);
  EXPECT_EQ(screen.window_left(), 10);
  // One column too wide for the screen: refused whole, not cut down to 80.
  screen.SetWindow(1, 1, 81, 25);
  EXPECT_EQ(screen.window_right(), 20);
}

}  // namespace
}  // namespace platform
