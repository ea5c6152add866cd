/*
 * Maps a Windows error number to the run's code, settling failed writes first and sending the rest
 * through one switch.
 */
#include <windows.h>

#include "platform/process/error_stop.h"
#include "platform/process/system_error.h"

namespace platform {

int SystemErrorCode(unsigned long error, Failed failed) {
  // Decided before the switch, so ERROR_NOT_ENOUGH_MEMORY during a write gives kDiskWriteError,
  // not kHeapOverflow.
  if (failed == Failed::kWriting)
    return error == ERROR_ACCESS_DENIED ? kAccessDenied : kDiskWriteError;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return failed == Failed::kUsing ? kFileNotFound : kPathNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kTooManyOpenFiles;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kDiskWriteError;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return kHeapOverflow;
    // A number not listed above, even 0, also gets a failure code.
    default:
      return kAccessDenied;  // access denied, a sharing violation and the like
  }
}

}  // namespace platform
