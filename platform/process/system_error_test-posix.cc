#include <errno.h>
#include <gtest/gtest.h>

#include "platform/process/error_stop.h"
#include "platform/process/system_error.h"

namespace platform {
namespace {

TEST(SystemErrorTest, EachErrorItsCode) {
  struct Case {
    int error;
    Failed failed;
    int code;
  };
  const Case cases[] = {
      // Nothing at a name: the file itself where it had to be there, else a folder on the way.
      {ENOENT, Failed::kUsing, kFileNotFound},
      {ENOENT, Failed::kNaming, kPathNotFound},
      // A file where a folder should be, a name too long, links without end: the path.
      {ENOTDIR, Failed::kUsing, kPathNotFound},
      {ENAMETOOLONG, Failed::kNaming, kPathNotFound},
      {ELOOP, Failed::kNaming, kPathNotFound},
      // The process's or the system's table of open files is full.
      {EMFILE, Failed::kNaming, kTooManyOpenFiles},
      {ENFILE, Failed::kUsing, kTooManyOpenFiles},
      // The disk is full, over the quota, or failing.
      {ENOSPC, Failed::kNaming, kDiskWriteError},
      {EDQUOT, Failed::kNaming, kDiskWriteError},
      {EIO, Failed::kUsing, kDiskWriteError},
      // No memory for a file call or a process, or no process to be had now (a fork at the limit).
      {ENOMEM, Failed::kUsing, kHeapOverflow},
      {EAGAIN, Failed::kNaming, kHeapOverflow},
      // Refusals, a read-only disk, a folder where a file is to be opened, anything else.
      {EACCES, Failed::kNaming, kAccessDenied},
      {EPERM, Failed::kUsing, kAccessDenied},
      {EROFS, Failed::kNaming, kAccessDenied},
      {EISDIR, Failed::kUsing, kAccessDenied},
      {EBUSY, Failed::kNaming, kAccessDenied},
      // A write, sync or close: refused, or else the data did not get to the disk.
      {EACCES, Failed::kWriting, kAccessDenied},
      {EPERM, Failed::kWriting, kAccessDenied},
      {ENOSPC, Failed::kWriting, kDiskWriteError},
      {EIO, Failed::kWriting, kDiskWriteError},
      {EBADF, Failed::kWriting, kDiskWriteError},
      {ENOMEM, Failed::kWriting, kDiskWriteError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(SystemErrorCode(static_cast<unsigned long>(c.error), c.failed), c.code);
  }
}

TEST(SystemErrorTest, OnlyAMissingNameDependsOnWhatTheCallDid) {
  for (int error : {ENOTDIR, ENAMETOOLONG, ELOOP, EMFILE, ENFILE, ENOSPC, EDQUOT, EFBIG, EIO,
                    ENOMEM, EAGAIN, EACCES, EPERM, EROFS, EISDIR, ETXTBSY, EEXIST}) {
    SCOPED_TRACE(error);
    const auto e = static_cast<unsigned long>(error);
    EXPECT_EQ(SystemErrorCode(e, Failed::kUsing), SystemErrorCode(e, Failed::kNaming));
  }
}

}  // namespace
}  // namespace platform
