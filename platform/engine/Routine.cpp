/*
 * Frees coroutine frames and records in the promise what a suspending routine waits for, which the
 * scheduler reads to decide when to resume it.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Engine.h"

namespace platform {

void Routine::Reset() {
  if (!handle_) {
    return;
  }
  // The promise holds its child as a bare handle, so destroying only the parent would leak the
  // child's frame.
  if (Handle child = handle_.promise().child) {
    Routine(child).Reset();
  }
  handle_.destroy();
  handle_ = {};
}

std::suspend_always Routine::promise_type::await_transform(Routine routine) {
  // Release keeps the parameter's destructor from freeing the child's frame.
  child = routine.Release();
  wait = {};
  wait.kind = RoutineWait::Kind::Child;
  return {};
}

namespace detail {
void SetWait(Routine::Handle handle, RoutineWait::Kind kind, double seconds,
             std::function<bool()> until) {
  const Time& time = Engine::Current().GetTime();
  RoutineWait& wait = handle.promise().wait;
  wait.kind = kind;
  wait.frame = time.frameCount;
  wait.until = std::move(until);
  wait.deadline = 0.0;
  if (kind == RoutineWait::Kind::GameTime) {
    wait.deadline = time.time + seconds;
  }
  if (kind == RoutineWait::Kind::RealTime) {
    wait.deadline = time.realtimeSinceStartup + seconds;
  }
}
}  // namespace detail

}  // namespace platform
