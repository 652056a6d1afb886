#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/GameConfig.h"
#include "frontend/RewardDialogMenu.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
class AudioSource;
class GameObject;
class Text;
}  // namespace platform

struct WeaponItem;

// The controller of the menu scene. It holds every front-end panel and shows one of them at a
// time over the main menu panel, which stays active beneath; keeps the header counters (cash,
// gold, energy) current; owns the background music and the settings toggles; grants the
// first-run starter pack; opens the daily sign-in panel when a new day is due; asks for an
// interstitial on every fifth return to the main menu and when the player quits; and hosts the
// currency shops. The rest of the front end reaches it through Instance.
//
// Every handler plays the click sound itself where it has one, so the scene binds them without
// the binding's click. The goto-panel value ("GotoPanel", a GameConfig::PanelName) records where
// a screen was opened from; the handlers that write it show their panel first.
//
// One per menu scene: a second controller created while one lives destroys its own object.
class MainMenuManager : public RewardDialogMenu {
 public:
  // Keys of the settings store read and written here directly.
  static constexpr std::string_view kNextButtonPressedKey = "NEXTBUTTONPRESSED";
  static constexpr std::string_view kFirstTimeKey = "FIRSTTIME";
  static constexpr std::string_view kPlayDateKey = "PLAYDATE";
  static constexpr std::string_view kSignInOverKey = "SignInOver";
  // The main menu panel's object name, which decides whether ShowPanel shows the character.
  static constexpr std::string_view kMainMenuPanelName = "MainMenuPanel";
  // The object name on which the free offers send the reward dialog back to the main menu.
  static constexpr std::string_view kManagerObjectName = "_MainMenuManager";
  static constexpr std::string_view kBackgroundMusicName = "BackgroundMusic";

  static constexpr float kDailyPanelDelay = 0.5f;
  static constexpr float kQuitDelay = 0.3f;
  // An interstitial on each multiple of this many returns to the main menu.
  static constexpr int kReturnsPerInterstitial = 5;
  static constexpr int kSecondsPerDay = 24 * 60 * 60;

  // The first-run pack: stock set to these amounts (not added).
  static constexpr int kStarterHealthKits = 5;
  static constexpr int kStarterGrenades = 5;
  static constexpr int kStarterEnergy = 20;

  // One purchase of a currency shop: price in gold, and the reward.
  struct Offer {
    int price = 0;
    SignInGiftType kind = SignInGiftType::Cash;
    int amount = 0;
  };
  static constexpr Offer kCashBundle01{100, SignInGiftType::Cash, 10000};
  static constexpr Offer kCashBundle02{200, SignInGiftType::Cash, 20000};
  static constexpr Offer kCashBundle03{500, SignInGiftType::Cash, 50000};
  static constexpr Offer kEnergyBundle{30, SignInGiftType::Energy, 30};
  // The free rewards for one watched video; gold is drawn from kFreeGoldMin to kFreeGoldMax
  // inclusive when the video ends.
  static constexpr int kFreeCash = 1000;
  static constexpr int kFreeEnergy = 10;
  static constexpr int kFreeGoldMin = 10;
  static constexpr int kFreeGoldMax = 49;

  // The live controller, or empty.
  static inline platform::Ref<MainMenuManager> Instance;

  // Scene references, in the order of the controller's fields.
  platform::Ref<platform::GameObject> firstTimePanel;
  platform::Ref<platform::GameObject> mainMenuPanel;
  platform::Ref<platform::GameObject> settingPanel;
  platform::Ref<platform::GameObject> quitPanel;
  platform::Ref<platform::GameObject> cashShopPanel;
  platform::Ref<platform::GameObject> goldShopPanel;
  platform::Ref<platform::GameObject> energyShopPanel;
  platform::Ref<platform::GameObject> weaponShopPanel;
  platform::Ref<platform::GameObject> weaponShopPanelWeaponList;
  platform::Ref<platform::GameObject> weaponUpgradePanel;
  platform::Ref<platform::GameObject> weaponUpgradePanelWeaponList;
  platform::Ref<platform::GameObject> dailyRewardPanel;
  platform::Ref<platform::GameObject> spinWheelPanel;
  platform::Ref<platform::GameObject> levelSelectionPanel;
  platform::Ref<platform::GameObject> receiveRewardPlane;
  platform::Ref<platform::GameObject> character;
  platform::Ref<platform::GameObject> MoreGamePanel;
  platform::Ref<platform::GameObject> musicOFFButton;
  platform::Ref<platform::GameObject> soundOFFButton;
  platform::Ref<platform::Text> cashText;
  platform::Ref<platform::Text> goldText;
  platform::Ref<platform::Text> energyText;
  platform::Ref<platform::Text> setting_verison;
  // The audio source of the object named "BackgroundMusic", found when created.
  platform::Ref<platform::AudioSource> backgroundMusic;
  // Returns to the main menu panel since this controller started.
  int playtimes = 0;
  // The interstitial of the current multiple of kReturnsPerInterstitial was asked for.
  bool isShowAds = false;

  // The controllers on the panels a currency shop may cover, disabled while it covers them
  // (empty where the scene has none).
  platform::Ref<platform::Component> weaponShopController;
  platform::Ref<platform::Component> weaponUpgradeController;
  platform::Ref<platform::Component> spinWheelController;
  platform::Ref<platform::Component> briefingController;
  // The app store's details-page address (a product setting); the rate button opens it for
  // the application's package identifier.
  std::string storeDetailsAddress;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Deactivates the panel set (firstTimePanel, settingPanel, quitPanel, the three currency
  // shops, weaponShopPanel, dailyRewardPanel, spinWheelPanel, levelSelectionPanel,
  // weaponUpgradePanel, receiveRewardPlane, in this order), activates panelToShow, and shows
  // the character exactly when that is the panel named "MainMenuPanel" (activating
  // mainMenuPanel too if it was hidden).
  void ShowPanel(const platform::Ref<platform::GameObject>& panelToShow);
  // The header counters from the save.
  void UpdateText() override;
  // Whether a sign-in reward is due: "PLAYDATE" lies one or more whole 24-hour periods back on
  // the engine's clock and "SignInOver" is not 1. A stored date that does not read back is
  // not due (logged).
  [[nodiscard]] bool IsShowDailyPanel() const;
  // The stored music and sound settings onto the music and the two "off" markers.
  void setGameAudio();
  // Shows the cross-promotion panel and nothing else (it closes itself).
  void ShowMoreGamePanle();

  // Navigation.
  void _PlayButton();
  void _SettingButton();
  void _QuitButton();
  void _YesButton();
  void _WeaponShopButton();
  void _DailyBonusButton();
  void _SpinWheelButton();
  void _BackFromSettingPanel();
  void _BackFromLevelPanel();
  void _BackToMainMenu() override;
  void _MoreButton();
  // Opens the app's store page through the device's browser or store app; no click.
  void _RateButton();

  // The settings toggles: each marker's own activity is the setting's state (shown = off).
  void _MusicButton(platform::GameObject* marker);
  void _SoundButton(platform::GameObject* marker);
  void _AutoShootButton(platform::GameObject* marker);

  // The first-run pack, two weapons of the catalogue chosen by the scene: first is owned and
  // carried in the first slot; second in the second, with the stock set and the main menu shown.
  void _CollectFirstTimeRewardButton(WeaponItem* first);
  void _CollectFirstTimeRewardButton2(WeaponItem* second);

  // Currency shops: open and close (overlays; what lies beneath stays open).
  void _CashShopButton();
  void _GoldShopButton();
  void _EnergyShopButton();
  void _BackFromCashShopButton();
  void _BackFromGoldShopButton();
  void _BackFromEnergyShopButton();
  // Offers paid in gold; short gold opens the gold shop instead.
  void _CashBundle01();
  void _CashBundle02();
  void _CashBundle03();
  void _BuyEnergyButton();
  // Offers paid by watching a rewarded video; granted only when it was watched to the end.
  void _FreeCashButton();
  void _FreeGoldButton();
  void _FreeEnergyButton();

  // The panel set in the order ShowPanel closes it.
  [[nodiscard]] std::array<const platform::Ref<platform::GameObject>*, 12> PanelSet() const;

 private:
  void SetCharacterShown(bool shown);
  void OpenShop(const platform::Ref<platform::GameObject>& shop);
  void CloseShop(const platform::Ref<platform::GameObject>& shop);
  void BuyWithGold(const Offer& offer);
  // Asks for a rewarded video; when it was watched, the dialog grants kind and what amount()
  // gives at that moment.
  void WatchForReward(SignInGiftType kind, int (*amount)(MainMenuManager&));
  void ShowReward(SignInGiftType kind, int amount);
  // Toggles a setting through its marker; answers the new state.
  static bool Flip(platform::GameObject* marker);
};
