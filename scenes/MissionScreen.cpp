/*
 * Describes the running mission as it appears on the screen: numbers are parsed back out of the
 * display's texts, and enemies are listed only when a clear line runs to them from the camera.
 * Fill drives the steps in a fixed order, since the sightings need the field of view from the
 * camera step, the name plates from the play panel step and the figures gathered around the eye.
 * plates_, plateFills_ and figures_ are working lists, cleared by the step that refills them. A
 * number that cannot be read is generally reported as -1.
 */
#include "scenes/MissionScreen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "core/Layers.h"
#include "mission/GameManager.h"
#include "mission/Indicators.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// Only scenery hides a figure; other figures and the player's own body do not.
constexpr platform::LayerMask kSolidLayers =
    platform::LayerBit(kLayerScenery) | platform::LayerBit(kLayerBreakable);
// The name plates sit this far over the head (as the display places them).
constexpr float kPlateAboveHead = 0.5f;
// Enemy colliders are recognised by these exact object names; a zone with another name is ignored,
// so a renamed zone makes its figure disappear from the sightings.
constexpr const char* kHeadZone = "Head";
constexpr const char* kBodyZone = "Chest";
constexpr const char* kPlateName = "Nameplate";
constexpr const char* kPlateBar = "BarBack/Bar";
constexpr const char* kArrowHolder = "EnemyIndicator";
// Matched as spelt, case included: an objective line reading "Head shots" would not count.
constexpr const char* kHeadShotWord = "HeadShot";

// A missing text becomes an empty string, which the parsers below turn into -1, so callers need no
// check of their own.
std::string TextOf(const platform::Ref<platform::Text>& text) { return text ? text->text : ""; }

// Asks for activity in the whole hierarchy, so an object switched on under a hidden parent does
// not count as showing.
bool Shows(const platform::Ref<platform::GameObject>& object) {
  return object && object->ActiveInHierarchy();
}

// The depth test is needed because a point behind the camera can still project to x and y between
// 0 and 1.
bool InsideScreen(glm::vec3 viewport) {
  return viewport.z > 0.0f && viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f &&
         viewport.y <= 1.0f;
}

}  // namespace

// Reads digits up to the first other character: "12/30" gives 12. Empty text, a leading blank or
// letter, and a number too large for int all give -1. A minus sign is accepted, so "-5" gives -5.
int ParseLeadingNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr != text.data() ? value : -1;
}

// "3/10" gives 10. Without a slash, or with a blank straight after it, the result is -1.
int ParseAfterSlash(const std::string& text) {
  const std::size_t slash = text.find('/');
  return slash == std::string::npos ? -1 : ParseLeadingNumber(text.substr(slash + 1));
}

// "2:05" gives 2 * 60 + 5 = 125 seconds. One unreadable half makes the whole clock -1, so a
// partial time is not reported.
int ParseClock(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    return -1;
  }
  const int minutes = ParseLeadingNumber(text.substr(0, colon));
  const int seconds = ParseLeadingNumber(text.substr(colon + 1));
  return minutes < 0 || seconds < 0 ? -1 : minutes * 60 + seconds;
}

namespace {

// The view's field, shape and direction.
void ReadCamera(const platform::Camera& camera, view::View& view) {
  view.fieldOfView = camera.fieldOfView;
  view.aspect = camera.Aspect();
  const glm::vec3 forward = camera.Forward();
  // Yaw is 0 along +z and grows towards +x, the same convention the enemy templates use for their
  // facing.
  view.yaw = glm::degrees(std::atan2(forward.x, forward.z));
  // Rounding can leave forward.y slightly beyond 1, where asin returns NaN, hence the clamp.
  // Looking up is positive.
  view.pitch = glm::degrees(std::asin(std::clamp(forward.y, -1.0f, 1.0f)));
}

// The display's texts and switches, the objective lines and the result panel.
void ReadDisplay(const GameManager& mission, view::View& view) {
  // One text holds both counts: "30/90" gives 30 in the magazine and 90 in reserve. The kills and
  // the enemy total are split the same way.
  view.magazine = ParseLeadingNumber(TextOf(mission.bulletNumText));
  view.reserve = ParseAfterSlash(TextOf(mission.bulletNumText));
  view.health = ParseLeadingNumber(TextOf(mission.health_Text));
  view.timeLeft = ParseClock(TextOf(mission.timeText));
  view.kills = ParseLeadingNumber(TextOf(mission.enemyKilledText));
  view.totalEnemies = ParseAfterSlash(TextOf(mission.enemyKilledText));
  view.healthKits = ParseLeadingNumber(TextOf(mission.healthKitAmountText));
  view.grenades = ParseLeadingNumber(TextOf(mission.grenadeAmountText));
  // Auto-fire is a setting, so only the mark's own switch is read and it holds while the display
  // is hidden. The scope must really be visible, so its parents count too.
  view.autoShootOn = mission.autoshoot_Img && mission.autoshoot_Img->gameObject().ActiveSelf();
  view.scopeShown = mission.scopeImage && mission.scopeImage->gameObject().ActiveInHierarchy();
  view.headShotObjective = false;
  view.headShotGoal = 0;
  // A line such as "5 HeadShot" sets the goal to 5; one that does not begin with a number gives
  // -1, raised to 0. If both lines match, the third objective's goal replaces the second's.
  for (const auto* line : {&mission.secondObjectiveText, &mission.thirdObjectiveText}) {
    const std::string text = TextOf(*line);
    if (text.find(kHeadShotWord) != std::string::npos) {
      view.headShotObjective = true;
      view.headShotGoal = std::max(0, ParseLeadingNumber(text));
    }
  }
  view.won = Shows(mission.levelCompletePanel);
  view.lost = Shows(mission.levelFailPanel);
  // Counts the stars showing at this moment, so the number can still rise while they come in one
  // by one.
  view.stars = static_cast<int>(Shows(mission.star_1)) + static_cast<int>(Shows(mission.star_2)) +
               static_cast<int>(Shows(mission.star_3));
  // The result texts exist even while their panel is hidden, so they are read only after a win and
  // are -1 otherwise.
  view.cash = view.won ? ParseLeadingNumber(TextOf(mission.cashRewardText)) : -1;
  view.resultKills = view.won ? ParseLeadingNumber(TextOf(mission.killText)) : -1;
  view.resultHeadShots = view.won ? ParseLeadingNumber(TextOf(mission.headShotText1)) : -1;
  view.headShotShown = Shows(mission.headShotText);
}

// The damage-direction arrows showing, and the turn of the last one.
void ReadDamageArrows(const platform::GameObject& holder, view::View& view) {
  for (const platform::GameObject* arrow : holder.Children()) {
    const auto* indicator = arrow->GetComponent<Indicators>();
    // An arrow that has faded to zero alpha may still be active, so both are checked. The count
    // adds to a value ReadPlayPanel has set to zero, and the angle is meaningful only when that
    // count is above zero.
    if (arrow->ActiveSelf() && indicator && indicator->_damageImg &&
        indicator->_damageImg->color.a > 0.0f) {
      ++view.damageArrows;
      if (indicator->_indicator) {
        // Recovers the angle of a turn about z alone, where z is the sine and w the cosine of half
        // of it: z 0.5 and w 0.866 give 2 * 30 = 60 degrees.
        const glm::quat turn = indicator->_indicator->LocalRotation();
        view.damageArrowAngle = glm::degrees(2.0f * std::atan2(turn.z, turn.w));
      }
    }
  }
}

}  // namespace

// Old sightings are dropped before the early return, but other fields keep their previous values
// outside a mission, so a reader must check inMission first.
void MissionScreen::Fill(view::View& view) {
  view.enemies.clear();
  const GameManager* mission = GameManager::Instance.Get();
  platform::Camera* camera = platform::Camera::main();
  view.inMission = mission && camera;
  if (!view.inMission) {
    return;
  }
  ReadCamera(*camera, view);
  ReadDisplay(*mission, view);
  ReadPlayPanel(*mission, view);
  GatherFigures(camera->transform().Position());
  SeeFigures(*camera, view);
}

// The resets come before the return for a hidden panel, so no crosshair, arrow or plate is carried
// over from the previous call.
void MissionScreen::ReadPlayPanel(const GameManager& mission, view::View& view) {
  view.crosshairShown = false;
  view.damageArrows = 0;
  plates_.clear();
  plateFills_.clear();
  const platform::GameObject* play = mission.gamePlayPanel.Get();
  if (!play || !play->ActiveInHierarchy()) {
    return;
  }
  if (const platform::GameObject* cross = play->FindChild("Crosshair")) {
    view.crosshairShown = cross->ActiveInHierarchy();
    if (const auto* image = cross->GetComponent<platform::Image>()) {
      view.crosshairShown = view.crosshairShown && image->color.a > 0.0f;
    }
  }
  for (const platform::GameObject* child : play->Children()) {
    if (child->Name() == kPlateName && child->ActiveSelf()) {
      const auto* rect = child->GetComponent<platform::RectTransform>();
      if (!rect) {
        continue;
      }
      // Dividing by the parent's size turns the position into a share of the panel, comparable
      // with viewport points: (960, 540) in a 1920 by 1080 panel gives (0.5, 0.5). This relies on
      // the plates being anchored at the panel's lower left corner.
      const glm::vec2 at = rect->anchoredPosition();
      plates_.push_back(at / rect->ParentRect().size());
      const platform::GameObject* bar = child->FindChild(kPlateBar);
      const auto* fill = bar ? bar->GetComponent<platform::Image>() : nullptr;
      // Pushed together with the position so that both lists share an index. A plate without a
      // readable bar counts as full.
      plateFills_.push_back(fill ? fill->fillAmount() : 1.0f);
    }
  }
  if (const platform::GameObject* holder = play->FindChild(kArrowHolder)) {
    ReadDamageArrows(*holder, view);
  }
}

// Groups head and chest colliders into one entry per enemy, keyed by the zone's direct parent. The
// search covers a full sphere, so enemies behind the camera are collected too and dropped later by
// SeeFigures.
void MissionScreen::GatherFigures(glm::vec3 eye) {
  figures_.clear();
  platform::Physics& physics = engine_.Get<platform::Physics>();
  for (platform::Collider* collider :
       physics.OverlapSphere(eye, kSightRange, platform::LayerBit(kLayerEnemy),
                             platform::QueryTriggerInteraction::Ignore)) {
    platform::GameObject& zone = collider->gameObject();
    const bool head = zone.Name() == kHeadZone;
    const bool body = zone.Name() == kBodyZone;
    platform::GameObject* root = zone.Parent();
    if ((!head && !body) || !root || !zone.ActiveInHierarchy()) {
      continue;
    }
    auto found = std::find_if(figures_.begin(), figures_.end(),
                              [&](const Figure& f) { return f.root == &root->transform; });
    if (found == figures_.end()) {
      figures_.push_back({});
      found = figures_.end() - 1;
      found->root = &root->transform;
      // Starting at minus infinity lets the first zone set the top whatever its height. The bottom
      // is the height of the figure's origin.
      found->top = -std::numeric_limits<float>::infinity();
      found->bottom = root->transform.Position().y;
    }
    const platform::Bounds bounds = collider->bounds();
    found->top = std::max(found->top, bounds.max().y);
    if (head) {
      found->hasHead = true;
      found->head = bounds.center;
      // The smallest half-extent keeps the radius within the box in every direction: extents of
      // 0.15, 0.2 and 0.12 give 0.12.
      found->headRadius = std::min({bounds.extents.x, bounds.extents.y, bounds.extents.z});
    } else {
      found->hasBody = true;
      found->body = bounds.center;
    }
  }
}

void MissionScreen::SeeFigures(const platform::Camera& camera, view::View& view) const {
  platform::Physics& physics = engine_.Get<platform::Physics>();
  const glm::vec3 eye = camera.transform().Position();
  const float tanHalf = std::tan(glm::radians(view.fieldOfView) * 0.5f);
  for (const Figure& figure : figures_) {
    // Both points are used below, so a figure with just one zone in range is left out.
    if (!figure.hasHead || !figure.hasBody) {
      continue;
    }
    const glm::vec3 head = camera.WorldToViewportPoint(figure.head);
    const glm::vec3 body = camera.WorldToViewportPoint(figure.body);
    const bool headIn = InsideScreen(head);
    const bool bodyIn = InsideScreen(body);
    if (!headIn && !bodyIn) {
      continue;
    }
    view::Sighting seen;
    // The screen test comes first, which spares the ray for points out of view. A hit on scenery
    // or breakables between the eye and the point means it is not clear.
    seen.headClear = headIn && !physics.Linecast(eye, figure.head, kSolidLayers,
                                                 platform::QueryTriggerInteraction::Ignore);
    seen.bodyClear = bodyIn && !physics.Linecast(eye, figure.body, kSolidLayers,
                                                 platform::QueryTriggerInteraction::Ignore);
    if (!seen.headClear && !seen.bodyClear) {
      continue;
    }
    seen.figure = figure.root;
    // Both positions are filled in even if only one point is clear, so headClear and bodyClear
    // decide which may be relied on.
    seen.head = {head.x, head.y};
    seen.body = {body.x, body.y};
    // A share of the screen's height: the world size over the view's height at that depth.
    const float depth = std::max(head.z, platform::Camera::kMinProjectionDepth);
    // The depth floor matters when only the body is on screen, as the head's depth may then be
    // zero or negative. With a 60 degree field at depth 10 the view is about 11.5 units high, so a
    // 1.8 unit figure has a height of about 0.156.
    seen.headRadius = figure.headRadius / (2.0f * depth * tanHalf);
    seen.height = (figure.top - figure.bottom) / (2.0f * depth * tanHalf);
    const glm::vec3 plate =
        camera.WorldToViewportPoint(figure.head + glm::vec3(0.0f, kPlateAboveHead, 0.0f));
    MatchPlate({plate.x, plate.y}, seen);
    view.enemies.push_back(seen);
  }
}

// Picks the nearest plate no farther than kPlateMatch, shrinking the limit with each find. At
// equal distance the later plate wins. Plates are not used up, so two figures close together on
// screen can match the same one, and without a match seen is left untouched.
void MissionScreen::MatchPlate(glm::vec2 over, view::Sighting& seen) const {
  float best = kPlateMatch;
  for (std::size_t i = 0; i < plates_.size(); ++i) {
    const float apart = glm::distance(plates_[i], over);
    if (apart <= best) {
      best = apart;
      seen.plate = true;
      seen.healthBar = plateFills_[i];
    }
  }
}
