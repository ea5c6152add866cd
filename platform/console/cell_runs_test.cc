#include "platform/console/cell_runs.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// A screen as the dialogue leaves it, the narrowed window cleared, and a console that shows it.
struct Shown {
  Shown() {
    screen.SetWindow(2, 2, 79, 24);
    screen.ClearWindow();
    front.Cleared();
  }
  std::vector<CellRun> Runs(int rows = kScreenRows, int columns = kScreenColumns) {
    return ChangedCellRuns(screen, front, rows, columns);
  }
  Screen screen;
  Front front;
};

TEST(CellRunsTest, OneRunAChangedRowFromItsFirstChangeToItsLast) {
  struct Case {
    const char* what;
    void (*change)(Screen&);
    std::vector<CellRun> runs;
  } cases[] = {
      {"nothing", [](Screen&) {}, {}},
      // The cursor moving is no cell of its own.
      {"the cursor alone", [](Screen& s) { s.NewLine(); }, {}},
      {"one character", [](Screen& s) { s.Write("7"); }, {{2, 2, 1}}},
      {"a colour alone is a change", [](Screen& s) { s.PutCell(1, 5, ' ', 0x70); }, {{1, 5, 1}}},
      // The blanks between stay in the run: one call paints them all.
      {"two changes on a row",
       [](Screen& s) { s.Write("1" + std::string(70, ' ') + "2"); },
       {{2, 2, 72}}},
      {"a cell put back as it was is no change",
       [](Screen& s) {
         s.PutCell(3, 10, 'x', 0x07);
         s.PutCell(3, 10, ' ', 0x07);  // back as it was: no change
         s.PutCell(3, 11, ' ', 0x0E);
       },
       {{3, 11, 1}}},
      {"the banner's rows, top to bottom",
       [](Screen& s) {
         for (int column = 1; column <= kScreenColumns; ++column) {
           s.PutCell(25, column, 'b', 0x0E);
           s.PutCell(1, column, 'b', 0x09);
         }
       },
       {{1, 1, 80}, {25, 1, 80}}},
      {"a cell in the last column", [](Screen& s) { s.PutCell(24, 80, '|', 0x07); }, {{24, 80, 1}}},
  };
  for (const auto& c : cases) {
    Shown shown;
    c.change(shown.screen);
    EXPECT_EQ(shown.Runs(), c.runs) << c.what;
    EXPECT_EQ(shown.Runs(), std::vector<CellRun>{}) << c.what << ": painted twice";
  }
}

TEST(CellRunsTest, ASmallerConsoleGetsWhatFitsAndTheRestWhenItGrows) {
  Shown shown;
  shown.screen.PutCell(25, 10, 'z', 0x0E);  // below a console of 20 rows
  shown.screen.PutCell(20, 70, 'x', 0x0E);  // right of one of 60 columns
  shown.screen.PutCell(20, 60, 'y', 0x0E);
  shown.screen.PutCell(20, 61, 'w', 0x0E);
  EXPECT_EQ(shown.Runs(20, 60), (std::vector<CellRun>{{20, 60, 1}}));
  EXPECT_EQ(shown.Runs(), (std::vector<CellRun>{{20, 61, 10}, {25, 10, 1}}));
}

TEST(CellRunsTest, AForgottenFrontIsPaintedWhole) {
  Shown shown;
  shown.front.Forget();
  const std::vector<CellRun> runs = shown.Runs();
  ASSERT_EQ(runs.size(), std::size_t{kScreenRows});
  for (int row = 1; row <= kScreenRows; ++row)
    EXPECT_EQ(runs[static_cast<std::size_t>(row - 1)], (CellRun{row, 1, kScreenColumns}));
}

TEST(CellRunsTest, ControlCodesShowAsBlanks) {
  struct Case {
    std::uint8_t code;
    char32_t shown;
  } cases[] = {
      {'7', U'7'},  {0xA0, U'а'}, {0x9F, U'Я'}, {0xF1, U'ё'},  // letters of cp866
      {0xC9, U'╔'},                                            // box drawing
      {0x00, U' '}, {0x07, U' '}, {0x1B, U' '}, {0x7F, U' '},  // never a control to the console
  };
  for (const auto& c : cases) EXPECT_EQ(ShownCharacter(Cell{c.code, 0x07}), c.shown) << int{c.code};
}

}  // namespace
}  // namespace platform
