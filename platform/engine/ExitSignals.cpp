#include "platform/engine/ExitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

constexpr int kExitSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Written by the handler only, read by the frame loop: the one thing a handler may share.
volatile sig_atomic_t pendingSignal = 0;
// An empty input, opened at install, put in the place of standard input by the handler.
int emptyInput = -1;

void OnExitSignal(int signal) {
  if (pendingSignal != 0) {
    EndBySignal(signal);
  }
  pendingSignal = signal;
  // A console reading its input is interrupted; one about to read finds the input at its end.
  if (emptyInput >= 0) {
    dup2(emptyInput, STDIN_FILENO);
  }
}

}  // namespace

void InstallExitSignals() {
  emptyInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  struct sigaction action {};
  action.sa_handler = OnExitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns to its loop
  for (const int signal : kExitSignals) {
    sigaction(signal, &action, nullptr);
  }
}

int PendingExitSignal() { return pendingSignal; }

void EndBySignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace platform
