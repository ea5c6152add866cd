#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/process/error_stop.h"
#include "platform/process/handle-posix.h"
#include "platform/process/streams.h"

namespace platform {
namespace {

int CommonCode(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
      return kDiskWriteError;
    default:
      return kAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY and the like
  }
}

int WriteCode(int error) {
  return error == EACCES || error == EPERM ? kAccessDenied : kDiskWriteError;
}

class PosixFileSystem final : public FileSystem {
 public:
  Handle OpenToRead(const std::string& path, int& code, bool& not_regular) override;
  Handle CreateNew(const std::string& path, bool readable, int& code, bool& exists) override;
  int Write(Handle file, std::string_view bytes) override;
  long Read(Handle file, char* into, std::size_t size, int& code) override;
  int Rewind(Handle file) override;
  int Sync(Handle file) override;
  int Close(Handle file) override;
  Kind KindOf(const std::string& path, int& code) override;
  int Replace(const std::string& from, const std::string& to) override;
  int Delete(const std::string& path) override;
  int DeleteIfStill(Handle file, const std::string& path) override;
  int SyncFolder(const std::string& folder) override;
  int MakeFolder(const std::string& path) override;
  int HoldFolder(const std::string& path) override;
  int ProcessId() override;
  int UseAsStandardInput(const std::string& path) override;
  std::string HomeFolder() override;
};

}  // namespace

Handle PosixFileSystem::OpenToRead(const std::string& path, int& code, bool& not_regular) {
  not_regular = false;
  int fd;
  // Non-blocking, so that a FIFO planted at the name is refused at once instead of waited on.
  do fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    code = errno == ENOENT ? kFileNotFound : CommonCode(errno);
    return kNoHandle;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    code = kAccessDenied;
    not_regular = true;
    return kNoHandle;
  }
  code = 0;
  return fd;
}

Handle PosixFileSystem::CreateNew(const std::string& path, bool readable, int& code, bool& exists) {
  int fd;
  // Mode 0666 less the umask, like any file the user makes.
  do
    fd = open(path.c_str(),
              (readable ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  exists = fd < 0 && errno == EEXIST;
  code = fd < 0 ? CommonCode(errno) : 0;
  return fd < 0 ? kNoHandle : fd;
}

int PosixFileSystem::Write(Handle file, std::string_view bytes) {
  const int error = WriteAllOrError(file, bytes);
  return error == 0 ? 0 : WriteCode(error);
}

long PosixFileSystem::Read(Handle file, char* into, std::size_t size, int& code) {
  int error = 0;
  const long n = ReadOrError(file, into, size, error);
  code = n < 0 ? (error == EIO ? kDiskWriteError : kAccessDenied) : 0;
  return n;
}

int PosixFileSystem::Rewind(Handle file) {
  return lseek(Fd(file), 0, SEEK_SET) == 0 ? 0 : kAccessDenied;
}

int PosixFileSystem::Sync(Handle file) { return fsync(Fd(file)) == 0 ? 0 : WriteCode(errno); }

int PosixFileSystem::Close(Handle file) {
  // A full disk may only show when the file is closed (on network and some other file systems).
  return close(Fd(file)) != 0 && errno != EINTR ? WriteCode(errno) : 0;
}

FileSystem::Kind PosixFileSystem::KindOf(const std::string& path, int& code) {
  struct stat info {};
  code = 0;
  if (lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return Kind::kMissing;
    code = CommonCode(errno);
    return Kind::kOther;
  }
  if (S_ISREG(info.st_mode)) return Kind::kRegular;
  return S_ISLNK(info.st_mode) ? Kind::kLink : Kind::kOther;
}

// rename alone replaces atomically on POSIX: no unlink before it.
int PosixFileSystem::Replace(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : CommonCode(errno);
}

int PosixFileSystem::Delete(const std::string& path) {
  if (unlink(path.c_str()) == 0) return 0;
  return errno == ENOENT ? kFileNotFound : CommonCode(errno);
}

int PosixFileSystem::DeleteIfStill(Handle file, const std::string& path) {
  struct stat ours {};
  struct stat named {};
  const bool same = fstat(Fd(file), &ours) == 0 && lstat(path.c_str(), &named) == 0 &&
                    ours.st_dev == named.st_dev && ours.st_ino == named.st_ino;
  return same ? Delete(path) : 0;
}

int PosixFileSystem::SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return CommonCode(errno);
  // Some file systems cannot sync a folder (EINVAL); their renames are as durable as they get.
  const bool synced = fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  close(fd);
  return synced ? 0 : WriteCode(error);
}

int PosixFileSystem::MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return 0;
  const int error = errno;
  struct stat info {};
  if (error == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return 0;
  return error == EEXIST ? kPathNotFound : CommonCode(error);
}

int PosixFileSystem::HoldFolder(const std::string& path) {
  struct Held {
    dev_t device;
    ino_t inode;
  };
  static std::vector<Held> held;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) return CommonCode(errno);
  for (const Held& h : held) {
    if (h.device == info.st_dev && h.inode == info.st_ino) {
      close(fd);  // held through another name already; a second lock would be refused
      return 0;
    }
  }
  // The lock lives with the open folder, which stays open until the process ends.
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    close(fd);
    return errno == EWOULDBLOCK ? kFolderInUse : kAccessDenied;
  }
  held.push_back({info.st_dev, info.st_ino});
  return 0;
}

int PosixFileSystem::ProcessId() { return static_cast<int>(getpid()); }

int PosixFileSystem::UseAsStandardInput(const std::string& path) {
  int fd;
  do fd = open(path.c_str(), O_RDONLY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ENOENT ? kFileNotFound : CommonCode(errno);
  const int result = dup2(fd, 0) < 0 ? kAccessDenied : 0;
  close(fd);
  return result;
}

std::string PosixFileSystem::HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "";
}

FileSystem& SystemFileSystem() {
  static PosixFileSystem files;
  return files;
}

}  // namespace platform
