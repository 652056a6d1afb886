#pragma once

#include <glm/vec2.hpp>

namespace kit::basic {

// The drift of a scoped aim and the breath that steadies it, as plain state a weapon set
// advances each frame (game time, so a pause holds it).
//
// While zoomed the aim drifts in a slow figure of eight: x = a sin(wt), y = a/2 sin(2wt), a the
// amplitude (degrees) the set gives from the weapon's accuracy and the stance. Holding the
// breath (the control down while zoomed and breathing normally) steadies it to
// kHeldShare of the amplitude for at most kHoldSeconds; then, or when the control is let go,
// the sway grows to kRecoverShare for kRecoverSeconds while the player breathes, and only then
// can the breath be held again. Out of zoom the drift is 0 and the figure starts again.
class ScopeSway {
 public:
  enum class Breath { Normal, Holding, Recovering };

  static constexpr float kFigureHz = 0.22f;
  static constexpr float kHoldSeconds = 4.0f;
  static constexpr float kRecoverSeconds = 2.0f;
  static constexpr float kHeldShare = 0.1f;
  static constexpr float kRecoverShare = 1.8f;

  // One frame of dt seconds: zoomed or not, the breath control down or not, the amplitude.
  void Advance(float dt, bool zoomed, bool holdDown, float amplitude);

  // The drift now, degrees (x right, y up).
  [[nodiscard]] glm::vec2 Offset() const { return offset_; }
  [[nodiscard]] Breath BreathState() const { return breath_; }
  // Seconds left of the state (0 while breathing normally).
  [[nodiscard]] float BreathLeft() const { return breathLeft_; }
  // The share of the amplitude the breath gives now.
  [[nodiscard]] float Share() const;

 private:
  float phase_ = 0.0f;  // seconds along the figure
  glm::vec2 offset_{0.0f};
  Breath breath_ = Breath::Normal;
  float breathLeft_ = 0.0f;
};

}  // namespace kit::basic
