#pragma once

#include <string>

namespace platform::desktop {

// Holds what is written to standard error (file descriptor 2) from construction until Finish,
// so a library's own diagnostics (libasound prints several lines when there is no sound card)
// can go into the game's log instead of the player's terminal. Only for short stretches of
// start-up on the game's thread: the descriptor is the process's, not this thread's. When the
// capture cannot be set up, standard error is left as it is and Finish returns nothing.
class StderrCapture {
 public:
  StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  // Restores standard error if Finish was not called.
  ~StderrCapture();

  // Restores standard error and returns what was written meanwhile (at most kMaxBytes).
  std::string Finish();

  static constexpr long kMaxBytes = 64L * 1024;

 private:
  int saved_ = -1;    // the original standard error, while captured
  int capture_ = -1;  // an unnamed temporary file receiving the writes
};

}  // namespace platform::desktop
