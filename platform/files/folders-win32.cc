#include <windows.h>
// clang-format off: needs windows.h before it
#include <shlobj.h>
// clang-format on

#include <string>

#include "platform/text/codepage.h"
#include "platform/process/error_stop.h"
#include "platform/files/folders.h"
#include "platform/files/paths.h"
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

std::string NativePath(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

}  // namespace platform
