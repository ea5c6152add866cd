#include "platform/console/frame.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/codepage.h"

namespace platform {
namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, light grey) to ANSI's.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendCell(std::string& out, const Cell& cell, Front& front, bool colour) {
  if (colour && cell.attribute != front.attribute) {
    AppendColours(out, cell.attribute);
    front.attribute = cell.attribute;
  }
  AppendUtf8(out, ShownCharacter(cell));
}

}  // namespace

void Front::Forget() {
  for (auto& row : cells) row.fill(kUnknown);
  attribute = -1;
  cursor = {};
}

void Front::Cleared() {
  for (auto& row : cells) row.fill(Cell{});
  attribute = kLightGreyOnBlack;
  cursor = {};
}

Place ShownCursor(const Screen& screen, int rows, int columns) {
  return {std::min(screen.cursor_row(), rows), std::min(screen.cursor_column(), columns)};
}

void AppendCursorTo(std::string& out, Place place) {
  char cup[32];
  std::snprintf(cup, sizeof cup, "\x1b[%d;%dH", place.row, place.column);
  out += cup;
}

char32_t ShownCharacter(const Cell& cell) {
  return cell.code < 0x20 || cell.code == 0x7F ? U' ' : Cp866CodePoint(cell.code);
}

std::string ClearTerminal(bool colour) {
  std::string clear;
  if (colour) AppendColours(clear, kLightGreyOnBlack);
  clear += "\x1b[H\x1b[2J";
  return clear;
}

void AppendColours(std::string& out, int attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const int fg = foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8];
  char sgr[32];
  std::snprintf(sgr, sizeof sgr, "\x1b[0;%d;%dm", fg, 40 + kAnsiColour[background]);
  out += sgr;
}

std::string EncodeFrame(const Screen& screen, Front& front, int rows, int columns, bool colour) {
  // A few unchanged cells between two changed ones are sent again: cheaper than moving there.
  constexpr int kLongestGapSentAgain = 4;
  rows = std::min(rows, kScreenRows);
  columns = std::min(columns, kScreenColumns);
  std::string out;
  // Cells past a smaller terminal's edge stay unsent until it grows again.
  for (int row = 1; row <= rows; ++row) {
    int next_column = 0;  // where the terminal's cursor stands after the last cell sent
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = screen.At(row, column);
      Cell& shown =
          front.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
      if (cell == shown) continue;
      if (next_column > 0 && column > next_column && column - next_column <= kLongestGapSentAgain) {
        for (int gap = next_column; gap < column; ++gap) {
          AppendCell(out, screen.At(row, gap), front, colour);
          front.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(gap - 1)] =
              screen.At(row, gap);
        }
      } else if (column != next_column) {
        AppendCursorTo(out, {row, column});
      }
      AppendCell(out, cell, front, colour);
      shown = cell;
      // After the last column the terminal waits to wrap; the next cell is placed anew.
      next_column = column < columns ? column + 1 : 0;
    }
  }
  if (!out.empty()) {
    front.cursor = ShownCursor(screen, rows, columns);
    AppendCursorTo(out, front.cursor);
  }
  return out;
}

}  // namespace platform
