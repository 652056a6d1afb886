/*
 * Turns the distance an object covers on the ground plane into step sounds. Update adds each
 * frame's move to a running stride, and when a full step is reached it casts a ray for the ground
 * and lets FootstepOn choose the clip.
 */
#include "kit/basic/BasicFootsteps.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace kit::basic {

const platform::AudioClip* FootstepOn(const platform::Collider* ground,
                                      const platform::AudioClip* fallback) {
  if (!ground) {
    return fallback;
  }
  const auto* kind = ground->gameObject().GetComponentInParent<BasicGround>();
  return kind && kind->footstepClip ? kind->footstepClip : fallback;
}

void BasicFootsteps::OnEnable() {
  last_ = transform().Position();
  stride_ = 0.0f;
}

void BasicFootsteps::Update() {
  const glm::vec3 now = transform().Position();
  const float moved = glm::length(glm::vec2(now.x - last_.x, now.z - last_.z));
  // Updated before the length check, so a placement is measured once and walking resumes from the
  // new spot.
  last_ = now;
  if (moved > kLongestStride) {
    stride_ = 0.0f;
    return;
  }
  stride_ += moved;
  if (stride_ < stepLength || !(stepLength > 0.0f)) {
    return;
  }
  // Keeps the overshoot: with a stepLength of 1.6, a stride of 1.8 leaves 0.2 towards the next
  // step. The step is used up even if nothing can sound.
  stride_ = std::fmod(stride_, stepLength);
  auto* source = gameObject().GetComponent<platform::AudioSource>();
  if (!source || !source->isActiveAndEnabled()) {
    return;
  }
  const auto under = GetEngine().Get<platform::Physics>().Raycast(
      now + glm::vec3(0.0f, kGroundProbe, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 2.0f * kGroundProbe,
      groundMask, platform::QueryTriggerInteraction::Ignore);
  if (!under) {
    return;
  }
  if (const platform::AudioClip* step = FootstepOn(under->collider.Get(), clip)) {
    source->PlayOneShotAt(step, under->point, volume);
  }
}

}  // namespace kit::basic
