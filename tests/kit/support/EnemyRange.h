#pragma once

// A small firing range for the tests of the kit's enemies, hit zones and props: an engine with
// flat ground, a recording game, a stand-in player on layer 11 and builders for walls, enemies
// and areas.

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "core/Layers.h"
#include "kit/Game.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "kit/basic/BasicEnemyAI.h"
#include "kit/basic/BasicEnemyArea.h"
#include "kit/basic/BasicEnemyBuilder.h"
#include "kit/basic/BasicEnemyHealth.h"
#include "kit/basic/BasicHitZone.h"
#include "kit/basic/EnemyData.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace enemyrange {

// The calls the kit makes into the game, one line each ("ShowKillerInfoNormal Rebel Sniper").
class RecordingGame : public kit::Game {
 public:
  struct Settings {
    bool holdEnemies = false;
    bool handlesEnemyFire = false;
  };

  RecordingGame(std::vector<std::string>& calls, Settings& settings)
      : calls_(calls), settings_(settings) {}

  void ShowKillerInfoNormal(std::string_view nameLabel, kit::KillKind kind) override {
    static constexpr const char* kKinds[] = {"Normal", "Explosion", "Sniper"};
    calls_.push_back("ShowKillerInfoNormal " + std::string(nameLabel) + " " +
                     kKinds[static_cast<int>(kind)]);
  }
  void OnEnemyDeath() override { calls_.push_back("OnEnemyDeath"); }
  void OnHeadShotKill() override { calls_.push_back("OnHeadShotKill"); }
  [[nodiscard]] bool HoldEnemies() const override { return settings_.holdEnemies; }
  bool EnemyFire(kit::EnemyAI& /*enemy*/) override {
    calls_.push_back("EnemyFire");
    return settings_.handlesEnemyFire;
  }

 private:
  std::vector<std::string>& calls_;
  Settings& settings_;
};

// A player that only keeps what was done to it.
class FakePlayer : public kit::Player {
 public:
  void ApplyDamage(float amount, platform::Transform* attacker, bool /*melee*/) override {
    hitPoints -= amount;
    damage.push_back(amount);
    attackers.emplace_back(attacker);
  }
  void UpdateHitTime() override {}
  void StartSlowMotion(float /*realSeconds*/) override {}

  std::vector<float> damage;
  std::vector<platform::Ref<platform::Transform>> attackers;
};

// An enemy kind with round values, so that tests read plainly and do not follow tuning of
// the shipped data.
inline kit::basic::EnemyKind TestKind() {
  kit::basic::EnemyKind kind;
  kind.name = "Rebel";
  kind.hitPoints = 100.0f;
  kind.moveSpeed = 4.0f;
  kind.sightRange = 50.0f;
  kind.viewAngle = 120.0f;
  kind.hearingRadius = 30.0f;
  kind.reactionTime = 0.5f;
  kind.eyeHeight = 1.65f;
  kind.targetEyeHeight = 1.5f;
  kind.shotDamage = 5.0f;
  kind.shotInterval = 1.0f;
  kind.shotSpread = 0.0f;
  kind.hideTime = 2.0f;
  kind.peekTime = 2.0f;
  kind.coverChangeDelay = 1.0f;
  kind.patrolWait = 1.0f;
  kind.alertTime = 30.0f;
  kind.hitReactionTime = 0.3f;
  kind.bodyForce = 150.0f;
  kind.bodyMass = 70.0f;
  kind.deathRemovalDelay = 2.0f;
  kind.headMultiplier = 4.0f;
  kind.chestMultiplier = 1.0f;
  kind.limbMultiplier = 0.5f;
  return kind;
}

struct EnemyRange : ::testing::Test {
  static constexpr float kFrame = 1.0f / 60.0f;

  std::vector<std::string> calls;  // outlives the engine, whose teardown may still call
  RecordingGame::Settings settings;
  platform::Engine engine;
  platform::Physics& physics = engine.Get<platform::Physics>();
  kit::KitWorld& world = engine.Get<kit::KitWorld>();
  const platform::AudioClip& headShot = engine.Get<platform::Audio>().AddClip("head_shot", 0.9f);

  EnemyRange() {
    world.SetGame(std::make_unique<RecordingGame>(calls, settings));
    platform::GameObject& ground = engine.CreateGameObject("Ground");
    ground.SetLayer(kLayerScenery);
    ground.transform.SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<platform::BoxCollider>().SetSize({400.0f, 1.0f, 400.0f});
  }

  void Run(float seconds) {
    for (int frame = 0; frame < static_cast<int>(std::lround(seconds / kFrame)); ++frame) {
      engine.Tick(kFrame);
    }
  }
  // Ticks until done() or seconds have passed; whether done() came true.
  template <class Done>
  bool RunUntil(Done done, float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) {
      if (done()) {
        return true;
      }
      engine.Tick(kFrame);
    }
    return done();
  }

  // A standing player whose feet are at position; its eyes are 1.5 up, inside its capsule.
  FakePlayer& Player(glm::vec3 position) {
    platform::GameObject& object = engine.CreateGameObject("Player");
    object.SetLayer(kLayerPlayer);
    object.SetTag("Player");
    object.transform.SetPosition(position);
    auto& capsule = object.AddComponent<platform::CapsuleCollider>();
    capsule.SetRadius(0.4f);
    capsule.SetHeight(1.8f);
    capsule.SetCenter({0.0f, 0.9f, 0.0f});
    return object.AddComponent<FakePlayer>();
  }

  platform::GameObject& Wall(glm::vec3 center, glm::vec3 size) {
    platform::GameObject& object = engine.CreateGameObject("Wall");
    object.SetLayer(kLayerScenery);
    object.transform.SetPosition(center);
    object.AddComponent<platform::BoxCollider>().SetSize(size);
    return object;
  }

  kit::basic::BasicEnemyArea& Area() {
    return engine.CreateGameObject("Area").AddComponent<kit::basic::BasicEnemyArea>();
  }

  kit::basic::BasicEnemyAI& Enemy(glm::vec3 position, float yawDegrees = 0.0f,
                                  kit::basic::BasicEnemyArea* area = nullptr,
                                  const kit::basic::EnemyKind& kind = TestKind()) {
    kit::basic::EnemyBuild build;
    build.position = position;
    build.yawDegrees = yawDegrees;
    build.area = area;
    build.headShotSound = &headShot;
    platform::GameObject& root = kit::basic::BuildBasicEnemy(engine, kind, build);
    return *root.GetComponent<kit::basic::BasicEnemyAI>();
  }

  static kit::basic::BasicEnemyHealth& Health(kit::basic::BasicEnemyAI& ai) {
    return *ai.gameObject().GetComponent<kit::basic::BasicEnemyHealth>();
  }
  static kit::basic::BasicHitZone& Zone(kit::basic::BasicEnemyAI& ai, const char* name) {
    return *ai.gameObject().FindChild(name)->GetComponent<kit::basic::BasicHitZone>();
  }
  // A shot of the player's from attacker along direction.
  static kit::DamageInfo PlayerShot(float amount, FakePlayer& attacker, glm::vec3 direction) {
    kit::DamageInfo hit;
    hit.amount = amount;
    hit.attackDirection = direction;
    hit.attackerPosition = attacker.transform().Position();
    hit.attacker = &attacker.transform();
    hit.byPlayer = true;
    return hit;
  }
  // How many calls named call the game received.
  [[nodiscard]] int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& line : calls) {
      if (line == call || line.rfind(call + " ", 0) == 0) {
        ++n;
      }
    }
    return n;
  }
};

}  // namespace enemyrange
