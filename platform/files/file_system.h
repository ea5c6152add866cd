// The operating system's file calls under platform/files: each one call, its failure as the code
// of the run it stands for (2, 3, 5, 101). Everything the files do beyond one call (buffers, lines,
// the output set, the stop's cleanup) is the same on every system and lives in files.cc.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/process/handle.h"

namespace platform::os {

// Opens a regular file for reading without waiting on whatever is at the name; code is 0, or
// the run's code of the failure; not_regular tells a FIFO, device or folder at the name.
Handle OpenToRead(const std::string& path, int& code, bool& not_regular);
// Makes a new file, never one that exists and never through a link (readable too when asked).
// exists tells a name already taken.
Handle CreateNew(const std::string& path, bool readable, int& code, bool& exists);
// 0 or the code of the failure.
int Write(Handle file, std::string_view bytes);
long Read(Handle file, char* into, std::size_t size, int& code);
int Rewind(Handle file);
int Sync(Handle file);
int Close(Handle file);

// What lies at a name, the name itself looked at (a link is a link).
enum class Kind { kMissing, kRegular, kLink, kOther };
Kind KindOf(const std::string& path, int& code);
// Puts from at the name to, replacing what was there (a link itself, never its target).
int Replace(const std::string& from, const std::string& to);
int Delete(const std::string& path);
// Deletes the open file (made by CreateNew, readable) if path still names it: someone else's file
// put at the name meanwhile is theirs to keep. 0 or the code of the failure.
int DeleteIfStill(Handle file, const std::string& path);
int SyncFolder(const std::string& folder);
// Makes the folder; a folder already there is no failure.
int MakeFolder(const std::string& path);
// Holds the folder until the process ends: 0, kFolderInUse when another process holds it, or
// the code of another failure. A folder this process holds already is accepted.
int HoldFolder(const std::string& path);
int ProcessId();
// Makes the file the standard input.
int UseAsStandardInput(const std::string& path);
std::string HomeFolder();

}  // namespace platform::os
