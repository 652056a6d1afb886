#include "scenes/MissionHud.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "kit/Player.h"
#include "mission/DestroyAfterTime.h"
#include "mission/GameManager.h"
#include "mission/LevelCatalogue.h"
#include "mission/MissionRules.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/LoadingLooks.h"

namespace {

using platform::Engine;
using platform::GameObject;

constexpr glm::vec2 kScreen{platform::Canvas::kWidth, platform::Canvas::kHeight};
constexpr glm::vec2 kButton{160.0f, 60.0f};
constexpr glm::vec2 kRoundButton{90.0f, 90.0f};
constexpr glm::vec2 kLine{320.0f, 36.0f};
constexpr glm::vec2 kPanel{640.0f, 440.0f};
constexpr glm::vec2 kWideButton{260.0f, 70.0f};
constexpr glm::vec2 kOfferButton{300.0f, 70.0f};
constexpr int kTitleFont = 44;
constexpr glm::vec2 kLoadingBar{900.0f, 26.0f};
constexpr glm::vec2 kTipPlate{1000.0f, 80.0f};
constexpr int kReasonFont = 32;
constexpr platform::Color kWinColour{1.0f, 0.84f, 0.3f, 1.0f};
constexpr platform::Color kFailColour{1.0f, 0.4f, 0.35f, 1.0f};
// The results panels' captions and numbers.
constexpr int kPanelFont = 26;
constexpr float kCaptionX = -40.0f;
constexpr float kNumberX = 200.0f;
// The grenade count's badge, on the upper left of the touch layout's grenade control.
constexpr glm::vec2 kGrenadeBadge{292.0f, -146.0f};
constexpr const char* kReticles[] = {"scope_01", "scope_02", "scope_03"};
// How far the scope's black reaches beyond the virtual screen: past the edges of any window.
constexpr float kScopeMargin = 8000.0f;

// Base of all the helpers here. The position is an anchored one within the parent, so moving a
// panel takes its contents along.
GameObject& Widget(Engine& engine, const char* name, GameObject& parent, glm::vec2 position,
                   glm::vec2 size) {
  GameObject& object = engine.CreateGameObject(name, &parent);
  platform::RectTransform& rect = platform::RectTransform::Ensure(object);
  rect.SetSize(size);
  rect.SetAnchoredPosition(position);
  return object;
}

// Always kLine in size. It returns the component and not the object, so that callers can store its
// address in the manager or adjust the font.
platform::Text& TextAt(Engine& engine, const char* name, GameObject& parent, glm::vec2 position,
                       std::string initial = {}) {
  return Widget(engine, name, parent, position, kLine)
      .AddComponent<platform::Text>(std::move(initial));
}

platform::Image& ImageAt(Engine& engine, const char* name, GameObject& parent, glm::vec2 position,
                         glm::vec2 size, const char* sprite) {
  platform::Image& image =
      Widget(engine, name, parent, position, size).AddComponent<platform::Image>();
  image.SetSprite(sprite);
  return image;
}

// A button whose click runs handler on the controller while it lives.
platform::Button& ButtonAt(Engine& engine, const char* name, GameObject& parent, glm::vec2 position,
                           glm::vec2 size, const char* sprite, GameManager& manager,
                           void (GameManager::*handler)()) {
  GameObject& object = Widget(engine, name, parent, position, size);
  object.AddComponent<platform::Image>().SetSprite(sprite);
  platform::Button& button = object.AddComponent<platform::Button>();
  // The listener holds a Ref and not the plain reference, because the button may outlive the
  // manager; Get then gives null and the click does nothing. Taking the handler as a member
  // pointer lets one helper serve every button, provided the method takes no arguments.
  button.onClick.AddListener([ref = platform::Ref<GameManager>(manager), handler] {
    if (GameManager* m = ref.Get()) {
      (m->*handler)();
    }
  });
  return button;
}

// A caption on a results panel's button.
void LabelButton(Engine& engine, platform::Button& button, glm::vec2 size, std::string label) {
  // The caption is a child with the button's own size at zero offset, so centring the text in it
  // centres it on the button.
  platform::Text& text = Widget(engine, "Text", button.gameObject(), {}, size)
                             .AddComponent<platform::Text>(std::move(label));
  text.fontSize = kPanelFont;
  text.alignment = platform::TextAnchor::MiddleCenter;
}

// One line of the results: its caption on the left, the number the controller writes on the
// right.
platform::Text& ResultLine(Engine& engine, const char* name, const char* caption, GameObject& panel,
                           float y) {
  // The caption doubles as the object's name: the first line gives an object "Kills" next to its
  // number "KillText". Only the number is returned, as the caption never changes.
  platform::Text& label =
      Widget(engine, caption, panel, {kCaptionX, y}, kLine).AddComponent<platform::Text>(caption);
  label.fontSize = kPanelFont;
  platform::Text& number = TextAt(engine, name, panel, {kNumberX, y});
  number.fontSize = kPanelFont;
  return number;
}

// The panel is left active. Callers fill it first and then switch it off themselves.
GameObject& PanelAt(Engine& engine, const char* name, GameObject& parent, glm::vec2 size) {
  GameObject& panel = Widget(engine, name, parent, {}, size);
  panel.AddComponent<platform::Image>().SetSprite("panel_dialog");
  return panel;
}

// Scene glue of the "Pause" control (Escape, the gamepad's Start): it pauses a running mission
// as the pause button does, and resumes a paused one as Resume does.
class PauseControl : public platform::Component {
 public:
  platform::Ref<GameManager> manager;

  void Update() override {
    GameManager* m = manager.Get();
    if (!m || m->CurState() != GameStatu::INGAME ||
        !GetEngine().Get<platform::TouchControls>().GetButtonDown(kPauseControl)) {
      return;
    }
    if (m->isLevelPause) {
      m->_ResumeButton();
    } else {
      m->_PauseButton();
    }
  }

 private:
  static constexpr const char* kPauseControl = "Pause";
};

// Anchors: a rectangle sits at its anchor's point of the parent, its pivot there too, so an
// offset reads as units in from that corner or edge.
constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kTopRight{1.0f, 1.0f};
constexpr glm::vec2 kBottomLeft{0.0f, 0.0f};
// How far the heads-up display keeps from the screen's edges: clear of a phone's rounded
// corners and its camera cut-out in landscape.
constexpr float kSafeInset = 24.0f;
// The counters' figures read at a thumb's distance on a phone.
constexpr int kCounterFont = 32;
constexpr int kTimerFont = 36;
constexpr int kObjectiveFont = 24;
constexpr glm::vec2 kIcon{40.0f, 40.0f};
constexpr glm::vec2 kPlate{200.0f, 64.0f};
constexpr float kObjectiveRow = 40.0f;
// The last seconds of the countdown are shown in red.
constexpr float kHurrySeconds = 30.0f;
constexpr platform::Color kHurryColour{1.0f, 0.32f, 0.28f, 1.0f};
constexpr platform::Color kMetColour{0.55f, 1.0f, 0.55f, 1.0f};
constexpr platform::Color kMissedColour{1.0f, 0.45f, 0.4f, 1.0f};

GameObject& Anchored(Engine& engine, const char* name, GameObject& parent, glm::vec2 anchor,
                     glm::vec2 offset, glm::vec2 size) {
  GameObject& object = engine.CreateGameObject(name, &parent);
  platform::RectTransform& rect = platform::RectTransform::Ensure(object);
  rect.SetAnchors(anchor, anchor);
  rect.SetPivot(anchor);
  rect.SetSize(size);
  rect.SetAnchoredPosition(offset);
  return object;
}

platform::Image& AnchoredImage(Engine& engine, const char* name, GameObject& parent,
                               glm::vec2 anchor, glm::vec2 offset, glm::vec2 size,
                               const char* sprite) {
  platform::Image& image =
      Anchored(engine, name, parent, anchor, offset, size).AddComponent<platform::Image>();
  image.SetSprite(sprite);
  return image;
}

platform::Text& AnchoredText(Engine& engine, const char* name, GameObject& parent, glm::vec2 anchor,
                             glm::vec2 offset, glm::vec2 size, int font,
                             platform::TextAnchor alignment) {
  platform::Text& text =
      Anchored(engine, name, parent, anchor, offset, size).AddComponent<platform::Text>();
  text.fontSize = font;
  text.alignment = alignment;
  return text;
}

// Moves a rectangle placed by its offset from the middle of a parent laid out at the reference
// shape to the corner or edge of that parent nearest to it, keeping its distance from there,
// so it keeps its place on the reference screen and hugs that corner on any other shape.
void AnchorToNearestEdges(platform::RectTransform& rect) {
  const glm::vec2 centre = rect.anchoredPosition();
  glm::vec2 anchor{0.5f};
  for (int axis = 0; axis < 2; ++axis) {
    // The middle third of a side stays with the middle.
    if (centre[axis] < -kScreen[axis] / 6.0f) {
      anchor[axis] = 0.0f;
    } else if (centre[axis] > kScreen[axis] / 6.0f) {
      anchor[axis] = 1.0f;
    }
  }
  rect.SetAnchors(anchor, anchor);
  rect.SetAnchoredPosition(centre - (anchor - 0.5f) * kScreen);
}

// A rectangle that covers its parent, so its children's anchors reach the screen's edges.
void Stretch(GameObject& object) {
  platform::RectTransform& rect = platform::RectTransform::Ensure(object);
  rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rect.SetSizeDelta({0.0f, 0.0f});
  rect.SetAnchoredPosition({0.0f, 0.0f});
}

// Scene glue of the heads-up display's looks the controller does not keep: the countdown
// turns red in its last seconds, and each objective's mark shows whether it is met so far
// (all enemies down; the time goal kept; the health goal held; the head shots made).
class HudMarks : public platform::Component {
 public:
  platform::Ref<GameManager> manager;
  platform::Ref<platform::Image> ticks[3];

  void Update() override {
    GameManager* m = manager.Get();
    if (!m) {
      return;
    }
    if (platform::Text* time = m->timeText.Get()) {
      const bool hurry = m->remainingTime <= kHurrySeconds && m->totalTime > 0.0f;
      time->color = hurry ? kHurryColour : platform::Color::white;
    }
    const auto goals = Goals(*m);
    for (std::size_t i = 0; i < 3; ++i) {
      platform::Image* tick = ticks[i].Get();
      if (!tick) {
        continue;
      }
      const std::optional<bool> met = i < goals.size() ? goals[i] : std::nullopt;
      tick->SetSprite(met.value_or(false) ? "icon_check" : "icon_unchecked");
      tick->color = met.has_value() && !*met ? kMissedColour : platform::Color::white;
      tick->gameObject().SetActive(i < goals.size());
    }
  }

 private:
  // Per objective line: met, missed for good, or open (empty).
  static std::vector<std::optional<bool>> Goals(const GameManager& m) {
    std::vector<std::optional<bool>> goals;
    goals.emplace_back(m.enemyKilled >= m.totalEnemies && m.totalEnemies > 0
                           ? std::optional<bool>(true)
                           : std::nullopt);
    const LevelMission* mission = nullptr;
    if (m.levels && m.levels->Has(m.level)) {
      mission = &m.levels->MissionOf(m.level);
    }
    if (!mission) {
      return goals;
    }
    // The level's second and third lines name its goals in this order.
    if (mission->timeGoal) {
      const bool kept = MissionRules::TimeGoalMet(m.totalTime, m.remainingTime, m._targetTime);
      goals.emplace_back(kept ? (m.isLevelComplete ? std::optional<bool>(true) : std::nullopt)
                              : std::optional<bool>(false));
    }
    if (mission->healthGoal > 0) {
      goals.emplace_back(m.GetPlayerHealth() >= mission->healthGoal);
    }
    if (mission->headShotGoal > 0) {
      goals.emplace_back(m.headShots >= mission->headShotGoal ? std::optional<bool>(true)
                                                              : std::nullopt);
    }
    return goals;
  }
};

void BuildGamePlay(Engine& engine, GameManager& m, GameObject& hud) {
  using platform::TextAnchor;
  GameObject& play = engine.CreateGameObject("GamePlayPanel", &hud);
  Stretch(play);
  m.gamePlayPanel = &play;

  // Top left: health, then the objectives. The plates come first so the figures draw over
  // them.
  const float x = kSafeInset;
  const float y = -kSafeInset;
  AnchoredImage(engine, "HealthPlate", play, kTopLeft, {x, y}, {400.0f, kPlate.y}, "hud_plate");
  AnchoredImage(engine, "HealthIcon", play, kTopLeft, {x + 12.0f, y - 12.0f}, kIcon, "icon_heart");
  AnchoredImage(engine, "HealthBarBack", play, kTopLeft, {x + 64.0f, y - 21.0f}, {200.0f, 22.0f},
                "health_bar_back");
  platform::Image& health =
      AnchoredImage(engine, "HealthBar", play, kTopLeft, {x + 64.0f, y - 21.0f}, {200.0f, 22.0f},
                    "health_bar_fill");
  health.type = platform::Image::Type::Filled;
  m.healthFillImage = &health;
  m.health_Text = &AnchoredText(engine, "HealthText", play, kTopLeft, {x + 276.0f, y - 6.0f},
                                {116.0f, 52.0f}, kCounterFont, TextAnchor::MiddleLeft);

  const float objectivesTop = y - kPlate.y - 12.0f;
  AnchoredImage(engine, "ObjectivesPlate", play, kTopLeft, {x, objectivesTop},
                {400.0f, 3.0f * kObjectiveRow + 16.0f}, "hud_plate");
  HudMarks& marks = play.AddComponent<HudMarks>();
  marks.manager = m;
  const char* tickNames[] = {"FirstObjectiveTick", "SecondObjectiveTick", "ThirdObjectiveTick"};
  const char* lineNames[] = {"FirstObjectiveText", "SecondObjectiveText", "ThirdObjectiveText"};
  platform::Ref<platform::Text>* lines[] = {&m.firstObjectiveText, &m.secondObjectiveText,
                                            &m.thirdObjectiveText};
  for (std::size_t i = 0; i < 3; ++i) {
    const float row = objectivesTop - 8.0f - kObjectiveRow * static_cast<float>(i);
    marks.ticks[i] = AnchoredImage(engine, tickNames[i], play, kTopLeft, {x + 12.0f, row - 4.0f},
                                   {32.0f, 32.0f}, "icon_unchecked");
    *lines[i] = AnchoredText(engine, lineNames[i], play, kTopLeft, {x + 54.0f, row},
                             {340.0f, kObjectiveRow}, kObjectiveFont, TextAnchor::MiddleLeft);
  }

  // Top middle: the countdown.
  AnchoredImage(engine, "TimePlate", play, kTop, {0.0f, y}, kPlate, "hud_plate");
  AnchoredImage(engine, "TimeIcon", play, kTop, {-66.0f, y - 12.0f}, kIcon, "icon_clock");
  m.timeText = &AnchoredText(engine, "TimeText", play, kTop, {20.0f, y - 6.0f}, {140.0f, 52.0f},
                             kTimerFont, TextAnchor::MiddleCenter);

  // Top right: pause in the corner, the kills and the ammunition beside it.
  ButtonAt(engine, "PauseButton", play, {}, kRoundButton, "button_pause", m,
           &GameManager::_PauseButton);
  {
    platform::RectTransform& pause =
        *play.FindChild("PauseButton")->GetComponent<platform::RectTransform>();
    pause.SetAnchors(kTopRight, kTopRight);
    pause.SetPivot(kTopRight);
    pause.SetAnchoredPosition({-kSafeInset, y + 8.0f});
  }
  const float right = -kSafeInset - kRoundButton.x - 12.0f;
  const struct {
    const char* plate;
    const char* icon;
    const char* sprite;
    const char* text;
    platform::Ref<platform::Text>* field;
    float top;
  } counters[] = {
      {"KillsPlate", "KillsIcon", "icon_enemy", "EnemyKilledText", &m.enemyKilledText, y},
      {"AmmoPlate", "AmmoIcon", "icon_bullet", "BulletNumText", &m.bulletNumText,
       y - kPlate.y - 12.0f},
  };
  for (const auto& c : counters) {
    AnchoredImage(engine, c.plate, play, kTopRight, {right, c.top}, kPlate, "hud_plate");
    AnchoredImage(engine, c.icon, play, kTopRight,
                  {right - kPlate.x + 12.0f + kIcon.x, c.top - 12.0f}, kIcon, c.sprite);
    *c.field = AnchoredText(engine, c.text, play, kTopRight, {right - 12.0f, c.top - 6.0f},
                            {136.0f, 52.0f}, kCounterFont, TextAnchor::MiddleRight);
  }
  m.weaponImg =
      &AnchoredImage(engine, "WeaponButton", play, kTopRight,
                     {-kSafeInset, y - 2.0f * (kPlate.y + 12.0f)}, {180.0f, 70.0f}, "button_blue");

  platform::Image& headShot =
      ImageAt(engine, "HeadShotText", play, {0.0f, 160.0f}, {360.0f, 90.0f}, "headshot_banner");
  // The ribbon carries its word, so the notice reads at a glance.
  platform::Text& headShotWord =
      Widget(engine, "Text", headShot.gameObject(), {0.0f, 0.0f}, {360.0f, 90.0f})
          .AddComponent<platform::Text>("HEADSHOT!");
  headShotWord.fontSize = 44;
  headShotWord.alignment = platform::TextAnchor::MiddleCenter;
  headShot.gameObject().SetActive(false);
  // Each showing hides itself after its second.
  headShot.gameObject().AddComponent<DestroyAfterTime>();
  m.headShotText = &headShot.gameObject();

  m.scopes.emplace_back(
      &ImageAt(engine, "Crosshair", play, {}, {64.0f, 64.0f}, "crosshair").gameObject());
  m.fireButton =
      &ImageAt(engine, "FireButton", play, {540.0f, -220.0f}, kRoundButton, "button_fire")
           .gameObject();
  m.fireButton1 =
      &ImageAt(engine, "FireButton1", play, {-540.0f, 60.0f}, kRoundButton, "button_fire")
           .gameObject();
  platform::Button& autoShoot =
      ButtonAt(engine, "AutoShootButton", play, {430.0f, -280.0f}, kRoundButton,
               "button_auto_shoot", m, &GameManager::OnClikAutoAttackBtn);
  m.autoshoot_Img =
      &ImageAt(engine, "AutoShootImg", autoShoot.gameObject(), {}, kRoundButton, "icon_auto_shoot");
  for (GameObject* control : {m.fireButton.Get(), m.fireButton1.Get(), &autoShoot.gameObject()}) {
    AnchorToNearestEdges(*control->GetComponent<platform::RectTransform>());
  }

  // Bottom left: the health kit with its count on a badge; the grenade count sits on the
  // grenade control's corner and keeps with it.
  ButtonAt(engine, "HealthKitButton", play, {}, kRoundButton, "button_health_kit", m,
           &GameManager::_HealthKitButton);
  {
    platform::RectTransform& kit =
        *play.FindChild("HealthKitButton")->GetComponent<platform::RectTransform>();
    kit.SetAnchors(kBottomLeft, kBottomLeft);
    kit.SetPivot(kBottomLeft);
    kit.SetAnchoredPosition({kSafeInset + 12.0f, kSafeInset + 12.0f});
  }
  const glm::vec2 badge{56.0f, 40.0f};
  AnchoredImage(engine, "HealthKitBadge", play, kBottomLeft,
                {kSafeInset + 12.0f + kRoundButton.x - 28.0f, kSafeInset + kRoundButton.y - 8.0f},
                badge, "hud_plate");
  m.healthKitAmountText = &AnchoredText(
      engine, "HealthKitAmountText", play, kBottomLeft,
      {kSafeInset + 12.0f + kRoundButton.x - 28.0f, kSafeInset + kRoundButton.y - 8.0f}, badge,
      kObjectiveFont + 2, TextAnchor::MiddleCenter);
  platform::Image& grenadeBadge =
      ImageAt(engine, "GrenadeBadge", play, kGrenadeBadge, badge, "hud_plate");
  platform::Text& grenades = TextAt(engine, "GrenadeAmountText", play, kGrenadeBadge);
  platform::RectTransform::Ensure(grenades.gameObject()).SetSize(badge);
  grenades.fontSize = kObjectiveFont + 2;
  grenades.alignment = TextAnchor::MiddleCenter;
  m.grenadeAmountText = &grenades;
  // Anchored as the touch layout anchors the grenade control, so the two keep together.
  for (GameObject* o : {&grenadeBadge.gameObject(), &grenades.gameObject()}) {
    AnchorToNearestEdges(*o->GetComponent<platform::RectTransform>());
  }
}

// A panel's title across its top.
void Title(Engine& engine, GameObject& panel, const char* title, platform::Color colour) {
  platform::Text& text =
      Widget(engine, "Title", panel, {0.0f, kPanel.y * 0.5f - 50.0f}, {kPanel.x - 120.0f, 64.0f})
          .AddComponent<platform::Text>(title);
  text.fontSize = kTitleFont;
  text.alignment = platform::TextAnchor::MiddleCenter;
  text.color = colour;
}

// Scene glue of the complete panel: its stars come in one after another, each from nothing
// past its full size and back, over the empty slots, on real time (the game's time stands
// still while the panel shows).
class StarReveal : public platform::Component {
 public:
  platform::Ref<GameObject> stars[3];

  void OnEnable() override {
    elapsed_ = 0.0f;
    Apply();
  }
  void Update() override {
    elapsed_ += GetEngine().GetTime().unscaledDeltaTime;
    Apply();
  }

 private:
  void Apply() {
    for (std::size_t i = 0; i < 3; ++i) {
      if (GameObject* star = stars[i].Get()) {
        const float t = (elapsed_ - kFirstStar - kStarStep * static_cast<float>(i)) / kStarGrow;
        star->transform.SetLocalScale(glm::vec3(Pop(t), Pop(t), 1.0f));
      }
    }
  }
  // 0 before its turn, up to kOvershoot, then settled at 1.
  static float Pop(float t) {
    if (t <= 0.0f) {
      return 0.0f;
    }
    if (t >= 1.0f) {
      return 1.0f;
    }
    return t < 0.6f ? t / 0.6f * kOvershoot : kOvershoot + (1.0f - kOvershoot) * (t - 0.6f) / 0.4f;
  }

  static constexpr float kFirstStar = 0.25f;
  static constexpr float kStarStep = 0.35f;
  static constexpr float kStarGrow = 0.3f;
  static constexpr float kOvershoot = 1.25f;
  float elapsed_ = 0.0f;
};

// Scene glue of the cash line: when the figure the controller writes grows while the panel is
// up (the doubled reward), a copy over it counts up to the new figure on real time; the line
// itself holds the true figure throughout.
class CountUp : public platform::Component {
 public:
  platform::Ref<platform::Text> target;
  platform::Ref<platform::Text> shown;

  void OnEnable() override { Settle(); }
  void Update() override {
    platform::Text* line = target.Get();
    platform::Text* copy = shown.Get();
    if (!line || !copy) {
      return;
    }
    const int value = Number(line->text);
    if (value > to_ && counting_ < 0.0f) {
      from_ = to_;
      counting_ = 0.0f;
    }
    to_ = value;
    if (counting_ < 0.0f) {
      return;
    }
    counting_ += GetEngine().GetTime().unscaledDeltaTime;
    const float t = std::min(counting_ / kCountSeconds, 1.0f);
    copy->text = std::to_string(from_ + static_cast<int>(static_cast<float>(to_ - from_) * t));
    copy->color = kCountColour;
    line->color = line->color.WithAlpha(0.0f);
    if (t >= 1.0f) {
      Settle();
    }
  }

 private:
  void Settle() {
    counting_ = -1.0f;
    if (platform::Text* line = target.Get()) {
      to_ = Number(line->text);
      line->color = line->color.WithAlpha(1.0f);
    }
    if (platform::Text* copy = shown.Get()) {
      copy->text.clear();
    }
  }
  static int Number(const std::string& text) {
    int value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') {
        break;
      }
      value = value * 10 + (c - '0');
    }
    return value;
  }

  static constexpr float kCountSeconds = 0.8f;
  static constexpr platform::Color kCountColour{1.0f, 0.85f, 0.3f, 1.0f};
  float counting_ = -1.0f;
  int from_ = 0;
  int to_ = 0;
};

// Scene glue of the fail panel: its line says why the mission was lost.
class FailReason : public platform::Component {
 public:
  platform::Ref<GameManager> manager;
  platform::Ref<platform::Text> reason;

  void OnEnable() override {
    const GameManager* m = manager.Get();
    platform::Text* text = reason.Get();
    if (!m || !text) {
      return;
    }
    const bool dead = m->player && m->player->hitPoints <= 0.0f;
    const bool timeUp = !dead && m->remainingTime <= 0.0f;
    text->text = timeUp ? "Time is up" : "You were killed";
  }
};

void BuildResults(Engine& engine, GameManager& m, GameObject& canvas) {
  GameObject& pause = PanelAt(engine, "PausePanel", canvas, kPanel);
  m.pausePanel = &pause;
  Title(engine, pause, "PAUSED", platform::Color::white);
  LabelButton(engine,
              ButtonAt(engine, "ResumeButton", pause, {0.0f, 60.0f}, kWideButton, "button_green", m,
                       &GameManager::_ResumeButton),
              kWideButton, "RESUME");
  LabelButton(engine,
              ButtonAt(engine, "RestartButton", pause, {0.0f, -30.0f}, kWideButton, "button_orange",
                       m, &GameManager::_RestartButton),
              kWideButton, "RESTART");
  LabelButton(engine,
              ButtonAt(engine, "QuitButton", pause, {0.0f, -120.0f}, kWideButton, "button_red", m,
                       &GameManager::_QuitButton),
              kWideButton, "QUIT");
  // The panel's X closes it: the game goes on, as with Resume.
  ButtonAt(engine, "CloseButton", pause, {280.0f, 170.0f}, {60.0f, 60.0f}, "button_close", m,
           &GameManager::_ResumeButton);
  pause.SetActive(false);

  GameObject& complete = PanelAt(engine, "LevelCompletePanel", canvas, kPanel);
  m.levelCompletePanel = &complete;
  Title(engine, complete, "MISSION COMPLETE", kWinColour);
  GameObject* stars[3] = {};
  const char* slotNames[] = {"StarSlot1", "StarSlot2", "StarSlot3"};
  const char* starNames[] = {"Star1", "Star2", "Star3"};
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 at{-90.0f + 90.0f * static_cast<float>(i), 95.0f};
    ImageAt(engine, slotNames[i], complete, at, {76.0f, 76.0f}, "icon_star_empty");
    platform::Image& star =
        ImageAt(engine, starNames[i], complete, at, {76.0f, 76.0f}, "icon_star_filled");
    star.gameObject().SetActive(false);
    stars[i] = &star.gameObject();
  }
  m.star_1 = stars[0];
  m.star_2 = stars[1];
  m.star_3 = stars[2];
  StarReveal& reveal = complete.AddComponent<StarReveal>();
  for (std::size_t i = 0; i < 3; ++i) {
    reveal.stars[i] = stars[i];
  }
  m.killText = &ResultLine(engine, "KillText", "Kills", complete, 30.0f);
  m.headShotText1 = &ResultLine(engine, "HeadShotText", "Head shots", complete, -4.0f);
  m.rewardText = &ResultLine(engine, "RewardText", "Level reward", complete, -38.0f);
  m.cashRewardText = &ResultLine(engine, "CashRewardText", "Cash", complete, -72.0f);
  CountUp& count = complete.AddComponent<CountUp>();
  count.target = m.cashRewardText;
  platform::Text& counting = TextAt(engine, "CashCountUp", complete, {kNumberX, -72.0f});
  counting.fontSize = kPanelFont;
  count.shown = &counting;
  platform::Button& twice = ButtonAt(engine, "DoubleRewardButton", complete, {-120.0f, -150.0f},
                                     kOfferButton, "button_orange", m, &GameManager::OnDoubleClick);
  m.doubleRewardBtn = &twice;
  ImageAt(engine, "VideoIcon", twice.gameObject(), {-kOfferButton.x * 0.5f + 34.0f, 0.0f},
          {44.0f, 44.0f}, "icon_video");
  platform::Text& offer =
      Widget(engine, "Text", twice.gameObject(), {22.0f, 0.0f}, {kOfferButton.x - 60.0f, 60.0f})
          .AddComponent<platform::Text>("\u00D72 WATCH VIDEO");
  offer.fontSize = kPanelFont;
  offer.alignment = platform::TextAnchor::MiddleCenter;
  LabelButton(engine,
              ButtonAt(engine, "NextButton", complete, {170.0f, -150.0f}, kButton, "button_green",
                       m, &GameManager::_NextButton),
              kButton, "NEXT");
  complete.SetActive(false);

  GameObject& fail = PanelAt(engine, "LevelFailPanel", canvas, kPanel);
  m.levelFailPanel = &fail;
  Title(engine, fail, "MISSION FAILED", kFailColour);
  platform::Text& reason =
      Widget(engine, "ReasonText", fail, {0.0f, 40.0f}, {kPanel.x - 120.0f, 60.0f})
          .AddComponent<platform::Text>();
  reason.fontSize = kReasonFont;
  reason.alignment = platform::TextAnchor::MiddleCenter;
  FailReason& why = fail.AddComponent<FailReason>();
  why.manager = m;
  why.reason = &reason;
  LabelButton(engine,
              ButtonAt(engine, "RestartButton", fail, {-110.0f, -140.0f}, kButton, "button_orange",
                       m, &GameManager::_RestartButton),
              kButton, "RESTART");
  LabelButton(engine,
              ButtonAt(engine, "QuitButton", fail, {110.0f, -140.0f}, kButton, "button_red", m,
                       &GameManager::_QuitButton),
              kButton, "QUIT");
  fail.SetActive(false);

  GameObject& loading = engine.CreateGameObject("LoadingPanel", &canvas);
  Stretch(loading);
  loading.AddComponent<platform::Image>().SetSprite("loading_background");
  m.loadingPanel = &loading;
  platform::Text& heading = Widget(engine, "LoadingText", loading, {0.0f, -190.0f}, {600.0f, 50.0f})
                                .AddComponent<platform::Text>("LOADING...");
  heading.fontSize = kPanelFont;
  heading.alignment = platform::TextAnchor::MiddleCenter;
  ImageAt(engine, "LoadingBarBack", loading, {0.0f, -235.0f}, kLoadingBar, "loading_bar_back");
  platform::Image& bar =
      ImageAt(engine, "LoadingBar", loading, {0.0f, -235.0f}, kLoadingBar, "loading_bar_fill");
  bar.type = platform::Image::Type::Filled;
  // The tip on a plate, wide enough for the longest of the shipped ones on one line or two.
  ImageAt(engine, "TipPlate", loading, {0.0f, -300.0f}, kTipPlate, "panel_tip");
  platform::Text& tip = TextAt(engine, "TipText", loading, {0.0f, -300.0f});
  platform::RectTransform::Ensure(tip.gameObject()).SetSize(kTipPlate - glm::vec2(40.0f, 10.0f));
  tip.fontSize = kPanelFont;
  tip.alignment = platform::TextAnchor::MiddleCenter;
  m.loadingPanelText = &tip;
  LoadingLooks& looks = loading.AddComponent<LoadingLooks>();
  looks.tip = &tip;
  looks.bar = &bar;
  looks.tips = m.loadingTips;
  loading.SetActive(false);
}

// Scene glue of the mission's opening: from its start to its first wave the objectives show on
// a card with a 3-2-1 countdown spread over that wait, then "GO!" as the enemies come. It
// follows game time and holds nothing, so the mission's clock and waves run as they would
// without it.
class MissionIntro : public platform::Component {
 public:
  platform::Ref<GameManager> manager;
  platform::Ref<GameObject> card;
  platform::Ref<platform::Text> count;
  platform::Ref<platform::Text> lines;

  void Start() override {
    elapsed_ = 0.0f;
    Show();
  }
  void Update() override {
    elapsed_ += GetEngine().GetTime().deltaTime;
    Show();
  }

 private:
  void Show() {
    GameObject* shown = card.Get();
    const GameManager* m = manager.Get();
    if (!shown || !m) {
      return;
    }
    const float wave = GameManager::kFirstWaveDelay;
    const bool on = elapsed_ < wave + kGoSeconds;
    if (shown->ActiveSelf() != on) {
      shown->SetActive(on);
    }
    if (!on) {
      return;
    }
    if (platform::Text* text = lines.Get()) {
      text->text.clear();
      for (const platform::Ref<platform::Text>* line :
           {&m->firstObjectiveText, &m->secondObjectiveText, &m->thirdObjectiveText}) {
        if (*line && !(*line)->text.empty()) {
          text->text += (text->text.empty() ? "" : "\n") + (*line)->text;
        }
      }
    }
    if (platform::Text* digit = count.Get()) {
      const int left = 3 - static_cast<int>(elapsed_ / (wave / 3.0f));
      digit->text = left > 0 ? std::to_string(left) : "GO!";
      // Each figure starts large and settles, so the change reads as a beat.
      const float beat = std::fmod(elapsed_, wave / 3.0f) / (wave / 3.0f);
      const float scale = 1.0f + 0.4f * std::max(0.0f, 1.0f - beat * 3.0f);
      digit->transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
    }
  }

  static constexpr float kGoSeconds = 0.6f;
  float elapsed_ = 0.0f;
};

void BuildIntro(Engine& engine, GameManager& manager, GameObject& hud) {
  GameObject& card = engine.CreateGameObject("IntroCard", &hud);
  platform::RectTransform& rect = platform::RectTransform::Ensure(card);
  rect.SetSize({500.0f, 300.0f});
  rect.SetAnchoredPosition({0.0f, -40.0f});
  platform::Image& back = card.AddComponent<platform::Image>();
  back.SetSprite("panel_dialog");
  back.color = platform::Color{1.0f, 1.0f, 1.0f, 0.88f};
  // The card tells; the pointer goes through to the controls.
  back.raycastTarget = false;
  platform::Text& title = Widget(engine, "Title", card, {0.0f, 110.0f}, {460.0f, 50.0f})
                              .AddComponent<platform::Text>("OBJECTIVES");
  title.fontSize = kPanelFont;
  title.alignment = platform::TextAnchor::MiddleCenter;
  title.color = kWinColour;
  platform::Text& lines = Widget(engine, "Objectives", card, {0.0f, 30.0f}, {460.0f, 110.0f})
                              .AddComponent<platform::Text>();
  lines.fontSize = kObjectiveFont + 2;
  lines.alignment = platform::TextAnchor::MiddleCenter;
  platform::Text& count = Widget(engine, "Countdown", card, {0.0f, -85.0f}, {300.0f, 110.0f})
                              .AddComponent<platform::Text>();
  count.fontSize = 96;
  count.alignment = platform::TextAnchor::MiddleCenter;
  MissionIntro& intro = card.AddComponent<MissionIntro>();
  intro.manager = manager;
  intro.card = &card;
  intro.count = &count;
  intro.lines = &lines;
}

// Scene glue of the mission's landscape screen: on a screen taller than wide a card asks the
// player to turn the device, over everything, and a running mission pauses under it (the
// pause panel waits when the screen turns back).
class LandscapeGuard : public platform::Component {
 public:
  platform::Ref<GameManager> manager;
  platform::Ref<GameObject> card;

  void Update() override {
    GameObject* shown = card.Get();
    if (!shown) {
      return;
    }
    const glm::vec2 canvas = platform::CanvasSize(GetEngine());
    const bool portrait = canvas.y > canvas.x;
    if (shown->ActiveSelf() != portrait) {
      shown->SetActive(portrait);
    }
    GameManager* m = manager.Get();
    if (portrait && m && m->CurState() == GameStatu::INGAME && !m->isLevelPause &&
        !m->isLevelComplete && !m->isLevelFail) {
      m->_PauseButton();
    }
  }
};

void BuildTurnDevice(Engine& engine, GameManager& manager, GameObject& canvas) {
  GameObject& card = engine.CreateGameObject("TurnDevicePanel", &canvas);
  Stretch(card);
  // Its picture takes the pointer, so nothing under the card can be pressed.
  card.AddComponent<platform::Image>().color = platform::Color{0.05f, 0.07f, 0.09f, 1.0f};
  platform::Text& title = Widget(engine, "Title", card, {0.0f, 60.0f}, {1100.0f, 120.0f})
                              .AddComponent<platform::Text>("TURN YOUR DEVICE");
  title.fontSize = 72;
  title.alignment = platform::TextAnchor::MiddleCenter;
  title.color = kWinColour;
  platform::Text& line = Widget(engine, "Text", card, {0.0f, -60.0f}, {1100.0f, 80.0f})
                             .AddComponent<platform::Text>("Missions are played in landscape");
  line.fontSize = 40;
  line.alignment = platform::TextAnchor::MiddleCenter;
  card.SetActive(false);
  LandscapeGuard& guard = canvas.AddComponent<LandscapeGuard>();
  guard.manager = manager;
  guard.card = &card;
}

// The scope overlay: the reticle picture (black round a clear eyepiece) over the whole virtual
// screen at its own aspect, and black beyond the virtual screen on every side, so the eyepiece
// stays a circle and nothing of the world shows around it at any window shape. The overlay's
// own image draws nothing: the world shows through the eyepiece.
void BuildScope(Engine& engine, GameManager& manager, GameObject& canvas) {
  platform::Image& scope =
      Widget(engine, "ScopeImage", canvas, {}, kScreen).AddComponent<platform::Image>();
  scope.color = platform::Color{0.0f, 0.0f, 0.0f, 0.0f};
  manager.scopeImage = &scope;
  platform::Image& reticle =
      ImageAt(engine, "Reticle", scope.gameObject(), {}, kScreen, kReticles[0]);
  reticle.preserveAspect = true;
  manager.scopeSprite = &reticle;
  const glm::vec2 wide{kScopeMargin, kScreen.y + 2.0f * kScopeMargin};
  const glm::vec2 tall{kScreen.x, kScopeMargin};
  const struct {
    const char* name;
    glm::vec2 position;
    glm::vec2 size;
  } margins[] = {
      {"MarginLeft", {-(kScreen.x + kScopeMargin) / 2.0f, 0.0f}, wide},
      {"MarginRight", {(kScreen.x + kScopeMargin) / 2.0f, 0.0f}, wide},
      {"MarginTop", {0.0f, (kScreen.y + kScopeMargin) / 2.0f}, tall},
      {"MarginBottom", {0.0f, -(kScreen.y + kScopeMargin) / 2.0f}, tall},
  };
  for (const auto& margin : margins) {
    Widget(engine, margin.name, scope.gameObject(), margin.position, margin.size)
        .AddComponent<platform::Image>()
        .color = platform::Color{0.0f, 0.0f, 0.0f, 1.0f};
  }
  scope.gameObject().SetActive(false);
  manager.scopeSprites.assign(std::begin(kReticles), std::end(kReticles));
}

}  // namespace

GameObject& BuildMissionHud(Engine& engine, GameManager& manager) {
  GameObject& canvas = engine.CreateGameObject("Canvas");
  platform::RectTransform::Ensure(canvas).SetSize(kScreen);
  canvas.AddComponent<platform::Canvas>();

  // The scope first, so the heads-up texts and buttons stay readable over its black.
  BuildScope(engine, manager, canvas);
  GameObject& hud = engine.CreateGameObject("HUD", &canvas);
  Stretch(hud);
  manager.uiCanvas = &hud;
  BuildGamePlay(engine, manager, hud);
  BuildIntro(engine, manager, hud);

  BuildResults(engine, manager, canvas);
  BuildTurnDevice(engine, manager, canvas);
  manager.gameObject().AddComponent<PauseControl>().manager = manager;
  return canvas;
}
