/*
 * Keeps a status line on standard error by returning the carriage and writing over it; the width
 * stored in Progress at each draw tells the next how much old text to cover.
 */
#include "batch/progress.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/process/streams.h"

namespace batch {
namespace {

// Counts the bytes that do not continue a UTF-8 sequence, so a two-byte Cyrillic letter is one
// column.
std::size_t Columns(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

void Draw(Progress& progress, std::string line) {
  const std::size_t width = Columns(line);
  // Spaces cover the tail of a longer line before it.
  if (width < progress.width) line.append(progress.width - width, ' ');
  progress.width = width;
  platform::WriteAll(platform::StandardError(), "\r" + line);  // the line shows no failure
}

}  // namespace

Progress StartProgress() {
  Progress progress;
  progress.shown = platform::IsTerminal(platform::StandardError());
  return progress;
}

void ShowProgress(Progress& progress, std::size_t done, std::size_t all) {
  const Clock::time_point now = Clock::now();
  if (!progress.shown || now - progress.drawn < kRedrawPeriod) return;
  progress.drawn = now;
  const double seconds = std::chrono::duration<double>(now - progress.start).count();
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  std::string line = std::to_string(done) + " из " + std::to_string(all) + " наборов, " +
                     std::to_string(static_cast<long>(rate)) + " в секунду";
  // The rate divides here, so no time is given until a set is done. With 30 of 80 done in 10
  // seconds, 50 / 3 + 0.5 is cut to 17.
  if (rate > 0)
    line += ", осталось " +
            std::to_string(static_cast<long>(static_cast<double>(all - done) / rate + 0.5)) + " с";
  Draw(progress, line);
}

void ClearProgress(Progress& progress) {
  if (!progress.shown || progress.width == 0) return;
  Draw(progress, "");
  platform::WriteAll(platform::StandardError(), "\r");
}

}  // namespace batch
