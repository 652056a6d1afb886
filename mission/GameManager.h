#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "core/GameConfig.h"
#include "mission/LevelCatalogue.h"
#include "mission/MissionResults.h"
#include "platform/base/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace platform {
class Button;
class Engine;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace platform

namespace kit {
class Player;
}

class KillInfoTips;

// The mission controller: one per mission scene. It reads the level from the save, lays the
// scene out for it, sets the objectives and the countdown, sizes and spawns the enemy force in
// waves, counts kills and head shots, keeps the heads-up texts current and decides the win or
// the loss, then runs the result sequence: rating, rewards and unlock on a win, the result
// panel, and the way back to the menu through the loading panel. It also answers the mission's
// buttons and keeps the weapon-switch icon and the scope overlay current. The kit reports into
// it through MissionKitGame.
//
// It is the front: it holds the mission's fields under the names the rest of the game reads
// and runs the engine's hooks and the sequences, and asks four rooms for the rules: the
// objectives, the win and the stars (MissionRules), the enemy force and its waves
// (EnemyWaves), what a result pays and how its sequences are timed (MissionResults), and the
// heads-up texts and kill notices (HudTexts). The level's rules come from levels, set by the
// scene builder.
//
// A win is final: once the complete sequence has started (and saved its rewards) a later
// fail, such as the player dying during its 2 s wait, is ignored.
//
// Instance is the first live controller; a second one destroys its own object when created.
// Its object must not be one of the panels it hides (or under them): its routines stop with
// it.
class GameManager : public platform::Component {
 public:
  using GameStatu = ::GameStatu;
  // Makes one enemy from a template at a position; returns its root object.
  using EnemyTemplate = std::function<platform::GameObject&(platform::Engine&, glm::vec3)>;

  // The live controller, or empty.
  static inline platform::Ref<GameManager> Instance;

  // The rules of one level (mission/LevelCatalogue.h).
  using LevelMission = ::LevelMission;
  using LevelLayout = ::LevelLayout;
  // The menu scene that quit and next return to.
  static constexpr const char* kMenuScene = "MainMenu";
  // Set to 1 by the next button: the menu opens on level selection.
  static constexpr std::string_view kNextButtonPressedKey = "NEXTBUTTONPRESSED";
  // The result sequences' timing and pay (mission/MissionResults.h).
  static constexpr float kCompletePanelDelay = MissionResults::kCompletePanelDelay;
  static constexpr float kFailPanelDelay = MissionResults::kFailPanelDelay;
  static constexpr float kMinimumLoadingSeconds = MissionResults::kMinimumLoadingSeconds;
  static constexpr float kLoadingTail = MissionResults::kLoadingTail;
  static constexpr int kEnergyReward = MissionResults::kEnergyReward;
  [[nodiscard]] static int LevelReward(int level) { return MissionResults::LevelReward(level); }
  [[nodiscard]] static int MissionReward(int level, int kills, int headShots) {
    return MissionResults::MissionReward(level, kills, headShots);
  }
  // The loading panel's tips are drawn as kFirstTip and up, one number per tip.
  static constexpr int kFirstTip = 2;
  // Game seconds from the mission's start to its first wave of enemies.
  static constexpr float kFirstWaveDelay = 2.0f;

  // Content, set by the scene builder: every level's mission and look, the loading tips.
  std::shared_ptr<const LevelCatalogue> levels;
  std::vector<std::string> loadingTips;

  // Scene references, set by the scene builder.
  platform::Ref<platform::GameObject> uiCanvas;
  platform::Ref<platform::GameObject> gamePlayPanel;
  platform::Ref<platform::GameObject> pausePanel;
  platform::Ref<platform::GameObject> levelCompletePanel;
  platform::Ref<platform::GameObject> levelFailPanel;
  platform::Ref<platform::GameObject> loadingPanel;
  platform::Ref<platform::GameObject> star_1;
  platform::Ref<platform::GameObject> star_2;
  platform::Ref<platform::GameObject> star_3;
  platform::Ref<platform::GameObject> headShotText;
  platform::Ref<platform::GameObject> fireButton;
  platform::Ref<platform::GameObject> fireButton1;
  platform::Ref<kit::Player> player;
  platform::Ref<platform::Text> loadingPanelText;
  platform::Ref<platform::Text> enemyKilledText;
  platform::Ref<platform::Text> healthKitAmountText;
  platform::Ref<platform::Text> grenadeAmountText;
  platform::Ref<platform::Text> timeText;
  platform::Ref<platform::Text> bulletNumText;
  platform::Ref<platform::Text> firstObjectiveText;
  platform::Ref<platform::Text> secondObjectiveText;
  platform::Ref<platform::Text> thirdObjectiveText;
  platform::Ref<platform::Text> killText;
  platform::Ref<platform::Text> headShotText1;
  platform::Ref<platform::Text> rewardText;
  platform::Ref<platform::Text> cashRewardText;
  platform::Ref<platform::Button> doubleRewardBtn;
  platform::Ref<platform::Text> health_Text;
  platform::Ref<platform::Image> healthFillImage;
  platform::Ref<platform::Image> weaponImg;
  platform::Ref<platform::Image> autoshoot_Img;
  platform::Ref<platform::Image> scopeImage;
  platform::Ref<platform::Image> scopeSprite;
  std::vector<std::string> scopeSprites;  // reticle sprite names
  std::vector<platform::Ref<platform::GameObject>> scopes;
  std::vector<std::string> skyboxMaterials;  // sky names, by the layout's sky index
  std::vector<platform::Ref<platform::GameObject>> environments;
  std::vector<platform::Ref<platform::GameObject>> playerSpawnPoints;
  std::vector<platform::Ref<platform::GameObject>> enemySpawners;
  std::vector<EnemyTemplate> enemiesObjects;
  std::vector<platform::Ref<platform::Transform>> enemiesSpwanPosition;
  std::vector<platform::Ref<KillInfoTips>> killInfoList;

  // Mission counters and state.
  int headShots = 0;
  int totalEnemies = 0;
  int enemyKilled = 0;
  float totalTime = 0.0f;
  float _targetTime = 0.0f;
  float remainingTime = 0.0f;
  bool isLevelPause = false;
  bool isLevelComplete = false;
  bool isLevelFail = false;
  platform::Color newColor{0.0f, 0.0f, 0.0f, 0.0f};
  bool activateBulletTime = false;
  GameStatu curStatu = GameStatu::NONE;
  int level = 0;
  int enemyGenerated = 0;
  float enemyHealth = 10.0f;
  float enemydamage = 0.0f;
  // Use count of each spawn point, by its index in enemiesSpwanPosition.
  std::vector<int> unusedT;
  int reward = 0;
  int levelreward = 10;
  int enemiesMin = 4;
  int enemiesMax = 40;
  bool initweaponIMG = true;
  int scopeSelected = 0;
  int current_Scene = 0;
  int eachPerEnemy = 6;
  int alreadySpawnEnemyCount = 0;
  int livePeople = 0;
  bool _isAutoAttack = false;
  float time = 0.0f;

  [[nodiscard]] bool IsAutoAttack() const { return _isAutoAttack; }
  [[nodiscard]] GameStatu CurState() const { return curStatu; }
  void SetGameStatu(GameStatu s) { curStatu = s; }

  void Awake() override;
  // Sends the saved sensitivity out and listens for the weapon switch.
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Shows panel alone among the canvas and the four result and pause panels.
  void ShowPanel(platform::GameObject* panel);
  // Kill counter and the saved health-kit and grenade counts.
  void UpdateText();
  // The player's hit points as a whole number: 0 with no player, in the failed state, or below.
  [[nodiscard]] int GetPlayerHealth() const;
  // Health bar fill from hit points 0..100.
  void UpdatePlayerHealth(float hitPoints);
  // "mm:ss" for whole seconds (t >= 0).
  [[nodiscard]] static std::string SecondToMinute(int seconds);
  [[nodiscard]] float GetTimeLeft() const { return remainingTime > 0.0f ? remainingTime : 0.0f; }

  // The level's objective texts and countdown (a level outside the catalogue: only the first
  // line).
  void InitMissions();
  // The level's fog, sky and active environment.
  void InitLevel();
  // The enemy force of the level: health and damage bonus, total, most alive at once.
  void InitEnemyParameters();
  // Rates a won mission and keeps the best rating of the level.
  void EvaluateStars();
  void SetOneStar();
  void SetTwoStars();
  void SetThreeStars();

  // Brings enemies in up to the limits, spreading them evenly over the spawn points.
  void SpawnEnemy();
  // The kit removed a dead enemy: count it, top the force up.
  void OnEnemyDeath();
  // The kill notice for an enemy of that name.
  void ShowKillerInfoNormal(std::string_view name, KillType killType);
  void AddKillTips(KillInfoTips& tip);
  void ShowHeadShotText();

  // The sniper-scope overlay, shown while zoomed in with this mission's reticle.
  void EnableScopeImage();
  void DiableScopeImage();
  // The weapon-switch icon: the first weapon at the start, then the saved weapon not in hand.
  void switchWeapon();
  // Publishes the saved sensitivity for the input mapping.
  void TriggerNeedEvents();

  // The win: rating, reward, energy and unlock (never past kLevelCount) saved at once; 2 s
  // later the complete panel, an interstitial and the game stopped. Runs once.
  void ShowLevelComplete();
  // The loss: failed at once; 0.5 s later the fail panel, an interstitial and the game
  // stopped. Runs once, and never after a win.
  void ShowLevelFail();
  // Shows the loading panel and loads sceneName in the background; it takes over no sooner
  // than kMinimumLoadingSeconds (real time) after this call, plus kLoadingTail. A result
  // sequence still waiting for its panel ends here.
  void ShowLoading(std::string sceneName);
  // Fills the loading panel's tip line with a random tip.
  void InitLoadingText();

  // Button handlers.
  void _PauseButton();
  void _ResumeButton();
  void _RestartButton();
  void _QuitButton();
  void _NextButton();
  void _HealthKitButton();
  void _CloseButton();
  void OnClikAutoAttackBtn();
  // Asks for a rewarded video that pays the mission's reward again.
  void OnDoubleClick();
  // The video's answer: on true the reward is paid once more and shown doubled.
  void OnVedioComplete(bool complete);

 private:
  // True when the catalogue has the level being played.
  [[nodiscard]] bool HasLevel() const;
  // The campaign's last level: the catalogue's count, or the level being played without one.
  [[nodiscard]] int LastLevel() const;
  void CheckGameStatu();
  // The complete or fail sequence under way; leaving the mission stops it.
  platform::RoutineHandle resultSequence_;
  platform::Routine LevelCompleteSequence();
  platform::Routine LevelFailSequence();
  platform::Routine LoadingSequence(std::string sceneName);
  void PrepareSpawnPoints();
  // A spawned enemy's health and damage bonus of the level.
  void ApplyEnemyBonus(platform::GameObject& enemy) const;
};
