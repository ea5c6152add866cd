#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>  // renameat2
#include <cstdlib>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/process/error_stop.h"
#include "platform/process/handle-posix.h"
#include "platform/process/streams.h"
#include "platform/process/system_error.h"

namespace platform {
namespace {

// A call's failure through the system's one map, by what the call did: most make a name or go
// through one; some use what must be at it; the rest write.
int CommonCode(int error) {
  return SystemErrorCode(static_cast<unsigned long>(error), Failed::kNaming);
}
int UsingCode(int error) {
  return SystemErrorCode(static_cast<unsigned long>(error), Failed::kUsing);
}
int WriteCode(int error) {
  return SystemErrorCode(static_cast<unsigned long>(error), Failed::kWriting);
}

int At(Handle folder) { return folder == kNoHandle ? AT_FDCWD : Fd(folder); }

// Asked once for the run: every temporary name holds it, and a fork (a death test) asks anew.
pid_t cached_pid = 0;
void ForgetPid() { cached_pid = 0; }

FileSystem::Owner OwnerOf(uid_t owner) {
  static const uid_t user = geteuid();
  if (owner == user) return FileSystem::Owner::kThisUser;
  return owner == 0 ? FileSystem::Owner::kRoot : FileSystem::Owner::kOtherUser;
}

class PosixFileSystem final : public FileSystem {
 public:
  Handle OpenFolder(Handle folder, const std::string& name, bool follow, int& code) override;
  Handle OpenToRead(Handle folder, const std::string& name, bool follow, int& code,
                    bool& not_regular) override;
  Handle CreateNew(Handle folder, const std::string& name, bool readable, int& code,
                   bool& exists) override;
  int Write(Handle file, std::string_view bytes) override;
  long Read(Handle file, char* into, std::size_t size, int& code) override;
  int Rewind(Handle file) override;
  int StartWriteBack(Handle file) override;
  int Sync(Handle file) override;
  int SyncExisting(Handle folder, const std::string& name) override;
  int Close(Handle file) override;
  Entry Look(Handle folder, const std::string& name, int& code) override;
  int Replace(Handle folder, const std::string& from, const std::string& to) override;
  bool Exchange(Handle folder, const std::string& a, const std::string& b, int& code) override;
  int Delete(Handle folder, const std::string& name) override;
  int DeleteIfStill(Handle folder, Handle file, const std::string& name) override;
  int SyncFolder(Handle folder) override;
  int MakeFolder(Handle folder, const std::string& name) override;
  int MakePrivate(Handle handle) override;
  int HoldFolder(Handle folder, bool& not_regular) override;
  int LetGoOfFolder(Handle folder) override;
  bool SyncFileSystem(Handle folder, int& code) override;
  bool InMemory(Handle folder) override;
  std::string FolderPath(Handle folder) override;
  int ProcessId() override;
  int UseAsStandardInput(const std::string& path, bool& is_folder) override;
  std::string HomeFolder() override;
};

}  // namespace

Handle PosixFileSystem::OpenFolder(Handle folder, const std::string& name, bool follow, int& code) {
  int fd;
  do
    fd = openat(At(folder), name.c_str(),
                O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  while (fd < 0 && errno == EINTR);
  code = fd < 0 ? CommonCode(errno) : 0;
  return fd < 0 ? kNoHandle : fd;
}

Handle PosixFileSystem::OpenToRead(Handle folder, const std::string& name, bool follow, int& code,
                                   bool& not_regular) {
  not_regular = false;
  int fd;
  // Non-blocking, so that a FIFO planted at the name is refused at once instead of waited on.
  do
    fd = openat(At(folder), name.c_str(),
                O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ELOOP && !follow) {
    code = kAccessDenied;
    not_regular = true;
    return kNoHandle;
  }
  if (fd < 0) {
    code = UsingCode(errno);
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

Handle PosixFileSystem::CreateNew(Handle folder, const std::string& name, bool readable, int& code,
                                  bool& exists) {
  int fd;
  // Mode 0666 less the umask, like any file the user makes.
  do
    fd = openat(At(folder), name.c_str(),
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

int PosixFileSystem::StartWriteBack(Handle file) {
#ifdef SYNC_FILE_RANGE_WRITE
  // Only a start: a failure here shows again, and is reported, at the Sync that waits.
  sync_file_range(Fd(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
#endif
  return 0;
}

int PosixFileSystem::Sync(Handle file) { return fsync(Fd(file)) == 0 ? 0 : WriteCode(errno); }

int PosixFileSystem::SyncExisting(Handle folder, const std::string& name) {
  const int fd = openat(At(folder), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return UsingCode(errno);
  const int code = fsync(fd) == 0 ? 0 : WriteCode(errno);
  close(fd);
  return code;
}

int PosixFileSystem::Close(Handle file) {
  // A full disk may only show when the file is closed (on network and some other file systems).
  return close(Fd(file)) != 0 && errno != EINTR ? WriteCode(errno) : 0;
}

FileSystem::Entry PosixFileSystem::Look(Handle folder, const std::string& name, int& code) {
  struct stat info {};
  code = 0;
  Entry entry;
  if (fstatat(At(folder), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) {
      code = CommonCode(errno);
      entry.kind = Kind::kOther;
    }
    return entry;
  }
  entry.kind = S_ISREG(info.st_mode)   ? Kind::kRegular
               : S_ISLNK(info.st_mode) ? Kind::kLink
               : S_ISDIR(info.st_mode) ? Kind::kFolder
                                       : Kind::kOther;
  entry.owner = OwnerOf(info.st_uid);
  entry.world_writable = S_ISDIR(info.st_mode) && (info.st_mode & S_IWOTH) != 0;
  entry.sticky = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
  return entry;
}

// rename alone replaces atomically on POSIX: no unlink before it.
int PosixFileSystem::Replace(Handle folder, const std::string& from, const std::string& to) {
  return renameat(At(folder), from.c_str(), At(folder), to.c_str()) == 0 ? 0 : CommonCode(errno);
}

bool PosixFileSystem::Exchange(Handle folder, const std::string& a, const std::string& b,
                               int& code) {
  code = 0;
#ifdef RENAME_EXCHANGE
  if (renameat2(At(folder), a.c_str(), At(folder), b.c_str(), RENAME_EXCHANGE) == 0) return true;
  // A kernel before 3.15, or a file system without the step (NFS, some FUSE ones).
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) code = CommonCode(errno);
#else
  (void)folder, (void)a, (void)b;
#endif
  return false;
}

int PosixFileSystem::Delete(Handle folder, const std::string& name) {
  if (unlinkat(At(folder), name.c_str(), 0) == 0) return 0;
  return UsingCode(errno);
}

int PosixFileSystem::DeleteIfStill(Handle folder, Handle file, const std::string& name) {
  struct stat ours {};
  struct stat named {};
  const bool same = fstat(Fd(file), &ours) == 0 &&
                    fstatat(At(folder), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                    ours.st_dev == named.st_dev && ours.st_ino == named.st_ino;
  return same ? Delete(folder, name) : 0;
}

int PosixFileSystem::SyncFolder(Handle folder) {
  // Some file systems cannot sync a folder (EINVAL); their renames are as durable as they get.
  return fsync(Fd(folder)) == 0 || errno == EINVAL ? 0 : WriteCode(errno);
}

int PosixFileSystem::MakePrivate(Handle handle) {
  struct stat info {};
  if (fstat(Fd(handle), &info) != 0) return CommonCode(errno);
  const mode_t mode = S_ISDIR(info.st_mode) ? 0700 : 0600;
  if ((info.st_mode & 07777) == mode) return 0;
  return fchmod(Fd(handle), mode) == 0 ? 0 : CommonCode(errno);
}

int PosixFileSystem::MakeFolder(Handle folder, const std::string& name) {
  if (mkdirat(At(folder), name.c_str(), 0777) == 0) return 0;
  const int error = errno;
  struct stat info {};
  if (error == EEXIST && fstatat(At(folder), name.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode))
    return 0;
  return error == EEXIST ? kPathNotFound : CommonCode(error);
}

namespace {

// The folders this process holds, each by its lock file open.
struct Held {
  dev_t device;
  ino_t inode;
  int lock;
};
std::vector<Held> held;

}  // namespace

int PosixFileSystem::HoldFolder(Handle folder, bool& not_regular) {
  not_regular = false;
  struct stat info {};
  if (fstat(Fd(folder), &info) != 0) return CommonCode(errno);
  for (const Held& h : held)
    if (h.device == info.st_dev && h.inode == info.st_ino) return 0;  // through another name
  // A file of its own, which takes the right to write in the folder to make or open; mode 0600
  // less the umask. Never a link, and never waited on.
  int fd;
  do
    fd = openat(Fd(folder), std::string(kLockName).c_str(),
                O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    not_regular = errno == ELOOP || errno == EISDIR || errno == ENXIO;
    return not_regular ? kAccessDenied : CommonCode(errno);
  }
  struct stat lock {};
  if (fstat(fd, &lock) != 0 || !S_ISREG(lock.st_mode)) {
    close(fd);
    not_regular = true;
    return kAccessDenied;
  }
  // The lock lives with the open lock file, which stays open until the process ends.
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? kFolderInUse : CommonCode(error);
  }
  held.push_back({info.st_dev, info.st_ino, fd});
  return 0;
}

int PosixFileSystem::LetGoOfFolder(Handle folder) {
  struct stat info {};
  if (fstat(Fd(folder), &info) != 0) return CommonCode(errno);
  for (auto h = held.begin(); h != held.end(); ++h) {
    if (h->device != info.st_dev || h->inode != info.st_ino) continue;
    const int lock = h->lock;
    held.erase(h);
    return close(lock) == 0 ? 0 : CommonCode(errno);
  }
  return 0;
}

bool PosixFileSystem::SyncFileSystem(Handle folder, int& code) {
#ifdef __linux__
  code = syncfs(Fd(folder)) == 0 ? 0 : WriteCode(errno);
  return true;
#else
  (void)folder;
  code = 0;
  return false;
#endif
}

bool PosixFileSystem::InMemory(Handle folder) {
#ifdef __linux__
  struct statfs info {};
  constexpr long kTmpfs = 0x01021994, kRamfs = 0x858458f6;
  return fstatfs(Fd(folder), &info) == 0 &&
         (static_cast<long>(info.f_type) == kTmpfs || static_cast<long>(info.f_type) == kRamfs);
#else
  (void)folder;
  return false;
#endif
}

std::string PosixFileSystem::FolderPath(Handle folder) {
  // Linux names an open descriptor's file in /proc; elsewhere the system does not say.
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(Fd(folder));
  const ssize_t n = readlink(link.c_str(), path, sizeof path);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof path) || path[0] != '/') return "";
  return std::string(path, static_cast<std::size_t>(n));
}

int PosixFileSystem::ProcessId() {
  static const bool forgets_on_fork = (pthread_atfork(nullptr, nullptr, ForgetPid), true);
  (void)forgets_on_fork;
  if (cached_pid == 0) cached_pid = getpid();
  return static_cast<int>(cached_pid);
}

int PosixFileSystem::UseAsStandardInput(const std::string& path, bool& is_folder) {
  is_folder = false;
  int fd;
  do fd = open(path.c_str(), O_RDONLY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return UsingCode(errno);
  // A pipe or a terminal is read as a file is; a folder cannot be.
  struct stat info {};
  const bool known = fstat(fd, &info) == 0;
  is_folder = known && S_ISDIR(info.st_mode);
  if (!known || is_folder) {
    close(fd);
    return kAccessDenied;
  }
  const int result = dup2(fd, 0) < 0 ? kAccessDenied : 0;
  close(fd);
  return result;
}

std::string PosixFileSystem::HomeFolder() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

FileSystem& SystemFileSystem() {
  static PosixFileSystem files;
  return files;
}

}  // namespace platform
