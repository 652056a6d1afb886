#pragma once

#include <stdlib.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/Color.h"
#include "platform/desktop/Desktop.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Shape.h"
#include "platform/ui/SpriteLibrary.h"
#include "support/TestFolder.h"

namespace desktoptest {

// SDL's offscreen driver draws through EGL on Mesa's software rasteriser, with no X server and
// no sound card; Mesa keeps its shader cache in a folder of the test's own.
inline void UseOffscreenDrivers(const std::filesystem::path& shaderCache) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("MESA_SHADER_CACHE_DIR", shaderCache.c_str(), 1);
}

// An engine with the shipped sprite catalogue and a desktop window on it, drawn and read back.
class DesktopTest : public ::testing::Test {
 protected:
  DesktopTest() {
    UseOffscreenDrivers(cache_.path());
    platform::EngineConfig config;
    config.assetsFolder = SNIPER_ASSETS_DIR;
    engine_ = std::make_unique<platform::Engine>(std::move(config));
    engine_->GetLog().SetEchoOff();
    EXPECT_FALSE(engine_->Get<platform::SpriteLibrary>().Load(SNIPER_ASSETS_DIR));
  }

  // Opens the window at size; false (with the reason reported) when it could not.
  bool Open(glm::ivec2 size, bool sound = false) {
    desktop_.reset();
    platform::desktop::DesktopConfig config;
    config.window.size = size;
    config.window.vsync = false;
    config.sound = sound;
    config.mouseLookScenes = mouseLookScenes;
    platform::desktop::Desktop::Opened opened =
        platform::desktop::Desktop::Open(*engine_, std::move(config));
    desktop_ = std::move(opened.desktop);
    EXPECT_TRUE(desktop_) << opened.error;
    return desktop_ != nullptr;
  }

  // One frame as the window runner runs it: events, a fixed step, drawing.
  void Frame() {
    desktop_->PumpEvents();
    engine_->Tick(1.0f / 60.0f);
    desktop_->Draw();
  }

  [[nodiscard]] platform::Color Pixel(int x, int y) { return desktop_->ReadPixels().At(x, y); }
  [[nodiscard]] platform::Color Centre() {
    const glm::ivec2 size = desktop_->DrawableSize();
    return Pixel(size.x / 2, size.y / 2);
  }

  // The main camera, at position looking along forward.
  platform::Camera& MakeCamera(glm::vec3 position = {0, 0, 0}, glm::vec3 forward = {0, 0, 1}) {
    platform::GameObject& object = engine_->CreateGameObject("Camera");
    object.SetTag(platform::Camera::kMainCameraTag);
    object.transform.SetPosition(position);
    const glm::vec3 up = std::abs(forward.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    object.transform.LookAt(position + forward, up);
    return object.AddComponent<platform::Camera>();
  }

  platform::Shape& MakeShape(glm::vec3 position, platform::PrimitiveType type, glm::vec3 size,
                             platform::Color color) {
    platform::GameObject& object = engine_->CreateGameObject("Shape");
    object.transform.SetPosition(position);
    return object.AddComponent<platform::Shape>(type, size, color);
  }

  platform::Engine& engine() { return *engine_; }
  platform::desktop::Desktop& desktop() { return *desktop_; }

  std::vector<std::string> mouseLookScenes;

 private:
  testsupport::TestFolder cache_{"sniper-mesa-cache"};
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<platform::desktop::Desktop> desktop_;
};

// Colours within tolerance on every channel (8-bit pixels read back).
inline ::testing::AssertionResult Near(const platform::Color& got, const platform::Color& want,
                                       float tolerance = 3.0f / 255.0f) {
  const bool close = std::abs(got.r - want.r) <= tolerance &&
                     std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance;
  if (close) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << platform::ToHtmlStringRGBA(got) << ", want "
                                       << platform::ToHtmlStringRGBA(want);
}

}  // namespace desktoptest
