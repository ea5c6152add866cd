// The program driver: the order of the run from the browser question to the farewell line.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "chart/charts.h"

namespace app {

// The output set: the files a run writes into the output folder, each name as the subsystem that
// writes it has it.
struct OutputSet {
  std::string_view page;
  std::array<std::string_view, chart::kCharts.size()> pictures;  // in the order of the charts
  std::string_view figures;
  std::string_view indicators;
};
extern const OutputSet kOutputSet;

// Every name of the output set, the page first.
std::vector<std::string_view> OutputNames();

// The whole run; returns only after a normal end (an error stop ends the process). With
// open_page the page is opened with the desktop's opener at the end.
void RunProgram(bool open_page);

// The page width for the browser answer: 95 for "i" or "I", 75 for any other key.
int PageWidthForKey(int key);

// The resource files: the font and the pictures' header.
inline constexpr const char* kFontName = "8x8.fnt";
inline constexpr const char* kBmpHeaderName = "hd.dat";

// Reads "8x8.fnt" into Font and "hd.dat" into BmpHeader, each from the first folder of
// platform::ResourceFolder that holds it.
void LoadResources();

}  // namespace app
