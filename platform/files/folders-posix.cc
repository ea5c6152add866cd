#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/files/file_system.h"
#include "platform/files/folders.h"
#include "platform/files/paths.h"
#include "platform/process/error_stop.h"

namespace platform {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A settings file of the system or the desktop, read as it can be: only a regular file, opened
// without waiting on whatever is at the name, and at most its first kMost bytes. Anything else
// reads as empty, as a missing file does.
std::string ReadSmallFile(const std::string& path, std::size_t kMost = 64 * 1024) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat info {};
  std::string text;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    text.resize(kMost);
    std::size_t got = 0;
    for (ssize_t n; got < kMost && (n = read(fd, text.data() + got, kMost - got)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
  }
  close(fd);
  return text;
}

// HOME, else the account's own line of the password file. The password database's other
// sources (a directory service) are not asked: that needs the system's own C library at run
// time, and this program carries its C library inside (see CMakeLists.txt).
std::string Home() {
  std::string home = CurrentFileSystem().HomeFolder();
  if (home.empty()) home = HomeFromPasswd(ReadSmallFile("/etc/passwd", 16 << 20), getuid());
  if (home.empty()) ErrorStop(kPathNotFound, "the home folder (HOME is not set)");
  return home;
}

}  // namespace

std::string DocumentsFolder() {
  const std::string from_environment = Environment("XDG_DOCUMENTS_DIR");
  if (!from_environment.empty() && from_environment.front() == '/') return from_environment;
  const std::string home = Home();
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') config = home + "/.config";
  const std::string named = DocumentsFromUserDirs(ReadSmallFile(config + "/user-dirs.dirs"), home);
  return named.empty() ? home + "/Documents" : named;
}

std::string AbsolutePath(std::string folder) {
  if (folder.front() == '/') return folder;
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + folder : folder;
}

std::string ExecutableFolder() {
  // Asked once: the program does not move while it runs.
  static const std::string folder = [] {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash == 0 ? 1 : slash);
  }();
  return folder;
}

std::string NativePath(std::string path, const std::string& folder_now) {
  // The folder's real path: no "." or ".." parts and no links, whatever -o or HOME said; for a
  // folder the run holds, where that folder is, whatever its path names now.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string base = folder_now;
  char real[PATH_MAX];
  if (base.empty() && realpath(folder.c_str(), real)) base = real;
  if (base.empty()) return AbsolutePath(std::move(path));
  return base + (base.back() == '/' ? "" : "/") + name;
}

std::vector<std::string> PathSteps(const std::string& path) {
  std::vector<std::string> steps = {!path.empty() && path.front() == '/' ? "/" : "."};
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, end - start);
    if (!name.empty() && name != ".") steps.push_back(name);
    start = end + 1;
  }
  return steps;
}

}  // namespace platform
