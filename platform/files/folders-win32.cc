#include <windows.h>
// clang-format off: needs windows.h before it
#include <shlobj.h>
// clang-format on

#include <string>

#include "platform/files/folders.h"
#include "platform/files/paths.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"
#include "platform/text/utf16-win32.h"

namespace platform {

std::string DocumentsFolder() {
  // The Documents folder as the user's shell knows it: it may have been moved or redirected,
  // so it is asked for, never built from %USERPROFILE%.
  PWSTR path = nullptr;
  if (SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path) != S_OK) {
    CoTaskMemFree(path);
    ErrorStop(kPathNotFound, "the documents folder (the system names none)");
  }
  const std::string documents = Utf16ToUtf8(path);
  CoTaskMemFree(path);
  return documents;
}

std::string AbsolutePath(std::string folder) {
  const std::wstring wide = Utf8ToUtf16(folder);
  wchar_t full[32768];
  const DWORD n = GetFullPathNameW(wide.c_str(), 32768, full, nullptr);
  if (n == 0 || n >= 32768) return folder;
  return Utf16ToUtf8(full);
}

std::string ExecutableFolder() {
  wchar_t path[32768];
  const DWORD n = GetModuleFileNameW(nullptr, path, 32768);
  if (n == 0 || n >= 32768) return "";
  std::string exe = Utf16ToUtf8(path);
  const std::size_t slash = exe.find_last_of("\\/");
  return slash == std::string::npos ? "" : exe.substr(0, slash);
}

std::string NativePath(std::string path, const std::string&) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The length of the root a path starts with: "C:\", "\\server\share\", "\", or none.
std::size_t RootLength(const std::string& path) {
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) return 3;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t at = 2;
    for (int names = 0; names < 2 && at < path.size(); ++names) {
      while (at < path.size() && !IsSeparator(path[at])) ++at;
      if (at < path.size()) ++at;
    }
    return at;
  }
  return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

}  // namespace

std::vector<std::string> PathSteps(const std::string& path) {
  const std::size_t root = RootLength(path);
  std::vector<std::string> steps = {root == 0 ? "." : path.substr(0, root)};
  std::string name;
  for (std::size_t i = root; i <= path.size(); ++i) {
    if (i < path.size() && !IsSeparator(path[i])) {
      name += path[i];
      continue;
    }
    if (!name.empty() && name != ".") steps.push_back(name);
    name.clear();
  }
  return steps;
}

}  // namespace platform
