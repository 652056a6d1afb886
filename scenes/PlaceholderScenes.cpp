#include "scenes/PlaceholderScenes.h"

#include "core/MusicController.h"
#include "core/weapons/WeaponCatalogue.h"
#include "core/weapons/WeaponManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scenes/AdServices.h"

namespace app {

void StartupLoader::Awake() { StartRoutine(LoadMenuLater()); }

platform::Routine StartupLoader::LoadMenuLater() {
  co_await platform::WaitForSeconds(kDelay);
  GetEngine().GetScenes().LoadScene("MainMenu");
}

namespace {

using platform::Engine;
using platform::GameObject;
using platform::Ref;

constexpr glm::vec2 kButtonSize{200.0f, 60.0f};
constexpr glm::vec2 kScrollViewSize{400.0f, 200.0f};
constexpr int kLevelPages = 3;

GameObject& Widget(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                   glm::vec2 size) {
  GameObject& object = engine.CreateGameObject(std::move(name), &parent);
  platform::RectTransform& rect = platform::RectTransform::Ensure(object);
  rect.SetSize(size);
  rect.SetAnchoredPosition(position);
  return object;
}

platform::Button& MakeButton(Engine& engine, std::string name, GameObject& parent,
                             glm::vec2 position, std::string label) {
  GameObject& object = Widget(engine, std::move(name), parent, position, kButtonSize);
  object.AddComponent<platform::Image>();
  GameObject& text = Widget(engine, "Text", object, {}, kButtonSize);
  text.AddComponent<platform::Text>(std::move(label));
  return object.AddComponent<platform::Button>();
}

GameObject& MakeCanvas(Engine& engine) {
  GameObject& canvas = engine.CreateGameObject("Canvas");
  platform::RectTransform::Ensure(canvas);
  canvas.AddComponent<platform::Canvas>();
  return canvas;
}

// The objects that live for the whole run: the weapon catalogue, the sound-effects player
// and the ad controllers. Made once, by the first start-up scene. Start-up has checked the
// catalogue already (a bad one stops it before any scene), so a failure here can only be logged.
void MakeProcessObjects(Engine& engine) {
  if (WeaponManager::Instance) return;
  GameObject& services = engine.CreateGameObject("GameServices");
  engine.DontDestroyOnLoad(services);
  WeaponManager& catalogue = services.AddComponent<WeaponManager>();
  if (auto error =
          catalogue.LoadCatalogue(engine.GetApplication().assetsPath / WeaponCatalogue::kFile))
    engine.GetLog().Error(error->Message());
  services.AddComponent<MusicController>();
  MakeAdServices(services);
}

void BuildStart(Engine& engine) {
  MakeProcessObjects(engine);
  engine.CreateGameObject("Preloader").AddComponent<StartupLoader>();
}

void BuildMainMenu(Engine& engine) {
  GameObject& canvas = MakeCanvas(engine);
  GameObject& main = Widget(engine, "MainPanel", canvas, {}, {1280.0f, 720.0f});
  Widget(engine, "Title", main, {0.0f, 250.0f}, {600.0f, 80.0f})
      .AddComponent<platform::Text>("SNIPER");
  MakeButton(engine, "PlayButton", main, {0.0f, 100.0f}, "Play").onClick.AddListener([&engine] {
    engine.GetScenes().LoadScene("Game");
  });
  platform::Button& settingsButton =
      MakeButton(engine, "SettingsButton", main, {0.0f, 20.0f}, "Settings");
  MakeButton(engine, "LockedButton", main, {0.0f, -60.0f}, "Locked").interactable = false;

  GameObject& levels = Widget(engine, "LevelScroll", main, {0.0f, -220.0f}, kScrollViewSize);
  GameObject& content = Widget(engine, "Content", levels, {kScrollViewSize.x, 0.0f},
                               {kScrollViewSize.x * kLevelPages, kScrollViewSize.y});
  for (int page = 0; page < kLevelPages; ++page)
    Widget(engine, "Page" + std::to_string(page + 1), content,
           {(page - 1) * kScrollViewSize.x, 0.0f}, kScrollViewSize);
  levels.AddComponent<platform::ScrollRect>().content =
      content.GetComponent<platform::RectTransform>();

  GameObject& settings = Widget(engine, "SettingsPanel", canvas, {}, {600.0f, 400.0f});
  settings.AddComponent<platform::Image>().color = platform::Color{0.1f, 0.1f, 0.1f, 0.9f};
  Ref<GameObject> panel = settings;
  settingsButton.onClick.AddListener([panel] {
    if (panel) panel->SetActive(true);
  });
  MakeButton(engine, "CloseButton", settings, {0.0f, -150.0f}, "Close")
      .onClick.AddListener([panel] {
        if (panel) panel->SetActive(false);
      });
  Widget(engine, "MusicToggle", settings, {0.0f, 100.0f}, kButtonSize)
      .AddComponent<platform::Toggle>(true);
  Widget(engine, "SensitivitySlider", settings, {0.0f, 0.0f}, {400.0f, 40.0f})
      .AddComponent<platform::Slider>()
      .SetValueWithoutNotify(0.5f);
  settings.SetActive(false);
}

void BuildGame(Engine& engine) {
  GameObject& canvas = MakeCanvas(engine);
  GameObject& hud = Widget(engine, "HUD", canvas, {}, {1280.0f, 720.0f});
  Widget(engine, "TimeText", hud, {0.0f, 320.0f}, {200.0f, 50.0f})
      .AddComponent<platform::Text>("120");
  platform::Image& health = Widget(engine, "HealthBar", hud, {-400.0f, 320.0f}, {300.0f, 30.0f})
                                .AddComponent<platform::Image>();
  health.color = platform::Color::red;
  health.type = platform::Image::Type::Filled;
  platform::Button& pause = MakeButton(engine, "PauseButton", hud, {560.0f, 320.0f}, "Pause");

  GameObject& pausePanel = Widget(engine, "PausePanel", canvas, {}, {600.0f, 400.0f});
  Ref<GameObject> panel = pausePanel;
  pause.onClick.AddListener([&engine, panel] {
    engine.SetTimeScale(0.0f);
    if (panel) panel->SetActive(true);
  });
  MakeButton(engine, "ResumeButton", pausePanel, {0.0f, 50.0f}, "Resume")
      .onClick.AddListener([&engine, panel] {
        engine.SetTimeScale(1.0f);
        if (panel) panel->SetActive(false);
      });
  MakeButton(engine, "QuitButton", pausePanel, {0.0f, -50.0f}, "Quit")
      .onClick.AddListener([&engine] {
        engine.SetTimeScale(1.0f);
        engine.GetScenes().LoadScene("MainMenu");
      });
  pausePanel.SetActive(false);

  engine.CreateGameObject("Player");
  engine.CreateGameObject("Enemies");
}

}  // namespace

void BuildPlaceholderMainMenu(Engine& engine) { BuildMainMenu(engine); }

void RegisterPlaceholderScenes(platform::SceneManager& scenes) {
  if (!scenes.HasScene("Start")) scenes.RegisterScene("Start", BuildStart);
  if (!scenes.HasScene("MainMenu")) scenes.RegisterScene("MainMenu", BuildMainMenu);
  if (!scenes.HasScene("Game")) scenes.RegisterScene("Game", BuildGame);
}

}  // namespace app
