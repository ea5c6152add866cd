#include <gtest/gtest.h>
#include <windows.h>

#include "platform/process/error_stop.h"
#include "platform/process/system_error.h"

namespace platform {
namespace {

TEST(SystemErrorTest, EachErrorItsCode) {
  struct Case {
    DWORD error;
    Failed failed;
    int code;
  };
  const Case cases[] = {
      // Nothing at a name: the file itself where it had to be there (a program to start among
      // them), else a folder on the way.
      {ERROR_FILE_NOT_FOUND, Failed::kUsing, kFileNotFound},
      {ERROR_FILE_NOT_FOUND, Failed::kNaming, kPathNotFound},
      // A folder missing on the way, a name the system cannot take, a folder that is none (a
      // process's folder among them): the path.
      {ERROR_PATH_NOT_FOUND, Failed::kUsing, kPathNotFound},
      {ERROR_INVALID_NAME, Failed::kNaming, kPathNotFound},
      {ERROR_BAD_PATHNAME, Failed::kNaming, kPathNotFound},
      {ERROR_DIRECTORY, Failed::kUsing, kPathNotFound},
      {ERROR_TOO_MANY_OPEN_FILES, Failed::kNaming, kTooManyOpenFiles},
      {ERROR_DISK_FULL, Failed::kNaming, kDiskWriteError},
      {ERROR_HANDLE_DISK_FULL, Failed::kUsing, kDiskWriteError},
      {ERROR_NOT_ENOUGH_MEMORY, Failed::kUsing, kHeapOverflow},
      {ERROR_OUTOFMEMORY, Failed::kNaming, kHeapOverflow},
      // Refusals, a file another process holds, anything else.
      {ERROR_ACCESS_DENIED, Failed::kNaming, kAccessDenied},
      {ERROR_SHARING_VIOLATION, Failed::kUsing, kAccessDenied},
      {ERROR_WRITE_PROTECT, Failed::kNaming, kAccessDenied},
      // A write, sync or close: refused, or else the data did not get to the disk.
      {ERROR_ACCESS_DENIED, Failed::kWriting, kAccessDenied},
      {ERROR_DISK_FULL, Failed::kWriting, kDiskWriteError},
      {ERROR_NO_DATA, Failed::kWriting, kDiskWriteError},
      {ERROR_NOT_ENOUGH_MEMORY, Failed::kWriting, kDiskWriteError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(SystemErrorCode(c.error, c.failed), c.code);
  }
}

TEST(SystemErrorTest, OnlyAMissingNameDependsOnWhatTheCallDid) {
  for (DWORD error :
       {ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME, ERROR_BAD_PATHNAME, ERROR_DIRECTORY,
        ERROR_TOO_MANY_OPEN_FILES, ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL, ERROR_NOT_ENOUGH_MEMORY,
        ERROR_OUTOFMEMORY, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_FILE_EXISTS}) {
    SCOPED_TRACE(error);
    EXPECT_EQ(SystemErrorCode(error, Failed::kUsing), SystemErrorCode(error, Failed::kNaming));
  }
}

}  // namespace
}  // namespace platform
