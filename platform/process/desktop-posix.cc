#include <spawn.h>
#include <sys/types.h>

#include "platform/process/desktop.h"

extern char** environ;

namespace platform {

bool OpenWithDesktop(const std::string& path) {
  char opener[] = "xdg-open";
  std::string argument = path;
  char* argv[] = {opener, argument.data(), nullptr};
  pid_t child = 0;
  // Not waited for: some openers stay until the browser is closed. The child is the init
  // process's to reap once this process has ended, which it does at once.
  return posix_spawnp(&child, opener, nullptr, nullptr, argv, environ) == 0;
}

}  // namespace platform
