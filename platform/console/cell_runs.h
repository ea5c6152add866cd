// What a console of character cells (the Windows console's cell calls) must be given to show what
// the screen model holds: on each row that changed, the cells from its first changed one to its
// last, a run that one call paints. A pure function of the screen and of the front, the program's
// record of what the console shows; the same on every system.
#pragma once

#include <vector>

#include "platform/console/frame.h"

namespace platform {

struct CellRun {
  int row;     // counted from 1
  int column;  // the run's first cell, counted from 1
  int length;
  bool operator==(const CellRun&) const = default;
};

// The runs for a console of rows x columns (the screen's part that fits), top to bottom, and the
// front brought up to date. Empty when nothing changed.
std::vector<CellRun> ChangedCellRuns(const Screen& screen, Front& front, int rows, int columns);

}  // namespace platform
