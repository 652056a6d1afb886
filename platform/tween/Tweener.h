#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "platform/base/Color.h"
#include "platform/engine/Object.h"
#include "platform/engine/System.h"

namespace platform {

class Component;
class Transform;

// How a tween's progress (0..1 over one loop) maps to the share of the way from start to end.
enum class Ease : std::uint8_t {
  Linear,   // constant speed
  OutQuad,  // fast start, slowing to a stop: t * (2 - t)
};

enum class LoopType : std::uint8_t {
  Restart,  // each loop runs start -> end again
  Yoyo,     // loops alternate start -> end and end -> start
};

// What a tween animates on its key. A new tween with the same key and property kills the running
// one (without completing it); Custom tweens never replace each other.
enum class TweenProperty : std::uint8_t { Custom, Scale, LocalMove, LocalMoveX, Color, Alpha };

// The eased share of the way for progress t in 0..1.
[[nodiscard]] float EaseValue(Ease ease, float t);

namespace detail {
struct TweenPool;
}

// A reference to one running tween. Copies refer to the same tween; every call on a tween that
// has ended (or on a default-made Tween) does nothing.
class Tween {
 public:
  Tween() = default;

  // Running, delayed or not yet started; false once completed or killed.
  [[nodiscard]] bool IsActive() const;
  Tween& SetEase(Ease ease);
  // loops < 0 repeats without end; 0 and 1 both play once.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Seconds (on the tween's own clock) before it starts and reads its start value.
  Tween& SetDelay(float seconds);
  // With true the tween runs on real time and ignores the time scale.
  Tween& SetUpdate(bool ignoreTimeScale);
  // Called once when the tween reaches its end (or is killed with complete), not when killed
  // otherwise or when its target is destroyed.
  Tween& OnComplete(std::function<void()> action);
  // Stops the tween. With complete it first jumps to its final value and calls OnComplete.
  void Kill(bool complete = false);

 private:
  friend class Tweener;
  Tween(std::weak_ptr<detail::TweenPool> pool, std::uint32_t index, std::uint32_t generation)
      : pool_(std::move(pool)), index_(index), generation_(generation) {}

  std::weak_ptr<detail::TweenPool> pool_;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// A slot that holds at most one running tween: a new tween put in it kills the previous one.
class TweenHandle {
 public:
  // Kills the tween held (without completing it) and holds tween instead.
  void Set(Tween tween);
  TweenHandle& operator=(Tween tween) {
    Set(std::move(tween));
    return *this;
  }
  [[nodiscard]] bool IsActive() const { return tween_.IsActive(); }
  void Kill(bool complete = false) { tween_.Kill(complete); }
  [[nodiscard]] Tween& Get() { return tween_; }

 private:
  Tween tween_;
};

// The tween engine system. Tweens advance in Frame, after Update and the routines, on game time
// (real time with SetUpdate(true)). A tween made before the pass advances in that same frame;
// one made during the pass (in a completion callback) starts in the next frame.
//
// Each tween has a target object held by Ref: once the target is destroyed the tween ends
// quietly (no setter call, no callback). Its start value is read from the getter when it starts
// (after its delay), so the value set by the caller in the same frame is the one it leaves from.
// The default ease is kDefaultEase.
class Tweener : public System {
 public:
  static constexpr Ease kDefaultEase = Ease::OutQuad;

  explicit Tweener(Engine& engine);
  ~Tweener() override;

  // Animates a value from getter() to end over duration seconds through setter. key and
  // property decide replacement (see TweenProperty); key defaults to the target.
  Tween To(Object& target, std::function<float()> getter, std::function<void(float)> setter,
           float end, float duration, TweenProperty property = TweenProperty::Custom,
           const void* key = nullptr);
  Tween To(Object& target, std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
           glm::vec3 end, float duration, TweenProperty property = TweenProperty::Custom,
           const void* key = nullptr);
  Tween To(Object& target, std::function<Color()> getter, std::function<void(Color)> setter,
           Color end, float duration, TweenProperty property = TweenProperty::Custom,
           const void* key = nullptr);

  // Kills every tween whose target is target; returns how many.
  int Kill(const Object& target, bool complete = false);
  void KillAll();
  [[nodiscard]] std::size_t ActiveCount() const;

  void Frame() override;

 private:
  std::shared_ptr<detail::TweenPool> pool_;
};

// Convenience makers through the transform's engine. A transform's tweens have its game object
// as target and the transform as key.
Tween DOScale(Transform& transform, glm::vec3 end, float duration);
Tween DOScale(Transform& transform, float end, float duration);
Tween DOLocalMove(Transform& transform, glm::vec3 end, float duration);
Tween DOLocalMoveX(Transform& transform, float end, float duration);
// Colour tweens of a colour owned by owner (a widget); the colour is the key.
Tween DOColor(Component& owner, Color& color, Color end, float duration);
// Tweens only the alpha; the other channels keep whatever they hold.
Tween DOFade(Component& owner, Color& color, float alpha, float duration);
// The same through a getter and setter; owner is the key.
Tween DOColor(Component& owner, std::function<Color()> getter, std::function<void(Color)> setter,
              Color end, float duration);
Tween DOFade(Component& owner, std::function<Color()> getter, std::function<void(Color)> setter,
             float alpha, float duration);
// Kills every tween of the transform's game object (scale, moves).
int DOKill(Transform& transform, bool complete = false);

}  // namespace platform
