/*
 * Builds the game's start and main menu scenes in code: each builder creates objects under one
 * canvas, hands their references and button actions to the MainMenuManager, and hides the panels
 * that open later. Clicks go through weak references to the controller, the share object or the
 * reward dialog, so a press after its target is gone does nothing. Small components then keep the
 * look in step each frame: header counters, settings switches, and the portrait layout. Build
 * order matters, because later builders read references that earlier ones store, and sibling order
 * decides what draws on top. FitToScreen runs after the panels exist and re-anchors the reference
 * layout to the real screen.
 */
#include "scenes/MenuScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vector_relational.hpp>

#include "core/ArchiveData.h"
#include "core/MusicController.h"
#include "core/weapons/WeaponCatalogue.h"
#include "core/weapons/WeaponManager.h"
#include "frontend/LoadingManager.h"
#include "frontend/MainMenuManager.h"
#include "frontend/Preloader.h"
#include "frontend/ReceiveRewardPlane.h"
#include "frontend/SocialNetworks.h"
#include "frontend/Tips.h"
#include "frontend/leftPanelShow.h"
#include "mission/SensivitySlider.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Shape.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTriggerListener.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/AdServices.h"
#include "scenes/EconomyPanels.h"
#include "scenes/LevelPanels.h"
#include "scenes/LoadingLooks.h"
#include "scenes/MenuWidgets.h"
#include "scenes/ProcessObjects.h"
#include "scenes/PromotionPanels.h"

// Turns the target on only once this component starts, so the scene can finish building it while
// it is inactive. BuildStartScene uses it for the splash panel. A missing target, or one already
// active, is left alone.
void ShowOnFirstFrame::Start() {
  if (target && !target->ActiveSelf()) {
    target->SetActive(true);
  }
}

namespace {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Ref;
using Align = platform::TextAnchor;
using menuwidgets::CanvasFont;
using menuwidgets::ImageAt;
using menuwidgets::kCloseButton;
using menuwidgets::kFullScreen;
using menuwidgets::kMutedColor;
using menuwidgets::kShade;
using menuwidgets::kTitleColor;
using menuwidgets::Label;
using menuwidgets::Widget;

// Sizes on the reference canvas.
constexpr glm::vec2 kDialog{1140.0f, 780.0f};  // the dialog frame at 1.5 times its pixels
// Centre of a dialog's close button, measured from the middle of the frame. Half of kDialog is 570
// by 390, so the button sits 70 units in from the right and top edges. It fits only dialogs of the
// default size; the smaller ones here place their own buttons.
constexpr glm::vec2 kDialogCorner{500.0f, 320.0f};
constexpr glm::vec2 kWideButton{360.0f, 120.0f};
constexpr glm::vec2 kMenuButton{270.0f, 115.0f};
constexpr glm::vec2 kRoundButton{132.0f, 132.0f};
constexpr glm::vec2 kOfferTile{250.0f, 340.0f};
constexpr glm::vec2 kGunIcon{307.0f, 75.0f};
// PortraitColumn subtracts this same value to bring the column to the middle, so items of the
// column must be placed relative to it.
constexpr float kMenuColumn =
    -520.0f;  // the menu's buttons keep to the left; the soldier stands right

constexpr const char* kMenuMusicClip = "menu_music";
constexpr int kTitleFont = 64;
using menuwidgets::kLabelFont;
constexpr int kSmallFont = 28;
constexpr const char* kLinkCopied = "Link copied";
constexpr float kLinkCopiedSeconds = 1.5f;

// A button whose click runs action; click plays the bound click sound first (the menu's
// handlers play their own, so they are bound without it).
platform::Button& ButtonAt(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                           glm::vec2 size, std::string_view sprite, std::string label,
                           std::function<void()> action, bool click = false,
                           int referenceFont = kLabelFont) {
  platform::Button& button = menuwidgets::ButtonAt(engine, std::move(name), parent, position, size,
                                                   sprite, std::move(label), referenceFont);
  // The action is bound after the widget exists, and further listeners can be added to the
  // returned button, as the starter pack's COLLECT button does.
  EventTriggerListener::OnClickAddListener(button, std::move(action), click);
  return button;
}

// The controller's handler, for as long as the controller lives.
std::function<void()> Handler(MainMenuManager& menu, void (MainMenuManager::*handler)()) {
  // Holds a Ref instead of a plain reference because the button may outlive the controller. The
  // handler is looked up through the Ref at each click.
  return [ref = Ref<MainMenuManager>(menu), handler] {
    if (MainMenuManager* m = ref.Get()) {
      (m->*handler)();
    }
  };
}

// A full-screen panel that dims and blocks what lies beneath.
GameObject& Overlay(Engine& engine, std::string name, GameObject& canvas) {
  GameObject& panel = Widget(engine, std::move(name), canvas, {}, kFullScreen);
  panel.AddComponent<platform::Image>().color = kShade;
  return panel;
}

// An overlay with the dialog frame and a title.
GameObject& Dialog(Engine& engine, std::string name, GameObject& canvas, std::string title,
                   glm::vec2 size = kDialog) {
  // Returns the full-screen overlay, not the frame. Both share one centre, so callers place
  // children from the middle of the frame while hiding the returned object hides the shade as
  // well.
  GameObject& panel = Overlay(engine, std::move(name), canvas);
  ImageAt(engine, "Frame", panel, {}, size, "panel_dialog").preserveAspect = false;
  // The title hangs 75 units below the frame's top edge and leaves 130 free at each side. For the
  // default 1140 by 780 frame that is y 315 and width 880; for a 900 by 560 frame, y 205 and width
  // 640.
  Label(engine, "Title", panel, {0.0f, size.y / 2.0f - 75.0f}, {size.x - 260.0f, 90.0f},
        std::move(title), kTitleFont, Align::MiddleCenter, kTitleColor);
  return panel;
}

// An offer tile: what it gives above, what it costs below; the whole tile is the button.
platform::Button& OfferTile(Engine& engine, std::string name, GameObject& parent, float x,
                            std::string_view icon, std::string amount, std::string_view priceIcon,
                            std::string price, std::function<void()> action) {
  // The tile's own label is empty since its texts are separate children. Only x varies between
  // tiles, so tiles in one shop line up in a row at y 20.
  platform::Button& tile = ButtonAt(engine, std::move(name), parent, {x, 20.0f}, kOfferTile,
                                    "panel_tile", "", std::move(action));
  GameObject& object = tile.gameObject();
  ImageAt(engine, "Icon", object, {0.0f, 70.0f}, {110.0f, 110.0f}, icon);
  Label(engine, "Amount", object, {0.0f, -30.0f}, {230.0f, 60.0f}, std::move(amount), 44);
  ImageAt(engine, "PriceIcon", object, {-50.0f, -115.0f}, {54.0f, 54.0f}, priceIcon);
  Label(engine, "Price", object, {30.0f, -115.0f}, {120.0f, 54.0f}, std::move(price), kLabelFont,
        Align::MiddleLeft);
  return tile;
}

// The root of every widget in the scene. Its size is set in canvas units, so the reference size is
// multiplied by kReferenceToCanvas; FitToScreen compares panels with the same product, and the two
// must stay equal for its test to work.
GameObject& MakeCanvas(Engine& engine) {
  GameObject& canvas = engine.CreateGameObject("Canvas");
  platform::RectTransform::Ensure(canvas).SetSize(kFullScreen * kReferenceToCanvas);
  canvas.AddComponent<platform::Canvas>();
  return canvas;
}

// The soldier beside the menu: primitives in the menu's olive, on a sand stage, seen by the
// menu's camera from the front and a little above the waist.
void BuildCharacter(Engine& engine, MainMenuManager& menu) {
  using platform::PrimitiveType;
  GameObject& camera = engine.CreateGameObject("MenuCamera");
  camera.SetTag(platform::Camera::kMainCameraTag);
  camera.transform.SetPosition({0.0f, 1.0f, -4.5f});
  camera.AddComponent<platform::Camera>().fieldOfView = 50.0f;

  const Color sand{0.76f, 0.68f, 0.5f, 1.0f};
  const Color wall{0.36f, 0.42f, 0.46f, 1.0f};
  GameObject& ground = engine.CreateGameObject("Ground");
  ground.AddComponent<platform::Shape>(PrimitiveType::Plane, glm::vec3(40.0f, 0.0f, 40.0f), sand);
  GameObject& backdrop = engine.CreateGameObject("Backdrop");
  // Eight units high and centred at y 4, the wall stands on the ground at y 0. It lies behind the
  // soldier as seen from the camera at z -4.5.
  backdrop.transform.SetPosition({0.0f, 4.0f, 6.0f});
  backdrop.AddComponent<platform::Shape>(PrimitiveType::Box, glm::vec3(40.0f, 8.0f, 0.5f), wall);

  const Color olive{0.33f, 0.38f, 0.22f, 1.0f};
  const Color darkOlive{0.22f, 0.26f, 0.15f, 1.0f};
  const Color skin{0.85f, 0.66f, 0.5f, 1.0f};
  const Color steel{0.16f, 0.16f, 0.17f, 1.0f};
  GameObject& soldier = engine.CreateGameObject("Character");
  // Right of the camera's centre line, which leaves the left of the screen to the menu column.
  soldier.transform.SetPosition({1.9f, 0.0f, 0.0f});
  soldier.transform.SetLocalEulerAngles({0.0f, 200.0f, 0.0f});  // turned to the menu
  // One primitive of the figure, with position and angles local to the soldier. Capsules use only
  // the first two sizes, width and height, and leave the third at zero.
  struct Piece {
    const char* name;
    PrimitiveType type;
    glm::vec3 position;
    glm::vec3 size;
    glm::vec3 euler;
    Color color;
  };
  // Sizes are full extents and the soldier's origin is at the feet. A leg 0.92 high centred at
  // 0.46 reaches from 0 to 0.92, and the torso starts at 1.22 - 0.33 = 0.89. The belt spans 0.86
  // to 0.94 and is slightly wider than the torso, so it covers that joint.
  const Piece pieces[] = {
      {"LegLeft",
       PrimitiveType::Capsule,
       {-0.14f, 0.46f, 0.0f},
       {0.2f, 0.92f, 0.0f},
       {},
       darkOlive},
      {"LegRight",
       PrimitiveType::Capsule,
       {0.14f, 0.46f, 0.0f},
       {0.2f, 0.92f, 0.0f},
       {},
       darkOlive},
      {"Torso", PrimitiveType::Box, {0.0f, 1.22f, 0.0f}, {0.52f, 0.66f, 0.3f}, {}, olive},
      {"Belt", PrimitiveType::Box, {0.0f, 0.9f, 0.0f}, {0.54f, 0.08f, 0.32f}, {}, steel},
      {"ArmLeft",
       PrimitiveType::Capsule,
       {-0.34f, 1.2f, -0.08f},
       {0.15f, 0.62f, 0.0f},
       {20.0f, 0.0f, -12.0f},
       olive},
      {"ArmRight",
       PrimitiveType::Capsule,
       {0.34f, 1.2f, -0.08f},
       {0.15f, 0.62f, 0.0f},
       {20.0f, 0.0f, 12.0f},
       olive},
      {"Head", PrimitiveType::Sphere, {0.0f, 1.72f, 0.0f}, {0.24f, 0.27f, 0.25f}, {}, skin},
      {"Helmet", PrimitiveType::Sphere, {0.0f, 1.8f, 0.0f}, {0.31f, 0.2f, 0.33f}, {}, darkOlive},
      {"Rifle",
       PrimitiveType::Box,
       {0.02f, 1.12f, -0.26f},
       {0.95f, 0.09f, 0.07f},
       {0.0f, 0.0f, 28.0f},
       steel},
      {"Scope",
       PrimitiveType::Cylinder,
       {0.07f, 1.2f, -0.26f},
       {0.06f, 0.3f, 0.06f},
       {0.0f, 0.0f, -62.0f},
       steel},
  };
  for (const Piece& p : pieces) {
    // Each piece is a child of the soldier, so moving or turning the one root object carries the
    // whole figure.
    GameObject& piece = engine.CreateGameObject(p.name, &soldier);
    piece.transform.SetLocalPosition(p.position);
    piece.transform.SetLocalEulerAngles(p.euler);
    piece.AddComponent<platform::Shape>(p.type, p.size, p.color);
  }
  // BuildRewardDialog copies this reference into its dialog, so the character must be built before
  // it.
  menu.character = &soldier;
}

// Builds the one panel here that stays active from the start, and stores it on the controller,
// where BuildMenuPromotions and PortraitColumn are later attached to it. FitToScreen finds it by
// MainMenuManager::kMainMenuPanelName, so the name given here has to equal that constant for the
// foot's row to be pinned.
void BuildMainMenuPanel(Engine& engine, MainMenuManager& m, GameObject& canvas,
                        SocialNetworks& share) {
  GameObject& panel = Widget(engine, "MainMenuPanel", canvas, {}, kFullScreen);
  m.mainMenuPanel = &panel;
  Label(engine, "Title", panel, {kMenuColumn, 250.0f}, {820.0f, 170.0f}, "SNIPER", 150,
        Align::MiddleCenter, kTitleColor);
  Label(engine, "Tagline", panel, {kMenuColumn, 150.0f}, {820.0f, 60.0f}, "ONE SHOT. ONE KILL.",
        kLabelFont, Align::MiddleCenter, kMutedColor);
  constexpr glm::vec2 kPlayButton{480.0f, 165.0f};
  GameObject& play = ButtonAt(engine, "PlayButton", panel, {kMenuColumn, 0.0f}, kPlayButton,
                              "button_play", "", Handler(m, &MainMenuManager::_PlayButton), false)
                         .gameObject();
  // The label sits right of the play mark the sprite draws left of centre.
  Label(engine, "Text", play, {45.0f, 0.0f}, kPlayButton, "PLAY", 72);
  // The three buttons stand at x -810, -520 and -230: a step of 290 for a width of 270 leaves gaps
  // of 20.
  const float row = -190.0f;
  ButtonAt(engine, "WeaponShopButton", panel, {kMenuColumn - 290.0f, row}, kMenuButton,
           "button_orange", "WEAPONS", Handler(m, &MainMenuManager::_WeaponShopButton));
  ButtonAt(engine, "SpinWheelButton", panel, {kMenuColumn, row}, kMenuButton, "button_blue",
           "LUCKY DRAW", Handler(m, &MainMenuManager::_SpinWheelButton));
  ButtonAt(engine, "DailyBonusButton", panel, {kMenuColumn + 290.0f, row}, kMenuButton,
           "button_green", "DAILY BONUS", Handler(m, &MainMenuManager::_DailyBonusButton));

  struct Round {
    const char* name;
    const char* sprite;
    const char* caption;
    std::function<void()> action;
    // True only for SHARE, whose action goes to SocialNetworks and not to one of the menu's
    // handlers, which play the click themselves.
    bool click;
  };
  const Round rounds[] = {
      {"MoreButton", "button_more", "MORE", Handler(m, &MainMenuManager::_MoreButton), false},
      {"ShareButton", "button_share", "SHARE",
       [ref = Ref<SocialNetworks>(share)] {
         if (SocialNetworks* s = ref.Get()) {
           s->ShareURL();
         }
       },
       true},
      {"RateButton", "button_rate", "RATE", Handler(m, &MainMenuManager::_RateButton), false},
  };
  // The first of three round buttons: they come out at -820, -650 and -480. The step of 170 leaves
  // 38 between buttons 132 wide; a fourth entry would continue at -310.
  float x = kMenuColumn - 300.0f;
  for (const Round& r : rounds) {
    platform::Button& button = ButtonAt(engine, r.name, panel, {x, -400.0f}, kRoundButton, r.sprite,
                                        "", r.action, r.click);
    Label(engine, "Caption", button.gameObject(), {0.0f, -95.0f}, {200.0f, 44.0f}, r.caption,
          kSmallFont);
    x += 170.0f;
  }
  ButtonAt(engine, "QuitButton", panel, {820.0f, -430.0f}, {220.0f, 90.0f}, "button_red", "QUIT",
           Handler(m, &MainMenuManager::_QuitButton));
}

// Scene glue of the header: whatever changes a balance (a purchase, a reward, the console), the
// counters show it the frame it changed, before that frame is drawn.
class HeaderFollowsBalances : public platform::Component {
 public:
  Ref<MainMenuManager> menu;

  // Runs after the frame's updates, so a balance changed in one of them is caught the same frame.
  // It compares values instead of listening for events, which is why the source of a change does
  // not matter; the texts are rewritten only when one of the three numbers differs.
  void LateUpdate() override {
    const ArchiveData& archive = ArchiveData::GetInstance();
    const std::array<int, 3> now{archive.GetPlayerMoney(), archive.GetPlayerGold(),
                                 archive.GetEngeryNum()};
    if (now == shown_) {
      return;
    }
    shown_ = now;
    if (MainMenuManager* m = menu.Get()) {
      m->UpdateText();
    }
  }

 private:
  // The balances last written to the counters. Starting at -1 makes the first comparison fail for
  // ordinary balances, zero included, so the placeholder "0" texts are replaced on the first pass.
  std::array<int, 3> shown_{-1, -1, -1};
};

// Scene glue of the reward card: when it opens, a notice still up (a refused purchase's) gives
// way to it.
class ToastGivesWay : public platform::Component {
 public:
  // Runs each time the card's object is activated. The component is added while the reward plane
  // is already hidden, so building the scene does not trigger it. With no notice object, or none
  // showing, it does nothing.
  void OnEnable() override {
    if (Tips* toast = Tips::instance.Get(); toast && toast->IsShowing()) {
      toast->hideTipsView();
    }
  }
};

void BuildHeader(Engine& engine, MainMenuManager& m, GameObject& canvas) {
  GameObject& header =
      ImageAt(engine, "Header", canvas, {0.0f, 472.0f}, {kReferenceWidth, 136.0f}, "panel_header")
          .gameObject();
  header.GetComponent<platform::Image>()->preserveAspect = false;
  // Ties one counter to the controller by member pointers: the text field to fill and the shop
  // handler to call. x is the centre of the icon; the figure sits 170 to its right and the shop
  // button 340. Cash, for example, takes -820, -650 and -480, and gold starts at -300.
  struct Counter {
    const char* prefix;
    const char* icon;
    float x;
    Ref<platform::Text> MainMenuManager::*text;
    void (MainMenuManager::*shop)();
  };
  const Counter counters[] = {
      {"Cash", "icon_cash", -820.0f, &MainMenuManager::cashText, &MainMenuManager::_CashShopButton},
      {"Gold", "icon_gold", -300.0f, &MainMenuManager::goldText, &MainMenuManager::_GoldShopButton},
      {"Energy", "icon_energy", 220.0f, &MainMenuManager::energyText,
       &MainMenuManager::_EnergyShopButton},
  };
  for (const Counter& c : counters) {
    // The parts are named prefix plus Icon, Text or ShopButton. FitToScreen cuts the names at
    // those words to keep a counter together, so a part named otherwise would be anchored as a
    // group of its own.
    const std::string prefix = c.prefix;
    ImageAt(engine, prefix + "Icon", header, {c.x, 0.0f}, {84.0f, 84.0f}, c.icon);
    // Stores the label in the controller's field for this counter. The "0" stands until
    // HeaderFollowsBalances first asks for UpdateText.
    m.*c.text = &Label(engine, prefix + "Text", header, {c.x + 170.0f, 0.0f}, {240.0f, 80.0f}, "0",
                       44, Align::MiddleLeft);
    ButtonAt(engine, prefix + "ShopButton", header, {c.x + 340.0f, 0.0f}, {76.0f, 76.0f},
             "button_green", "+", Handler(m, c.shop), false, 56);
  }
  ButtonAt(engine, "SettingButton", header, {860.0f, 0.0f}, kCloseButton, "button_settings", "",
           Handler(m, &MainMenuManager::_SettingButton));
  header.AddComponent<HeaderFollowsBalances>().menu = m;
}

// Scene glue of a settings switch: it shows its state every frame from the "off" marker the
// handler flips: lit with a tick and "ON", or greyed with the marker and "OFF".
class SwitchLook : public platform::Component {
 public:
  // The marker's own active flag is the switch's state; the other three references are only
  // dressed to match. Nothing here writes to the marker.
  Ref<GameObject> off;
  Ref<GameObject> on;
  Ref<platform::Image> face;
  Ref<platform::Text> state;

  void LateUpdate() override {
    const GameObject* marker = off.Get();
    if (!marker) {
      return;
    }
    // The sense is inverted: an active marker means the setting is off. The object's own flag is
    // read, so hiding the whole settings panel does not alter the answer.
    const bool lit = !marker->ActiveSelf();
    // Touched only when it differs, so the tick is not activated again every frame.
    if (GameObject* tick = on.Get(); tick && tick->ActiveSelf() != lit) {
      tick->SetActive(lit);
    }
    if (platform::Image* image = face.Get()) {
      image->color = lit ? platform::Color::white : kSwitchOffTint;
    }
    if (platform::Text* text = state.Get()) {
      text->text = lit ? "ON" : "OFF";
    }
  }

 private:
  static constexpr platform::Color kSwitchOffTint{0.45f, 0.48f, 0.52f, 1.0f};
};

// A settings switch: its "off" marker sits on the button and is what the handler flips.
GameObject& AudioSwitch(Engine& engine, GameObject& panel, const char* name, float x,
                        const char* label, const char* marker, const char* markerSprite,
                        MainMenuManager& m, void (MainMenuManager::*handler)(GameObject*)) {
  // Bound to an empty action at first, because the real one needs the marker, which is a child of
  // this button and does not exist yet. The listener added at the end does the work.
  platform::Button& button =
      ButtonAt(engine, name, panel, {x, 150.0f}, {300.0f, 110.0f}, "button_blue", "", {});
  Label(engine, "Text", button.gameObject(), {-30.0f, 12.0f}, {220.0f, 60.0f}, label, 34);
  platform::Text& state = Label(engine, "State", button.gameObject(), {-30.0f, -28.0f},
                                {220.0f, 40.0f}, "", kSmallFont);
  // The tick and the "off" marker share the same place on the button; SwitchLook shows the tick
  // only while the marker is hidden.
  GameObject& lit =
      ImageAt(engine, "OnMark", button.gameObject(), {110.0f, 0.0f}, {64.0f, 64.0f}, "icon_check")
          .gameObject();
  GameObject& off =
      ImageAt(engine, marker, button.gameObject(), {110.0f, 0.0f}, {72.0f, 72.0f}, markerSprite)
          .gameObject();
  SwitchLook& look = button.gameObject().AddComponent<SwitchLook>();
  look.off = &off;
  look.on = &lit;
  // The button's own background picture, so greying it tints the whole face of the switch.
  look.face = button.gameObject().GetComponent<platform::Image>();
  look.state = &state;
  EventTriggerListener::OnClickAddListener(
      button,
      [ref = Ref<MainMenuManager>(m), handler, mark = Ref<GameObject>(off)] {
        if (MainMenuManager* menu = ref.Get()) {
          (menu->*handler)(mark.Get());
        }
      },
      false);
  return off;
}

void BuildSettings(Engine& engine, MainMenuManager& m, GameObject& canvas) {
  GameObject& panel = Dialog(engine, "SettingPanel", canvas, "SETTINGS");
  m.settingPanel = &panel;
  // The returned marker is kept on the controller for music and sound. The auto-shoot marker is
  // not stored there by this builder; its handler receives it as the argument of the click.
  m.musicOFFButton = &AudioSwitch(engine, panel, "MusicButton", -340.0f, "MUSIC", "MusicOff",
                                  "icon_music_off", m, &MainMenuManager::_MusicButton);
  m.soundOFFButton = &AudioSwitch(engine, panel, "SoundButton", 0.0f, "SOUND", "SoundOff",
                                  "icon_sound_off", m, &MainMenuManager::_SoundButton);
  // Auto-shoot starts off for a new player, so its marker starts shown.
  AudioSwitch(engine, panel, "AutoShootButton", 340.0f, "AUTO", "AutoShootOff",
              "icon_auto_shoot_off", m, &MainMenuManager::_AutoShootButton);

  GameObject& sensitivity =
      Widget(engine, "SensivitySlider", panel, {0.0f, -40.0f}, {800.0f, 150.0f});
  Label(engine, "Label", sensitivity, {0.0f, 45.0f}, {600.0f, 50.0f}, "SENSITIVITY", kLabelFont);
  platform::Image& back =
      ImageAt(engine, "Slider", sensitivity, {0.0f, -25.0f}, {600.0f, 36.0f}, "slider_back");
  back.preserveAspect = false;
  // The slider lives on the background bar, and the fill and handle are its children. Neither
  // child takes pointer hits, so a press or drag anywhere on the bar reaches the object that holds
  // the slider, even when it lands on the handle.
  platform::Slider& slider = back.gameObject().AddComponent<platform::Slider>();
  platform::Image& fill =
      ImageAt(engine, "Fill", back.gameObject(), {}, {600.0f, 36.0f}, "slider_fill");
  fill.preserveAspect = false;
  fill.raycastTarget = false;
  slider.fillRect = fill.gameObject().GetComponent<platform::RectTransform>();
  platform::Image& handle =
      ImageAt(engine, "Handle", back.gameObject(), {}, {60.0f, 60.0f}, "slider_handle");
  handle.raycastTarget = false;
  slider.handleRect = handle.gameObject().GetComponent<platform::RectTransform>();
  sensitivity.AddComponent<SensivitySlider>();

  m.setting_verison = &Label(engine, "VersionText", panel, {0.0f, -200.0f}, {600.0f, 50.0f}, "",
                             kSmallFont, Align::MiddleCenter, kMutedColor);
  ButtonAt(engine, "BackButton", panel, kDialogCorner, kCloseButton, "button_close", "",
           Handler(m, &MainMenuManager::_BackFromSettingPanel));
  panel.SetActive(false);
}

void BuildQuit(Engine& engine, MainMenuManager& m, GameObject& canvas) {
  GameObject& panel = Dialog(engine, "QuitPanel", canvas, "QUIT", {900.0f, 560.0f});
  m.quitPanel = &panel;
  Label(engine, "Message", panel, {0.0f, 40.0f}, {760.0f, 120.0f}, "Are you sure you want to quit?",
        44);
  ButtonAt(engine, "YesButton", panel, {-200.0f, -140.0f}, {300.0f, 110.0f}, "button_red", "YES",
           Handler(m, &MainMenuManager::_YesButton));
  ButtonAt(engine, "NoButton", panel, {200.0f, -140.0f}, {300.0f, 110.0f}, "button_green", "NO",
           Handler(m, &MainMenuManager::_BackToMainMenu));
  // Hidden first: the banners are for while the panel is shown.
  panel.SetActive(false);
  panel.AddComponent<leftPanelShow>();
}

// A starter weapon's tile: its icon, name and kind, from the catalogue.
void StarterTile(Engine& engine, GameObject& panel, const char* name, float x, int weaponId,
                 const char* kind) {
  GameObject& tile =
      ImageAt(engine, name, panel, {x, 60.0f}, {330.0f, 300.0f}, "panel_tile").gameObject();
  tile.GetComponent<platform::Image>()->preserveAspect = false;
  const WeaponManager* catalogue = WeaponManager::Instance.Get();
  // Ids count from 1, so id 1 is weapons[0] and the last valid id equals the size of the list. The
  // lower bound is needed as well: id 0 would pass the size test and give index -1. For an unknown
  // id, or with no catalogue, the tile is still built, with an empty picture and name.
  const bool known =
      catalogue && weaponId >= 1 && static_cast<std::size_t>(weaponId) <= catalogue->weapons.size();
  const WeaponItem* weapon =
      known ? &catalogue->weapons[static_cast<std::size_t>(weaponId - 1)] : nullptr;
  ImageAt(engine, "Icon", tile, {0.0f, 50.0f}, kGunIcon, weapon ? weapon->whiteGunSprite : "");
  Label(engine, "Name", tile, {0.0f, -50.0f}, {310.0f, 56.0f}, weapon ? weapon->displayName : "",
        40);
  Label(engine, "Kind", tile, {0.0f, -105.0f}, {310.0f, 44.0f}, kind, kSmallFont,
        Align::MiddleCenter, kMutedColor);
}

// Looks a weapon up by its id, counted from 1, and returns null when the catalogue is missing or
// the id is out of range. The pointer goes into the catalogue's own list, so changes through it
// alter the catalogue and it should not be kept across a change in that list's size.
WeaponItem* CatalogueWeapon(int id) {
  WeaponManager* catalogue = WeaponManager::Instance.Get();
  if (!catalogue || id < 1 || static_cast<std::size_t>(id) > catalogue->weapons.size()) {
    return nullptr;
  }
  return &catalogue->weapons[static_cast<std::size_t>(id - 1)];
}

void BuildFirstTime(Engine& engine, MainMenuManager& m, GameObject& canvas) {
  GameObject& panel = Dialog(engine, "FirstTimePanel", canvas, "WELCOME, SNIPER!");
  m.firstTimePanel = &panel;
  Label(engine, "Message", panel, {0.0f, 245.0f}, {900.0f, 50.0f}, "Your starter pack", kLabelFont,
        Align::MiddleCenter, kMutedColor);
  StarterTile(engine, panel, "FirstWeapon", -200.0f, kStarterAssaultId, "ASSAULT RIFLE");
  StarterTile(engine, panel, "SecondWeapon", 200.0f, kStarterSniperId, "SNIPER RIFLE");
  struct Supply {
    const char* name;
    const char* icon;
    float x;
    int amount;
  };
  // The amounts come from the controller's constants, so the panel follows a change of them
  // without an edit here.
  const Supply supplies[] = {
      {"HealthKits", "icon_health_kit", -300.0f, MainMenuManager::kStarterHealthKits},
      {"Grenades", "icon_grenade", 0.0f, MainMenuManager::kStarterGrenades},
      {"Energy", "icon_energy", 300.0f, MainMenuManager::kStarterEnergy},
  };
  for (const Supply& s : supplies) {
    GameObject& group = Widget(engine, s.name, panel, {s.x, -165.0f}, {240.0f, 80.0f});
    ImageAt(engine, "Icon", group, {-55.0f, 0.0f}, {80.0f, 80.0f}, s.icon);
    Label(engine, "Amount", group, {45.0f, 0.0f}, {120.0f, 70.0f}, "x" + std::to_string(s.amount),
          kLabelFont, Align::MiddleLeft);
  }
  platform::Button& collect =
      ButtonAt(engine, "CollectButton", panel, {0.0f, -290.0f}, kWideButton, "button_green",
               "COLLECT", [ref = Ref<MainMenuManager>(m)] {
                 if (MainMenuManager* menu = ref.Get()) {
                   menu->_CollectFirstTimeRewardButton(CatalogueWeapon(kStarterAssaultId));
                 }
               });
  // A second listener on the same button, so one press runs both handlers: the first is given the
  // assault rifle, this one the sniper rifle. Both are bound without the click sound.
  EventTriggerListener::OnClickAddListener(
      collect,
      [ref = Ref<MainMenuManager>(m)] {
        if (MainMenuManager* menu = ref.Get()) {
          menu->_CollectFirstTimeRewardButton2(CatalogueWeapon(kStarterSniperId));
        }
      },
      false);
  panel.SetActive(false);
}

void BuildShops(Engine& engine, MainMenuManager& m, GameObject& canvas) {
  using M = MainMenuManager;
  // Labels are made from the same Offer constants the controller declares, so prices and amounts
  // are not typed twice.
  const auto price = [](const M::Offer& offer) { return std::to_string(offer.price); };
  const auto amount = [](const M::Offer& offer) { return std::to_string(offer.amount); };

  GameObject& cash = Dialog(engine, "CashShopPanel", canvas, "GET CASH");
  m.cashShopPanel = &cash;
  // Four tiles stand 270 apart at -405, -135, 135 and 405. With a width of 250 that leaves gaps of
  // 20 and an outer edge at 530, inside the frame's half width of 570; a fifth tile at this step
  // would not fit.
  OfferTile(engine, "CashBundle01", cash, -405.0f, "icon_cash", amount(M::kCashBundle01),
            "icon_gold", price(M::kCashBundle01), Handler(m, &M::_CashBundle01));
  OfferTile(engine, "CashBundle02", cash, -135.0f, "icon_cash", amount(M::kCashBundle02),
            "icon_gold", price(M::kCashBundle02), Handler(m, &M::_CashBundle02));
  OfferTile(engine, "CashBundle03", cash, 135.0f, "icon_cash", amount(M::kCashBundle03),
            "icon_gold", price(M::kCashBundle03), Handler(m, &M::_CashBundle03));
  OfferTile(engine, "FreeCashButton", cash, 405.0f, "icon_cash", std::to_string(M::kFreeCash),
            "icon_video", "FREE", Handler(m, &M::_FreeCashButton));
  ButtonAt(engine, "BackButton", cash, kDialogCorner, kCloseButton, "button_close", "",
           Handler(m, &M::_BackFromCashShopButton));

  GameObject& gold = Dialog(engine, "GoldShopPanel", canvas, "GET GOLD");
  m.goldShopPanel = &gold;
  // The reward is a range, so the tile shows the lowest and highest amount joined by a dash.
  OfferTile(engine, "FreeGoldButton", gold, 0.0f, "icon_gold",
            std::to_string(M::kFreeGoldMin) + "-" + std::to_string(M::kFreeGoldMax), "icon_video",
            "FREE", Handler(m, &M::_FreeGoldButton));
  Label(engine, "Message", gold, {0.0f, -230.0f}, {900.0f, 50.0f}, "Watch a video for free gold",
        kLabelFont, Align::MiddleCenter, kMutedColor);
  ButtonAt(engine, "BackButton", gold, kDialogCorner, kCloseButton, "button_close", "",
           Handler(m, &M::_BackFromGoldShopButton));

  GameObject& energy = Dialog(engine, "EnergyShopPanel", canvas, "GET ENERGY");
  m.energyShopPanel = &energy;
  OfferTile(engine, "BuyEnergyButton", energy, -135.0f, "icon_energy", amount(M::kEnergyBundle),
            "icon_gold", price(M::kEnergyBundle), Handler(m, &M::_BuyEnergyButton));
  OfferTile(engine, "FreeEnergyButton", energy, 135.0f, "icon_energy",
            std::to_string(M::kFreeEnergy), "icon_video", "FREE",
            Handler(m, &M::_FreeEnergyButton));
  Label(engine, "Message", energy, {0.0f, -230.0f}, {900.0f, 50.0f}, "Every mission costs energy",
        kLabelFont, Align::MiddleCenter, kMutedColor);
  ButtonAt(engine, "BackButton", energy, kDialogCorner, kCloseButton, "button_close", "",
           Handler(m, &M::_BackFromEnergyShopButton));

  // The shops are complete and stored on the controller before they are hidden.
  for (GameObject* shop : {&cash, &gold, &energy}) {
    shop->SetActive(false);
  }
}

// Builds the shared card for received rewards and returns its component, since the economy and
// daily reward panels need it. It must run after BuildCharacter, because m.character is copied
// below, and before the builders that take the dialog.
ReceiveRewardPlane& BuildRewardDialog(Engine& engine, MainMenuManager& m, GameObject& canvas) {
  GameObject& plane = Overlay(engine, "ReceiveRewardPlane", canvas);
  m.receiveRewardPlane = &plane;
  GameObject& card =
      ImageAt(engine, "Card", plane, {}, {900.0f, 600.0f}, "panel_dialog").gameObject();
  card.GetComponent<platform::Image>()->preserveAspect = false;
  Label(engine, "Title", card, {0.0f, 215.0f}, {700.0f, 80.0f}, "YOU GOT", 56, Align::MiddleCenter,
        kTitleColor);
  const glm::vec2 icon{0.0f, 60.0f};
  const glm::vec2 iconSize{160.0f, 160.0f};
  // All six pictures are centred on one spot of the card, so they would cover each other if shown
  // together; each is handed to the dialog by its own reference. The gun's box is wide where the
  // others are square.
  platform::Image& cashImg = ImageAt(engine, "CashImg", card, icon, iconSize, "icon_cash");
  platform::Image& gunImg = ImageAt(engine, "GunImg", card, icon, {410.0f, 100.0f}, "gun_01");
  platform::Image& goldImg = ImageAt(engine, "GoldImg", card, icon, iconSize, "icon_gold");
  platform::Image& energyImg = ImageAt(engine, "EnergyImg", card, icon, iconSize, "icon_energy");
  platform::Image& grenadeImg = ImageAt(engine, "GrenadeImg", card, icon, iconSize, "icon_grenade");
  platform::Image& healthImg =
      ImageAt(engine, "HealthImg", card, icon, iconSize, "icon_health_kit");
  platform::Text& num = Label(engine, "NumText", card, {0.0f, -70.0f}, {600.0f, 70.0f}, "", 56);
  platform::Text& name = Label(engine, "NameText", card, {0.0f, -140.0f}, {700.0f, 60.0f}, "", 44);

  ReceiveRewardPlane& dialog = plane.AddComponent<ReceiveRewardPlane>();
  dialog.character = m.character;
  dialog.menu = &m;
  // The card's transform and not the plane's, so whatever moves it leaves the full-screen shade in
  // place.
  dialog._doAnimationTrans = &card.transform;
  dialog._recieveNumTxt = &num;
  dialog._recieveNameTxt = &name;
  dialog._recieveCashImg = &cashImg;
  dialog._recieveGunImg = &gunImg;
  dialog._recieveGoldImg = &goldImg;
  dialog._recieveEngryImg = &energyImg;
  dialog._recieveGrenadeImg = &grenadeImg;
  dialog._recieveHealthImg = &healthImg;
  ButtonAt(engine, "CloseButton", card, {0.0f, -235.0f}, {300.0f, 100.0f}, "button_green", "OK",
           [ref = Ref<ReceiveRewardPlane>(dialog)] {
             if (ReceiveRewardPlane* d = ref.Get()) {
               d->OnClickedCloseRecievedBtn();
             }
           });
  plane.SetActive(false);
  return dialog;
}

// The SocialNetworks object owns the panel's state: it gets the panel and the two texts, which
// stay empty here. The main menu's SHARE button refers to the same object, so it is created before
// either.
void BuildSharePanel(Engine& engine, GameObject& canvas, SocialNetworks& share) {
  GameObject& panel = Dialog(engine, "SharePanel", canvas, "SHARE", {900.0f, 560.0f});
  share.sharePanel = &panel;
  share.shareNameText = &Label(engine, "NameText", panel, {0.0f, 90.0f}, {780.0f, 60.0f}, "", 44);
  share.shareLinkText = &Label(engine, "LinkText", panel, {0.0f, 10.0f}, {800.0f, 60.0f}, "",
                               kSmallFont, Align::MiddleCenter, kMutedColor);
  const Ref<SocialNetworks> ref(share);
  ButtonAt(
      engine, "CopyButton", panel, {-170.0f, -150.0f}, {300.0f, 110.0f}, "button_blue", "COPY LINK",
      [ref] {
        if (SocialNetworks* s = ref.Get()) {
          s->CopyLink();
          // The press is confirmed where the player looks, by the front end's notice.
          if (Tips* toast = Tips::instance.Get()) {
            // The notice is found when the button is pressed, as BuildTips runs after this panel
            // is built. Without one the link is still copied, only unconfirmed.
            toast->ShowTips(kLinkCopied, kLinkCopiedSeconds);
          }
        }
      },
      true, 34);
  ButtonAt(
      engine, "CloseButton", panel, {170.0f, -150.0f}, {300.0f, 110.0f}, "button_red", "CLOSE",
      [ref] {
        if (SocialNetworks* s = ref.Get()) {
          s->CloseSharePanel();
        }
      },
      true, 34);
  panel.SetActive(false);
}

GameObject& BuildLoadingPanel(Engine& engine, GameObject& canvas,
                              const std::vector<std::string>& tips) {
  GameObject& panel = Widget(engine, "LoadingPanel", canvas, {}, kFullScreen);
  // Hidden before any component is added, so the looks and the loading manager do not start their
  // work until the panel is shown. Activating the panel is therefore what begins a load, and it
  // should not be done while the scene is being built.
  panel.SetActive(false);
  panel.AddComponent<platform::Image>().SetSprite("loading_background");
  Label(engine, "LoadingText", panel, {0.0f, -240.0f}, {800.0f, 60.0f}, "LOADING...", kLabelFont);
  constexpr glm::vec2 kBar{1350.0f, 45.0f};
  ImageAt(engine, "LoadingBar", panel, {0.0f, -300.0f}, kBar, "loading_bar_back").preserveAspect =
      false;
  platform::Image& fill =
      ImageAt(engine, "LoadingBarFill", panel, {0.0f, -300.0f}, kBar, "loading_bar_fill");
  fill.preserveAspect = false;
  // The filled type lets the bar be drawn in part. It has the same place and size as the back bar,
  // so a full fill covers it exactly.
  fill.type = platform::Image::Type::Filled;
  Label(engine, "TipText", panel, {0.0f, -380.0f}, {1400.0f, 60.0f}, "", kLabelFont);
  LoadingLooks& looks = panel.AddComponent<LoadingLooks>();
  looks.tip = panel.FindChild("TipText")->GetComponent<platform::Text>();
  looks.bar = &fill;
  looks.tips = tips;
  // The looks take their time from the manager's own delay, so the bar and the wait stay the same
  // length if that constant changes.
  looks.waitSeconds = LoadingManager::kDelay;
  panel.AddComponent<LoadingManager>();
  return panel;
}

// The background and text carry names defined by Tips, and the text is a child of the background;
// keep both names and nesting when changing the look.
void BuildTips(Engine& engine, GameObject& canvas) {
  GameObject& toast = Widget(engine, "Tips", canvas, {0.0f, -250.0f}, {960.0f, 120.0f});
  GameObject& bg =
      ImageAt(engine, Tips::kBackgroundName, toast, {}, {960.0f, 120.0f}, "panel_tip").gameObject();
  bg.GetComponent<platform::Image>()->preserveAspect = false;
  Label(engine, Tips::kContentName, bg, {}, {900.0f, 100.0f}, "", 40);
  toast.AddComponent<Tips>();
}

// Scene glue of the main menu on a screen taller than wide: the middle column (the title, play,
// the row under it) moves from left of the soldier to the middle and the banner comes under
// it; a landscape screen puts them back.
class PortraitColumn : public platform::Component {
 public:
  void Start() override {
    for (GameObject* item : gameObject().Children()) {
      auto* rect = item->GetComponent<platform::RectTransform>();
      // Keeps only items anchored to the middle. The foot's row was pinned to the bottom corners
      // by FitToScreen and so is left out, which means that function must have run before this
      // test.
      if (rect && rect->anchorMin() == glm::vec2(0.5f) && rect->anchorMax() == glm::vec2(0.5f)) {
        // These positions are the landscape layout to return to. Both layouts are computed from
        // them, never from the current position, so repeated turns of the screen do not add up to
        // a drift.
        landscape_.emplace_back(rect, rect->anchoredPosition());
      }
    }
    // Applied at once, so a screen that is already tall does not wait for the first update.
    Apply();
  }
  void Update() override { Apply(); }

 private:
  void Apply() {
    const glm::vec2 canvas = platform::CanvasSize(GetEngine());
    const bool portrait = canvas.y > canvas.x;
    // Work is done only when the shape changes. The flag starts at false, matching the landscape
    // build, so a wide screen is never touched at first; a square one counts as landscape.
    if (portrait == portrait_) {
      return;
    }
    portrait_ = portrait;
    for (auto& [rect, position] : landscape_) {
      if (!rect) {
        continue;
      }
      glm::vec2 at = position;
      // Subtracting the column's offset of -520 moves everything 520 to the right and keeps the
      // spacing: the title goes from -520 to 0, the weapons button from -810 to -290. The banner
      // is not part of the column and gets a fixed place. Positions are in canvas units, hence the
      // factor.
      if (portrait) {
        at = rect->gameObject().Name() == kBanner
                 ? glm::vec2(0.0f, kBannerBelow * kReferenceToCanvas)
                 : glm::vec2(position.x - kMenuColumn * kReferenceToCanvas, position.y);
      }
      rect->SetAnchoredPosition(at);
    }
  }

  // Matched against the object's name; under another name the banner would be shifted like the
  // column's items.
  static constexpr const char* kBanner = "IAPButton";
  static constexpr float kBannerBelow = -420.0f;  // reference units under the middle
  std::vector<std::pair<platform::Ref<platform::RectTransform>, glm::vec2>> landscape_;
  bool portrait_ = false;
};

// Lays the menu out for any screen shape, from its build at the reference shape: panels that
// cover the reference screen cover the real one (their pictures stretched, not boxed); the
// header runs along the top with its counters spread over its width; on the main menu, the row
// along the foot keeps to the bottom corners and the rest stays with the middle, so a wide
// screen widens the menu and a tall one makes it a column.
void FitToScreen(GameObject& canvas) {
  const glm::vec2 reference = kFullScreen * kReferenceToCanvas;
  // Anchors at opposite corners with no extra size make the rectangle exactly its parent's, at any
  // screen shape.
  const auto stretch = [](platform::RectTransform& rect) {
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    if (auto* picture = rect.gameObject().GetComponent<platform::Image>()) {
      picture->preserveAspect = false;
    }
  };
  // Recognises a panel by its geometry: centred, and within half a canvas unit of the reference
  // size. The anchors must coincide, because only then is sizeDelta the actual size; a rectangle
  // already stretched does not match.
  const auto covers = [&](const platform::RectTransform& rect) {
    return glm::all(glm::lessThan(glm::abs(rect.sizeDelta() - reference), glm::vec2(0.5f))) &&
           rect.anchorMin() == rect.anchorMax() &&
           glm::all(glm::lessThan(glm::abs(rect.anchoredPosition()), glm::vec2(0.5f)));
  };
  for (GameObject* panel : canvas.Children()) {
    auto* rect = panel->GetComponent<platform::RectTransform>();
    if (!rect) {
      continue;
    }
    if (panel->Name() == "Header") {
      // Read first, since the anchors and size are replaced after the children are placed.
      const float height = rect->sizeDelta().y;
      // A counter (its icon, figure and shop button) moves as one, at its icon's share of the
      // header's width.
      std::vector<std::pair<std::string, float>> groups;
      for (GameObject* item : panel->Children()) {
        auto* at = item->GetComponent<platform::RectTransform>();
        const std::string& name = item->Name();
        // find gives the largest value when a word is absent, so the minimum is the earliest
        // match. "CashShopButton" is cut to "Cash"; "SettingButton" holds none of the three words,
        // keeps its whole name and forms a group alone.
        const std::size_t cut = std::min({name.find("Icon"), name.find("Text"), name.find("Shop")});
        const std::string group = name.substr(0, cut);
        const glm::vec2 centre = at->anchoredPosition();
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return g.first == group; });
        if (found == groups.end()) {
          // The first child met sets the group's reference point. BuildHeader creates each icon
          // before its text and button, so that point is the icon's centre; creating them in
          // another order would change what the counter is anchored by.
          groups.emplace_back(group, centre.x);
          found = groups.end() - 1;
        }
        // Turns an offset from the middle into a fraction of the width: an icon a quarter of the
        // width left of centre gets 0.25. Each part then keeps only its distance from the icon, so
        // at the reference width nothing moves, and on a wider screen the counters spread while
        // their parts stay together.
        const float share = 0.5f + found->second / reference.x;
        at->SetAnchors({share, 0.5f}, {share, 0.5f});
        at->SetAnchoredPosition({centre.x - found->second, centre.y});
      }
      // Stretched across the top edge: the width follows the screen, the height stays as built,
      // and the top pivot with a zero position puts the strip flush with the edge.
      rect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
      rect->SetPivot({0.5f, 1.0f});
      rect->SetSizeDelta({0.0f, height});
      rect->SetAnchoredPosition({0.0f, 0.0f});
      continue;
    }
    // Items that do not cover the reference screen, such as the notice, keep the anchors they were
    // built with.
    if (!covers(*rect)) {
      continue;
    }
    stretch(*rect);
    for (GameObject* item : panel->Children()) {
      auto* at = item->GetComponent<platform::RectTransform>();
      if (!at) {
        continue;
      }
      if (covers(*at)) {
        stretch(*at);
        continue;
      }
      // On other panels the contents stay with the middle as built; only the main menu has a row
      // to pin to the corners.
      if (panel->Name() != MainMenuManager::kMainMenuPanelName) {
        continue;
      }
      // The foot's row keeps to the bottom corners, each side as one group; the rest keeps
      // with the middle, so rows stay whole.
      const glm::vec2 centre = at->anchoredPosition();
      glm::vec2 edge{0.5f};
      // The lowest sixth of the reference height counts as the foot. There the sign of x picks the
      // corner, left for negative and right otherwise.
      if (centre.y < -reference.y / 3.0f) {
        edge = {centre.x < 0.0f ? 0.0f : 1.0f, 0.0f};
      }
      at->SetAnchors(edge, edge);
      // Compensates for the moved anchor so the item stays where it was at the reference shape.
      // For the bottom-left corner, edge - 0.5 is (-0.5, -0.5), so half the reference size is
      // added; for an item kept at the middle the term is zero.
      at->SetAnchoredPosition(centre - (edge - 0.5f) * reference);
    }
  }
}

}  // namespace

void BuildStartScene(Engine& engine, const GameContent& content) {
  MakeProcessObjects(engine, content);
  GameObject& preloader = engine.CreateGameObject("Preloader");
  preloader.AddComponent<Preloader>();
  GameObject& canvas = MakeCanvas(engine);
  GameObject& splash = Widget(engine, "SplashPanel", canvas, {}, kFullScreen);
  // Inactive while it is filled, so leftPanelShow on it does not act until ShowOnFirstFrame turns
  // the panel on.
  splash.SetActive(false);
  splash.SetTag(leftPanelShow::kLoadingTag);
  splash.AddComponent<platform::Image>().SetSprite("loading_background");
  Label(engine, "Title", splash, {0.0f, 80.0f}, {1200.0f, 200.0f}, "SNIPER", 150,
        Align::MiddleCenter, kTitleColor);
  Label(engine, "LoadingText", splash, {0.0f, -380.0f}, {800.0f, 60.0f}, "LOADING...", kLabelFont);
  splash.AddComponent<leftPanelShow>();
  preloader.AddComponent<ShowOnFirstFrame>().target = &splash;
  // Comes last because it goes through the canvas's children; a panel added afterwards would keep
  // its reference size.
  FitToScreen(canvas);
}

void BuildMenuScene(Engine& engine, const GameContent& content) {
  MakeProcessObjects(engine, content);
  GameObject& music = engine.CreateGameObject(std::string(MainMenuManager::kBackgroundMusicName));
  // Set up while inactive, so the source has its clip, loop and mute before it comes to life. No
  // explicit play call follows; activating the object is the last step.
  music.SetActive(false);
  platform::AudioSource& source = music.AddComponent<platform::AudioSource>();
  source.loop = true;
  source.clip = engine.Get<platform::Audio>().Clip(kMenuMusicClip);
  // Silent from its first note when the player turned the music off.
  source.mute = !ArchiveData::GetInstance().GetMusicIsOn();
  music.SetActive(true);

  // Wired while inactive: its creation and first-frame steps read every reference.
  GameObject& controller =
      engine.CreateGameObject(std::string(MainMenuManager::kManagerObjectName));
  controller.SetActive(false);
  MainMenuManager& m = controller.AddComponent<MainMenuManager>();
  const std::string storeDetails = content.product.StoreDetailsAddress();
  m.storeDetailsAddress = storeDetails;

  SocialNetworks& share = engine.CreateGameObject("SocialNetworks").AddComponent<SocialNetworks>();
  share.storeDetailsAddress = storeDetails;

  // The order of the next calls is fixed by what they read: the reward dialog needs the character,
  // the promotions need mainMenuPanel, and the level, economy and daily reward builders need the
  // loading panel or the dialog.
  BuildCharacter(engine, m);
  GameObject& canvas = MakeCanvas(engine);
  BuildMainMenuPanel(engine, m, canvas, share);
  BuildMenuPromotions(engine, *m.mainMenuPanel);
  BuildFirstTime(engine, m, canvas);
  BuildSettings(engine, m, canvas);
  BuildQuit(engine, m, canvas);
  // Built ahead of the panels that refer to them, then moved up to draw over them.
  GameObject& loading = BuildLoadingPanel(engine, canvas, content.loadingTips.tips);
  ReceiveRewardPlane& dialog = BuildRewardDialog(engine, m, canvas);
  BuildEconomyPanels(engine, m, canvas, dialog, engine.GetApplication().assetsPath);
  // The catalogue is dereferenced without a test, so the content must carry one before this scene
  // is built.
  BuildLevelSelection(engine, m, canvas, loading, *content.mission.catalogue);
  BuildDailyReward(engine, m, canvas, dialog.gameObject(), content.signIn);
  BuildHeader(engine, m, canvas);
  BuildMoreGamePanel(engine, m, canvas);
  BuildShops(engine, m, canvas);
  BuildRecommendedPopup(engine, m, canvas);
  // Puts the reward card above every panel built so far, so a reward can show over the shops. The
  // share panel is added after it and so comes later in the order.
  dialog.gameObject().SetSiblingIndex(canvas.ChildCount() - 1);
  dialog.gameObject().AddComponent<ToastGivesWay>();
  BuildSharePanel(engine, canvas, share);
  // The loading panel goes above the share panel and the reward card. Any panel added between here
  // and the notice would cover it.
  loading.SetSiblingIndex(canvas.ChildCount() - 1);
  // Created after the last reordering, so notices lie above everything else, the loading panel
  // included.
  BuildTips(engine, canvas);
  FitToScreen(canvas);
  m.mainMenuPanel->AddComponent<PortraitColumn>();
  // The last step, once every builder has stored its references; activating earlier would let the
  // controller run with some of them unset.
  controller.SetActive(true);
}

// Only registers the builders; each scene is built when its function is called. Both functions
// share ownership of the content, so it lives as long as the registrations, and it must not be
// null because it is dereferenced there.
void RegisterMenuScenes(platform::SceneManager& scenes,
                        std::shared_ptr<const GameContent> content) {
  // Copies the pointer, while the next registration moves it. The moving one has to stay last,
  // since content is empty afterwards.
  scenes.RegisterScene("Start", [content](Engine& engine) { BuildStartScene(engine, *content); });
  scenes.RegisterScene("MainMenu", [content = std::move(content)](Engine& engine) {
    BuildMenuScene(engine, *content);
  });
}
