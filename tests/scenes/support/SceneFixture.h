#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "core/ArchiveData.h"
#include "frontend/MainMenuManager.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/UiInput.h"
#include "scenes/MenuScene.h"
#include "scenes/support/ShippedContent.h"

namespace scenetests {

inline constexpr float kFrame = 1.0f / 60.0f;

// An engine over the shipped assets folder, and the ways the scene tests reach into it.
class SceneFixture : public ::testing::Test {
 public:
  // A new engine over the shipped assets folder; config names anything else it needs.
  void MakeEngine(platform::EngineConfig config = {}) {
    config.assetsFolder = SNIPER_ASSETS_DIR;
    engine = std::make_unique<platform::Engine>(std::move(config));
  }
  // The shipped sprites and clips, as start-up loads them.
  void LoadSpritesAndClips() {
    EXPECT_FALSE(engine->Get<platform::SpriteLibrary>().Load(SNIPER_ASSETS_DIR));
    EXPECT_FALSE(engine->Get<platform::Audio>().Load(SNIPER_ASSETS_DIR));
  }

  // The object at path; a failure and a stand-in object when there is none.
  platform::GameObject& At(const std::string& path) {
    platform::GameObject* object = engine->Find(path);
    if (!object) {
      ADD_FAILURE() << "no object at " << path;
    }
    return object ? *object : engine->CreateGameObject("missing");
  }
  // A click on the object at path, as a pointer gives it, within the current frame.
  platform::UiInputResult Click(const std::string& path) {
    return engine->Get<platform::UiInput>().Click(At(path));
  }
  bool Active(const std::string& path) { return At(path).ActiveInHierarchy(); }
  ArchiveData& Archive() { return ArchiveData::GetInstance(); }

  std::unique_ptr<platform::Engine> engine;
};

// The two menu scenes as the runner registers them over the shipped content, sprites and
// clips, as the game identifies itself, with an empty mission scene to load into.
class MenuFixture : public SceneFixture {
 public:
  MenuFixture() {
    MakeEngine();
    engine->GetApplication().identifier = ShippedContent()->product.packageId;
    LoadSpritesAndClips();
    RegisterMenuScenes(engine->GetScenes(), ShippedContent());
    engine->GetScenes().RegisterScene("Game", [](platform::Engine&) {});
  }

  // The menu after its first frame, as a returning player sees it unless firstVisit.
  MainMenuManager& OpenMenu(bool firstVisit = false) {
    if (!firstVisit) {
      engine->GetStore().SetInt(MainMenuManager::kFirstTimeKey, 1);
    }
    EXPECT_TRUE(engine->GetScenes().LoadSceneNow("MainMenu"));
    engine->Tick(kFrame);
    EXPECT_TRUE(MainMenuManager::Instance);
    return *MainMenuManager::Instance;
  }
  // The whole frames nearest to seconds.
  void Run(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
      engine->Tick(kFrame);
    }
  }
};

// The mission scene and the firing range, driven frame by frame.
class MissionFixture : public SceneFixture {
 public:
  // A new engine over the shipped assets with the shipped clips; config names anything else.
  void MakeMissionEngine(platform::EngineConfig config = {}) {
    MakeEngine(std::move(config));
    (void)engine->Get<platform::Audio>().Load(SNIPER_ASSETS_DIR);
  }
  // Frames until seconds have passed.
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
      engine->Tick(kFrame);
    }
  }
};

}  // namespace scenetests
