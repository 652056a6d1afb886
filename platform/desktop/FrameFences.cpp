#include "platform/desktop/FrameFences.h"

namespace platform::desktop {

namespace {

// How long one wait on a fence lasts before it is asked again.
constexpr GLuint64 kWaitNanoseconds = 100'000'000;

// True once the fence has passed (or the wait failed, as with a lost context); waits up to
// timeout nanoseconds for it.
bool Passed(GLsync fence, GLuint64 timeout) {
  const GLenum state = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, timeout);
  return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED || state == GL_WAIT_FAILED;
}

}  // namespace

FrameFences::~FrameFences() {
  for (GLsync fence : fences_) {
    glDeleteSync(fence);
  }
}

void FrameFences::EndFrame() {
#ifdef __EMSCRIPTEN__
  // The browser bounds the frames it queues itself, and a WebGL fence changes state only
  // between the page's tasks, so waiting on one within a frame would never end.
  return;
#endif
  if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) {
    fences_.push_back(fence);
  }
  // The frames already finished go without waiting; beyond the bound the oldest is waited for
  // however long the driver takes.
  while (!fences_.empty()) {
    const bool over = fences_.size() > kMaxInFlight;
    if (Passed(fences_.front(), over ? kWaitNanoseconds : 0)) {
      glDeleteSync(fences_.front());
      fences_.pop_front();
    } else if (!over) {
      break;
    }
  }
}

}  // namespace platform::desktop
