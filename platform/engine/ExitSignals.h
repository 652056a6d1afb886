#pragma once

namespace platform {

// The signals that ask the process to end (SIGTERM, SIGINT, SIGHUP, SIGQUIT). The first one only
// sets a flag: the frame loop (Engine::Tick) or the runner, at its next step, commits the store
// and ends the process by that signal, so the exit status is the one the signal gives. A second
// one ends the process at once. Blocking reads are interrupted, not restarted, and standard
// input is replaced by an empty one, so a console waiting for input (or about to) ends too.
//
// The executable installs them; library code and tests that do not install them see no signal.
void InstallExitSignals();
// The signal that asked to end the process and has not been acted on, 0 for none.
[[nodiscard]] int PendingExitSignal();
// Ends the process as signal would have: its default action restored, then raised.
[[noreturn]] void EndBySignal(int signal);

}  // namespace platform
