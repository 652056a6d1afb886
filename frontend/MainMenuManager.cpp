/*
 * Runs the main menu: it switches panels, copies saved balances and sound settings to the screen
 * and answers the buttons. ShowPanel changes from one panel to another, while OpenShop and
 * CloseShop lay a shop over the panel in use and put that panel back to work afterwards. Purchases
 * and watched videos both end in ShowReward, which passes the reward to the dialog. Returns to the
 * menu are counted in playtimes, and Update turns that count into interstitials.
 */
#include "frontend/MainMenuManager.h"

#include <optional>
#include <string>

#include "core/ArchiveData.h"
#include "core/LogDropped.h"
#include "core/MusicController.h"
#include "core/weapons/WeaponItem.h"
#include "core/weapons/WeaponManager.h"
#include "frontend/ReceiveRewardPlane.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/standins/AndroidBridge.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRefs.h"
#include "services/AdPlacements.h"

namespace {

using Panel = GameConfig::PanelName;
using GameObjectRef = platform::Ref<platform::GameObject>;

// Asks for the state in the hierarchy, so a panel under a hidden parent counts as not shown even
// if its own flag is on.
[[nodiscard]] bool IsShown(const GameObjectRef& object) {
  return object && object->ActiveInHierarchy();
}

void SetControllerEnabled(const platform::Ref<platform::Component>& controller, bool enabled) {
  if (controller) {
    controller->SetEnabled(enabled);
  }
}

// A stored text cut short for the log.
std::string Quoted(const std::string& text) {
  // A text of up to 64 bytes appears whole; a longer one shows its first 64 and dots, which keeps
  // a damaged value from filling the log.
  constexpr std::size_t kMaxShown = 64;
  return "'" + text.substr(0, kMaxShown) + (text.size() > kMaxShown ? "...'" : "'");
}

}  // namespace

void MainMenuManager::Awake() {
  // The first manager to wake keeps Instance. A later one destroys its own object and returns
  // before it can replace Instance.
  if (Instance && Instance.Get() != this) {
    GetEngine().Destroy(gameObject());
    return;
  }
  Instance = this;
  if (platform::GameObject* music = GetEngine().Find(kBackgroundMusicName)) {
    backgroundMusic = music->GetComponent<platform::AudioSource>();
  }
}

void MainMenuManager::OnEnable() {
  if (character && !character->ActiveSelf()) {
    character->SetActive(true);
  }
}

void MainMenuManager::OnDestroy() {
  // Only the holder clears Instance, so the end of a duplicate leaves the live manager registered.
  if (Instance.Get() == this) {
    Instance = nullptr;
  }
}

void MainMenuManager::Start() {
  // A duplicate turned away in Awake must not use up the saved one-time flags below or open
  // panels, should its Start still run.
  if (Instance.Get() != this) {
    return;
  }
  ArchiveData& archive = ArchiveData::GetInstance();
  playtimes = 0;
  // A one-time request to open on level selection. It is cleared as soon as it is read, so the
  // following start opens the main menu again unless the flag is set anew.
  if (archive.GetLocalArchiveData(kNextButtonPressedKey, 0) == 1) {
    archive.SetLocalArchiveData(kNextButtonPressedKey, 0);
    ShowPanel(levelSelectionPanel);
  } else {
    ShowPanel(mainMenuPanel);
  }
  UpdateText();
  // Whether the panel is due is decided now, but it appears kDailyPanelDelay later and then takes
  // the place of the panel opened above.
  if (IsShowDailyPanel()) {
    DelayTimeCallBack(kDailyPanelDelay, [this] { ShowPanel(dailyRewardPanel); });
  }
  // On the first start both switches are stored as on before setGameAudio reads them below, and
  // the first-time panel replaces the one just opened.
  if (archive.GetLocalArchiveData(kFirstTimeKey, 0) == 0) {
    archive.SetLocalArchiveData(kFirstTimeKey, 1);
    archive.SetMusicIsOn(true);
    archive.SetSoundIsOn(true);
    ShowPanel(firstTimePanel);
  }
  setGameAudio();
}

void MainMenuManager::Update() {
  // playtimes stays the same over many frames, so isShowAds holds each multiple to one
  // advertisement. With an interval of 3, the third return shows one, the fourth clears the flag
  // and the sixth shows the next.
  if (playtimes != 0 && playtimes % kReturnsPerInterstitial == 0 && !isShowAds) {
    isShowAds = true;
    AdPlacements::ShowInterstitial();
  } else if (playtimes % kReturnsPerInterstitial != 0) {
    isShowAds = false;
  }
}

// The panels ShowPanel hides before it shows another. mainMenuPanel is not among them, so it can
// stay active beneath the others, which CloseShop has to allow for. A new full-screen panel must
// be added here, or it stays up when the next one opens.
std::array<const GameObjectRef*, 12> MainMenuManager::PanelSet() const {
  return {&firstTimePanel, &settingPanel,        &quitPanel,          &cashShopPanel,
          &goldShopPanel,  &energyShopPanel,     &weaponShopPanel,    &dailyRewardPanel,
          &spinWheelPanel, &levelSelectionPanel, &weaponUpgradePanel, &receiveRewardPlane};
}

void MainMenuManager::SetCharacterShown(bool shown) { SetShown(character, shown); }

void MainMenuManager::ShowPanel(const GameObjectRef& panelToShow) {
  for (const GameObjectRef* panel : PanelSet()) {
    if (*panel) {
      (*panel)->SetActive(false);
    }
  }
  // By now the whole set is hidden, so a missing panel leaves none of them up; the character keeps
  // its state.
  if (!panelToShow) {
    LogDropped(*this, "ShowPanel", "no panel to show");
    return;
  }
  panelToShow->SetActive(true);
  // The main menu is recognised by its object's name, not by reference. If the object were renamed
  // in the scene, the character would stay hidden there.
  if (panelToShow->Name() == kMainMenuPanelName) {
    SetShown(mainMenuPanel, true);
    SetCharacterShown(true);
  } else {
    SetCharacterShown(false);
  }
}

void MainMenuManager::UpdateText() {
  const ArchiveData& archive = ArchiveData::GetInstance();
  if (cashText) {
    cashText->text = std::to_string(archive.GetPlayerMoney());
  }
  if (goldText) {
    goldText->text = std::to_string(archive.GetPlayerGold());
  }
  if (energyText) {
    energyText->text = std::to_string(archive.GetEngeryNum());
  }
}

bool MainMenuManager::IsShowDailyPanel() const {
  platform::Engine& engine = GetEngine();
  // A missing key is an ordinary case and passes silently; a value that is present but cannot be
  // parsed is logged below.
  if (!engine.GetStore().HasKey(kPlayDateKey)) {
    return false;
  }
  const ArchiveData& archive = ArchiveData::GetInstance();
  const std::string stored = archive.GetLocalArchiveData(kPlayDateKey, std::string_view{});
  const std::optional<platform::DateTime> playDate = platform::DateTime::Parse(stored);
  if (!playDate) {
    engine.GetLog().Warning("Stored " + std::string(kPlayDateKey) + " " + Quoted(stored) +
                            " is not a date and time; no sign-in reward is due");
    return false;
  }
  // Whole 24-hour periods, truncated toward zero: a date in the future is never due.
  const std::int64_t days =
      (engine.GetClock().Now().ToSeconds() - playDate->ToSeconds()) / kSecondsPerDay;
  // 47 hours after the stored date gives 1 and is due, 23 hours gives 0 and is not, and a date 30
  // hours ahead gives -1. A kSignInOverKey of 1 rules the panel out whatever the date.
  return days > 0 && archive.GetLocalArchiveData(kSignInOverKey, 0) != 1;
}

void MainMenuManager::setGameAudio() {
  const ArchiveData& archive = ArchiveData::GetInstance();
  const bool musicOn = archive.GetMusicIsOn();
  // Both buttons stand for the off state, so each is shown exactly when its setting is off.
  SetShown(musicOFFButton, !musicOn);
  if (backgroundMusic) {
    backgroundMusic->mute = !musicOn;
  }
  SetShown(soundOFFButton, !archive.GetSoundIsOn());
}

void MainMenuManager::ShowMoreGamePanle() { SetShown(MoreGamePanel, true); }

void MainMenuManager::_PlayButton() {
  MusicController::PlayButtonSound();
  ShowPanel(levelSelectionPanel);
}

void MainMenuManager::_SettingButton() {
  MusicController::PlayButtonSound();
  ShowPanel(settingPanel);
  if (setting_verison) {
    setting_verison->text = "v " + GetEngine().GetApplication().version;
  }
}

void MainMenuManager::_QuitButton() {
  MusicController::PlayButtonSound();
  ShowPanel(quitPanel);
}

void MainMenuManager::_YesButton() {
  AdPlacements::ShowInterstitial();
  // The quit does not wait for the advertisement to close.
  DelayTimeCallBack(kQuitDelay, [this] { GetEngine().GetApplication().Quit(); });
}

void MainMenuManager::_WeaponShopButton() {
  MusicController::PlayButtonSound();
  ShowPanel(weaponShopPanel);
  ArchiveData::GetInstance().SetGotoPanel(static_cast<int>(Panel::WeaponShop));
}

void MainMenuManager::_DailyBonusButton() {
  MusicController::PlayButtonSound();
  ShowPanel(dailyRewardPanel);
  ArchiveData::GetInstance().SetGotoPanel(static_cast<int>(Panel::DailyRewared));
}

void MainMenuManager::_SpinWheelButton() {
  MusicController::PlayButtonSound();
  ShowPanel(spinWheelPanel);
  ArchiveData::GetInstance().SetGotoPanel(static_cast<int>(Panel::SpinWheel));
}

void MainMenuManager::_BackFromSettingPanel() {
  // Each way back to the menu adds one return itself; ShowPanel does not count, so opening the
  // menu in Start leaves playtimes at 0.
  ++playtimes;
  ShowPanel(mainMenuPanel);
}

void MainMenuManager::_BackFromLevelPanel() {
  ++playtimes;
  ShowPanel(mainMenuPanel);
}

void MainMenuManager::_BackToMainMenu() {
  MusicController::PlayButtonSound();
  ++playtimes;
  ShowPanel(mainMenuPanel);
}

void MainMenuManager::_MoreButton() { ShowMoreGamePanle(); }

void MainMenuManager::_RateButton() {
  platform::Engine& engine = GetEngine();
  auto& bridge = engine.Get<platform::AndroidBridge>();
  // The bridge checks the identifier and the address, and logs what it refuses.
  if (std::optional<std::string> link =
          bridge.StorePageLink(storeDetailsAddress, engine.GetApplication().identifier)) {
    bridge.OpenURL(*link);
  }
}

// The marker is the sign for off, so its state before the flip is the new setting: a visible
// marker is hidden and true comes back, a hidden one appears and false comes back. Null also gives
// false, so the callers test the marker first and do not store that as a choice.
bool MainMenuManager::Flip(platform::GameObject* marker) {
  if (!marker) {
    return false;
  }
  const bool on = marker->ActiveSelf();
  marker->SetActive(!on);
  return on;
}

void MainMenuManager::_MusicButton(platform::GameObject* marker) {
  MusicController::PlayButtonSound();
  if (!marker) {
    LogDropped(*this, "_MusicButton", "no music marker");
    return;
  }
  const bool on = Flip(marker);
  ArchiveData::GetInstance().SetMusicIsOn(on);
  if (backgroundMusic) {
    backgroundMusic->mute = !on;
  }
}

void MainMenuManager::_SoundButton(platform::GameObject* marker) {
  if (marker) {
    ArchiveData::GetInstance().SetSoundIsOn(Flip(marker));
  }
  // After the change, so only turning the sound on is heard.
  MusicController::PlayButtonSound();
}

void MainMenuManager::_AutoShootButton(platform::GameObject* marker) {
  if (marker) {
    ArchiveData::GetInstance().SetAutoShootIsOn(Flip(marker));
  }
  MusicController::PlayButtonSound();
}

void MainMenuManager::_CollectFirstTimeRewardButton(WeaponItem* first) {
  if (!first) {
    LogDropped(*this, "_CollectFirstTimeRewardButton", "no weapon to give");
    return;
  }
  // Set before the save so that the save can take it in. The weapon index below is stored even
  // without a catalogue. This step leaves the panels alone; the second collect button returns to
  // the menu.
  first->owned = true;
  if (WeaponManager* catalogue = WeaponManager::Instance.Get()) {
    catalogue->Save2File(true);
  }
  ArchiveData::GetInstance().SetFirstWeaponIndex(first->id);
}

void MainMenuManager::_CollectFirstTimeRewardButton2(WeaponItem* second) {
  MusicController::PlayBonusSound();
  ShowPanel(mainMenuPanel);
  ArchiveData& archive = ArchiveData::GetInstance();
  // Fixed starting amounts, not additions to what is there. They are set even when second is null,
  // which skips only the weapon.
  archive.SetHealthNum(kStarterHealthKits);
  archive.SetGrenadeNum(kStarterGrenades);
  archive.SetEngeryNum(kStarterEnergy);
  if (second) {
    second->owned = true;
    if (WeaponManager* catalogue = WeaponManager::Instance.Get()) {
      catalogue->Save2File(true);
    }
    archive.SetSecondWeaponIndex(second->id);
  }
  // The labels do not follow the archive by themselves, so the new energy shows only after this
  // call.
  UpdateText();
}

// Opens the shop without ShowPanel, so the panel beneath stays active and CloseShop can tell which
// one to wake. Until then the weapon lists are hidden, and the controllers of the weapon panels
// and the briefing are disabled.
void MainMenuManager::OpenShop(const GameObjectRef& shop) {
  MusicController::PlayButtonSound();
  if (IsShown(weaponShopPanel)) {
    SetShown(weaponShopPanelWeaponList, false);
    SetControllerEnabled(weaponShopController, false);
  }
  if (IsShown(weaponUpgradePanel)) {
    SetShown(weaponUpgradePanelWeaponList, false);
    SetControllerEnabled(weaponUpgradeController, false);
  }
  if (IsShown(levelSelectionPanel)) {
    SetControllerEnabled(briefingController, false);
  }
  // Leaves at most one of the three shops up: when BuyWithGold sends the player from the cash shop
  // to the gold shop, the cash shop goes.
  for (const GameObjectRef* other : {&cashShopPanel, &goldShopPanel, &energyShopPanel}) {
    if (!(*other == shop) && IsShown(*other)) {
      SetShown(*other, false);
    }
  }
  SetCharacterShown(false);
  SetShown(shop, true);
}

void MainMenuManager::CloseShop(const GameObjectRef& shop) {
  // This test has to come first. The main menu can still be active beneath another panel, and the
  // tests that follow then hide the character again.
  if (IsShown(mainMenuPanel)) {
    SetCharacterShown(true);
  }
  if (IsShown(spinWheelPanel)) {
    SetCharacterShown(false);
    SetControllerEnabled(spinWheelController, true);
  }
  if (IsShown(weaponShopPanel)) {
    SetCharacterShown(false);
    SetShown(weaponShopPanelWeaponList, true);
    SetControllerEnabled(weaponShopController, true);
  }
  if (IsShown(weaponUpgradePanel)) {
    SetCharacterShown(false);
    SetShown(weaponUpgradePanelWeaponList, true);
    SetControllerEnabled(weaponUpgradeController, true);
  }
  if (IsShown(levelSelectionPanel)) {
    SetCharacterShown(false);
    SetControllerEnabled(briefingController, true);
  }
  if (IsShown(settingPanel)) {
    SetCharacterShown(false);
  }
  SetShown(shop, false);
}

void MainMenuManager::_CashShopButton() { OpenShop(cashShopPanel); }
void MainMenuManager::_GoldShopButton() { OpenShop(goldShopPanel); }
void MainMenuManager::_EnergyShopButton() { OpenShop(energyShopPanel); }
void MainMenuManager::_BackFromCashShopButton() { CloseShop(cashShopPanel); }
void MainMenuManager::_BackFromGoldShopButton() { CloseShop(goldShopPanel); }
void MainMenuManager::_BackFromEnergyShopButton() { CloseShop(energyShopPanel); }

void MainMenuManager::ShowReward(SignInGiftType kind, int amount) {
  // Shown before Instance is read, because a dialog that registers itself on waking could not be
  // found while its object is still inactive.
  SetShown(receiveRewardPlane, true);
  if (ReceiveRewardPlane* dialog = ReceiveRewardPlane::Instance.Get()) {
    dialog->ShowRecievedPlane(kind, amount);
  } else {
    GetEngine().GetLog().Error("Menu: no reward dialog to grant " +
                               ReceiveRewardPlane::KindName(kind) + " x" + std::to_string(amount));
  }
}

void MainMenuManager::BuyWithGold(const Offer& offer) {
  ArchiveData& archive = ArchiveData::GetInstance();
  // Gold equal to the price is enough: at a price of 50, 50 gold buys, while 49 opens the gold
  // shop and spends nothing.
  if (archive.GetPlayerGold() < offer.price) {
    _GoldShopButton();
    return;
  }
  MusicController::PlayBonusSound();
  archive.UseGold(offer.price);
  ShowReward(offer.kind, offer.amount);
  // Comes after UseGold so that the gold label shows what is left.
  UpdateText();
}

void MainMenuManager::_CashBundle01() { BuyWithGold(kCashBundle01); }
void MainMenuManager::_CashBundle02() { BuyWithGold(kCashBundle02); }
void MainMenuManager::_CashBundle03() { BuyWithGold(kCashBundle03); }
void MainMenuManager::_BuyEnergyButton() { BuyWithGold(kEnergyBundle); }

// The amount is passed as a function so that it is worked out only once the video has been
// watched. As a plain function pointer it cannot carry captures, so the menu is handed to it as an
// argument.
void MainMenuManager::WatchForReward(SignInGiftType kind, int (*amount)(MainMenuManager&)) {
  MusicController::PlayButtonSound();
  if (gameObject().Name() == kManagerObjectName) {
    ArchiveData::GetInstance().SetGotoPanel(static_cast<int>(Panel::MainMenu));
  }
  // The result may arrive after this menu is gone, so the callback keeps a Ref and looks the menu
  // up again. An unwatched video or a missing menu ends it without a reward.
  AdPlacements::ShowRewardBasedVideo(
      [self = platform::Ref<MainMenuManager>(this), kind, amount](bool watched) {
        if (!watched) {
          return;
        }
        MainMenuManager* menu = self.Get();
        if (!menu) {
          return;
        }
        menu->ShowReward(kind, amount(*menu));
      });
}

void MainMenuManager::_FreeCashButton() {
  WatchForReward(SignInGiftType::Cash, [](MainMenuManager&) { return kFreeCash; });
}

void MainMenuManager::_FreeGoldButton() {
  WatchForReward(SignInGiftType::Gold, [](MainMenuManager& menu) {
    // Range leaves out its upper bound, so the + 1 lets kFreeGoldMax itself be drawn: limits of 5
    // and 10 would be passed as 5 and 11.
    return menu.GetEngine().GetRandom().Range(kFreeGoldMin, kFreeGoldMax + 1);
  });
}

void MainMenuManager::_FreeEnergyButton() {
  WatchForReward(SignInGiftType::Energy, [](MainMenuManager&) { return kFreeEnergy; });
}
