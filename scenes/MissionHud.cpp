#include "scenes/MissionHud.h"

#include <string>

#include <glm/vec2.hpp>

#include "mission/DestroyAfterTime.h"
#include "mission/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using platform::Engine;
using platform::GameObject;

constexpr glm::vec2 kScreen{platform::Canvas::kWidth, platform::Canvas::kHeight};
constexpr glm::vec2 kButton{160.0f, 60.0f};
constexpr glm::vec2 kRoundButton{90.0f, 90.0f};
constexpr glm::vec2 kLine{320.0f, 36.0f};
constexpr glm::vec2 kPanel{640.0f, 420.0f};
// The results panels' captions and numbers.
constexpr int kPanelFont = 26;
constexpr float kCaptionX = -40.0f;
constexpr float kNumberX = 200.0f;
constexpr const char* kReticles[] = {"scope_01", "scope_02", "scope_03"};
// How far the scope's black reaches beyond the virtual screen: past the edges of any window.
constexpr float kScopeMargin = 8000.0f;

GameObject& Widget(Engine& engine, const char* name, GameObject& parent, glm::vec2 position,
                   glm::vec2 size) {
  GameObject& object = engine.CreateGameObject(name, &parent);
  platform::RectTransform& rect = platform::RectTransform::Ensure(object);
  rect.SetSize(size);
  rect.SetAnchoredPosition(position);
  return object;
}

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
  button.onClick.AddListener([ref = platform::Ref<GameManager>(manager), handler] {
    if (GameManager* m = ref.Get()) {
      (m->*handler)();
    }
  });
  return button;
}

// A caption on a results panel's button.
void LabelButton(Engine& engine, platform::Button& button, glm::vec2 size, std::string label) {
  platform::Text& text = Widget(engine, "Text", button.gameObject(), {}, size)
                             .AddComponent<platform::Text>(std::move(label));
  text.fontSize = kPanelFont;
  text.alignment = platform::TextAnchor::MiddleCenter;
}

// One line of the results: its caption on the left, the number the controller writes on the
// right.
platform::Text& ResultLine(Engine& engine, const char* name, const char* caption, GameObject& panel,
                           float y) {
  platform::Text& label =
      Widget(engine, caption, panel, {kCaptionX, y}, kLine).AddComponent<platform::Text>(caption);
  label.fontSize = kPanelFont;
  platform::Text& number = TextAt(engine, name, panel, {kNumberX, y});
  number.fontSize = kPanelFont;
  return number;
}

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

void BuildGamePlay(Engine& engine, GameManager& m, GameObject& hud) {
  GameObject& play = Widget(engine, "GamePlayPanel", hud, {}, kScreen);
  m.gamePlayPanel = &play;
  m.timeText = &TextAt(engine, "TimeText", play, {0.0f, 320.0f});
  m.health_Text = &TextAt(engine, "HealthText", play, {-420.0f, 280.0f});
  m.enemyKilledText = &TextAt(engine, "EnemyKilledText", play, {420.0f, 320.0f});
  m.healthKitAmountText = &TextAt(engine, "HealthKitAmountText", play, {-560.0f, -200.0f});
  m.grenadeAmountText = &TextAt(engine, "GrenadeAmountText", play, {-460.0f, -200.0f});
  m.bulletNumText = &TextAt(engine, "BulletNumText", play, {420.0f, 280.0f});
  m.firstObjectiveText = &TextAt(engine, "FirstObjectiveText", play, {-440.0f, 220.0f});
  m.secondObjectiveText = &TextAt(engine, "SecondObjectiveText", play, {-440.0f, 184.0f});
  m.thirdObjectiveText = &TextAt(engine, "ThirdObjectiveText", play, {-440.0f, 148.0f});

  ImageAt(engine, "HealthBarBack", play, {-420.0f, 320.0f}, {300.0f, 24.0f}, "health_bar_back");
  platform::Image& health =
      ImageAt(engine, "HealthBar", play, {-420.0f, 320.0f}, {300.0f, 24.0f}, "health_bar_fill");
  health.type = platform::Image::Type::Filled;
  m.healthFillImage = &health;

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
  m.weaponImg =
      &ImageAt(engine, "WeaponButton", play, {540.0f, 200.0f}, {180.0f, 70.0f}, "button_blue");

  platform::Button& autoShoot =
      ButtonAt(engine, "AutoShootButton", play, {430.0f, -280.0f}, kRoundButton,
               "button_auto_shoot", m, &GameManager::OnClikAutoAttackBtn);
  m.autoshoot_Img =
      &ImageAt(engine, "AutoShootImg", autoShoot.gameObject(), {}, kRoundButton, "icon_auto_shoot");
  ButtonAt(engine, "HealthKitButton", play, {-560.0f, -280.0f}, kRoundButton, "button_health_kit",
           m, &GameManager::_HealthKitButton);
  ButtonAt(engine, "PauseButton", play, {590.0f, 320.0f}, kRoundButton, "button_pause", m,
           &GameManager::_PauseButton);
}

void BuildResults(Engine& engine, GameManager& m, GameObject& canvas) {
  GameObject& pause = PanelAt(engine, "PausePanel", canvas, kPanel);
  m.pausePanel = &pause;
  ButtonAt(engine, "ResumeButton", pause, {0.0f, 100.0f}, kButton, "button_resume", m,
           &GameManager::_ResumeButton);
  LabelButton(engine,
              ButtonAt(engine, "RestartButton", pause, {0.0f, 20.0f}, kButton, "button_orange", m,
                       &GameManager::_RestartButton),
              kButton, "RESTART");
  LabelButton(engine,
              ButtonAt(engine, "QuitButton", pause, {0.0f, -60.0f}, kButton, "button_red", m,
                       &GameManager::_QuitButton),
              kButton, "QUIT");
  // The panel's X closes it: the game goes on, as with Resume.
  ButtonAt(engine, "CloseButton", pause, {280.0f, 170.0f}, {60.0f, 60.0f}, "button_close", m,
           &GameManager::_ResumeButton);
  pause.SetActive(false);

  GameObject& complete = PanelAt(engine, "LevelCompletePanel", canvas, kPanel);
  m.levelCompletePanel = &complete;
  GameObject* stars[3] = {};
  const char* starNames[] = {"Star1", "Star2", "Star3"};
  for (int i = 0; i < 3; ++i) {
    platform::Image& star =
        ImageAt(engine, starNames[i], complete, {-100.0f + 100.0f * static_cast<float>(i), 150.0f},
                {80.0f, 80.0f}, "icon_star_filled");
    star.gameObject().SetActive(false);
    stars[i] = &star.gameObject();
  }
  m.star_1 = stars[0];
  m.star_2 = stars[1];
  m.star_3 = stars[2];
  m.killText = &ResultLine(engine, "KillText", "Kills", complete, 80.0f);
  m.headShotText1 = &ResultLine(engine, "HeadShotText", "Head shots", complete, 40.0f);
  m.rewardText = &ResultLine(engine, "RewardText", "Level reward", complete, 0.0f);
  m.cashRewardText = &ResultLine(engine, "CashRewardText", "Cash", complete, -40.0f);
  m.doubleRewardBtn = &ButtonAt(engine, "DoubleRewardButton", complete, {-110.0f, -140.0f}, kButton,
                                "button_video", m, &GameManager::OnDoubleClick);
  LabelButton(engine,
              ButtonAt(engine, "NextButton", complete, {110.0f, -140.0f}, kButton, "button_green",
                       m, &GameManager::_NextButton),
              kButton, "NEXT");
  complete.SetActive(false);

  GameObject& fail = PanelAt(engine, "LevelFailPanel", canvas, kPanel);
  m.levelFailPanel = &fail;
  LabelButton(engine,
              ButtonAt(engine, "RestartButton", fail, {-110.0f, -140.0f}, kButton, "button_orange",
                       m, &GameManager::_RestartButton),
              kButton, "RESTART");
  LabelButton(engine,
              ButtonAt(engine, "QuitButton", fail, {110.0f, -140.0f}, kButton, "button_red", m,
                       &GameManager::_QuitButton),
              kButton, "QUIT");
  fail.SetActive(false);

  GameObject& loading = Widget(engine, "LoadingPanel", canvas, {}, kScreen);
  loading.AddComponent<platform::Image>().SetSprite("loading_background");
  m.loadingPanel = &loading;
  m.loadingPanelText = &TextAt(engine, "TipText", loading, {0.0f, -300.0f});
  loading.SetActive(false);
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
  GameObject& hud = Widget(engine, "HUD", canvas, {}, kScreen);
  manager.uiCanvas = &hud;
  BuildGamePlay(engine, manager, hud);

  BuildResults(engine, manager, canvas);
  manager.gameObject().AddComponent<PauseControl>().manager = manager;
  return canvas;
}
