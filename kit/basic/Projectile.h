#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "kit/basic/WeaponData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics.h"

namespace platform {
class AudioSource;
class Engine;
class Transform;
}  // namespace platform

namespace kit {
class Effects;
class Pool;
}  // namespace kit

namespace kit::basic {

// One throw or launch: where the round starts, how it flies and what its detonation does.
struct ProjectileShot {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  ProjectileData flight;
  BlastData blast;
  float directDamage = 0.0f;  // dealt to what an impact round strikes, before its blast
  platform::LayerMask hitMask = 0;
  platform::Ref<platform::Transform> attacker;
  bool byPlayer = true;
  platform::Ref<Effects> effects;  // marks an impact round's contact; may be empty
};

// A grenade or launcher round in flight. It moves itself under the physics gravity at each
// fixed step and sweeps its sphere along the step against the shot's hit layers, so it never
// passes through a thin wall or a fast target. An impact round detonates at its first
// contact; any other bounces, keeping flight.bounce of its speed, comes to rest on the ground,
// and detonates when its fuse burns down. A round detonates once per launch (Explode with its
// blast), lingers while the sound plays out, and then goes back to the pool slot it came from
// or is destroyed.
class Projectile : public platform::Component {
 public:
  // A round that neither meets anything nor has a fuse detonates after this long.
  static constexpr float kMaxFlightSeconds = 20.0f;
  // Seconds between detonation and going away, so the sound plays out.
  static constexpr float kLingerSeconds = 3.0f;
  // Slower than this after a bounce off a floor, it stops rolling.
  static constexpr float kRestSpeed = 0.3f;
  // Speeds into a surface (units per second) of a bounce heard at all, and of a full-volume one.
  static constexpr float kQuietBounceSpeed = 1.0f;
  static constexpr float kLoudBounceSpeed = 10.0f;
  // The gap kept between the swept sphere and what it meets.
  static constexpr float kSkin = 0.01f;

  // Starts the flight of shot; pool, when set, takes the round back into flight.poolSlot.
  void Launch(const ProjectileShot& shot, platform::Ref<Pool> pool = {});
  // Detonates where it is now; nothing if it already has since its launch.
  void Detonate();
  void PlayBounce(float speedInto);

  [[nodiscard]] bool InFlight() const { return inFlight_; }
  [[nodiscard]] bool Detonated() const { return detonated_; }
  [[nodiscard]] bool Resting() const { return resting_; }
  [[nodiscard]] glm::vec3 Velocity() const { return velocity_; }

  void FixedUpdate() override;
  void Update() override;

 private:
  void Contact(const platform::RaycastHit& hit, glm::vec3 direction);
  void Finish();

  ProjectileShot shot_;
  platform::Ref<Pool> pool_;
  glm::vec3 origin_{0.0f};
  glm::vec3 velocity_{0.0f};
  float age_ = 0.0f;
  double detonatedAt_ = 0.0;
  bool inFlight_ = false;
  bool detonated_ = false;
  bool resting_ = false;
};

// Takes a round from the kit pool's slot flight.poolSlot when the scene has a pool that gives
// one, else makes a new object, and launches shot with it. A pooled round that carries no
// Projectile but a rigid body is the scene's own kind (the game's grenade-launcher round): the
// kit only gives it its flight, placed at the shot's start, turned along it and its body set
// moving at the shot's velocity; what it does on contact is its own. Returns the Projectile
// launched, nullptr for such a round.
Projectile* LaunchProjectile(platform::Engine& engine, const ProjectileShot& shot);

}  // namespace kit::basic
