#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "kit/Damage.h"
#include "kit/Game.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/engine/System.h"

namespace kit {

class EnemyAI;
class Player;
class Pool;

// A shot someone fired, as the enemies hear it.
struct ShotReport {
  glm::vec3 position{0.0f};
  bool byPlayer = false;
  std::uint64_t number = 0;  // 1 for the first shot reported in this engine, counting up
};

// A hit that went through Damage, as the console and tests read it.
struct HitReport {
  DamageKind kind = DamageKind::Shot;
  std::string target;   // the name of the object handed the hit
  std::string zone;     // the name of the zone's object it went through, or empty
  float amount = 0.0f;  // as dealt, before a zone's multiplier
  int taken = 0;
  bool killed = false;
  bool headShot = false;
  KillKind kill = KillKind::Normal;  // when killed
  std::uint64_t number = 0;          // 1 for the first hit in this engine, counting up
};

// The kit's state shared by its components within one engine: the game it calls, the live
// enemies and the scene's pool. Reached as engine.Get<KitWorld>().
class KitWorld final : public platform::System {
 public:
  explicit KitWorld(platform::Engine& engine);
  ~KitWorld() override;

  // The game the kit calls; none (nullptr) restores the do-nothing defaults. The game is
  // dropped when its scene unloads, since it belongs to that scene.
  void SetGame(std::unique_ptr<Game> game);
  [[nodiscard]] Game& GetGame() { return game_ ? *game_ : defaults_; }
  [[nodiscard]] bool HasGame() const { return game_ != nullptr; }

  // Live enemies, in the order they registered. Dead ones leave through RemoveEnemy.
  void AddEnemy(EnemyAI& enemy);
  // Takes a dead enemy off the registry and tells the game; false when it was not there.
  bool RemoveEnemy(EnemyAI& enemy);
  // The registered enemies that still exist.
  [[nodiscard]] std::vector<EnemyAI*> Enemies() const;

  // Hearing: the weapons report each shot; enemies read the shots reported since they last
  // listened. Only the latest kKeptShots are kept, so a listener that lags misses the oldest.
  static constexpr std::size_t kKeptShots = 64;
  void ReportShot(glm::vec3 position, bool byPlayer);
  // The kept shots numbered above after, oldest first.
  [[nodiscard]] std::vector<ShotReport> ShotsAfter(std::uint64_t after) const;
  // The number of the latest shot reported, 0 before the first.
  [[nodiscard]] std::uint64_t LastShotNumber() const { return lastShotNumber_; }

  // Damage reports each hit here; the latest kKeptHits are kept, oldest first.
  static constexpr std::size_t kKeptHits = 64;
  void ReportHit(HitReport report);
  [[nodiscard]] const std::deque<HitReport>& Hits() const { return hits_; }
  void ClearHits() { hits_.clear(); }
  // The auto-shoot fire signal: 1 in a frame the weapon in hand should fire as if the fire
  // control were held, 0 otherwise; none before the game first sets it. The game's auto-shooter
  // sets it and the weapon reads it in the same frame, so whichever runs first decides whether
  // the weapon sees this frame's value or the last one's. It flips with every shot, so it lives
  // here rather than in the persistent store, and it outlasts a scene change as a stored value
  // would.
  void SetAutoShootSignal(int value) { autoShootSignal_ = value; }
  [[nodiscard]] std::optional<int> AutoShootSignal() const { return autoShootSignal_; }

  platform::Ref<Pool> pool;

  // The kit player: the one the main camera's rig names, else the one on caller's object,
  // else the only one in the scene; nullptr when none of these gives one.
  [[nodiscard]] Player* FindPlayer(const platform::GameObject* caller = nullptr) const;

  void SceneUnloading() override;

 private:
  std::unique_ptr<Game> game_;
  Game defaults_;
  std::vector<platform::Ref<EnemyAI>> enemies_;
  std::deque<ShotReport> shots_;
  std::uint64_t lastShotNumber_ = 0;
  std::deque<HitReport> hits_;
  std::uint64_t lastHitNumber_ = 0;
  std::optional<int> autoShootSignal_;
};

}  // namespace kit
