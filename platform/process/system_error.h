// The run's code (error_stop.h) of an error a system call reported: errno on POSIX, the last
// error on Windows. One map for every service of a system, the files and the worker processes
// alike, so that a cause is told by one code wherever it comes.
//
// An error means the same whatever the call, but for two things that depend on what the call
// did, which the caller says:
//  - nothing at a name is the file itself missing (kFileNotFound) where the call used what must
//    be at the name, and a folder missing on the way (kPathNotFound) where it made a name or went
//    through one;
//  - a write, a sync or a close that fails is a disk write error, unless it was refused.
#pragma once

namespace platform {

// What the failed call did.
enum class Failed {
  kUsing,    // used what must be at a name: opened a file to read, synced, deleted, started it
  kNaming,   // made a name or went through one: created, made a folder, renamed, looked, opened
             // a folder or went into it; or named nothing (a pipe, a socket, a process made)
  kWriting,  // wrote to a file that is open, synced or closed it
};

int SystemErrorCode(unsigned long error, Failed failed);

}  // namespace platform
