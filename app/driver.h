// The program driver: the order of the run from the browser question to the farewell line.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "chart/charts.h"
#include "platform/text/codepage.h"

namespace app {

// One file of the output set: its name, as the subsystem that writes it has it, and what it holds
// as the help says it (UTF-8; files that hold the same kind are listed on one line there).
struct Output {
  std::string_view name;
  std::string what;
};

// The output set, a row a file, the page first: what the run checks before its first question,
// a commit record may name, the help lists and the batch compares. A new output is one row here
// (and its writer in its subsystem).
const std::vector<Output>& Outputs();

// Every name of the output set, the page first.
std::vector<std::string_view> OutputNames();

// The line the run ends its screen with (cp866).
inline constexpr std::string_view kFarewell = "Приятного апетита. Бай!!!"_cp866;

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
