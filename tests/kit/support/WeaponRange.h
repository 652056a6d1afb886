#pragma once

// A firing range for the kit's weapon tests: a player with controls, a camera, a look, effects
// and our weapon set, with a recording game and targets to shoot at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "core/ArchiveData.h"
#include "core/Layers.h"
#include "core/weapons/WeaponManager.h"
#include "kit/Input.h"
#include "kit/KitWorld.h"
#include "kit/LookController.h"
#include "kit/Mover.h"
#include "kit/Player.h"
#include "kit/basic/AimReceiver.h"
#include "kit/basic/BasicWeapon.h"
#include "kit/basic/BasicWeaponSet.h"
#include "kit/basic/WeaponData.h"
#include "kit/support/WeaponFakes.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Camera.h"

namespace weaponrange {

// The look of the player, as our kit's look controller takes a weapon's kicks and zoom.
class FakeLook : public kit::LookController, public kit::basic::AimReceiver {
 public:
  float pitch = 0.0f;
  std::vector<float> fieldsOfView;
  platform::Ref<platform::Camera> camera;

  void AddRecoil(float up, float right) override {
    pitch += up;
    yawAngle += right;
  }
  void SetFieldOfView(float fieldOfView) override {
    fieldsOfView.push_back(fieldOfView);
    if (camera) {
      camera->fieldOfView = fieldOfView;
    }
  }
};

inline platform::EngineConfig RangeConfig() {
  platform::EngineConfig config;
  config.assetsFolder = SNIPER_ASSETS_DIR;
  return config;
}

// The shipped weapon table, for tests to change.
inline kit::basic::WeaponTable ShippedWeapons() {
  auto table = kit::basic::LoadWeaponData(std::filesystem::path(SNIPER_ASSETS_DIR) /
                                          kit::basic::kWeaponDataFile);
  EXPECT_TRUE(table) << table.error->Message();
  return table ? *table.value : kit::basic::WeaponTable{};
}

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr float kEyeHeight = 1.6f;
// Longer than any weapon takes to go down and another to come up.
inline constexpr float kLongestSwitch = 1.0f;

// The range: an engine with a recording game; Build() adds the player with its weapon set
// at the origin, looking along +z from eye height.
class WeaponRange : public ::testing::Test {
 protected:
  Journal journal;  // outlives the engine, whose game writes into it
  platform::Engine engine{RangeConfig()};
  kit::basic::WeaponTable weapons = ShippedWeapons();

  FakePlayer* player = nullptr;
  kit::Input* input = nullptr;
  kit::Mover* mover = nullptr;
  FakeEffects* effects = nullptr;
  FakeLook* look = nullptr;
  platform::Camera* camera = nullptr;
  kit::basic::BasicWeaponSet* set = nullptr;

  WeaponRange() {
    engine.Get<kit::KitWorld>().SetGame(std::make_unique<RecordingGame>(journal));
    if (auto error = engine.Get<platform::Audio>().Load(SNIPER_ASSETS_DIR)) {
      ADD_FAILURE() << error->Message();
    }
  }

  [[nodiscard]] kit::basic::WeaponData& Data(int id) {
    for (kit::basic::WeaponData& data : weapons.weapons) {
      if (data.id == id) {
        return data;
      }
    }
    ADD_FAILURE() << "no weapon " << id;
    return weapons.weapons.front();
  }

  // The catalogue, owning ids (1 and 10 always are), with grenades in stock.
  WeaponManager& Catalogue(const std::vector<int>& owned, int grenades = 0) {
    std::vector<WeaponItem> items(kit::basic::kWeaponSlotCount);
    std::string ownership(items.size(), '0');
    for (std::size_t i = 0; i < items.size(); ++i) {
      WeaponItem& item = items[i];
      item.id = static_cast<int>(i) + 1;
      item.displayName = "W" + std::to_string(item.id);
      item.isAssual = item.id < kit::basic::kFirstSniperSlot;
      item.isSniper =
          item.id >= kit::basic::kFirstSniperSlot && item.id <= kit::basic::kLastSniperSlot;
      item.isGrenade = item.id == kit::basic::kGrenadeSlot;
      item.isHealth = item.id == kit::basic::kHealthKitSlot;
      item.bulletNum = 200 + item.id;
    }
    for (int id : owned) {
      ownership[static_cast<std::size_t>(id - 1)] = '1';
    }
    ArchiveData::GetInstance().SetLocalArchiveData(WeaponManager::kOwnershipKey, ownership);
    ArchiveData::GetInstance().SetGrenadeNum(grenades);
    auto& catalogue = engine.CreateGameObject("WeaponManager").AddComponent<WeaponManager>();
    catalogue.weapons = std::move(items);
    catalogue.InitWeapon();
    return catalogue;
  }

  // The player and its weapons; the weapon set starts in the first frame.
  void Build(bool withAimReceiver = true) {
    platform::GameObject& root = engine.CreateGameObject("Player");
    root.SetLayer(kLayerPlayer);
    auto& body = root.AddComponent<platform::CapsuleCollider>();
    body.SetCenter({0.0f, 1.0f, 0.0f});
    player = &root.AddComponent<FakePlayer>();
    input = &root.AddComponent<kit::Input>();
    mover = &root.AddComponent<kit::Mover>();
    player->mover = mover;
    platform::GameObject& eye = engine.CreateGameObject("Camera", &root);
    eye.SetTag(platform::Camera::kMainCameraTag);
    eye.transform.SetLocalPosition({0.0f, kEyeHeight, 0.0f});
    camera = &eye.AddComponent<platform::Camera>();
    effects = &eye.AddComponent<FakeEffects>();
    player->effects = effects;
    if (withAimReceiver) {
      look = &root.AddComponent<FakeLook>();
      look->camera = camera;
    }
    platform::GameObject& held = engine.CreateGameObject("Weapons", &eye);
    set = &held.AddComponent<kit::basic::BasicWeaponSet>();
    set->weaponData = std::make_shared<const kit::basic::WeaponTable>(weapons);
    player->weaponSet = set;
    Frame();
  }

  void Frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine.Tick(kFrame);
    }
  }
  // Runs frames for at least seconds of game time.
  void Wait(float seconds) { Frame(static_cast<int>(std::ceil(seconds / kFrame)) + 1); }
  // One frame with the control pressed (and held).
  void Press(bool kit::Input::*control) {
    input->*control = true;
    Frame();
    input->ClearPresses();
  }
  // Frames with the control held, its press in the first.
  void Hold(bool kit::Input::*press, bool kit::Input::*hold, int frames) {
    input->*hold = true;
    input->*press = true;
    Frame();
    input->ClearPresses();
    Frame(frames - 1);
    input->*hold = false;
  }

  // Takes the weapon of id in hand, the switch waited out.
  kit::basic::BasicWeapon& InHand(int id) {
    EXPECT_TRUE(set->SelectWeapon(id));
    Wait(kLongestSwitch);
    kit::basic::BasicWeapon* weapon = set->CurrentBasicWeapon();
    EXPECT_NE(weapon, nullptr);
    EXPECT_EQ(weapon ? weapon->weaponNumber : 0, id);
    return *weapon;
  }

  FakeEnemy& Enemy(const std::string& name, glm::vec3 position, float radius = 0.5f) {
    return MakeEnemy(engine, name, position, radius);
  }
  platform::GameObject& Wall(glm::vec3 position, glm::vec3 size) {
    return MakeWall(engine, position, size);
  }

  [[nodiscard]] int Count(const std::string& call) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), call));
  }
};

}  // namespace weaponrange
