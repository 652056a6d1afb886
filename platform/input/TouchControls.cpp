/*
 * Collects input fed at any moment and releases it to the game once per frame. Backend calls only
 * queue button changes or store an axis's fed value; BeginFrame moves them into the held, down,
 * up, raw and value fields that the getters read. During replay BeginFrame first overwrites the
 * fed input with the replayed states, so both sources pass through the same latching code.
 */
#include "platform/input/TouchControls.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace platform {

namespace {

float MoveTowards(float current, float target, float maxDelta) {
  // Written as a negated test so that NaN as well as a negative step counts as 0 and the value
  // stays put.
  if (!(maxDelta >= 0.0f)) {
    maxDelta = 0.0f;
  }
  const float gap = target - current;
  if (std::abs(gap) <= maxDelta) {
    return target;
  }
  return current + (gap > 0.0f ? maxDelta : -maxDelta);
}

// How far a value may move in dt at rate per second; an instant rate moves all the way even in a
// frame of zero length.
float Reach(float rate, float dt) { return std::isinf(rate) ? rate : rate * dt; }

}  // namespace

TouchControls::Button& TouchControls::ButtonNamed(std::string_view name) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) {
    // Entries are made on first feeding and never erased, so references into the map stay valid.
    it = buttons_.emplace(std::string(name), Button{}).first;
  }
  return it->second;
}

TouchControls::Axis& TouchControls::AxisNamed(std::string_view name) {
  auto it = axes_.find(name);
  if (it == axes_.end()) {
    it = axes_.emplace(std::string(name), Axis{}).first;
  }
  return it->second;
}

const TouchControls::Button* TouchControls::FindButton(std::string_view name) const {
  auto it = buttons_.find(name);
  // Reading never creates an entry, so asking for an unknown name adds nothing to what
  // VisitLatched reports.
  return it == buttons_.end() ? nullptr : &it->second;
}

const TouchControls::Axis* TouchControls::FindAxis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? nullptr : &it->second;
}

void TouchControls::Feed(std::string_view name, bool down) {
  Button& button = ButtonNamed(name);
  // A repeat of the state the button is already heading for is no change.
  const bool heading = button.changes.empty() ? button.held : button.changes.back();
  // Keeps the queue alternating, starting with the opposite of held. Press, Press, Release on a
  // released button queues only true, false.
  if (heading != down) {
    button.changes.push_back(down);
  }
}

void TouchControls::Press(std::string_view name) { Feed(name, true); }

void TouchControls::Release(std::string_view name) { Feed(name, false); }

void TouchControls::SetAxis(std::string_view name, float value) {
  // Axes do not queue: the last value set before BeginFrame wins.
  AxisNamed(name).fed = std::isfinite(value) ? value : 0.0f;
}

void TouchControls::ReleaseAll() {
  for (auto& [name, button] : buttons_) {
    // Goes through the queue, so a press not yet latched still gets its one frame down before the
    // release.
    Feed(name, false);
  }
  for (auto& [name, axis] : axes_) {
    axis.fed = 0.0f;
  }
}

void TouchControls::DefineAxis(std::string_view name, AxisSettings settings) {
  // Only the rates change; the current raw and smoothed values carry on.
  AxisNamed(name).settings = settings;
}

bool TouchControls::GetButton(std::string_view name) const {
  const Button* b = FindButton(name);
  return b && b->held;
}

bool TouchControls::GetButtonDown(std::string_view name) const {
  const Button* b = FindButton(name);
  return b && b->down;
}

bool TouchControls::GetButtonUp(std::string_view name) const {
  const Button* b = FindButton(name);
  return b && b->up;
}

float TouchControls::GetAxis(std::string_view name) const {
  const Axis* a = FindAxis(name);
  return a ? a->value : 0.0f;
}

float TouchControls::GetAxisRaw(std::string_view name) const {
  const Axis* a = FindAxis(name);
  return a ? a->raw : 0.0f;
}

void TouchControls::ReplayButton(std::string_view name, bool held) {
  ButtonNamed(name).replayed = held;
}

void TouchControls::ReplayAxis(std::string_view name, float raw) {
  AxisNamed(name).replayed = std::isfinite(raw) ? raw : 0.0f;
}

void TouchControls::BeginFrame() {
  if (replaying_) {
    // A recording holds at most one change per button and frame, as latching takes them.
    for (auto& [name, button] : buttons_) {
      // Drops live input, then queues a change only where the replayed state differs from the held
      // one, so down and up come out as in normal play.
      button.changes.clear();
      if (button.replayed != button.held) {
        button.changes.push_back(button.replayed);
      }
    }
    for (auto& [name, axis] : axes_) {
      axis.fed = axis.replayed;
    }
  }
  for (auto& [name, button] : buttons_) {
    // Cleared for every button first, so that neither flag outlasts one frame.
    button.down = false;
    button.up = false;
    if (button.changes.empty()) {
      continue;
    }
    const bool down = button.changes.front();
    // Later changes wait their turn: press, release, press takes three frames.
    button.changes.pop_front();
    button.held = down;
    button.down = down;
    button.up = !down;
  }
  // Real time, so axes keep moving while timeScale is 0.
  const float dt = GetEngine().GetTime().unscaledDeltaTime;
  for (auto& [name, axis] : axes_) {
    axis.raw = axis.fed;
    const AxisSettings& s = axis.settings;
    if (axis.raw == 0.0f) {
      axis.value = MoveTowards(axis.value, 0.0f, Reach(s.gravity, dt));
      continue;
    }
    // With value 0.6, raw -1, sensitivity 3 and a frame of 0.02 s, the value drops to 0 and ends
    // this frame at -0.06; without snap it would be 0.54.
    if (s.snap && axis.value != 0.0f && (axis.value > 0.0f) != (axis.raw > 0.0f)) {
      axis.value = 0.0f;
    }
    // The raw value is not clamped to 1, and the rate does not grow with it: at 3 per second,
    // reaching 6 takes two seconds.
    axis.value = MoveTowards(axis.value, axis.raw, Reach(s.sensitivity, dt));
  }
}

}  // namespace platform
