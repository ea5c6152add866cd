#include "platform/console/cell_runs.h"

#include <algorithm>

namespace platform {

std::vector<CellRun> ChangedCellRuns(const Screen& screen, Front& front, int rows, int columns) {
  rows = std::min(rows, kScreenRows);
  columns = std::min(columns, kScreenColumns);
  std::vector<CellRun> runs;
  // Cells past a smaller console's edge stay unpainted until it grows again.
  for (int row = 1; row <= rows; ++row) {
    auto& shown = front.cells[static_cast<std::size_t>(row - 1)];
    int first = 0, last = 0;
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = screen.At(row, column);
      if (cell == shown[static_cast<std::size_t>(column - 1)]) continue;
      if (first == 0) first = column;
      last = column;
    }
    if (first == 0) continue;
    // The unchanged cells between two changed ones go along: one call a row is cheaper than one
    // a gap, and painting a cell again shows nothing new.
    for (int column = first; column <= last; ++column)
      shown[static_cast<std::size_t>(column - 1)] = screen.At(row, column);
    runs.push_back({row, first, last - first + 1});
  }
  return runs;
}

}  // namespace platform
