#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

// What a player can see of a mission, as plain data: the game fills it from its screen, and a
// reader above the game (the bot) sees the mission through it alone.
namespace view {

// One enemy figure the player can see this frame: in front of the camera, inside the screen,
// with a clear line from the camera to its head or body. Points are viewport coordinates (0 to
// 1 across the screen, y up); sizes are shares of the screen's height.
struct Sighting {
  // The same figure from frame to frame: a handle to tell figures apart, not to read them.
  platform::Ref<platform::Transform> figure;
  glm::vec2 head{0.0f};
  glm::vec2 body{0.0f};
  float headRadius = 0.0f;  // the head's apparent radius
  float height = 0.0f;      // the figure's apparent height, head to feet
  bool headClear = false;   // nothing solid between the camera and the head
  bool bodyClear = false;
  bool plate = false;      // its name plate and health bar show over it
  float healthBar = 1.0f;  // the bar's fill while the plate shows
};

// What a player sees of a mission in one frame: the figures on screen and the heads-up display.
// A count the display does not show reads -1.
struct View {
  bool inMission = false;
  std::vector<Sighting> enemies;
  float fieldOfView = 60.0f;  // vertical degrees of the view: narrower when zoomed
  float aspect = 16.0f / 9.0f;
  float yaw = 0.0f;  // the view's own direction, degrees (its turn right, its tilt up)
  float pitch = 0.0f;
  bool crosshairShown = false;
  bool scopeShown = false;
  int magazine = -1;
  int reserve = -1;
  int health = -1;    // percent
  int timeLeft = -1;  // seconds
  int kills = -1;
  int totalEnemies = -1;
  int healthKits = -1;
  int grenades = -1;
  int damageArrows = 0;           // damage-direction arrows showing
  float damageArrowAngle = 0.0f;  // degrees of the last one's turn: 0 right, 90 up
  bool autoShootOn = false;
  bool headShotObjective = false;  // an objective line asks for head shots
  int headShotGoal = 0;            // how many it asks for
  bool won = false;                // the complete panel shows
  bool lost = false;               // the fail panel shows
  int stars = 0;                   // stars on the complete panel
  int cash = -1;                   // the complete panel's cash reward
  int resultKills = -1;            // the complete panel's kills and head shots
  int resultHeadShots = -1;
  bool headShotShown = false;  // the display's head-shot notice is up
};

}  // namespace view
