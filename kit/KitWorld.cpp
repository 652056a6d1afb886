/*
 * Holds what the kit's components share within one engine: the current game, the enemy registry
 * and short logs of shots and hits. Weapons and Damage append numbered reports, and readers catch
 * up by number. Unloading a scene empties all of these.
 */
#include "kit/KitWorld.h"

#include <algorithm>
#include <utility>

#include "kit/CameraRig.h"
#include "kit/EnemyAI.h"
#include "kit/Player.h"
#include "kit/Pool.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"

namespace kit {

KitWorld::KitWorld(platform::Engine& engine) : System(engine) {}

KitWorld::~KitWorld() = default;

void KitWorld::SetGame(std::unique_ptr<Game> game) { game_ = std::move(game); }

void KitWorld::AddEnemy(EnemyAI& enemy) {
  if (std::find(enemies_.begin(), enemies_.end(), &enemy) == enemies_.end()) {
    enemies_.emplace_back(&enemy);
  }
}

bool KitWorld::RemoveEnemy(EnemyAI& enemy) {
  const auto found = std::find(enemies_.begin(), enemies_.end(), &enemy);
  if (found == enemies_.end()) {
    return false;
  }
  // Erased before the game is told, so a game that reads Enemies in OnEnemyDeath no longer finds
  // this one.
  enemies_.erase(found);
  GetGame().OnEnemyDeath();
  return true;
}

std::vector<EnemyAI*> KitWorld::Enemies() const {
  std::vector<EnemyAI*> live;
  live.reserve(enemies_.size());
  for (const platform::Ref<EnemyAI>& enemy : enemies_) {
    // Entries whose enemy is gone are skipped, not erased.
    if (EnemyAI* e = enemy.Get()) {
      live.push_back(e);
    }
  }
  return live;
}

void KitWorld::ReportShot(glm::vec3 position, bool byPlayer) {
  // Numbers start at 1; the 65th shot pushes out number 1 and leaves 2 to 65.
  shots_.push_back({position, byPlayer, ++lastShotNumber_});
  if (shots_.size() > kKeptShots) {
    shots_.pop_front();
  }
}

void KitWorld::ReportHit(HitReport report) {
  report.number = ++lastHitNumber_;
  hits_.push_back(std::move(report));
  if (hits_.size() > kKeptHits) {
    hits_.pop_front();
  }
}

std::vector<ShotReport> KitWorld::ShotsAfter(std::uint64_t after) const {
  std::vector<ShotReport> heard;
  for (const ShotReport& shot : shots_) {
    // With 2 to 65 kept, after 60 returns 61 to 65.
    if (shot.number > after) {
      heard.push_back(shot);
    }
  }
  return heard;
}

Player* KitWorld::FindPlayer(const platform::GameObject* caller) const {
  platform::Engine& engine = GetEngine();
  if (platform::Camera* camera = engine.Get<platform::Cameras>().Main()) {
    if (auto* rig = camera->gameObject().GetComponent<CameraRig>(); rig && rig->playerObject) {
      if (auto* player = rig->playerObject->GetComponent<Player>()) {
        return player;
      }
    }
  }
  if (caller) {
    if (auto* player = caller->GetComponent<Player>()) {
      return player;
    }
  }
  const std::vector<Player*> players = engine.FindObjectsOfType<Player>();
  // Two or more players are ambiguous and give nullptr, as none does.
  return players.size() == 1 ? players.front() : nullptr;
}

void KitWorld::SceneUnloading() {
  // The shot and hit counters run on, so a number remembered from the last scene still compares
  // correctly.
  game_.reset();
  enemies_.clear();
  shots_.clear();
  hits_.clear();
}

}  // namespace kit
