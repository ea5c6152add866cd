#include <errno.h>

#include "platform/process/error_stop.h"
#include "platform/process/system_error.h"

namespace platform {

int SystemErrorCode(unsigned long error, Failed failed) {
  if (failed == Failed::kWriting)
    return error == EACCES || error == EPERM ? kAccessDenied : kDiskWriteError;
  switch (error) {
    case ENOENT:
      return failed == Failed::kUsing ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
      return kDiskWriteError;
    case ENOMEM:
    case EAGAIN:  // no process can be made now: the system's memory or its limit on processes
      return kHeapOverflow;
    default:
      return kAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY and the like
  }
}

}  // namespace platform
