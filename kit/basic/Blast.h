#pragma once

#include <cstddef>
#include <deque>

#include <glm/vec3.hpp>

#include "core/Layers.h"
#include "platform/engine/Object.h"
#include "platform/engine/System.h"
#include "platform/physics/Physics.h"

namespace platform {
class Engine;
class Transform;
}  // namespace platform

namespace kit::basic {

// The layers a blast reaches, and those that shelter what stands behind them.
inline constexpr platform::LayerMask kBlastLayers = platform::kDefaultRaycastLayers;
inline constexpr platform::LayerMask kBlastCoverLayers =
    platform::LayerBit(kLayerScenery) | platform::LayerBit(kLayerBreakable);

// The kit's explosion at point: every damage receiver within radius that the scenery does not
// hide takes damage falling off from the full amount at the point to nothing at the radius
// (an enemy once, however many hit zones it has; the player once), with explosion set; each
// rigid body within reach is pushed away by force with the same fall-off. attacker may be
// null. A blast set off by another's damage (a barrel caught in a grenade's blast) waits until
// the one running has finished, then runs within the same call, so chains never recurse and
// stop after Blasts::kMaxChain blasts.
void Explode(platform::Engine& engine, glm::vec3 point, float radius, float damage, float force,
             platform::Transform* attacker, bool byPlayer);

// The queue behind Explode, one per engine. Reached as engine.Get<Blasts>().
class Blasts final : public platform::System {
 public:
  // Blasts one outermost call runs at most; the rest are dropped with a warning.
  static constexpr std::size_t kMaxChain = 64;

  explicit Blasts(platform::Engine& engine) : System(engine) {}

  void Explode(glm::vec3 point, float radius, float damage, float force,
               platform::Transform* attacker, bool byPlayer);
  // Blasts run since the engine started, for tests and the console.
  [[nodiscard]] std::size_t Count() const { return count_; }

 private:
  class RunningScope;
  struct Pending {
    glm::vec3 point;
    float radius;
    float damage;
    float force;
    platform::Ref<platform::Transform> attacker;
    bool byPlayer;
  };

  void Run(const Pending& blast);

  std::deque<Pending> queue_;
  bool running_ = false;
  std::size_t count_ = 0;
};

}  // namespace kit::basic
