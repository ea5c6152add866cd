// The progress line of a batch on a terminal: the sets done, the rate and the time left, redrawn
// in place on standard error a few times a second at most. Elsewhere nothing is shown.
#pragma once

#include <chrono>
#include <cstddef>

namespace batch {

using Clock = std::chrono::steady_clock;
// How often the progress line is drawn again, at most.
inline constexpr std::chrono::milliseconds kRedrawPeriod(250);

struct Progress {
  bool shown = false;  // standard error is a terminal
  Clock::time_point start = Clock::now();
  Clock::time_point drawn{};
  std::size_t width = 0;  // of the line last drawn, in columns
};

// The progress of a batch that begins now.
Progress StartProgress();
// Draws the line again unless it was drawn within kRedrawPeriod.
void ShowProgress(Progress& progress, std::size_t done, std::size_t all);
// Blanks the line, so that the batch's last line stands alone.
void ClearProgress(Progress& progress);

}  // namespace batch
