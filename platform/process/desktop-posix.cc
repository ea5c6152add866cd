#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>

#include <cerrno>

#include "platform/process/desktop.h"

extern char** environ;

namespace platform {
namespace {

// How long an opener is given to fail. xdg-open that finds no browser, or one that cannot show
// the file, ends within a few tens of milliseconds; one that runs the browser itself stays until
// the browser is closed, and is left to run once this has passed.
constexpr int kFailureWaitMilliseconds = 1000;
constexpr int kPollMilliseconds = 10;

// Whether the child ended within the wait with a status other than 0. A child still running is
// the init process's to reap once this process has ended, which it does at once.
bool FailedSoon(pid_t child) {
  const timespec poll = {0, kPollMilliseconds * 1000 * 1000};
  for (int waited = 0; waited < kFailureWaitMilliseconds; waited += kPollMilliseconds) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    if (ended < 0 && errno != EINTR) return false;  // reaped elsewhere: nothing known against it
    nanosleep(&poll, nullptr);
  }
  return false;
}

}  // namespace

bool OpenWithDesktop(const std::string& path) {
  char opener[] = "xdg-open";
  std::string argument = path;
  char* argv[] = {opener, argument.data(), nullptr};
  // The opener's own messages, and those of a browser it starts, would come after the run's last
  // line and out of its order: the run says in one line of its own when the opener fails.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const bool started = posix_spawnp(&child, opener, &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return started && !FailedSoon(child);
}

}  // namespace platform
