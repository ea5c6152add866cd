#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/error_stop.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace platform {
namespace {

std::string documents;  // settled with the output folder, when that is not given
std::string output;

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

// The folder of the running executable, or empty when the system does not say.
std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string exe(path, static_cast<std::size_t>(n));
  const std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::string DocumentsFromUserDirs(std::string_view text, std::string_view home) {
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
  std::string found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    const std::size_t close = line.find('"');
    if (close == std::string_view::npos) continue;
    const std::string_view value = line.substr(0, close);
    // Only the two forms xdg-user-dirs writes: $HOME, or $HOME/..., or an absolute path.
    if (value == "$HOME") {
      found = home;
    } else if (value.substr(0, 6) == "$HOME/") {
      found = std::string(home) + std::string(value.substr(5));
    } else if (!value.empty() && value.front() == '/') {
      found = value;
    }
  }
  return found;  // the last line that names one, as xdg-user-dirs reads it
}

std::string DocumentsFolder() {
  const std::string from_environment = Environment("XDG_DOCUMENTS_DIR");
  if (!from_environment.empty() && from_environment.front() == '/') return from_environment;
  const std::string home = Home();
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') config = home + "/.config";
  const std::string named = DocumentsFromUserDirs(ReadSmallFile(config + "/user-dirs.dirs"), home);
  return named.empty() ? home + "/Documents" : named;
}

void ChooseOutputFolder(std::string folder) {
  // Made absolute, so that the error lines and the closing line name it wherever one stands.
  if (!folder.empty() && folder.front() != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) folder = std::string(cwd) + "/" + folder;
  }
  documents.clear();
  output = std::move(folder);
}

const std::string& OutputFolder() {
  if (output.empty()) {
    documents = DocumentsFolder();
    output = documents + "/Экономик";
  }
  return output;
}

void MakeOutputFolder() {
  OutputFolder();
  // The documents folder above the program's own may be missing on a fresh account.
  if (!documents.empty()) MakeFolder(documents);
  MakeFolder(output);
}

std::vector<std::string> ResourceFolders() {
  std::vector<std::string> folders = {"."};
  const std::string exe = ExecutableFolder();
  if (!exe.empty()) {
    folders.push_back(exe);
    folders.push_back(exe + "/../share/ekonomik");
  }
  return folders;
}

}  // namespace platform
