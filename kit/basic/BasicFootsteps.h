#pragma once

#include <glm/vec3.hpp>

#include "platform/audio/Fwd.h"
#include "platform/engine/Component.h"
#include "platform/physics/Physics.h"

namespace platform {
class Collider;
}

namespace kit::basic {

// What walking on an object sounds like: a step on any of its colliders, or its children's,
// plays footstepClip. The scene builder puts one on each environment's ground.
class BasicGround : public platform::Component {
 public:
  const platform::AudioClip* footstepClip = nullptr;  // owned by the Audio system
};

// The clip of a step on ground: that of the nearest BasicGround over it, or fallback when
// there is none (or no ground).
[[nodiscard]] const platform::AudioClip* FootstepOn(const platform::Collider* ground,
                                                    const platform::AudioClip* fallback);

// Footsteps of a figure that moves without a mover (an enemy walking its route): each
// stepLength metres its object goes across the ground, a step heard from its feet, sounding
// as the ground under them (FootstepOn, with clip as the fallback). A frame's move longer than
// kLongestStride is a placement, not a walk. It plays through the AudioSource on its object,
// and is silent without one, without a clip, or with nothing under its feet.
class BasicFootsteps : public platform::Component {
 public:
  static constexpr float kLongestStride = 2.0f;
  // How far above and below the feet the ground is looked for.
  static constexpr float kGroundProbe = 0.5f;

  const platform::AudioClip* clip = nullptr;
  float stepLength = 1.7f;
  float volume = 0.3f;
  platform::LayerMask groundMask = platform::kDefaultRaycastLayers;

  void OnEnable() override;
  void Update() override;

 private:
  glm::vec3 last_{0.0f};
  float stride_ = 0.0f;  // metres walked since the last step
};

}  // namespace kit::basic
