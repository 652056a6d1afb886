#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

// What a suspended routine waits for before the frame loop resumes it.
struct RoutineWait {
  enum class Kind : std::uint8_t { None, NextFrame, EndOfFrame, GameTime, RealTime, Until, Child };
  Kind kind = Kind::None;
  double deadline = 0.0;        // GameTime, RealTime: the time at which to resume
  std::int64_t frame = 0;       // the frame in which the routine suspended
  std::function<bool()> until;  // Until: resume once it answers true
};

// A stepwise timed sequence: a C++20 coroutine advanced by the frame loop. Start one with
// Component::StartRoutine. Inside, co_await one of:
//   WaitForSeconds{s}          s seconds of game time (stops while the time scale is 0)
//   WaitForSecondsRealtime{s}  s seconds of real time
//   NextFrame{}                the next frame, after its Update phase
//   EndOfFrame{}               the end of the current frame (after LateUpdate)
//   WaitUntil{predicate}       the first frame, after Update, in which predicate is true
//   another Routine            runs it to its end, then continues
// Every wait but EndOfFrame resumes in a later frame than the one that suspended.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::coroutine_handle<promise_type> child;  // the routine this one awaits, if any
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    template <class Awaitable>
    decltype(auto) await_transform(Awaitable&& awaitable) {
      return std::forward<Awaitable>(awaitable);
    }
    std::suspend_always await_transform(Routine child);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  [[nodiscard]] Handle handle() const { return handle_; }
  [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }
  // Gives up ownership of the coroutine frame.
  Handle Release() { return std::exchange(handle_, {}); }
  // Destroys the coroutine frame together with any child it awaits.
  void Reset();

 private:
  Handle handle_;
};

// Identifies a running routine for StopRoutine; 0 is no routine.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
// Fills in a wait on the suspending routine, reading the current engine's clocks.
void SetWait(Routine::Handle handle, RoutineWait::Kind kind, double seconds,
             std::function<bool()> until);

template <RoutineWait::Kind K>
struct TimedWait {
  double seconds = 0.0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { SetWait(h, K, seconds, {}); }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds : detail::TimedWait<RoutineWait::Kind::GameTime> {
  explicit WaitForSeconds(double s) { seconds = s; }
};
struct WaitForSecondsRealtime : detail::TimedWait<RoutineWait::Kind::RealTime> {
  explicit WaitForSecondsRealtime(double s) { seconds = s; }
};
struct NextFrame : detail::TimedWait<RoutineWait::Kind::NextFrame> {};
struct EndOfFrame : detail::TimedWait<RoutineWait::Kind::EndOfFrame> {};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SetWait(h, RoutineWait::Kind::Until, 0.0, predicate);
  }
  void await_resume() const noexcept {}
};

}  // namespace platform
