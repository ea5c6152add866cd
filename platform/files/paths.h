// Paths as the system knows them: absolute, the program's own folder, and as its user writes
// them. Paths are the operating system's own bytes (UTF-8 on POSIX, UTF-8 of the UTF-16 names on
// Windows).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The absolute form of a folder (made from the working directory).
std::string AbsolutePath(std::string folder);
// The folder of the running program, or empty when the system does not say.
std::string ExecutableFolder();
// A path as the system writes it for its user: absolute, with no "." or ".." parts (on POSIX its
// folder's real path, or folder_now where the caller knows where its folder is now; "\" between
// the names on Windows).
std::string NativePath(std::string path, const std::string& folder_now = {});

// The steps a path is walked in: where it starts ("/", "C:\", "\\server\share\", or "." for a
// relative path), then each name along it, without empty or "." ones.
std::vector<std::string> PathSteps(const std::string& path);

}  // namespace platform
