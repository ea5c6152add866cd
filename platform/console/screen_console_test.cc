#include "platform/console/screen_console.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "platform/console/cell_runs.h"
#include "platform/console/line_editor.h"
#include "platform/text/codepage.h"

namespace platform {
namespace {

// What a person sees of a device, whatever its kind: the cells its window looks into (a
// console's buffer is larger than its window), the cursor, the bells rung, the times the device
// was put back, and the input waiting.
struct Display {
  static constexpr int kRows = 40, kColumns = 100;
  struct Shown {
    char32_t character = U'?';  // never shown
    int attribute = -1;         // the device's own colours
  };
  Shown cells[kRows][kColumns];
  ScreenArea area;
  int cursor_x = -1, cursor_y = -1;
  int bells = 0, leaves = 0;
  std::deque<ScreenInput> input;

  // The cell of the screen's row and column, counted from the window's top-left.
  Shown& At(int row, int column) { return cells[area.top + row - 1][area.left + column - 1]; }
  // The text of a screen row as the device shows it.
  std::string Row(int row, int first = 1, int last = kScreenColumns) {
    std::string text;
    for (int column = first; column <= last; ++column) AppendUtf8(text, At(row, column).character);
    return text;
  }
  // The screen's row and column of the cursor, as the dialogue sees them.
  Place Cursor() const { return {cursor_y - area.top + 1, cursor_x - area.left + 1}; }

  void Type(std::string_view cp866) {
    for (char c : cp866) input.push_back({ScreenInput::kKey, {KeyPress::kCharacter, c & 0xFF}});
  }
  void Press(KeyPress::Kind kind) { input.push_back({ScreenInput::kKey, {kind, 0}}); }
  ScreenInput Next() {
    if (input.empty()) return {};
    const ScreenInput next = input.front();
    input.pop_front();
    return next;
  }
  // The window takes another size; a reflow loses what it showed.
  void Resize(int columns, int rows, bool reflow) {
    area.columns = columns;
    area.rows = rows;
    if (reflow)
      for (auto& row : cells)
        for (auto& cell : row) cell = {};
  }
};

// A console of cells as the system keeps one: the changed runs painted into the buffer at the
// window's top-left, the cursor put anywhere.
struct FakeCells : ScreenDevice {
  explicit FakeCells(Display& shown) : d(shown) {}
  Display& d;

  bool Enter() override { return true; }
  void Leave() override { ++d.leaves; }
  bool Measure(ScreenArea& measured) override {
    measured = d.area;
    return true;
  }
  bool Blank(const ScreenArea& a, Front& front, bool) override {
    for (int y = a.top; y < a.top + a.rows; ++y)
      for (int x = a.left; x < a.left + a.columns; ++x) d.cells[y][x] = {U' ', kLightGreyOnBlack};
    front.Cleared();
    return true;
  }
  bool Present(const ScreenArea& a, const Screen& screen, Front& front, bool) override {
    for (const CellRun& run : ChangedCellRuns(screen, front, a.rows, a.columns))
      for (int i = 0; i < run.length; ++i) {
        const Cell& cell = screen.At(run.row, run.column + i);
        d.cells[a.top + run.row - 1][a.left + run.column - 1 + i] = {ShownCharacter(cell),
                                                                     cell.attribute};
      }
    return true;
  }
  bool PlaceCursor(const ScreenArea& a, Place place) override {
    d.cursor_x = a.left + place.column - 1;
    d.cursor_y = a.top + place.row - 1;
    return true;
  }
  void Bell() override { ++d.bells; }
  ScreenInput Read() override { return d.Next(); }
};

// A terminal fed the escape sequences a terminal is sent: what it shows is what the bytes say,
// read as a terminal reads them (cursor moves, colours, a clear, UTF-8, the bell).
struct FakeTerminal : ScreenDevice {
  explicit FakeTerminal(Display& shown) : d(shown) {}
  Display& d;
  int attribute = -1;         // the colours last set
  bool wrap_pending = false;  // after the last column, as a terminal waits to wrap

  bool Enter() override { return true; }
  void Leave() override { ++d.leaves; }
  bool Measure(ScreenArea& measured) override {
    measured = {0, 0, d.area.columns, d.area.rows};
    return true;
  }
  bool Blank(const ScreenArea&, Front& front, bool colour) override {
    Feed(ClearTerminal(colour));
    front.Cleared();
    front.cursor = {1, 1};
    return true;
  }
  bool Present(const ScreenArea& a, const Screen& screen, Front& front, bool colour) override {
    Feed(EncodeFrame(screen, front, a.rows, a.columns, colour));
    return true;
  }
  bool PlaceCursor(const ScreenArea&, Place place) override {
    std::string cup;
    AppendCursorTo(cup, place);
    Feed(cup);
    return true;
  }
  void Bell() override { Feed("\a"); }
  ScreenInput Read() override { return d.Next(); }

  void Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B) {
        // A control sequence: ESC [, its parameters, its final byte.
        EXPECT_EQ(bytes[i + 1], '[');
        std::size_t end = i + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        ASSERT_LT(end, bytes.size()) << "a sequence cut short";
        Control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
      } else if (byte == '\a') {
        ++d.bells;
        ++i;
      } else {
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) code = code << 6 | (bytes[i + k] & 0x3F);
        Print(code);
        i += static_cast<std::size_t>(length);
      }
    }
  }
  void Control(std::string_view parameters, char final) {
    if (final == 'H') {
      // Row and column counted from 1; none is the top-left.
      const std::size_t semicolon = parameters.find(';');
      d.cursor_y = parameters.empty() ? 0 : std::stoi(std::string(parameters)) - 1;
      d.cursor_x =
          parameters.empty() ? 0 : std::stoi(std::string(parameters.substr(semicolon + 1))) - 1;
      EXPECT_LT(d.cursor_y, d.area.rows) << "a row past the terminal's bottom";
      EXPECT_LT(d.cursor_x, d.area.columns) << "a column past its edge";
      wrap_pending = false;
    } else if (final == 'J') {
      EXPECT_EQ(parameters, "2");
      for (int y = 0; y < d.area.rows; ++y)
        for (int x = 0; x < d.area.columns; ++x) d.cells[y][x] = {U' ', attribute};
    } else if (final == 'm') {
      // The PC attribute whose colours these are, as the program writes them.
      attribute = -1;
      for (int pc = 0; pc < 256 && attribute < 0; ++pc) {
        std::string sgr;
        AppendColours(sgr, pc);
        if (sgr == "\x1b[" + std::string(parameters) + "m") attribute = pc;
      }
      EXPECT_TRUE(attribute >= 0 || parameters == "0") << parameters;
    }
  }
  void Print(char32_t code) {
    if (wrap_pending) {
      d.cursor_x = 0;
      ++d.cursor_y;
      wrap_pending = false;
    }
    d.cells[d.cursor_y][d.cursor_x] = {code, attribute};
    if (d.cursor_x + 1 < d.area.columns) {
      ++d.cursor_x;
    } else {
      wrap_pending = true;
    }
  }
};

enum class Kind { kCells, kTerminal };

// The console on a fake device, as the dialogue has it: started, the window narrowed and
// cleared. Both kinds of device are larger than the screen; a console's window is scrolled down
// its buffer.
struct Rig {
  explicit Rig(Kind kind)
      : device(kind == Kind::kCells ? std::unique_ptr<ScreenDevice>(new FakeCells(display))
                                    : std::unique_ptr<ScreenDevice>(new FakeTerminal(display))) {
    display.area = {0, kind == Kind::kCells ? 3 : 0, 90, 30};
    EXPECT_TRUE(console.Start());
    console.SetWindow(2, 2, 79, 24);
    console.ClearWindow();
  }
  Display display;
  std::unique_ptr<ScreenDevice> device;
  ScreenConsole console{*device, kNoHandle, true};
};

std::string TypedLine(Rig& r) {
  std::string line;
  EXPECT_TRUE(r.console.ReadLine(line));
  return line;
}

struct Case {
  const char* what;
  void (*run)(Rig&);
};

const Case kCases[] = {
    // The whole window blank, past the screen's 80x25 too; the screen at its top-left.
    {"start",
     [](Rig& r) {
       EXPECT_EQ(r.display.At(30, 90).character, U' ');
       EXPECT_EQ(r.display.At(30, 90).attribute, kLightGreyOnBlack);
       EXPECT_EQ(r.display.Cursor(), (Place{2, 2}));
       r.console.Write("Введите "_cp866);
       EXPECT_EQ(r.display.Row(2, 2, 9), "Введите ");
       EXPECT_EQ(r.display.Cursor(), (Place{2, 10}));
     }},
    // Each key echoed where it is typed; Enter goes to the next row at once.
    {"typing",
     [](Rig& r) {
       r.console.Write("январь: "_cp866);
       r.display.Type("12");
       r.display.Press(KeyPress::kEnter);
       EXPECT_EQ(TypedLine(r), "12");
       EXPECT_EQ(r.display.Row(2, 2, 11), "январь: 12");
       EXPECT_EQ(r.display.Cursor(), (Place{3, 2}));
     }},
    // Backspace rubs out the last character, a Cyrillic one too; the line is what is left.
    {"Backspace",
     [](Rig& r) {
       r.console.Write("январь: "_cp866);
       r.display.Type("12");
       r.display.Press(KeyPress::kBackspace);
       r.display.Type("3.5");
       r.display.Press(KeyPress::kBackspace);
       r.display.Press(KeyPress::kBackspace);
       r.display.Type("ю"_cp866);
       r.display.Press(KeyPress::kEnter);
       EXPECT_EQ(TypedLine(r), "13ю"_cp866);
       EXPECT_EQ(r.display.Row(2, 2, 14), "январь: 13ю  ");
     }},
    // Backspace after a wrap goes back to the row above, where the last character stood.
    {"Backspace across a wrap",
     [](Rig& r) {
       r.console.SetWindow(2, 2, 5, 24);
       r.console.ClearWindow();
       r.display.Type("abcde");
       r.display.Press(KeyPress::kBackspace);
       r.display.Press(KeyPress::kBackspace);
       r.display.Type("x");
       r.display.Press(KeyPress::kEnter);
       EXPECT_EQ(TypedLine(r), "abcx");
       EXPECT_EQ(r.display.Row(2, 2, 5), "abcx");
       EXPECT_EQ(r.display.Row(3, 2, 2), " ");
     }},
    // A full line takes no more keys: a bell each, nothing echoed; the input's end ends the line.
    {"a full line's bell",
     [](Rig& r) {
       r.display.Type(std::string(kLongestTypedLine + 2, '7'));
       r.display.Press(KeyPress::kEnded);
       std::string line;
       EXPECT_FALSE(r.console.ReadLine(line));
       EXPECT_EQ(line.size(), kLongestTypedLine);
       EXPECT_EQ(r.display.bells, 2);
       // 78 on the window's first row, the rest on the next.
       const int rest = static_cast<int>(kLongestTypedLine) - 78;
       EXPECT_EQ(r.display.Row(3, 2, 2 + rest), std::string(rest, '7') + " ");
       EXPECT_EQ(r.display.Cursor(), (Place{3, 2 + rest}));
     }},
    // Smaller than the screen: what fits, the dialogue going on there; grown back: the cell left
    // out meanwhile appears, in its colour, with the next tick.
    {"a resize smaller and back",
     [](Rig& r) {
       r.console.Write("abc");
       r.console.PutCell(25, 80, 'z', 0x0E);
       r.console.FlushCells();
       r.display.Resize(60, 20, true);
       r.console.Resize();
       r.display.Type("d");
       r.display.Press(KeyPress::kEnter);
       EXPECT_EQ(TypedLine(r), "d");
       EXPECT_EQ(r.display.Row(2, 2, 5), "abcd");
       EXPECT_EQ(r.display.At(21, 1).character, U'?') << "nothing below the window";
       EXPECT_EQ(r.display.At(2, 61).character, U'?') << "nothing past its edge";
       r.display.Resize(80, 25, false);
       r.console.FlushCells();
       EXPECT_EQ(r.display.At(25, 80).character, U'z');
       EXPECT_EQ(r.display.At(25, 80).attribute, 0x0E);
       EXPECT_EQ(r.display.Row(2, 2, 5), "abcd");
       EXPECT_EQ(r.display.Cursor(), (Place{3, 2}));
     }},
    // Told of a change of size that kept the size (a font changed, the text reflowed): the device
    // is blanked and shown whole again, whatever it kept.
    {"a reflow at the same size",
     [](Rig& r) {
       r.console.Write("abc");
       r.console.PutCell(25, 80, 'z', 0x0E);
       r.console.FlushCells();
       r.display.Resize(90, 30, true);
       r.console.Resize();
       EXPECT_EQ(r.display.Row(2, 1, 5), " abc ");
       EXPECT_EQ(r.display.At(25, 80).character, U'z');
       EXPECT_EQ(r.display.At(30, 90).character, U' ');
       EXPECT_EQ(r.display.Cursor(), (Place{2, 5}));
     }},
    // The error stop while a figure is half typed: its line on a row of its own below it.
    {"an error line mid-field",
     [](Rig& r) {
       r.console.Write("январь: "_cp866);
       r.display.Type("12");
       r.display.Press(KeyPress::kEnded);
       std::string line;
       EXPECT_FALSE(r.console.ReadLine(line));
       r.console.WriteErrorLine("Runtime error 106 at console input.");
       EXPECT_EQ(r.display.Row(2, 2, 12), "январь: 12 ");
       EXPECT_EQ(r.display.Row(3, 2, 36), "Runtime error 106 at console input.");
       EXPECT_EQ(r.display.Cursor(), (Place{4, 2}));
     }},
    // At a row's start the error line takes that row.
    {"an error line after a whole line",
     [](Rig& r) {
       r.console.WriteLine("Ошибка ввода"_cp866);
       r.console.WriteErrorLine("Runtime error 106 at console input.");
       EXPECT_EQ(r.display.Row(3, 2, 36), "Runtime error 106 at console input.");
     }},
    // The banner's cells go out with the tick, not before, in their colours; the cursor stays
    // in the window.
    {"the banner's cells",
     [](Rig& r) {
       r.console.PutCell(1, 1, 0x91, 0x09);  // С
       r.console.PutCell(25, 1, 0x91, 0x0E);
       EXPECT_EQ(r.display.Row(1, 1, 1), " ");
       r.console.FlushCells();
       EXPECT_EQ(r.display.Row(1, 1, 1), "С");
       EXPECT_EQ(r.display.Row(25, 1, 1), "С");
       EXPECT_EQ(r.display.At(1, 1).attribute, 0x09);
       EXPECT_EQ(r.display.At(25, 1).attribute, 0x0E);
       EXPECT_EQ(r.display.Cursor(), (Place{2, 2}));
     }},
    // Put back once however often asked; the device is the shell's after it.
    {"restore twice",
     [](Rig& r) {
       r.console.Restore();
       r.console.Restore();
       EXPECT_EQ(r.display.leaves, 1);
       r.console.Write("x");
       EXPECT_EQ(r.display.Row(2, 2, 2), " ");
     }},
};

TEST(ScreenConsoleTest, TheDialogueOnEachKindOfDevice) {
  for (const Kind kind : {Kind::kCells, Kind::kTerminal}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(kind == Kind::kCells ? "cells: " : "terminal: ") + c.what);
      Rig rig(kind);
      c.run(rig);
    }
  }
}

// A console alone: its buffer above the window, a size told by an event, a window scrolled in its
// buffer, the bright background bit.

TEST(ScreenConsoleTest, StartTouchesNothingAboveTheWindow) {
  Rig r(Kind::kCells);
  EXPECT_EQ(r.display.cells[r.display.area.top - 1][0].character, U'?');
}

TEST(ScreenConsoleTest, AChangeOfSizeToldWhileReadingRepaintsWhatFits) {
  Rig r(Kind::kCells);
  r.console.Write("abc");
  r.console.PutCell(25, 80, 'z', 0x0E);
  // Smaller than the screen: the console lost what it showed, as a reflow does.
  r.display.area.top = 0;
  r.display.Resize(60, 20, true);
  r.display.input.push_back({ScreenInput::kResized, {}});
  r.display.Type("d");
  r.display.Press(KeyPress::kEnter);
  EXPECT_EQ(TypedLine(r), "d");
  EXPECT_EQ(r.display.Row(2, 2, 5), "abcd");
  EXPECT_EQ(r.display.cells[20][0].character, U'?') << "nothing below the window";
  // Grown back: the cell left out appears, in its colour.
  r.display.Resize(80, 25, false);
  r.console.FlushCells();
  EXPECT_EQ(r.display.cells[24][79].character, U'z');
  EXPECT_EQ(r.display.cells[24][79].attribute, 0x0E);
  EXPECT_EQ(r.display.Row(2, 2, 5), "abcd");
}

TEST(ScreenConsoleTest, AWindowScrolledInItsBufferLeavesTheScreenWhereItIs) {
  Rig r(Kind::kCells);
  r.console.Write("abc");
  const int top = r.display.area.top;
  r.display.area.top += 5;  // the mouse wheel, say
  r.console.Write("d");
  EXPECT_EQ(r.display.cells[top + 1][1].character, U'a');
  EXPECT_EQ(r.display.cells[top + 1][4].character, U'd');
  EXPECT_EQ(r.display.cells[top + 6][1].character, U' ') << "no second copy below";
}

TEST(ScreenConsoleTest, ABrightBackgroundIsTheConsolesOwnBit) {
  Rig r(Kind::kCells);
  r.console.PutCell(1, 2, ' ', 0xF0);
  r.console.FlushCells();
  EXPECT_EQ(r.display.At(1, 2).attribute, 0xF0);
}

}  // namespace
}  // namespace platform
