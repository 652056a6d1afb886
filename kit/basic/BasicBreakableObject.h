#pragma once

#include "kit/Damageable.h"
#include "platform/engine/Object.h"

namespace platform {
class GameObject;
struct AudioClip;
}  // namespace platform

namespace kit::basic {

// A prop that breaks once its hit points run out: its colliders (on its object and children)
// stop blocking and being hit, visual is hidden, brokenVisual shown and breakSound played
// through the object's AudioSource, each when set. It breaks exactly once.
class BasicBreakableObject : public BreakableObject {
 public:
  float hitPoints = 20.0f;
  platform::Ref<platform::GameObject> visual;
  platform::Ref<platform::GameObject> brokenVisual;
  const platform::AudioClip* breakSound = nullptr;

  void ApplyDamage(float amount) override;

  [[nodiscard]] bool IsBroken() const { return broken_; }

 private:
  void Break();

  bool broken_ = false;
};

}  // namespace kit::basic
