#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "mission/Fwd.h"
#include "platform/engine/Fwd.h"
#include "platform/render/Fwd.h"
#include "view/Screen.h"

// What a player sees of the running mission: the enemy figures the main camera shows (found by
// their shapes on the enemy layer near the camera, kept when inside the screen and not behind
// scenery, as the renderer would draw them), matched to the name plates the heads-up display
// shows over them, and the display's texts, crosshair, arrows and result panels. It reads no
// enemy's state, hit points or spawn data. The mission scene puts it on the engine's
// view::Screen.
class MissionScreen : public view::Source {
 public:
  // Figures farther than this are specks a player would not pick out.
  static constexpr float kSightRange = 400.0f;
  // A plate belongs to the figure whose head it sits over within this share of the screen.
  static constexpr float kPlateMatch = 0.05f;

  explicit MissionScreen(platform::Engine& engine) : engine_(engine) {}

  void Fill(view::View& view) override;

 private:
  // The crosshair, the name plates' points and fills, the damage arrows.
  void ReadPlayPanel(const GameManager& mission, view::View& view);
  // The head and chest shapes near the eye, grouped by the figure they belong to.
  void GatherFigures(glm::vec3 eye);
  // The gathered figures the camera shows with a clear line to them.
  void SeeFigures(const platform::Camera& camera, view::View& view) const;
  // The plate over a figure's head, if one shows within kPlateMatch of over.
  void MatchPlate(glm::vec2 over, view::Sighting& seen) const;

  struct Figure {
    platform::Transform* root = nullptr;
    bool hasHead = false;
    bool hasBody = false;
    glm::vec3 head{0.0f};
    float headRadius = 0.0f;
    glm::vec3 body{0.0f};
    float top = 0.0f;
    float bottom = 0.0f;
  };
  platform::Engine& engine_;
  std::vector<Figure> figures_;    // reused from frame to frame
  std::vector<glm::vec2> plates_;  // the shown plates' points, viewport
  std::vector<float> plateFills_;
};

// "03:57" as seconds; -1 when it is not a time.
[[nodiscard]] int ParseClock(const std::string& text);
// The leading whole number of "12/30", "85%" or "3"; -1 when there is none.
[[nodiscard]] int ParseLeadingNumber(const std::string& text);
// The number after the slash of "12/30"; -1 when there is none.
[[nodiscard]] int ParseAfterSlash(const std::string& text);
