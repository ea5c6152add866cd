#include <signal.h>
#include <unistd.h>

#include "platform/process/error_stop.h"

namespace platform {

void EndIfHungUp() {
  struct sigaction current {};
  if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  // The signal thread ends the run as for any hang-up; the main flow waits for it.
  kill(getpid(), SIGHUP);
  WaitForStop();
}

}  // namespace platform
