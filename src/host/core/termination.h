// Ends asked for from outside (SIGTERM, SIGHUP, SIGINT, SIGQUIT): noted by the signal handler, acted on at the runtime's next safe point.
#pragma once

namespace host {

// Installs the handlers. They only note the signal; a second one while the
// first is still pending ends the process at once (after the hook below).
void installTerminationHandlers();
// Runs inside the handler before a second signal's default action (the
// terminal puts itself back).
void setHardExitHook(void (*hook)());
// The signal that asked to end, 0 when none.
int pendingTermination();
// At a safe point (between records, while waiting for a key): takes the
// way QUIT takes, throwing QuitSignal with status 128 + signal, so that
// pending records are written, locks released and the terminal restored.
void actOnTermination();
// Notes a signal as the handler does (tests).
void requestTermination(int sig);

}  // namespace host
