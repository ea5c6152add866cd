#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/process/error_stop.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"
#include "platform/files/paths.h"

namespace platform {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Home() {
  const std::string home = HomeDirectory();
  if (home.empty()) ErrorStop(kPathNotFound, "the home folder (HOME is not set)");
  return home;
}

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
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
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string exe(path, static_cast<std::size_t>(n));
  const std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash == 0 ? 1 : slash);
}

std::string NativePath(std::string path) { return path; }

}  // namespace platform
