/*
 * Builds simple versions of the three scenes "Start", "MainMenu" and "Game" in code, and registers
 * those whose names are still free. Control passes between them by scene name: the start scene
 * waits and loads the menu, Play loads the game, and Quit in the pause panel goes back to the
 * menu. Panels are built once, hidden, and then switched on and off by button listeners. Pausing
 * works through the engine's time scale, which is not part of a scene, so both Resume and Quit set
 * it back to 1.
 */
#include "scenes/PlaceholderScenes.h"

#include "core/MusicController.h"
#include "core/weapons/WeaponCatalogue.h"
#include "core/weapons/WeaponManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shape.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scenes/AdServices.h"
#include "scenes/ProcessObjects.h"
#include "services/PromotionGameManager.h"
#include "services/RemoteConfigManager.h"

namespace app {

// The wait starts as soon as the component is created, with no call needed from outside.
void StartupLoader::Awake() { StartRoutine(LoadMenuLater()); }

// A coroutine: it gives control back to the engine for kDelay seconds and then continues with the
// load. "MainMenu" is looked up by name, so it must be registered by then.
platform::Routine StartupLoader::LoadMenuLater() {
  co_await platform::WaitForSeconds(kDelay);
  GetEngine().GetScenes().LoadScene("MainMenu");
}

namespace {

using platform::Engine;
using platform::GameObject;
using platform::Ref;

constexpr glm::vec2 kButtonSize{200.0f, 60.0f};
// Labels sit dark on the plain white buttons; titles and HUD texts light over the scene.
constexpr platform::Color kLabelColor = platform::Color::FromBytes(0x1E, 0x22, 0x28);
constexpr int kLabelSize = 26;
constexpr int kTitleSize = 72;
constexpr int kHudTextSize = 36;
// Serves as the size of the visible window and of a single page, so one page fills the view
// exactly.
constexpr glm::vec2 kScrollViewSize{400.0f, 200.0f};
constexpr int kLevelPages = 3;
constexpr float kEyeHeight = 1.6f;
constexpr float kArenaHalfSize = 60.0f;
constexpr float kWallHeight = 4.0f;

GameObject& Widget(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                   glm::vec2 size) {
  GameObject& object = engine.CreateGameObject(std::move(name), &parent);
  platform::RectTransform& rect = platform::RectTransform::Ensure(object);
  rect.SetSize(size);
  rect.SetAnchoredPosition(position);
  return object;
}

// The image and button sit on the outer object and the caption on a child named "Text" of the same
// size. The button is returned so that callers can attach a listener or disable it in the same
// statement.
platform::Button& MakeButton(Engine& engine, std::string name, GameObject& parent,
                             glm::vec2 position, std::string label) {
  GameObject& object = Widget(engine, std::move(name), parent, position, kButtonSize);
  object.AddComponent<platform::Image>();
  GameObject& text = Widget(engine, "Text", object, {}, kButtonSize);
  platform::Text& caption = text.AddComponent<platform::Text>(std::move(label));
  caption.color = kLabelColor;
  caption.fontSize = kLabelSize;
  caption.alignment = platform::TextAnchor::MiddleCenter;
  return object.AddComponent<platform::Button>();
}

// Leaves the colour at the component's default. A caller that wants another sets it on the
// returned text, as the menu's title does.
platform::Text& MakeLabel(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                          glm::vec2 size, std::string text, int fontSize) {
  platform::Text& label = Widget(engine, std::move(name), parent, position, size)
                              .AddComponent<platform::Text>(std::move(text));
  label.fontSize = fontSize;
  label.alignment = platform::TextAnchor::MiddleCenter;
  return label;
}

GameObject& MakeCanvas(Engine& engine) {
  GameObject& canvas = engine.CreateGameObject("Canvas");
  platform::RectTransform::Ensure(canvas);
  canvas.AddComponent<platform::Canvas>();
  return canvas;
}

void BuildStart(Engine& engine) {
  // The process objects are made before the loader, so they exist by the time its wait begins.
  MakeProcessObjects(engine);
  engine.CreateGameObject("Preloader").AddComponent<StartupLoader>();
}

void BuildMainMenu(Engine& engine) {
  GameObject& canvas = MakeCanvas(engine);
  GameObject& main = Widget(engine, "MainPanel", canvas, {}, {1280.0f, 720.0f});
  main.AddComponent<platform::Image>().SetSprite("panel_background");
  MakeLabel(engine, "Title", main, {0.0f, 250.0f}, {600.0f, 80.0f}, "SNIPER", kTitleSize).color =
      platform::Color::FromBytes(0xFF, 0xC2, 0x33);
  // The listener holds the engine by reference, so the engine must outlive the menu.
  MakeButton(engine, "PlayButton", main, {0.0f, 100.0f}, "Play").onClick.AddListener([&engine] {
    engine.GetScenes().LoadScene("Game");
  });
  platform::Button& settingsButton =
      MakeButton(engine, "SettingsButton", main, {0.0f, 20.0f}, "Settings");
  MakeButton(engine, "LockedButton", main, {0.0f, -60.0f}, "Locked").interactable = false;

  GameObject& levels = Widget(engine, "LevelScroll", main, {0.0f, -220.0f}, kScrollViewSize);
  // Only the page in view shows.
  levels.AddComponent<platform::RectMask>();
  // With centred anchors, a strip 1200 wide placed at x = 400 covers -200 to 1000, so its left
  // third fills the 400-wide view and page 1 shows first.
  GameObject& content = Widget(engine, "Content", levels, {kScrollViewSize.x, 0.0f},
                               {kScrollViewSize.x * kLevelPages, kScrollViewSize.y});
  for (int page = 0; page < kLevelPages; ++page) {
    // Pages are placed from the strip's centre: -400, 0 and 400. With the strip itself at 400 they
    // land at 0, 400 and 800 in the view. The factor (page - 1) centres the row only for three
    // pages, so change it along with kLevelPages.
    GameObject& sheet = Widget(engine, "Page" + std::to_string(page + 1), content,
                               {(page - 1) * kScrollViewSize.x, 0.0f}, kScrollViewSize);
    sheet.AddComponent<platform::Image>().SetSprite("panel_tile");
    // Ten levels to a page: the pages start at 1, 11 and 21, and the last label reads "Levels 21 -
    // 30".
    const int first = page * 10 + 1;
    MakeLabel(engine, "Label", sheet, {}, kScrollViewSize,
              "Levels " + std::to_string(first) + " - " + std::to_string(first + 9), kLabelSize);
  }
  levels.AddComponent<platform::ScrollRect>().content =
      content.GetComponent<platform::RectTransform>();

  GameObject& settings = Widget(engine, "SettingsPanel", canvas, {}, {600.0f, 400.0f});
  settings.AddComponent<platform::Image>().SetSprite("panel_dialog");
  // The listeners keep a Ref and test it before use, where a plain reference could be left
  // dangling once the panel is destroyed.
  Ref<GameObject> panel = settings;
  settingsButton.onClick.AddListener([panel] {
    if (panel) {
      panel->SetActive(true);
    }
  });
  MakeButton(engine, "CloseButton", settings, {0.0f, -150.0f}, "Close")
      .onClick.AddListener([panel] {
        if (panel) {
          panel->SetActive(false);
        }
      });
  GameObject& music = Widget(engine, "MusicToggle", settings, {0.0f, 100.0f}, kButtonSize);
  music.AddComponent<platform::Toggle>(true);
  MakeLabel(engine, "Label", music, {30.0f, 0.0f}, kButtonSize, "Music", kLabelSize);
  MakeLabel(engine, "SensitivityLabel", settings, {0.0f, 45.0f}, {400.0f, 40.0f}, "Sensitivity",
            kLabelSize);
  // The starting value is set without notifying, so building the panel does not count as a change
  // by the player.
  Widget(engine, "SensitivitySlider", settings, {0.0f, 0.0f}, {400.0f, 40.0f})
      .AddComponent<platform::Slider>()
      .SetValueWithoutNotify(0.5f);
  // Hidden only once its children are in place. The Settings button shows it and its own Close
  // button hides it again.
  settings.SetActive(false);
}

// The position is relative to the parent and is the middle of the shape, so something standing on
// the ground needs y at half its height. Only a Shape is added, with no collider.
GameObject& Solid(Engine& engine, std::string name, GameObject& parent, glm::vec3 position,
                  platform::PrimitiveType type, glm::vec3 size, platform::Color color) {
  GameObject& object = engine.CreateGameObject(std::move(name), &parent);
  object.transform.SetLocalPosition(position);
  object.AddComponent<platform::Shape>(type, size, color);
  return object;
}

// Something to see until the levels' own environments exist: a walled yard with crates, a
// water tower and a few figures standing where enemies would, under a hazy day sky.
void BuildArena(Engine& engine) {
  using platform::PrimitiveType;
  // Fog and sky are set on the engine's render settings, not on an object of this scene, so they
  // are not tied to the arena's objects.
  auto& render = engine.Get<platform::RenderSettings>();
  render.fog = true;
  render.fogColor = platform::Color::FromBytes(0xB4, 0xC4, 0xCE);
  render.fogDensity = 0.012f;
  render.skybox = "Day";

  GameObject& arena = engine.CreateGameObject("Environment");
  const platform::Color ground = platform::Color::FromBytes(0x6B, 0x7A, 0x4F);
  const platform::Color wall = platform::Color::FromBytes(0x9A, 0x8F, 0x80);
  const platform::Color crate = platform::Color::FromBytes(0xA8, 0x74, 0x3C);
  const platform::Color figure = platform::Color::FromBytes(0xB0, 0x3A, 0x2E);
  const float side = kArenaHalfSize * 2.0f;
  Solid(engine, "Ground", arena, {}, PrimitiveType::Plane, {side, 0.0f, side}, ground);
  // Half the wall's height: walls 4 high centred at y = 2 stand on the ground at 0. They are 1
  // thick and centred on the yard's edge at 60, so their inner faces are at 59.5.
  const float wallY = kWallHeight * 0.5f;
  Solid(engine, "WallNorth", arena, {0.0f, wallY, kArenaHalfSize}, PrimitiveType::Box,
        {side, kWallHeight, 1.0f}, wall);
  Solid(engine, "WallSouth", arena, {0.0f, wallY, -kArenaHalfSize}, PrimitiveType::Box,
        {side, kWallHeight, 1.0f}, wall);
  Solid(engine, "WallEast", arena, {kArenaHalfSize, wallY, 0.0f}, PrimitiveType::Box,
        {1.0f, kWallHeight, side}, wall);
  Solid(engine, "WallWest", arena, {-kArenaHalfSize, wallY, 0.0f}, PrimitiveType::Box,
        {1.0f, kWallHeight, side}, wall);

  struct Placed {
    glm::vec3 position;
    glm::vec3 size;
  };
  // Crates on the ground have y at half their height. The third is stacked: its underside is at
  // 1.7 - 0.5 = 1.2, the top of the first crate (0.6 + 0.6). Moving or resizing the first means
  // moving the third too.
  const Placed crates[] = {
      {{-4.0f, 0.6f, 10.0f}, {1.2f, 1.2f, 1.2f}},  {{-2.7f, 0.5f, 10.4f}, {1.0f, 1.0f, 1.0f}},
      {{-3.4f, 1.7f, 10.1f}, {1.0f, 1.0f, 1.0f}},  {{6.0f, 0.75f, 18.0f}, {3.0f, 1.5f, 1.5f}},
      {{-12.0f, 1.0f, 30.0f}, {2.0f, 2.0f, 2.0f}}, {{14.0f, 1.5f, 38.0f}, {6.0f, 3.0f, 3.0f}},
  };
  int number = 1;
  for (const Placed& c : crates) {
    Solid(engine, "Crate" + std::to_string(number++), arena, c.position, PrimitiveType::Box, c.size,
          crate);
  }
  // The tower is 12 high and centred at 6, so it ends at y = 12. The top is 3 high and centred at
  // 13.5, so it starts exactly there.
  Solid(engine, "Tower", arena, {-20.0f, 6.0f, 45.0f}, PrimitiveType::Cylinder, {5.0f, 12.0f, 5.0f},
        platform::Color::FromBytes(0x7D, 0x84, 0x8C));
  Solid(engine, "TowerTop", arena, {-20.0f, 13.5f, 45.0f}, PrimitiveType::Sphere,
        {6.0f, 3.0f, 6.0f}, platform::Color::FromBytes(0x5E, 0x66, 0x6E));
  // Figures are 1.8 tall, so y = 0.9 puts their feet on the ground. The fourth stands on the large
  // crate at (14, 38), whose top is at 3, hence 3 + 0.9 = 3.9.
  const glm::vec3 figures[] = {
      {-7.0f, 0.9f, 15.0f}, {7.0f, 0.9f, 22.0f}, {-11.0f, 0.9f, 34.0f}, {14.0f, 3.9f, 38.0f}};
  // The counter is reused, so it goes back to 1 to start the figures at "Figure1".
  number = 1;
  for (glm::vec3 at : figures) {
    Solid(engine, "Figure" + std::to_string(number++), arena, at, PrimitiveType::Capsule,
          {0.6f, 1.8f, 0.6f}, figure);
  }
}

void BuildGame(Engine& engine) {
  GameObject& canvas = MakeCanvas(engine);
  GameObject& hud = Widget(engine, "HUD", canvas, {}, {1280.0f, 720.0f});
  MakeLabel(engine, "TimeText", hud, {0.0f, 320.0f}, {200.0f, 50.0f}, "120", kHudTextSize);
  Widget(engine, "Crosshair", hud, {}, {64.0f, 64.0f})
      .AddComponent<platform::Image>()
      .SetSprite("crosshair");
  platform::Image& health = Widget(engine, "HealthBar", hud, {-400.0f, 320.0f}, {300.0f, 30.0f})
                                .AddComponent<platform::Image>();
  health.color = platform::Color::red;
  // The filled type lets the bar be drawn in part, so health can be shown by the fill instead of
  // by resizing the widget.
  health.type = platform::Image::Type::Filled;
  platform::Button& pause = MakeButton(engine, "PauseButton", hud, {560.0f, 320.0f}, "Pause");

  GameObject& pausePanel = Widget(engine, "PausePanel", canvas, {}, {600.0f, 400.0f});
  pausePanel.AddComponent<platform::Image>().SetSprite("panel_dialog");
  Ref<GameObject> panel = pausePanel;
  pause.onClick.AddListener([&engine, panel] {
    // A scale of 0 stops scaled time. It is set even if the panel is gone, as only the showing of
    // the panel depends on the Ref.
    engine.SetTimeScale(0.0f);
    if (panel) {
      panel->SetActive(true);
    }
  });
  MakeButton(engine, "ResumeButton", pausePanel, {0.0f, 50.0f}, "Resume")
      .onClick.AddListener([&engine, panel] {
        engine.SetTimeScale(1.0f);
        if (panel) {
          panel->SetActive(false);
        }
      });
  MakeButton(engine, "QuitButton", pausePanel, {0.0f, -50.0f}, "Quit")
      .onClick.AddListener([&engine] {
        // Put back before leaving. BuildMainMenu does not set the scale, so without this the menu
        // would be entered with time still stopped.
        engine.SetTimeScale(1.0f);
        engine.GetScenes().LoadScene("MainMenu");
      });
  pausePanel.SetActive(false);

  GameObject& player = engine.CreateGameObject("Player");
  // The camera is a child of the player, 1.6 above its origin, so it moves and turns with the
  // player. The tag marks it as the main camera.
  GameObject& eye = engine.CreateGameObject("MainCamera", &player);
  eye.SetTag(platform::Camera::kMainCameraTag);
  eye.transform.SetLocalPosition({0.0f, kEyeHeight, 0.0f});
  eye.AddComponent<platform::Camera>();
  engine.CreateGameObject("Enemies");
  BuildArena(engine);
}

}  // namespace

// Gives code outside this file access to the menu builder, which is local to it, whether or not
// the scene is registered here.
void BuildPlaceholderMainMenu(Engine& engine) { BuildMainMenu(engine); }

// Call it after the scenes that should take precedence, since a name already registered is left
// alone. The names are tested one by one: if only "Game" is taken, "Start" and "MainMenu" are
// still added and Play leads to the existing "Game".
void RegisterPlaceholderScenes(platform::SceneManager& scenes) {
  if (!scenes.HasScene("Start")) {
    scenes.RegisterScene("Start", BuildStart);
  }
  if (!scenes.HasScene("MainMenu")) {
    scenes.RegisterScene("MainMenu", BuildMainMenu);
  }
  if (!scenes.HasScene("Game")) {
    scenes.RegisterScene("Game", BuildGame);
  }
}

}  // namespace app
