#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/codepage.h"
#include "platform/error_stop.h"

namespace platform {
namespace {

constexpr std::size_t kWriteBufferSize = 16384;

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

// Error codes for an errno of an operation that opens for reading, creates, or writes.
int OpenErrorCode(int error) { return error == ENOENT ? kFileNotFound : CommonCode(error); }
int WriteErrorCode(int error) {
  return error == EACCES || error == EPERM ? kAccessDenied : kDiskWriteError;
}

[[noreturn]] void FailOn(int code, std::string_view what, std::string_view name,
                         std::string_view why = {}) {
  // The place is console text, held in cp866 like every text; the name is the OS's UTF-8.
  std::string place(what);
  place += " \"" + Utf8ToCp866(name) + "\"";
  if (!why.empty()) place += " (" + std::string(why) + ")";
  ErrorStop(code, place);
}

[[noreturn]] void Fail(int code, std::string_view what, const File& file) {
  FailOn(code, what, file.name);
}

constexpr std::string_view kNotRegular = "not a regular file";

// What the run has made and not yet put in place, and the scratch file whose text a stop sends.
// The signal thread's stop takes the same lock, so a stop never meets a half-made change; after
// a stop has removed the files, the main flow makes no more and waits for the end.
struct Registry {
  std::recursive_mutex mutex;
  std::vector<std::string> temporary;  // outputs being written or waiting for the commit
  std::vector<File> closed_outputs;    // their names, in the order closed
  File* scratch = nullptr;
  bool stopped = false;
};

Registry& Files() {
  static Registry registry;
  return registry;
}

void SendScratch(File& file) {
  // Best effort, without the error stop: the stop is already under way.
  std::string_view rest = file.buffer;
  while (!rest.empty()) {
    const ssize_t n = write(file.fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  file.buffer.clear();
}

void CleanUpFiles(StopCause cause) {
  Registry& files = Files();
  std::lock_guard lock(files.mutex);
  files.stopped = true;
  for (const std::string& name : files.temporary) unlink(name.c_str());
  files.temporary.clear();
  // Only the main flow may touch the scratch file's buffer: a signal leaves it as it is.
  if (cause == StopCause::kError && files.scratch && files.scratch->writing)
    SendScratch(*files.scratch);
}

// Takes the registry's lock for a change, or never returns once a stop has removed the files.
std::unique_lock<std::recursive_mutex> LockRegistry() {
  static const bool cleanup_added = (AddStopCleanup(CleanUpFiles), true);
  (void)cleanup_added;
  std::unique_lock lock(Files().mutex);
  if (Files().stopped) {
    lock.unlock();
    for (;;) pause();  // the signal that stopped the run ends the process
  }
  return lock;
}

std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string BaseOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A new file beside name, made with O_EXCL so that nothing at the temporary name is ever
// followed or reused. Mode 0666 less the umask, like any file the user makes.
int MakeTemporary(const std::string& name, int access, std::string& temp_name) {
  static unsigned counter = 0;
  const std::string stem = FolderOf(name) + "/." + BaseOf(name) + "." + std::to_string(getpid());
  for (;;) {
    temp_name = stem + "." + std::to_string(counter++) + ".tmp";
    int fd;
    do fd = open(temp_name.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
}

void Flush(File& file) {
  std::string_view rest = file.buffer;
  while (!rest.empty()) {
    const ssize_t n = write(file.fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // What was sent stays in the file; the rest is lost with the run.
      file.buffer.erase(0, file.buffer.size() - rest.size());
      Fail(n < 0 ? WriteErrorCode(errno) : kDiskWriteError, "write", file);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  file.buffer.clear();
}

bool FillReadBuffer(File& file) {
  if (file.at_end) return false;
  char chunk[16384];
  for (;;) {
    const ssize_t n = read(file.fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno == EIO ? kDiskWriteError : kAccessDenied, "read", file);
    if (n == 0) {
      file.at_end = true;
      return false;
    }
    file.buffer.erase(0, file.read_pos);
    file.read_pos = 0;
    file.buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) FailOn(CommonCode(errno), "sync folder", folder);
  // Some file systems cannot sync a folder (EINVAL); their renames are as durable as they get.
  const bool synced = fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  close(fd);
  if (!synced) FailOn(WriteErrorCode(error), "sync folder", folder);
}

}  // namespace

void OpenForReading(File& file, std::string_view name) {
  if (!OpenIfPresent(file, name)) Fail(kFileNotFound, "open", file);
}

bool OpenIfPresent(File& file, std::string_view name) {
  file = File{};
  file.name = name;
  // Non-blocking, so that a FIFO planted at the name is refused at once instead of waited on.
  do file.fd = open(file.name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  while (file.fd < 0 && errno == EINTR);
  if (file.fd < 0 && errno == ENOENT) return false;
  if (file.fd < 0) Fail(OpenErrorCode(errno), "open", file);
  struct stat info {};
  if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(file.fd);
    file.fd = -1;
    FailOn(kAccessDenied, "open", file.name, kNotRegular);
  }
  return true;
}

void ReadExact(File& file, void* destination, std::size_t count) {
  char* out = static_cast<char*>(destination);
  while (count > 0) {
    if (file.read_pos == file.buffer.size() && !FillReadBuffer(file))
      Fail(kReadPastEnd, "read", file);
    const std::size_t take = std::min(count, file.buffer.size() - file.read_pos);
    file.buffer.copy(out, take, file.read_pos);
    file.read_pos += take;
    out += take;
    count -= take;
  }
}

bool AtEnd(File& file) { return file.read_pos == file.buffer.size() && !FillReadBuffer(file); }

void ReadTextLine(File& file, std::string& line, std::size_t max_length) {
  line.clear();
  bool cut = false;
  while (!AtEnd(file)) {
    const std::string_view rest = std::string_view(file.buffer).substr(file.read_pos);
    const std::size_t end = rest.find('\n');
    const std::string_view piece = rest.substr(0, end);
    const std::size_t room = max_length - line.size();
    if (piece.size() > room) cut = true;
    line.append(piece.substr(0, room));
    file.read_pos += end == std::string_view::npos ? rest.size() : end + 1;
    if (end != std::string_view::npos) break;
  }
  // A CR belongs to the line end unless the line was cut before it.
  if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
}

void CheckReplaceable(std::string_view name) {
  const std::string path(name);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return;
    FailOn(CommonCode(errno), "create", path);
  }
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
    FailOn(kAccessDenied, "create", path, kNotRegular);
}

void CreateScratch(File& file, std::string_view name) {
  file = File{};
  file.name = name;
  CheckReplaceable(file.name);
  auto lock = LockRegistry();
  std::string temp_name;
  file.fd = MakeTemporary(file.name, O_RDWR, temp_name);
  if (file.fd < 0) Fail(CommonCode(errno), "create", file);
  Files().temporary.push_back(temp_name);
  if (rename(temp_name.c_str(), file.name.c_str()) != 0) Fail(CommonCode(errno), "create", file);
  Files().temporary.pop_back();
  file.writing = true;
  file.scratch = true;
  Files().scratch = &file;
}

void RewindForReading(File& file) {
  Flush(file);
  file.writing = false;
  if (lseek(file.fd, 0, SEEK_SET) != 0) Fail(kAccessDenied, "read", file);
  file.read_pos = 0;
  file.at_end = false;
}

void DeleteScratch(File& file) {
  {
    auto lock = LockRegistry();
    if (Files().scratch == &file) Files().scratch = nullptr;
  }
  struct stat ours {
  }, named{};
  const bool same = fstat(file.fd, &ours) == 0 && lstat(file.name.c_str(), &named) == 0 &&
                    ours.st_dev == named.st_dev && ours.st_ino == named.st_ino;
  // Someone else's file at the name now is theirs to keep.
  if (same && unlink(file.name.c_str()) != 0) Fail(OpenErrorCode(errno), "delete", file);
  close(file.fd);
  file.fd = -1;
}

void CreateOutput(File& file, std::string_view name) {
  file = File{};
  file.name = name;
  CheckReplaceable(file.name);
  auto lock = LockRegistry();
  file.fd = MakeTemporary(file.name, O_WRONLY, file.temp_name);
  if (file.fd < 0) Fail(CommonCode(errno), "create", file);
  Files().temporary.push_back(file.temp_name);
  file.writing = true;
}

void WriteBytes(File& file, std::string_view bytes) {
  file.buffer.append(bytes);
  if (file.buffer.size() >= kWriteBufferSize) Flush(file);
}

void WriteTextLine(File& file, std::string_view text) {
  WriteBytes(file, text);
  WriteBytes(file, "\r\n");
}

void CloseFile(File& file) {
  if (file.fd < 0) return;
  if (file.writing) Flush(file);
  const bool output = !file.temp_name.empty();
  // An output must be on the disk before it replaces the last good one.
  if (output && fsync(file.fd) != 0) Fail(WriteErrorCode(errno), "write", file);
  const int fd = file.fd;
  file.fd = -1;
  // A full disk may only show when the file is closed (on network and some other file systems).
  if (close(fd) != 0 && errno != EINTR) Fail(WriteErrorCode(errno), "close", file);
  if (output) {
    auto lock = LockRegistry();
    File closed;
    closed.name = file.name;
    closed.temp_name = file.temp_name;
    Files().closed_outputs.push_back(std::move(closed));
  }
}

void CommitOutputs() {
  auto lock = LockRegistry();
  Registry& files = Files();
  // Every name is checked before the first is replaced, so a bad one changes nothing.
  for (const File& output : files.closed_outputs) CheckReplaceable(output.name);
  std::vector<std::string> folders;
  for (const File& output : files.closed_outputs) {
    if (rename(output.temp_name.c_str(), output.name.c_str()) != 0)
      Fail(CommonCode(errno), "replace", output);
    std::erase(files.temporary, output.temp_name);
    const std::string folder = FolderOf(output.name);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  files.closed_outputs.clear();
  for (const std::string& folder : folders) SyncFolder(folder);
}

void MakeFolder(std::string_view name) {
  const std::string path(name);
  if (mkdir(path.c_str(), 0777) == 0) return;
  const int error = errno;
  struct stat info {};
  if (error == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
  FailOn(error == EEXIST ? kPathNotFound : CommonCode(error), "make folder", path);
}

void LockFolder(std::string_view name) {
  struct Held {
    dev_t device;
    ino_t inode;
  };
  static std::vector<Held> held;
  const std::string path(name);
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) FailOn(CommonCode(errno), "lock folder", path);
  for (const Held& h : held) {
    if (h.device == info.st_dev && h.inode == info.st_ino) {
      close(fd);  // held through another name already; a second lock would be refused
      return;
    }
  }
  // The lock lives with the open folder, which stays open until the process ends.
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK)
      FailOn(kFolderInUse, "lock folder", path, "another run of ekonomik is using it");
    FailOn(kAccessDenied, "lock folder", path);
  }
  held.push_back({info.st_dev, info.st_ino});
}

void UseAsStandardInput(std::string_view name) {
  const std::string path(name);
  int fd;
  do fd = open(path.c_str(), O_RDONLY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) FailOn(OpenErrorCode(errno), "open", path);
  if (dup2(fd, 0) < 0) FailOn(kAccessDenied, "open", path);
  close(fd);
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "";
}

}  // namespace platform
