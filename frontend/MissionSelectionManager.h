#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

// The briefing beside the level list: the mission number and its three objectives, the two
// equipped weapons, the grenade and health-kit stock with their gold purchases, the way to the
// weapon shop, and the start button that spends energy and shows the loading panel.
class MissionSelectionManager : public platform::Component {
 public:
  static constexpr int kEnergyCost = 5;
  static constexpr int kConsumablePrice = 100;
  static constexpr int kConsumableAmount = 2;
  static constexpr float kEnergyAnimSeconds = 0.5f;
  static constexpr float kLoadingSeconds = 3.0f;
  static constexpr float kTipSeconds = 3.0f;
  static constexpr std::string_view kNotEnoughEnergy = "Not Enough Energy!";
  static constexpr std::string_view kFirstObjective = "Mission Complete";
  static constexpr std::string_view kOwnPrefix = "Own: ";

  // The second and third objective lines of one level.
  struct Objectives {
    std::string second;
    std::string third;
  };

  // The live briefing, or empty.
  static inline platform::Ref<MissionSelectionManager> Instance;

  platform::Ref<platform::GameObject> weaponShopPanel;
  platform::Ref<platform::GameObject> weaponUpgradePanel;
  platform::Ref<platform::GameObject> loadingPanel;
  platform::Ref<platform::Text> missionNumberText;
  platform::Ref<platform::Text> firstObjectiveText;
  platform::Ref<platform::Text> secondObjectiveText;
  platform::Ref<platform::Text> thirdObjectiveText;
  platform::Ref<platform::GameObject> energyAnim;
  platform::Ref<platform::Text> grenadeAmountText;
  platform::Ref<platform::Text> healthKitAmountText;
  platform::Ref<platform::Image> primaryWeapons;
  platform::Ref<platform::Image> secondaryWeapons;
  int current_level = 1;
  double time = 0.0;
  // Entry k - 1 holds level k's objective lines, one entry per level; the scene fills it from
  // the level catalogue.
  std::vector<Objectives> objectives;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Mission number and objectives of level index; lines 2 and 3 only for a level of objectives.
  void InitMissions(int index);
  // The icons of the two equipped weapons.
  void InitWeapons();
  // The stock texts.
  void UpdateText();
  // Hides the weapon shop, the upgrade and the loading panel, then shows panelToShow.
  void ShowPanel(const platform::Ref<platform::GameObject>& panelToShow);

  // Spends kEnergyCost and starts the mission, once per press: further taps are ignored until
  // the mission scene takes over (or the screen closes).
  void _StartButton();
  void _BuyGrenadeButton();
  void _BuyHealthKitButton();
  void _WeaponShopButton();

 private:
  platform::Routine LoadLoadingPanel();
  // Pays kConsumablePrice for kConsumableAmount more; short gold opens the gold shop.
  void BuyConsumable(int (*read)(), void (*write)(int));

  // A start was accepted and its sequence runs; the mission scene ends it.
  bool starting_ = false;
};
