#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/AssetReader.h"
#include "platform/physics/Physics.h"

namespace kit::basic {

// The kit's weapon slots follow the catalogue: one entry per id from 1 to kWeaponSlotCount.
inline constexpr int kWeaponSlotCount = 25;
// The sniper rifles, which zoom in at least two steps.
inline constexpr int kFirstSniperSlot = 10;
inline constexpr int kLastSniperSlot = 23;
inline constexpr int kGrenadeSlot = 24;
inline constexpr int kHealthKitSlot = 25;
// The game finds the grenade weapon by its object's name.
inline constexpr std::string_view kGrenadeName = "Grenade";
// Where the shipped table lives, under the assets folder.
inline constexpr std::string_view kWeaponDataFile = "kit/weapons.json";

enum class FireMode {
  Semi,  // one shot per press
  Auto,  // shots while held
};

// How much a shot strays: base is the tangent of the cone's half angle; move multiplies it by
// (1 + move x how hard the player moves); crouch and zoom multiply it while crouched (or
// prone) and while zoomed in.
struct SpreadData {
  float base = 0.0f;
  float move = 0.0f;
  float crouch = 1.0f;
  float zoom = 1.0f;
};

// The kick of one shot on the look, in degrees: pitch up, yaw either way at most.
struct RecoilData {
  float pitch = 0.0f;
  float yaw = 0.0f;
};

// The flight of a thrown or launched round.
struct ProjectileData {
  float speed = 0.0f;           // launch speed, units per second
  float lift = 0.0f;            // degrees the launch turns up from the aim
  float radius = 0.1f;          // of the sphere swept along the flight
  float fuse = 0.0f;            // seconds from launch to detonation; 0 for none
  bool impact = false;          // detonates on its first contact; otherwise it bounces
  float bounce = 0.0f;          // share of its speed kept by a bounce
  std::string bounceSound;      // clip of a bounce, louder the harder it hits; empty for none
  std::string launchSound;      // clip of the round leaving the weapon (a launcher's report)
  std::optional<int> poolSlot;  // the kit pool's slot it is taken from, when there is a pool
};

// The area damage of a round's detonation.
struct BlastData {
  float radius = 0.0f;
  float damage = 0.0f;
  float force = 0.0f;
  std::string sound;  // clip played at the detonation; empty for none
};

// One weapon of the kit, as authored. A supply entry (the health kit) is a slot the game
// uses on its own; it has no weapon.
struct WeaponData {
  int id = 0;
  std::string name;  // the weapon object's name
  bool supply = false;

  int damage = 0;  // per hit (per pellet); a projectile's direct hit on impact
  float fireInterval = 0.1f;
  int magazine = 0;  // 0: shots come straight from the reserve, no reloading
  int reserve = 0;
  int maxReserve = 0;
  float reloadTime = 0.0f;  // seconds per reload step
  int reloadAmount = 0;     // rounds per reload step; below magazine it loads shell by shell
  SpreadData spread;
  RecoilData recoil;
  std::vector<FireMode> fireModes;  // the first is the mode it starts in
  int pellets = 1;
  float range = 0.0f;          // of a hitscan shot
  bool sniper = false;         // kills count as sniper kills
  std::vector<float> zoomFov;  // field of view of each zoom step, narrowing
  float raiseTime = 0.0f;
  float lowerTime = 0.0f;
  float bodyForce = 0.0f;  // push on a struck body
  platform::LayerMask hitMask = 0;
  std::string fireSound;
  std::string reloadSound;
  std::optional<ProjectileData> projectile;  // none: a hitscan weapon
  std::optional<BlastData> blast;            // with a projectile

  [[nodiscard]] bool HasFireMode(FireMode mode) const;
};

// The checked table, ordered by id.
struct WeaponTable {
  std::vector<WeaponData> weapons;

  // The entry of id, or nullptr.
  [[nodiscard]] const WeaponData* Find(int id) const;
};

// Parses and checks the weapon table
//   {"weapons": [{"id": 1, "name": "...", "damage": 24, ...}, ...]}
// Rules: every id from 1 to kWeaponSlotCount exactly once; names non-empty and unique; the
// grenade slot named kGrenadeName and firing a projectile; the health-kit slot, and only it,
// a supply entry; numbers within sane ranges; reload steps within the magazine; at least one
// fire mode, none twice; zoom steps narrowing, at least two for the sniper slots; hit layers
// 0-31 and never the player's; a projectile, which needs a fuse or impact, with its blast and
// no hitscan range. Unknown fields are refused.
[[nodiscard]] platform::AssetResult<WeaponTable> ParseWeaponData(std::string_view text,
                                                                 std::string_view file);
// Reads and checks the table at path.
[[nodiscard]] platform::AssetResult<WeaponTable> LoadWeaponData(const std::filesystem::path& path);

}  // namespace kit::basic
