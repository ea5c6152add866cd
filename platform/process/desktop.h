// The desktop's own program for a file (a browser for a page), started and left to run.
#pragma once

#include <string>

namespace platform {

// Starts the desktop's opener on the file (xdg-open; the shell's default on Windows), with the
// path as one argument and no shell between, and does not wait for it to end; false when none
// started, or when it failed at once (xdg-open without a browser to start, say).
bool OpenWithDesktop(const std::string& path);

}  // namespace platform
