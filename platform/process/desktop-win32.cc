// windows.h first, in a block of its own that sorting leaves alone: shellapi.h uses its types
// without including it.
#include <windows.h>

// What uses them.
#include <shellapi.h>

#include "platform/process/desktop.h"
#include "platform/text/utf16-win32.h"

namespace platform {

bool OpenWithDesktop(const std::string& path) {
  const std::wstring wide = Utf8ToUtf16(path);
  // ShellExecute answers a number above 32 when it started the file's program.
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace platform
