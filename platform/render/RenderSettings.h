#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Color.h"
#include "platform/engine/System.h"

namespace platform {

// How fog thickens with distance (the engine's numbering).
enum class FogMode : std::uint8_t { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// The scene-wide look: fog and sky. Each scene starts from the defaults below (they are reset
// when a scene is unloaded); the renderer reads them every frame.
class RenderSettings : public System {
 public:
  explicit RenderSettings(Engine& engine) : System(engine) {}

  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;  // Exponential and ExponentialSquared
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogStartDistance = 0.0f;  // Linear
  float fogEndDistance = 300.0f;  // Linear
  // The sky's material name; empty for none.
  std::string skybox;

  // The share (0..1) of a surface's own colour left at distance; 1 with fog off.
  [[nodiscard]] float FogVisibility(float distance) const;
  // Every setting back to its default.
  void Reset();

  void SceneUnloading() override { Reset(); }
};

}  // namespace platform
