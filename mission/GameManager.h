#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "core/GameConfig.h"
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

  // Texts and seconds of the objectives of one level.
  struct LevelMission {
    int totalTime = 0;   // the countdown
    int targetTime = 0;  // the time goal; 1000 where the level has none
    std::string secondObjective;
    std::string thirdObjective;
    bool timeGoal = false;  // T counts towards three stars
    int healthGoal = 0;     // HP >= this counts (0: not an objective)
    int headShotGoal = 0;   // HS >= this counts (0: not an objective)
  };
  // The look of one level.
  struct LevelLayout {
    bool fog = false;
    const char* fogColor = nullptr;  // HTML colour, or none for unchanged
    float fogDensity = -1.0f;        // below 0: unchanged
    int sky = 0;
    int environment = 0;
  };
  static constexpr int kLevelCount = 30;
  // The menu scene that quit and next return to.
  static constexpr const char* kMenuScene = "MainMenu";
  // Set to 1 by the next button: the menu opens on level selection.
  static constexpr std::string_view kNextButtonPressedKey = "NEXTBUTTONPRESSED";
  // Seconds of the complete and fail sequences before their panel shows.
  static constexpr float kCompletePanelDelay = 2.0f;
  static constexpr float kFailPanelDelay = 0.5f;
  // The loading panel stays up at least this long (real seconds from the request), then
  // kLoadingTail more.
  static constexpr float kMinimumLoadingSeconds = 2.0f;
  static constexpr float kLoadingTail = 0.1f;
  // What a won mission pays: the level bonus, per kill, and on top per head-shot kill.
  static constexpr int kRewardPerLevel = 100;
  static constexpr int kRewardBase = 1000;
  static constexpr int kRewardPerKill = 200;
  static constexpr int kRewardPerHeadShot = 400;
  static constexpr int kEnergyReward = 10;
  // The cash reward of a won mission at level with kills of which headShots were head shots.
  [[nodiscard]] static int LevelReward(int level) { return kRewardPerLevel * level + kRewardBase; }
  [[nodiscard]] static int MissionReward(int level, int kills, int headShots) {
    return LevelReward(level) + kRewardPerKill * kills + kRewardPerHeadShot * headShots;
  }
  // The loading panel's tips, by the draw 2..6.
  static constexpr int kFirstTip = 2;
  static constexpr std::array<std::string_view, 5> kLoadingTips = {
      "Tips: Options contains many useful settings,please take a look.",
      "Tips: You can adjust the sensitivity in the settings or game pause.",
      "Tips:Daily Bonus contains many free weapons,don't forget to claim!",
      "Tips: Hold the fire button to aim ,release to shoot!",
      "Tips: Upgrade your weapon can help you win the level!",
  };
  // The objectives of level 1..30.
  [[nodiscard]] static const LevelMission& MissionOf(int level);
  // The layout of level 1..30.
  [[nodiscard]] static const LevelLayout& LayoutOf(int level);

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

  // The level's objective texts and countdown (level outside 1..30: only the first line).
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
