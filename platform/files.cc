#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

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
int CreateErrorCode(int error) { return CommonCode(error); }
int WriteErrorCode(int error) {
  return error == EACCES || error == EPERM ? kAccessDenied : kDiskWriteError;
}

[[noreturn]] void Fail(int code, std::string_view what, const File& file) {
  // The place is console text, held in cp866 like every text; the name is the OS's UTF-8.
  std::string place(what);
  place += " \"" + Utf8ToCp866(file.name) + "\"";
  ErrorStop(code, place);
}

void Flush(File& file) {
  std::string_view rest = file.buffer;
  while (!rest.empty()) {
    const ssize_t n = write(file.fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // What was sent stays in the file; the rest is lost with the run.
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

}  // namespace

void OpenForReading(File& file, std::string_view name) {
  file = File{};
  file.name = name;
  do file.fd = open(file.name.c_str(), O_RDONLY | O_CLOEXEC);
  while (file.fd < 0 && errno == EINTR);
  if (file.fd < 0) Fail(OpenErrorCode(errno), "open", file);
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

void CreateForWriting(File& file, std::string_view name) {
  file = File{};
  file.name = name;
  do file.fd = open(file.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  while (file.fd < 0 && errno == EINTR);
  if (file.fd < 0) Fail(CreateErrorCode(errno), "create", file);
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
  const int fd = file.fd;
  file.fd = -1;
  // A full disk may only show when the file is closed (on network and some other file systems).
  if (close(fd) != 0 && errno != EINTR) Fail(WriteErrorCode(errno), "close", file);
}

void DeleteFile(std::string_view name) {
  const std::string path(name);
  if (unlink(path.c_str()) != 0) {
    File file;
    file.name = path;
    Fail(OpenErrorCode(errno), "delete", file);
  }
}

bool MakeDirectory(std::string_view name) {
  const std::string path(name);
  return mkdir(path.c_str(), 0777) == 0;
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "";
}

}  // namespace platform
