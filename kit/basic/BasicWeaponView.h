#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
class Model;
class ModelAsset;
}  // namespace platform

namespace kit::basic {

class BasicWeaponSet;
class BasicWeapon;
struct WeaponData;

// The kinds of weapon with a first-person model of their own.
enum class WeaponClass : std::uint8_t { Assault, Sniper, Launcher, Grenade };
inline constexpr std::size_t kWeaponClassCount = 4;

// A weapon's class: a projectile that bursts on impact is a launcher's, another projectile a
// grenade; a hitscan weapon with more than one zoom step has a scope (a sniper rifle), with
// one at most it is an assault rifle.
[[nodiscard]] WeaponClass ClassOf(const WeaponData& data);
// "assault", "sniper", "launcher", "grenade": the name of its model ("weapon_" before it).
[[nodiscard]] const char* ClassName(WeaponClass kind);

// The weapon in the player's hands, on an object under the camera beside its Model (drawn in
// hand, over the world): shows the model of the equipped weapon's class and plays its clips,
// switch when a weapon is drawn, fire at each shot, reload over the weapon's reload time, and
// idle otherwise; it bobs with the player's walk and is hidden while the scope is up, while
// holstered and without a weapon.
class BasicWeaponView : public platform::Component {
 public:
  static constexpr float kBobHeight = 0.012f;  // metres at a full stride
  static constexpr float kBobWidth = 0.008f;
  static constexpr float kBobStride = 2.2f;     // metres of walking per bob cycle
  static constexpr float kFullBobSpeed = 4.0f;  // m/s at which the bob is full
  static constexpr float kIdleBlend = 0.15f;

  platform::Ref<BasicWeaponSet> weapons;
  platform::Ref<platform::Model> model;
  std::array<std::shared_ptr<const platform::ModelAsset>, kWeaponClassCount> models;

  // The clip in hand ("" when nothing shows).
  [[nodiscard]] std::string Clip() const;
  [[nodiscard]] bool Showing() const;

  void Start() override;
  void LateUpdate() override;

 private:
  const BasicWeapon* shown_ = nullptr;
  std::optional<double> lastShot_;
  bool reloading_ = false;
  bool switching_ = false;
  glm::vec3 rest_{0.0f};
  glm::vec3 lastPlace_{0.0f};
  bool placed_ = false;
  float stride_ = 0.0f;
  float bob_ = 0.0f;
};

}  // namespace kit::basic
