// The operating system's file calls under platform/files: each one call, its failure as the code
// of the run it stands for (2, 3, 4, 5, 101). Everything the files do beyond one call (buffers,
// lines, the output set, the walk to a folder, the stop's cleanup) is the same on every system and
// lives in the portable sources, which make every call through the current file system: the
// system's own, or a twin in memory that a test puts in its place.
//
// A name is looked up in a folder opened before (OpenFolder): the folder itself, not whatever its
// path names at the time of the call, so a folder renamed or swapped for a link meanwhile does not
// redirect anything. With kNoHandle for the folder a name is a path as it stands (from the
// working directory, or absolute).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/process/handle.h"

namespace platform {

class FileSystem {
 public:
  // What lies at a name, the name itself looked at (a link is a link).
  enum class Kind { kMissing, kRegular, kLink, kFolder, kOther };
  // Whose it is: the user running the program, root (when that is someone else), anyone else.
  enum class Owner { kThisUser, kRoot, kOtherUser };
  struct Entry {
    Kind kind = Kind::kMissing;
    Owner owner = Owner::kThisUser;
    bool world_writable = false;  // a folder anyone may make names in
    bool sticky = false;          // a folder whose names only their owners may replace
  };

  virtual ~FileSystem() = default;

  // Opens the folder at name; follow says whether a link there is followed to it. The handle
  // stays valid whatever happens to the name.
  virtual Handle OpenFolder(Handle folder, const std::string& name, bool follow, int& code) = 0;
  // Opens a regular file for reading without waiting on whatever is at the name; code is 0, or
  // the run's code of the failure; not_regular tells a FIFO, device or folder at the name, and a
  // link there unless follow says it is followed.
  virtual Handle OpenToRead(Handle folder, const std::string& name, bool follow, int& code,
                            bool& not_regular) = 0;
  // Makes a new file, never one that exists and never through a link (readable too when asked).
  // exists tells a name already taken.
  virtual Handle CreateNew(Handle folder, const std::string& name, bool readable, int& code,
                           bool& exists) = 0;
  // 0 or the code of the failure.
  virtual int Write(Handle file, std::string_view bytes) = 0;
  virtual long Read(Handle file, char* into, std::size_t size, int& code) = 0;
  virtual int Rewind(Handle file) = 0;
  // Starts sending a complete file to the disk without waiting for it, so that the files of a
  // set are written back together; Sync then waits. A system without it does nothing here.
  virtual int StartWriteBack(Handle file) = 0;
  virtual int Sync(Handle file) = 0;
  // Opens the regular file at name (a link there is not followed), waits for it to be on the disk
  // and closes it: for a file that another process wrote and may have left in memory only.
  virtual int SyncExisting(Handle folder, const std::string& name) = 0;
  // Closes a file or a folder.
  virtual int Close(Handle file) = 0;

  // "." is the folder itself and ".." the one it is in.
  virtual Entry Look(Handle folder, const std::string& name, int& code) = 0;
  // Puts from at the name to, both in the folder, replacing what was there (a link itself, never
  // its target).
  virtual int Replace(Handle folder, const std::string& from, const std::string& to) = 0;
  // Puts what is at a at the name b and what is at b at the name a, both in the folder, in one
  // step: neither name is ever missing. False where the system or the file system has no such
  // step, with code 0 and nothing changed, and on a failure, with its code.
  virtual bool Exchange(Handle folder, const std::string& a, const std::string& b, int& code) = 0;
  // 0, kFileNotFound when nothing is at the name, or the code of another failure.
  virtual int Delete(Handle folder, const std::string& name) = 0;
  // Deletes the open file (made by CreateNew, readable) if name still names it: someone else's
  // file put at the name meanwhile is theirs to keep. 0 or the code of the failure.
  virtual int DeleteIfStill(Handle folder, Handle file, const std::string& name) = 0;
  // Makes the folder's list of names durable: what was renamed or deleted in it stays so.
  virtual int SyncFolder(Handle folder) = 0;
  // Makes the folder; a folder already there is no failure.
  virtual int MakeFolder(Handle folder, const std::string& name) = 0;
  // Makes the open folder or file the user's alone to read and write (0700, 0600), where the
  // system keeps such modes; elsewhere (Windows: the folder's inherited access) nothing is done.
  virtual int MakePrivate(Handle handle) = 0;
  // Holds the open folder until the process ends, by a lock on the lock file in it (made when
  // missing, never through a link): 0, kFolderInUse when another process holds it, or the code
  // of another failure, not_regular when a link or a non-file is at the lock file's name. A
  // folder this process holds already (through another name too) is accepted.
  virtual int HoldFolder(Handle folder, bool& not_regular) = 0;
  // Lets go of a folder HoldFolder holds, for another process to hold: 0, or the code of the
  // failure.
  virtual int LetGoOfFolder(Handle folder) = 0;
  // Makes everything written and renamed on the file system of the open folder durable, with one
  // flush of the disk however many files: false (nothing done) where the system has no such call.
  // It flushes other programs' data on that file system too.
  virtual bool SyncFileSystem(Handle folder, int& code) = 0;
  // Whether the open folder's file system lives in memory (tmpfs), where a sync costs nothing.
  virtual bool InMemory(Handle folder) = 0;
  // Where the open folder is now, as an absolute path without links; empty when the system does
  // not say.
  virtual std::string FolderPath(Handle folder) = 0;
  virtual int ProcessId() = 0;
  // Makes the file the standard input; is_folder tells a folder at the name, which is refused.
  virtual int UseAsStandardInput(const std::string& path, bool& is_folder) = 0;
  virtual std::string HomeFolder() = 0;
};

// The name of the lock file in each folder the run holds; it stays when the run ends, as deleting
// a lock file another run may be opening would let two runs hold the folder.
inline constexpr std::string_view kLockName = ".ekonomik.lock";

// The operating system's own (file_system-posix.cc, file_system-win32.cc).
FileSystem& SystemFileSystem();

// The one every portable call goes through: the system's unless a test has put another in place.
FileSystem& CurrentFileSystem();
// Puts files in place of the system's until it is called again (nullptr: the system's again).
// The store's UseFileSystem calls it, as it must also forget the folders opened before.
void SetCurrentFileSystem(FileSystem* files);

}  // namespace platform
