#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/physics/Fwd.h"

namespace kit {

// Visual and sound effects of shots; nothing here changes the game.
class Effects : public platform::Component {
 public:
  // A tracer from origin along direction; tracerDistance is where it starts to show (negative
  // starts it behind the origin), swimTracerDistance the same under water.
  virtual void Tracer(glm::vec3 direction, glm::vec3 origin, float tracerDistance,
                      float swimTracerDistance, bool byPlayer) = 0;
  // The mark and sound of a hit on collider at point.
  virtual void Impact(platform::Collider* collider, glm::vec3 point, bool byEnemy, bool melee,
                      glm::vec3 normal) = 0;
  // The flash at a muzzle when a weapon fires; nothing unless a kit draws it.
  virtual void MuzzleFlash(glm::vec3 /*origin*/, bool /*byPlayer*/) {}
  // A blast at point of radius; nothing unless a kit draws it.
  virtual void Explosion(glm::vec3 /*point*/, float /*radius*/) {}
};

}  // namespace kit
