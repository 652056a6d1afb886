#pragma once

// The fixed numbers of the weapon-upgrade economy and the enumerations several subsystems
// share. The numeric values of the enumerations are stored in saves and authored data, so
// they must never be renumbered.
class GameConfig {
 public:
  // Front-end screens; stored under "GotoPanel".
  enum class PanelName : int {
    MainMenu = 0,
    SpinWheel = 1,
    WeaponShop = 2,
    WeaponUpgrade = 3,
    LevelSelected = 4,
    Setting = 5,
    DailyRewared = 6,
    Quit = 7,
  };

  // The weapons every player owns and carries by default, by id: the first slot's (an assault
  // weapon) and the second slot's (a sniper weapon). The catalogue holds them at id - 1.
  static constexpr int defaultFirstWeaponId = 1;
  static constexpr int defaultSecondWeaponId = 10;

  // Cash and gold bases of each attribute's first upgrade: a weapon's first price is the
  // cash base + 50 x id, the gold base + id.
  static constexpr int u_damage = 7950;
  static constexpr int g_damage = 80;
  static constexpr int u_fireRate = 9450;
  static constexpr int g_fireRate = 100;
  static constexpr int u_accuracy = 8950;
  static constexpr int g_accuracy = 89;
  static constexpr int u_capacity = 6450;
  static constexpr int g_capacity = 64;
  // Per-id rise of the first cash price.
  static constexpr int firstPricePerId = 50;

  // Amount one upgrade adds to each attribute.
  static constexpr float u_damage_base = 200.0f;
  static constexpr float u_fireRate_base = 0.25f;
  static constexpr float u_accuracy_base = 0.5f;
  // Capacity step for a weapon whose capacity ceiling is above capacityCeilingThreshold,
  // and the step otherwise.
  static constexpr float u_capacity_base = 3.0f;
  static constexpr float u_capacity_base2 = 1.0f;
  static constexpr float capacityCeilingThreshold = 30.0f;

  // Rise of an attribute's cash price after a cash upgrade, and of its gold price after a
  // gold upgrade.
  static constexpr int upgradeBase = 1000;
  static constexpr int g_upgradeBase = 10;

  // What one upgrade adds to capacity, by the weapon's authored capacity ceiling.
  [[nodiscard]] static constexpr float CapacityUpgradeStep(float capacityNumTotal) {
    return capacityNumTotal > capacityCeilingThreshold ? u_capacity_base : u_capacity_base2;
  }
};

// The kind of a reward (sign-in days, wheel slots, the reward dialog); with Gold or Cash also
// the currency that pays for a purchase or an upgrade.
enum class SignInGiftType : int {
  Gold = 0,
  Grenade = 1,
  MedicalBag = 2,
  Gun = 3,
  Energy = 4,
  Cash = 5,
  Character = 6,
};

// The weapon kind shown on a kill notice; also the index of the notice's icon.
enum class KillType : int {
  ShotGun = 0,  // any kill that is neither of the others
  Grenda = 1,   // killed by an explosion
  Sniper = 2,   // killed by a sniper weapon
};

// The state of a mission. The mission controller exposes it as GameManager::GameStatu.
// GameStatu keeps the design's own name: see docs/glossary.md.
enum class GameStatu : int {
  NONE = 0,
  PENDING = 1,
  INGAME = 2,
  FAILD = 3,
  SUCCESS = 4,
  PAUSED = 5,
  INIT = 6,
};

// The kind of a wheel spin.
enum class LuckyDrawType : int {
  Common = 0,
  Uncommon = 1,  // the spin paid with gold
};
