// Signals: Ctrl-C, termination and hang-up end the run with the terminal put back; Ctrl-Z hands
// the terminal to the shell and takes it again on continuing; a crash restores it as it can.
#pragma once

namespace platform {

// Call before any other thread starts: the signals are taken by a thread of their own, where
// putting the banner and the terminal back is safe.
void HandleSignals();

}  // namespace platform
