#pragma once

// Stand-ins of the roles that meet the kit's weapons (the game, the player and its effects, enemies
// and their hit zones, props), each recording what reached it, and builders of targets and walls.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/Layers.h"
#include "kit/Damageable.h"
#include "kit/Effects.h"
#include "kit/EnemyHealth.h"
#include "kit/Game.h"
#include "kit/HitZone.h"
#include "kit/Player.h"
#include "kit/basic/Blast.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

namespace weaponrange {

using Journal = std::vector<std::string>;

// The game as the kit sees it, noting the calls the weapons make.
class RecordingGame : public kit::Game {
 public:
  explicit RecordingGame(Journal& journal) : journal_(journal) {}
  void EnableScopeImage() override { journal_.push_back("EnableScopeImage"); }
  void DiableScopeImage() override { journal_.push_back("DiableScopeImage"); }
  void OnClickSwitchWeaponInGame() override { journal_.push_back("OnClickSwitchWeaponInGame"); }

 private:
  Journal& journal_;
};

class FakePlayer : public kit::Player {
 public:
  std::vector<float> damage;
  int hitMarkers = 0;

  void ApplyDamage(float amount, platform::Transform*, bool) override {
    hitPoints -= amount;
    damage.push_back(amount);
  }
  void UpdateHitTime() override { ++hitMarkers; }
  void StartSlowMotion(float) override {}
};

class FakeLean : public kit::LeanCollider {
 public:
  void ApplyDamage(float amount) override {
    if (auto* player = gameObject().GetComponentInParent<kit::Player>()) {
      player->ApplyDamage(amount, nullptr, false);
    }
  }
};

class FakeEffects : public kit::Effects {
 public:
  struct Shot {
    glm::vec3 direction;
    glm::vec3 origin;
  };
  std::vector<Shot> tracers;
  std::vector<platform::Ref<platform::Collider>> impacts;

  void Tracer(glm::vec3 direction, glm::vec3 origin, float, float, bool) override {
    tracers.push_back({direction, origin});
  }
  void Impact(platform::Collider* collider, glm::vec3, bool, bool, glm::vec3) override {
    impacts.emplace_back(collider);
  }
};

class FakeEnemy : public kit::EnemyHealth {
 public:
  std::vector<kit::DamageInfo> hits;

  void ApplyDamage(const kit::DamageInfo& hit) override {
    hits.push_back(hit);
    hitPoints -= hit.amount;
  }
  void RagdollDeath(platform::Rigidbody*, glm::vec3) override {}

  [[nodiscard]] float Taken() const {
    float total = 0.0f;
    for (const kit::DamageInfo& hit : hits) {
      total += hit.amount;
    }
    return total;
  }
};

// A hit zone: passes its hits to the enemy above it, times its multiplier.
class FakeZone : public kit::HitZone {
 public:
  float multiplier = 1.0f;
  int taken = 0;

  void ApplyDamage(const kit::DamageInfo& hit) override {
    ++taken;
    kit::DamageInfo scaled = hit;
    scaled.amount *= multiplier;
    if (auto* health = gameObject().GetComponentInParent<kit::EnemyHealth>()) {
      health->ApplyDamage(scaled);
    }
  }
};

// A barrel: detonates once when its hit points run out, with the kit's blast.
class FakeBarrel : public kit::ExplosiveObject {
 public:
  float hitPoints = 10.0f;
  float radius = 4.0f;
  float blastDamage = 100.0f;
  int detonations = 0;
  Journal* journal = nullptr;

  void ApplyDamage(float amount) override {
    if (journal) {
      journal->push_back(gameObject().Name() + " hit");
    }
    if (detonations > 0) {
      return;
    }
    hitPoints -= amount;
    if (hitPoints > 0.0f) {
      return;
    }
    ++detonations;
    if (journal) {
      journal->push_back(gameObject().Name() + " detonates");
    }
    kit::basic::Explode(GetEngine(), transform().Position(), radius, blastDamage, 0.0f, nullptr,
                        false);
    if (journal) {
      journal->push_back(gameObject().Name() + " detonated");
    }
  }
};

// A badly made mine: it detonates at every damage, however often.
class RunawayMine : public kit::Mine {
 public:
  int detonations = 0;

  void ApplyDamage(float) override {
    ++detonations;
    kit::basic::Explode(GetEngine(), transform().Position(), 3.0f, 10.0f, 0.0f, nullptr, false);
  }
};

// An enemy at position with a round body on the enemy layer.
inline FakeEnemy& MakeEnemy(platform::Engine& engine, const std::string& name, glm::vec3 position,
                            float radius = 0.5f) {
  platform::GameObject& object = engine.CreateGameObject(name);
  object.SetLayer(kLayerEnemy);
  object.transform.SetPosition(position);
  object.AddComponent<platform::SphereCollider>().SetRadius(radius);
  return object.AddComponent<FakeEnemy>();
}

// A scenery box of size centred at position.
inline platform::GameObject& MakeWall(platform::Engine& engine, glm::vec3 position,
                                      glm::vec3 size) {
  platform::GameObject& object = engine.CreateGameObject("Wall");
  object.SetLayer(kLayerScenery);
  object.transform.SetPosition(position);
  object.AddComponent<platform::BoxCollider>().SetSize(size);
  return object;
}

}  // namespace weaponrange
