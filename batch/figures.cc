/*
 * Hands figures to the input dialogue and takes its figure names back, turned from code page 866
 * into UTF-8.
 */
#include "batch/figures.h"

#include "input/figures_file.h"
#include "platform/text/codepage.h"

namespace batch {

void ReadFigures(const std::vector<std::string>& figures) { input::ReadFigureLines(figures); }

std::vector<std::string> FigureNames() {
  std::vector<std::string> names;
  for (const std::string& name : input::FigureNames()) names.push_back(platform::Cp866ToUtf8(name));
  return names;
}

}  // namespace batch
