#pragma once

#include <memory>
#include <vector>

#include "kit/Game.h"
#include "platform/engine/Object.h"
#include "platform/engine/System.h"

namespace platform {
class GameObject;
}

namespace kit {

class EnemyAI;
class Player;
class Pool;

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

  platform::Ref<Pool> pool;

  // The kit player: the one the main camera's rig names, else the one on caller's object,
  // else the only one in the scene; nullptr when none of these gives one.
  [[nodiscard]] Player* FindPlayer(const platform::GameObject* caller = nullptr) const;

  void SceneUnloading() override;

 private:
  std::unique_ptr<Game> game_;
  Game defaults_;
  std::vector<platform::Ref<EnemyAI>> enemies_;
};

}  // namespace kit
