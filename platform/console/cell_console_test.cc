#include "platform/console/cell_console.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/console/line_editor.h"
#include "platform/text/codepage.h"

namespace platform {
namespace {

// A console of cells as the system keeps one: a buffer larger than the screen, what was painted
// into it, the cursor, and the input events waiting.
struct FakeCells : CellDevice {
  static constexpr int kBufferRows = 40, kBufferColumns = 100;
  struct Shown {
    char32_t character = U'?';  // never painted
    int attribute = -1;
  };
  Shown buffer[kBufferRows][kBufferColumns];
  CellArea area{0, 3, 90, 30};  // a window larger than the screen, scrolled down the buffer
  int cursor_x = -1, cursor_y = -1;
  int bells = 0, leaves = 0;
  std::deque<CellInput> input;

  bool Enter() override { return true; }
  void Leave() override { ++leaves; }
  bool Measure(CellArea& measured) override {
    measured = area;
    return true;
  }
  bool Blank(const CellArea& a, bool) override {
    for (int y = a.top; y < a.top + a.rows; ++y)
      for (int x = a.left; x < a.left + a.columns; ++x) buffer[y][x] = {U' ', kLightGreyOnBlack};
    return true;
  }
  bool Paint(const CellArea& a, const Screen& screen, const std::vector<CellRun>& runs,
             bool) override {
    for (const CellRun& run : runs)
      for (int i = 0; i < run.length; ++i) {
        const Cell& cell = screen.At(run.row, run.column + i);
        buffer[a.top + run.row - 1][a.left + run.column - 1 + i] = {ShownCharacter(cell),
                                                                    cell.attribute};
      }
    return true;
  }
  bool PlaceCursor(const CellArea& a, int row, int column) override {
    cursor_x = a.left + column - 1;
    cursor_y = a.top + row - 1;
    return true;
  }
  void Bell() override { ++bells; }
  CellInput Read() override {
    if (input.empty()) return {};
    const CellInput next = input.front();
    input.pop_front();
    return next;
  }

  void Type(std::string_view cp866) {
    for (char c : cp866) input.push_back({CellInput::kKey, {KeyPress::kCharacter, c & 0xFF}});
  }
  void Press(KeyPress::Kind kind) { input.push_back({CellInput::kKey, {kind, 0}}); }
  void Resized() { input.push_back({CellInput::kResized, {}}); }

  // The text of a screen row as the console shows it, from the window's top-left.
  std::string Row(int row, int first = 1, int last = kScreenColumns) const {
    std::string text;
    for (int column = first; column <= last; ++column)
      AppendUtf8(text, buffer[area.top + row - 1][area.left + column - 1].character);
    return text;
  }
  // The screen's row and column of the cursor, as the dialogue sees them.
  std::pair<int, int> Cursor() const { return {cursor_y - area.top + 1, cursor_x - area.left + 1}; }
};

// The console as the dialogue has it: started, the window narrowed and cleared.
struct Dialogue {
  Dialogue() {
    EXPECT_TRUE(console.Start());
    console.SetWindow(2, 2, 79, 24);
    console.ClearWindow();
  }
  FakeCells cells;
  CellConsole console{cells, kNoHandle, true};
};

TEST(CellConsoleTest, StartBlanksTheWholeWindowAndShowsTheScreenAtItsTopLeft) {
  Dialogue d;
  // Past the screen's 80x25 the window is blank too, and nothing above it is touched.
  EXPECT_EQ(d.cells.buffer[d.cells.area.top + 29][89].character, U' ');
  EXPECT_EQ(d.cells.buffer[d.cells.area.top - 1][0].character, U'?');
  EXPECT_EQ(d.cells.Cursor(), std::make_pair(2, 2));
  d.console.Write("Введите "_cp866);
  EXPECT_EQ(d.cells.Row(2, 2, 9), "Введите ");
  EXPECT_EQ(d.cells.Cursor(), std::make_pair(2, 10));
}

TEST(CellConsoleTest, TypingAndBackspaceShowTheLineAsItIs) {
  Dialogue d;
  d.console.Write("январь: "_cp866);
  d.cells.Type("12");
  d.cells.Press(KeyPress::kBackspace);
  d.cells.Type("3.5");
  d.cells.Press(KeyPress::kBackspace);
  d.cells.Press(KeyPress::kBackspace);
  d.cells.Type("ю"_cp866);
  d.cells.Press(KeyPress::kEnter);
  std::string line;
  ASSERT_TRUE(d.console.ReadLine(line));
  EXPECT_EQ(line, "13ю"_cp866);
  EXPECT_EQ(d.cells.Row(2, 2, 14), "январь: 13ю  ");
  EXPECT_EQ(d.cells.Cursor(), std::make_pair(3, 2)) << "Enter goes to the next row";
}

TEST(CellConsoleTest, AFullLineRingsTheBellAndTheEndOfInputEndsTheLine) {
  Dialogue d;
  d.cells.Type(std::string(kLongestTypedLine + 2, '7'));
  d.cells.Press(KeyPress::kEnded);
  std::string line;
  EXPECT_FALSE(d.console.ReadLine(line));
  EXPECT_EQ(line.size(), kLongestTypedLine);
  EXPECT_EQ(d.cells.bells, 2);
}

TEST(CellConsoleTest, AChangeOfSizeRepaintsWhatFits) {
  Dialogue d;
  d.console.Write("abc");
  d.console.PutCell(25, 80, 'z', 0x0E);
  // Smaller than the screen: the console lost what it showed, as a reflow does.
  d.cells.area = {0, 0, 60, 20};
  for (auto& row : d.cells.buffer)
    for (auto& cell : row) cell = {};
  d.cells.Resized();
  d.cells.Type("d");
  d.cells.Press(KeyPress::kEnter);
  std::string line;
  ASSERT_TRUE(d.console.ReadLine(line));
  EXPECT_EQ(d.cells.Row(2, 2, 5), "abcd");
  EXPECT_EQ(d.cells.buffer[20][0].character, U'?') << "nothing below the window";
  // Grown back: the cell left out appears, in its colour.
  d.cells.area = {0, 0, 80, 25};
  d.console.FlushCells();
  EXPECT_EQ(d.cells.buffer[24][79].character, U'z');
  EXPECT_EQ(d.cells.buffer[24][79].attribute, 0x0E);
  EXPECT_EQ(d.cells.Row(2, 2, 5), "abcd");
}

TEST(CellConsoleTest, AWindowScrolledInItsBufferLeavesTheScreenWhereItIs) {
  Dialogue d;
  d.console.Write("abc");
  const int top = d.cells.area.top;
  d.cells.area.top += 5;  // the mouse wheel, say
  d.console.Write("d");
  EXPECT_EQ(d.cells.buffer[top + 1][1].character, U'a');
  EXPECT_EQ(d.cells.buffer[top + 1][4].character, U'd');
  EXPECT_EQ(d.cells.buffer[top + 6][1].character, U' ') << "no second copy below";
}

TEST(CellConsoleTest, TheBannersCellsGoOutWithTheTickAndAttributesStayAsTheyAre) {
  Dialogue d;
  d.console.PutCell(1, 1, 0x91, 0x09);  // С
  d.console.PutCell(25, 1, 0x91, 0x0E);
  d.console.PutCell(1, 2, ' ', 0xF0);  // a bright background is the console's own bit too
  EXPECT_EQ(d.cells.Row(1, 1, 1), " ") << "not before the tick";
  d.console.FlushCells();
  EXPECT_EQ(d.cells.Row(1, 1, 1), "С");
  EXPECT_EQ(d.cells.Row(25, 1, 1), "С");
  EXPECT_EQ(d.cells.buffer[d.cells.area.top][0].attribute, 0x09);
  EXPECT_EQ(d.cells.buffer[d.cells.area.top + 24][0].attribute, 0x0E);
  EXPECT_EQ(d.cells.buffer[d.cells.area.top][1].attribute, 0xF0);
  EXPECT_EQ(d.cells.Cursor(), std::make_pair(2, 2)) << "the cursor stays in the window";
}

TEST(CellConsoleTest, RestoreLeavesOnce) {
  Dialogue d;
  d.console.Restore();
  d.console.Restore();
  EXPECT_EQ(d.cells.leaves, 1);
}

}  // namespace
}  // namespace platform
