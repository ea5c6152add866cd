// Signals: Ctrl-C, termination and hang-up end the run with the terminal put back; Ctrl-Z hands
// the terminal to the shell and takes it again on continuing; a crash restores it as it can.
#pragma once

namespace platform {

// Call before any other thread starts: the signals are taken by a thread of their own, where
// putting the banner and the terminal back is safe, when the run may wait on someone (a
// terminal, a pipe); else where the run may stop (CheckForSignals).
void HandleSignals();

// The thread taken from now on whatever the streams are: for a run that waits on other processes.
void WatchSignals();

}  // namespace platform
