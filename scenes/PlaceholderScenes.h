#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace platform {
class Engine;
class SceneManager;
}  // namespace platform

namespace app {

// Stand-ins for the game's three scenes under their real names, so the runner and the console
// have something to drive until the game's own scenes are built. A name that is already
// registered is left alone: the real scene wins.
//   "Start"     shows for StartupLoader::kDelay seconds of game time, then loads "MainMenu".
//   "MainMenu"  a canvas with a main panel (title; Play loads "Game", Settings shows the settings
//               panel, Locked is not interactable; a three-page level scroll view) and a hidden
//               settings panel (Close, a music toggle, a sensitivity slider).
//   "Game"      a canvas with a HUD (time text, health bar, Pause) and a hidden pause panel
//               (Resume, Quit to "MainMenu"), a player with the main camera at eye height,
//               an enemies group, and "Environment": a walled yard of shapes under fog and
//               the "Day" sky, for the desktop renderer to draw.
void RegisterPlaceholderScenes(platform::SceneManager& scenes);

// The placeholder "MainMenu" alone: a small sample of every widget kind, which the console's
// tests drive under a name of their own once the real menu has taken "MainMenu".
void BuildPlaceholderMainMenu(platform::Engine& engine);

// Loads the menu scene a short game-time delay after it is created.
class StartupLoader : public platform::Component {
 public:
  static constexpr float kDelay = 0.2f;
  void Awake() override;

 private:
  platform::Routine LoadMenuLater();
};

}  // namespace app
