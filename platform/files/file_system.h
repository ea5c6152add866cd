// The operating system's file calls under platform/files: each one call, its failure as the code
// of the run it stands for (2, 3, 5, 101). Everything the files do beyond one call (buffers, lines,
// the output set, the stop's cleanup) is the same on every system and lives in the portable
// sources, which make every call through the current file system: the system's own, or a twin in
// memory that a test puts in its place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/process/handle.h"

namespace platform {

class FileSystem {
 public:
  // What lies at a name, the name itself looked at (a link is a link).
  enum class Kind { kMissing, kRegular, kLink, kOther };

  virtual ~FileSystem() = default;

  // Opens a regular file for reading without waiting on whatever is at the name; code is 0, or
  // the run's code of the failure; not_regular tells a FIFO, device or folder at the name.
  virtual Handle OpenToRead(const std::string& path, int& code, bool& not_regular) = 0;
  // Makes a new file, never one that exists and never through a link (readable too when asked).
  // exists tells a name already taken.
  virtual Handle CreateNew(const std::string& path, bool readable, int& code, bool& exists) = 0;
  // 0 or the code of the failure.
  virtual int Write(Handle file, std::string_view bytes) = 0;
  virtual long Read(Handle file, char* into, std::size_t size, int& code) = 0;
  virtual int Rewind(Handle file) = 0;
  virtual int Sync(Handle file) = 0;
  virtual int Close(Handle file) = 0;

  virtual Kind KindOf(const std::string& path, int& code) = 0;
  // Puts from at the name to, replacing what was there (a link itself, never its target).
  virtual int Replace(const std::string& from, const std::string& to) = 0;
  // 0, kFileNotFound when nothing is at the name, or the code of another failure.
  virtual int Delete(const std::string& path) = 0;
  // Deletes the open file (made by CreateNew, readable) if path still names it: someone else's
  // file put at the name meanwhile is theirs to keep. 0 or the code of the failure.
  virtual int DeleteIfStill(Handle file, const std::string& path) = 0;
  // Makes the folder's list of names durable: what was renamed or deleted in it stays so.
  virtual int SyncFolder(const std::string& folder) = 0;
  // Makes the folder; a folder already there is no failure.
  virtual int MakeFolder(const std::string& path) = 0;
  // Holds the folder until the process ends: 0, kFolderInUse when another process holds it, or
  // the code of another failure. A folder this process holds already is accepted.
  virtual int HoldFolder(const std::string& path) = 0;
  virtual int ProcessId() = 0;
  // Makes the file the standard input.
  virtual int UseAsStandardInput(const std::string& path) = 0;
  virtual std::string HomeFolder() = 0;
};

// The operating system's own (file_system-posix.cc, file_system-win32.cc).
FileSystem& SystemFileSystem();

// The one every portable call goes through: the system's unless a test has put another in place.
FileSystem& CurrentFileSystem();
// Puts files in place of the system's until it is called again (nullptr: the system's again).
void UseFileSystem(FileSystem* files);

}  // namespace platform
