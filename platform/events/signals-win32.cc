#include <windows.h>

#include <cstdlib>

#include "platform/console/console.h"
#include "platform/events/signals.h"
#include "platform/process/error_stop.h"

namespace platform {
namespace {

// Ctrl-C, Ctrl-Break and the closing of the console window come on a thread of their own, as
// signals do on POSIX: the banner, the temporary files and the console are put back, and the
// run ends with the status a shell gives a signal's end (130 for Ctrl-C). Windows has no Ctrl-Z.
BOOL WINAPI OnControl(DWORD event) {
  int status;
  switch (event) {
    case CTRL_C_EVENT:
      status = 128 + 2;
      break;
    case CTRL_BREAK_EVENT:
      status = 128 + 3;
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      status = 128 + 1;
      break;
    default:
      return FALSE;
  }
  EndBySignal(status - 128);
  WriteClosingLineOnStop();
  std::_Exit(status);
}

}  // namespace

void HandleSignals() { SetConsoleCtrlHandler(OnControl, TRUE); }

// Windows sends its console events on a thread of its own in every run.
void WatchSignals() {}

}  // namespace platform
