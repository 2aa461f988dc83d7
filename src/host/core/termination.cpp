// The termination flag: set by the signal handler, turned into QUIT at the next safe point.
#include "host/core/termination.h"

#include <csignal>

#include "host/core/error.h"

namespace host {

namespace {

volatile std::sig_atomic_t g_pending = 0;
void (*volatile g_hardExit)() = nullptr;

extern "C" void onTermination(int sig) {
  if (g_pending) {
    // Asked twice: the program reached no safe point in between.
    if (g_hardExit) g_hardExit();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  g_pending = sig;
}

}  // namespace

void installTerminationHandlers() {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    struct sigaction sa {};
    sa.sa_handler = onTermination;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns, and the wait looks at the flag
    sigaction(sig, &sa, nullptr);
  }
}

void setHardExitHook(void (*hook)()) { g_hardExit = hook; }

int pendingTermination() { return g_pending; }

void requestTermination(int sig) { g_pending = sig; }

void actOnTermination() {
  int sig = g_pending;
  if (!sig) return;
  g_pending = 0;
  throw QuitSignal{128 + sig};
}

}  // namespace host
