/*
 * Checks the exact bytes EncodeFrame produces when a screen differs from its front. The tests
 * start from a Shown, whose screen and front agree, then change the screen and ask for a frame.
 * Since EncodeFrame updates the front as it goes, a second frame without a change in between has
 * to be empty.
 */
#include "platform/console/frame.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A screen as the dialogue leaves it: the narrowed window, cleared; and a terminal that shows it.
struct Shown {
  Shown() {
    // Also pulls the cursor from (1,1) to (2,2), which is why the expected bytes start or end
    // there.
    screen.SetWindow(2, 2, 79, 24);
    screen.ClearWindow();
    front.Cleared();
  }
  std::string Frame(int rows = kScreenRows, int columns = kScreenColumns, bool colour = true) {
    return EncodeFrame(screen, front, rows, columns, colour);
  }
  Screen screen;
  Front front;
};

TEST(FrameTest, OnlyWhatChangedIsSent) {
  struct Case {
    const char* what;
    void (*change)(Screen&);
    const char* bytes;
  } cases[] = {
      {"nothing", [](Screen&) {}, ""},
      {"one character, then the cursor after it", [](Screen& s) { s.Write("7"); },
       "\x1b[2;2H7\x1b[2;3H"},
      {"a gap of four unchanged cells is sent again",
       [](Screen& s) {
         // "9" lands in column 2 and "0" in column 7, so the gap is columns 3 to 6: 7 - 3 = 4,
         // still short enough to send again.
         s.Write("9    0");
         s.PutCell(2, 3, ' ', 0x07);  // unchanged
       },
       "\x1b[2;2H9    0\x1b[2;8H"},
      {"a gap of five is jumped", [](Screen& s) { s.Write("1     2"); },
       "\x1b[2;2H1\x1b[2;8H2\x1b[2;9H"},
      {"a colour is sent where it changes and only there",
       [](Screen& s) {
         // Attribute 0x09 is foreground 9, so 90 + 4 = 94, on background 40. "B" follows directly
         // with the same attribute and needs neither a move nor a colour.
         s.PutCell(1, 1, 'A', 0x09);
         s.PutCell(1, 2, 'B', 0x09);
       },
       "\x1b[1;1H\x1b[0;94;40mAB\x1b[2;2H"},
      {"a cp866 letter goes out in UTF-8", [](Screen& s) { s.Write("\xA0"); },
       "\x1b[2;2H\xD0\xB0\x1b[2;3H"},
  };
  for (const Case& c : cases) {
    Shown shown;
    c.change(shown.screen);
    EXPECT_EQ(shown.Frame(), c.bytes) << c.what;
    EXPECT_EQ(shown.Frame(), "") << c.what << ": sent twice";
  }
}

TEST(FrameTest, ASmallerTerminalGetsWhatFitsAndAllAfterForgetting) {
  Shown shown;
  shown.screen.PutCell(25, 80, 'z', 0x0E);
  shown.screen.PutCell(20, 60, 'y', 0x0E);
  const std::string small = shown.Frame(20, 60);
  EXPECT_NE(small.find('y'), std::string::npos);
  EXPECT_EQ(small.find('z'), std::string::npos) << "a cell past the terminal's edge";
  // PutCell left the cursor at (2,2), and its move is the last six bytes.
  EXPECT_EQ(small.substr(small.size() - 6), "\x1b[2;2H");
  // Grown back and forgotten: every cell of the screen, the one left out among them.
  shown.front.Forget();
  const std::string full = shown.Frame();
  EXPECT_NE(full.find('z'), std::string::npos);
  // Each of the 2000 cells takes at least one byte.
  EXPECT_GE(full.size(), std::size_t{80 * 25});
}

TEST(FrameTest, NoColourSendsNoColours) {
  Shown shown;
  shown.screen.PutCell(1, 1, 'A', 0x09);
  shown.screen.PutCell(25, 1, 'B', 0x0E);
  EXPECT_EQ(shown.Frame(kScreenRows, kScreenColumns, false).find("\x1b[0;"), std::string::npos);
}

}  // namespace
}  // namespace platform
