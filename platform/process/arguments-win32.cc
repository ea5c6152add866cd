#include <windows.h>
// clang-format off: needs windows.h before it
#include <shellapi.h>
// clang-format on

#include "platform/process/arguments.h"
#include "platform/text/utf16-win32.h"

namespace platform {

std::vector<std::string> Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide && i < count; ++i) arguments.push_back(Utf16ToUtf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace platform
