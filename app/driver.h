// The program driver: the order of the run from the browser question to the farewell line.
#pragma once

#include <array>

namespace app {

// The whole run; returns only after a normal end (an error stop ends the process).
void RunProgram();

// The page width for the browser answer: 95 for "i" or "I", 75 for any other key.
int PageWidthForKey(int key);

// Reads "8x8.fnt" into Font and "hd.dat" into BmpHeader, each from the first folder of
// platform::ResourceFolders that holds it.
void LoadResources();

}  // namespace app
