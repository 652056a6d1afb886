#pragma once

#include <cstddef>
#include <deque>

#include "platform/desktop/Gl.h"

namespace platform::desktop {

// Bounds the frames the GL driver holds queued: a fence after each shown frame, and a wait on
// the oldest while more than kMaxInFlight are unfinished. A driver whose swap never blocks
// (SDL's offscreen one, a display without vsync) otherwise queues frames, and the memory they
// hold, for as long as drawing outpaces the rasteriser. Needs the GL context current.
class FrameFences {
 public:
  static constexpr std::size_t kMaxInFlight = 2;

  FrameFences() = default;
  FrameFences(const FrameFences&) = delete;
  FrameFences& operator=(const FrameFences&) = delete;
  ~FrameFences();

  // After a frame has been handed to the driver (the swap): fences it, lets go of the fences
  // already passed, and waits until at most kMaxInFlight frames are unfinished.
  void EndFrame();
  // The frames fenced and not yet known to be finished.
  [[nodiscard]] std::size_t InFlight() const { return fences_.size(); }

 private:
  std::deque<GLsync> fences_;
};

}  // namespace platform::desktop
