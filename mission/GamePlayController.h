#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

// The intro cut-scene switch: level 1 opens on the cut-scene, every other level on the game.
class GamePlayController : public platform::Component {
 public:
  platform::Ref<platform::GameObject> crossHair;
  platform::Ref<platform::GameObject> cutScene;
  platform::Ref<platform::GameObject> gamePlay;
  platform::Ref<platform::GameObject> environment;

  void Awake() override;
  // Skips the cut-scene.
  void _SkipButton();
};

// Ends the intro cut-scene after a fixed number of physics steps.
class CutSceneManager : public platform::Component {
 public:
  static constexpr int kSteps = 900;

  platform::Ref<platform::GameObject> crossHair;
  platform::Ref<platform::GameObject> cutScene;
  platform::Ref<platform::GameObject> gamePlay;
  int time = 0;

  void FixedUpdate() override;
};

// Offsets an authored animation moves; the kit adds them to the camera and weapon placement.
// CamAndWeapAnims keeps the design's own name: see docs/glossary.md.
class CamAndWeapAnims : public platform::Component {
 public:
  glm::vec3 camPosAnim{0.0f};
  glm::vec3 camAngleAnim{0.0f};
  glm::vec3 weapPosAnim{0.0f};
  glm::vec3 weapAngleAnim{0.0f};
};
