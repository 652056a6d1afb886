#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "scenes/GameContent.h"

// The start-up scene "Start" and the menu scene "MainMenu", built from the front end's
// components. The layout is authored on a 1920 x 1080 reference canvas and mapped onto the
// engine's canvas by one factor (kReferenceToCanvas), positions, sizes and font sizes alike.
//
// "Start": the process objects when none live yet ("GameServices": weapon catalogue,
// sound-effects player, both ad controllers), "Preloader" (loads "MainMenu" after 0.2 s), and
// "Canvas/SplashPanel", tagged "loading", shown on the first frame, whose banner panel
// component shows both banners.
//
// "MainMenu" (also makes the process objects when none live, so it can be loaded on its own):
//   _MainMenuManager                    the controller (the free offers read this name)
//   BackgroundMusic                     the looping menu music
//   SocialNetworks                      the share component
//   MenuCamera, Character, Ground, Backdrop   the 3D soldier beside the menu, and its stage
//   Canvas/MainMenuPanel    Title, PlayButton, WeaponShopButton, SpinWheelButton,
//                           DailyBonusButton, MoreButton, ShareButton, RateButton, QuitButton
//   Canvas/Header           CashIcon, CashText, CashShopButton, GoldIcon, GoldText,
//                           GoldShopButton, EnergyIcon, EnergyText, EnergyShopButton,
//                           SettingButton (above every panel but the shops and dialogs)
//   Canvas/FirstTimePanel   FirstWeapon, SecondWeapon (Icon, Name, Kind), HealthKits, Grenades,
//                           Energy, CollectButton (both first-time handlers, in order)
//   Canvas/SettingPanel     MusicButton/MusicOff, SoundButton/SoundOff,
//                           AutoShootButton/AutoShootOff, SensivitySlider/Slider, VersionText,
//                           BackButton
//   Canvas/QuitPanel        YesButton, NoButton (back to the main menu); a banner panel
//   Canvas/WeaponShopPanel, WeaponUpgradePanel (each with WeaponList), DailyRewardPanel,
//          SpinWheelPanel, LevelSelectionPanel (StartButton shows the loading panel,
//          BackButton)
//   Canvas/MoreGamePanel, AdHighlyRecommented, MainMenuPanel/AdsPromotionIcon, IAPButton:
//          the cross-promotion displays (scenes/PromotionPanels.h)
//   Canvas/CashShopPanel    CashBundle01..03, FreeCashButton, BackButton
//   Canvas/GoldShopPanel    FreeGoldButton, BackButton
//   Canvas/EnergyShopPanel  BuyEnergyButton, FreeEnergyButton, BackButton
//   Canvas/ReceiveRewardPlane/Card   CashImg, GunImg, GoldImg, EnergyImg, GrenadeImg, HealthImg,
//                           NumText, NameText, CloseButton
//   Canvas/SharePanel       NameText, LinkText, CopyButton, CloseButton
//   Canvas/LoadingPanel     the loading manager; TipText
//   Canvas/Tips             BG/Text_Content
void BuildStartScene(platform::Engine& engine, const GameContent& content);
void BuildMenuScene(platform::Engine& engine, const GameContent& content);

// Registers "Start" and "MainMenu" over content, which the scenes keep alive.
void RegisterMenuScenes(platform::SceneManager& scenes, std::shared_ptr<const GameContent> content);

// The starter pack the first-run panel offers: an assault rifle and a sniper rifle a step up
// from the two every player carries, by catalogue id.
inline constexpr int kStarterAssaultId = 2;
inline constexpr int kStarterSniperId = 11;

// The reference canvas the menu is laid out on, and the factor that maps it onto the engine's
// canvas (the same aspect).
inline constexpr float kReferenceWidth = 1920.0f;
inline constexpr float kReferenceHeight = 1080.0f;
inline constexpr float kReferenceToCanvas = platform::Canvas::kWidth / kReferenceWidth;
static_assert(kReferenceHeight * kReferenceToCanvas == platform::Canvas::kHeight);

// Shows target on its first frame. The start-up scene's splash waits for it: its banners must
// not be asked for before the ad controllers made in the same scene have started theirs.
class ShowOnFirstFrame : public platform::Component {
 public:
  platform::Ref<platform::GameObject> target;

  void Start() override;
};
