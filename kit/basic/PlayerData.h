#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/AssetReader.h"

namespace kit::basic {

// The player's own tuning: health, the window after a restart, slow motion, the hit marker.
struct PlayerValues {
  float maximumHitPoints = 100.0f;
  float restartSeconds = 0.5f;          // game seconds the player is held after a restart
  float invulnerableSeconds = 3.0f;     // game seconds without damage once the restart ends
  float slowMotionScale = 0.25f;        // the time scale of the slow-motion effect
  float hitMarkerSeconds = 0.3f;        // game seconds the hit marker shows
  float damageIndicatorSeconds = 1.5f;  // game seconds the direction of the last hit shows
};

// How look input turns the view, the field of view and the recoil.
struct LookValues {
  float minimumPitch = -80.0f;  // degrees; negative looks down
  float maximumPitch = 80.0f;
  float defaultFieldOfView = 60.0f;    // vertical degrees when not zoomed
  float fieldOfViewSeconds = 0.15f;    // real seconds a change of field of view takes
  float recoilKickSeconds = 0.05f;     // game seconds a kick takes to reach most of its size
  float recoilRecoverySeconds = 0.3f;  // game seconds the view takes to settle back
  // Look turns slower when zoomed in, in step with the field of view.
  bool scaleLookWithFieldOfView = true;
};

// What the effects keep and the sounds they play (an empty clip name plays nothing).
struct EffectsValues {
  std::size_t recentCapacity = 64;
  std::string impactClip = "bullet_impact";
  std::string whizClip = "bullet_whiz";
  std::string explosionClip = "grenade_explosion";
  // The impact by what was hit (an enemy, the ground, a barrel or mine, a crate or tree); an
  // empty name plays impactClip.
  std::string fleshImpactClip;
  std::string groundImpactClip;
  std::string metalImpactClip;
  std::string woodImpactClip;
  float impactVolume = 0.8f;
  float whizVolume = 0.6f;
  float explosionVolume = 1.0f;
};

struct PoolValues {
  std::size_t maximumPerSlot = 32;  // objects one slot may make in all
};

// How the player's body moves: speeds in metres per game second, heights in metres above the
// feet, angles in degrees. The body capsule's radius is the scene's; its height follows the
// stance.
struct MoverValues {
  float walkSpeed = 4.0f;
  float sprintSpeed = 6.5f;  // walking forward while standing
  float crouchSpeed = 2.0f;
  float proneSpeed = 0.8f;
  float groundAcceleration = 40.0f;  // metres per second squared towards the speed asked for
  float airAcceleration = 6.0f;
  float gravity = 18.0f;
  float jumpHeight = 1.0f;
  float maximumFallSpeed = 40.0f;
  float standingHeight = 1.8f;
  float crouchingHeight = 1.2f;
  float proneHeight = 0.7f;
  float standingEyeHeight = 1.6f;
  float crouchingEyeHeight = 1.0f;
  float proneEyeHeight = 0.4f;
  float eyeSpeed = 4.0f;    // metres per second the eye moves between stances
  float stepHeight = 0.4f;  // the highest ledge walked up without a jump
  float slopeLimit = 45.0f;
  float leanDistance = 0.4f;  // sideways, at full lean
  float leanAngle = 12.0f;    // roll at full lean
  float leanSeconds = 0.2f;   // from upright to full lean
  float leanColliderRadius = 0.2f;
  // A footstep each stepLength metres walked on the ground, at footstepVolume standing (half
  // that crouching, a quarter prone); an empty clip name walks silently.
  std::string footstepClip;
  float stepLength = 1.7f;
  float footstepVolume = 0.3f;
};

// assets/kit/player.json: one section per component.
struct PlayerData {
  PlayerValues player;
  LookValues look;
  EffectsValues effects;
  PoolValues pool;
  MoverValues mover;
};

// Where the file lives below the assets folder.
inline constexpr std::string_view kPlayerDataFile = "kit/player.json";

// Reads and checks the file; the error names the file, the entry and the rule.
[[nodiscard]] platform::AssetResult<PlayerData> LoadPlayerData(const std::filesystem::path& file);
// The same for a parsed document; file names it in errors.
[[nodiscard]] platform::AssetResult<PlayerData> ParsePlayerData(const nlohmann::json& document,
                                                                std::string_view file);

}  // namespace kit::basic
