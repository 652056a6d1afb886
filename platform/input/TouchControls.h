#pragma once

#include <deque>
#include <limits>
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/System.h"

namespace platform {

// How an axis's smoothed value follows its raw value, in units per second of real time. The
// smoothed value moves in a straight line and lands exactly on its target, so "back at rest"
// means exactly 0.
struct AxisSettings {
  float sensitivity = 3.0f;  // toward a non-zero raw value
  float gravity = 3.0f;      // back toward 0 when the raw value is 0
  bool snap = true;          // a raw value of the other sign first drops the smoothed value to 0
};

// The on-screen touch controls: named virtual buttons and axes, fed by a backend (the desktop's
// keyboard, mouse and touch, or a headless script) and read by the game.
//
// Everything fed between two frames is latched at the next BeginFrame, before the fixed steps,
// so a whole frame sees one state. A button goes down in the frame after Press: held in that
// frame and every later one until the frame after Release; "down" only in the first of them and
// "up" only in the frame it came up. Each frame takes at most one change per button, so a press
// and release fed between two frames still give one frame down and the next one up.
//
// Axes: GetAxisRaw is the last value set; GetAxis follows it as AxisSettings says (the defaults
// for an axis not defined). A name never fed reads as released or 0.
class TouchControls : public System {
 public:
  static constexpr int kOrder = -100;  // latch input before any other system's frame start
  static constexpr float kInstant = std::numeric_limits<float>::infinity();

  explicit TouchControls(Engine& engine) : System(engine) {}
  [[nodiscard]] int Order() const override { return kOrder; }

  // Backend side; each takes effect at the next BeginFrame.
  void Press(std::string_view name);
  void Release(std::string_view name);
  // A value that is not finite counts as 0.
  void SetAxis(std::string_view name, float value);
  // Releases every button that is down or going down and sets every axis to 0.
  void ReleaseAll();
  void DefineAxis(std::string_view name, AxisSettings settings);

  // Game side: the state latched at the start of this frame.
  [[nodiscard]] bool GetButton(std::string_view name) const;
  [[nodiscard]] bool GetButtonDown(std::string_view name) const;
  [[nodiscard]] bool GetButtonUp(std::string_view name) const;
  [[nodiscard]] float GetAxis(std::string_view name) const;
  [[nodiscard]] float GetAxisRaw(std::string_view name) const;

  void BeginFrame() override;

  // Replay: from now on BeginFrame latches the states given by ReplayButton and ReplayAxis and
  // drops whatever else is fed, so the frames see exactly what a recording saw.
  void BeginReplay() { replaying_ = true; }
  [[nodiscard]] bool IsReplaying() const { return replaying_; }
  // While replaying: the button is held (or not) from the next BeginFrame on.
  void ReplayButton(std::string_view name, bool held);
  // While replaying: the axis's raw value from the next BeginFrame on.
  void ReplayAxis(std::string_view name, float raw);
  // The state latched this frame, for a recorder: every button's held state, every axis's raw
  // value, in name order.
  template <typename OnButton, typename OnAxis>
  void VisitLatched(OnButton&& onButton, OnAxis&& onAxis) const {
    for (const auto& [name, button] : buttons_) {
      onButton(std::string_view(name), button.held);
    }
    for (const auto& [name, axis] : axes_) {
      onAxis(std::string_view(name), axis.raw);
    }
  }

 private:
  struct Button {
    bool held = false;
    bool down = false;
    bool up = false;
    std::deque<bool> changes;  // fed and not yet latched, oldest first
    bool replayed = false;     // while replaying: the state to latch
  };
  struct Axis {
    AxisSettings settings;
    float fed = 0.0f;
    float raw = 0.0f;
    float value = 0.0f;
    float replayed = 0.0f;
  };
  void Feed(std::string_view name, bool down);
  [[nodiscard]] const Button* FindButton(std::string_view name) const;
  [[nodiscard]] const Axis* FindAxis(std::string_view name) const;
  Button& ButtonNamed(std::string_view name);
  Axis& AxisNamed(std::string_view name);

  std::map<std::string, Button, std::less<>> buttons_;
  std::map<std::string, Axis, std::less<>> axes_;
  bool replaying_ = false;
};

}  // namespace platform
