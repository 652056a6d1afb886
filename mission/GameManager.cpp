/*
 * Runs one mission from its opening to its result panel. Start reads the level, derives the enemy
 * force and the goals from it and schedules the first wave; later waves come from OnEnemyDeath,
 * when a kill leaves room for more. While the status is INGAME, Update checks the kill counters
 * and the clock, and a win or a failure starts a routine that waits, shows its panel and stops
 * game time. Buttons that leave a stopped screen set the time scale back to 1 first. A second
 * manager destroys itself in Awake, so OnEnable, Start and OnDestroy compare themselves with
 * Instance.
 */
#include "mission/GameManager.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/ArchiveData.h"
#include "core/Balance.h"
#include "core/MusicController.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "core/weapons/WeaponManager.h"
#include "kit/EnemyHealth.h"
#include "kit/Player.h"
#include "kit/WeaponSet.h"
#include "mission/EnemyWaves.h"
#include "mission/HudTexts.h"
#include "mission/KillInfoTips.h"
#include "mission/MissionRules.h"
#include "mission/NPCAttack.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRefs.h"
#include "services/AdPlacements.h"

namespace {

// A background load holds at this progress until its activation is allowed.
constexpr float kSceneLoadedProgress = 0.9f;

}  // namespace

bool GameManager::HasLevel() const { return levels && levels->Has(level); }

// Without level data the current level counts as the last, so min(level + 1, LastLevel()) in the
// win and Next paths stays on the current level.
int GameManager::LastLevel() const { return levels ? levels->Count() : level; }

void GameManager::Awake() {
  if (Instance && Instance.Get() != this) {
    GetEngine().Destroy(gameObject());
    return;
  }
  // Claimed here because OnEnable, Start and OnDestroy all test it; a manager that does not hold
  // Instance skips its setup.
  Instance = this;
  _isAutoAttack = ArchiveData::GetInstance().GetAutoShootIsOn();
  if (autoshoot_Img) {
    autoshoot_Img->gameObject().SetActive(_isAutoAttack);
  }
  SetShown(fireButton, !_isAutoAttack);
  SetShown(fireButton1, !_isAutoAttack);
}

void GameManager::OnEnable() {
  if (Instance.Get() != this) {
    return;
  }
  TriggerNeedEvents();
  EventDispatcher::GetInstance().GetEventManagerInstance().AddEventListener(
      EventStringEnum::OnClickSwitchWeaponInGame, &GameManager::switchWeapon, this);
}

void GameManager::OnDisable() {
  EventDispatcher::GetInstance().GetEventManagerInstance().RemoveEventListener(
      EventStringEnum::OnClickSwitchWeaponInGame, &GameManager::switchWeapon, this);
}

void GameManager::TriggerNeedEvents() {
  EventDispatcher::GetInstance().GetEventManagerInstance().TriggerEvent(
      EventStringEnum::OnSensitivityValueChanged, ArchiveData::GetInstance().GetSensivityValue());
}

void GameManager::OnDestroy() {
  // A duplicate being destroyed must not clear the reference to the manager that is still running.
  if (Instance.Get() == this) {
    Instance = nullptr;
  }
}

void GameManager::Start() {
  if (Instance.Get() != this) {
    return;
  }
  // Makes the switchWeapon call below show the first weapon instead of toggling; that call clears
  // the flag.
  initweaponIMG = true;
  newColor = platform::Color{0.0f, 0.0f, 0.0f, 0.0f};
  SetGameStatu(GameStatu::INIT);
  level = ArchiveData::GetInstance().GetCurrentLevel();
  // Needs level, and must come before UpdateText, which prints totalEnemies in the kill counter.
  InitEnemyParameters();
  // Levels count from 1 and the lists from 0. For level 0 the cast would wrap to a huge index,
  // hence the level >= 1 test beside the bounds test.
  const std::size_t start = static_cast<std::size_t>(level - 1);
  if (player && level >= 1 && start < playerSpawnPoints.size() && playerSpawnPoints[start]) {
    player->transform().SetPosition(playerSpawnPoints[start]->transform.Position());
  }
  InitMissions();
  UpdateText();
  SetGameStatu(GameStatu::INGAME);
  PrepareSpawnPoints();
  InitLevel();
  // The wave comes after a delay, by which time PrepareSpawnPoints has filled the list that
  // SpawnEnemy draws from.
  DelayTimeCallBack(kFirstWaveDelay, [this] { SpawnEnemy(); });
  switchWeapon();
  // Drawn once: every scope overlay of the mission shows this reticle.
  if (!scopeSprites.empty()) {
    scopeSelected = GetEngine().GetRandom().Range(0, static_cast<int>(scopeSprites.size()));
  }
}

void GameManager::InitEnemyParameters() {
  const EnemyWaves::Force force = EnemyWaves::ForceOf(level, enemyHealth, eachPerEnemy, enemiesMax);
  // enemyHealth and eachPerEnemy are both input and output: the authored figures go in and the
  // level's figures replace them. Call this once per mission, since a second call would add the
  // level's health bonus on top of the first.
  enemyHealth = force.health;
  enemydamage = force.damage;
  totalEnemies = force.total;
  eachPerEnemy = force.eachPerEnemy;
}

void GameManager::PrepareSpawnPoints() {
  const std::size_t group = static_cast<std::size_t>(level - 1);
  if (level < 1 || group >= enemySpawners.size() || !enemySpawners[group]) {
    return;
  }
  platform::GameObject& spawner = *enemySpawners[group];
  spawner.SetActive(true);
  // Each child of the level's spawner is one spawn point. The two lists grow together, so
  // unusedT[i] is the number of times that enemiesSpwanPosition[i] has been used.
  for (platform::GameObject* child : spawner.Children()) {
    enemiesSpwanPosition.emplace_back(&child->transform);
    unusedT.push_back(0);
  }
}

void GameManager::InitMissions() {
  SetText(firstObjectiveText, MissionRules::kFirstObjective);
  if (const auto objectives = MissionRules::ObjectivesOf(levels.get(), level)) {
    totalTime = objectives->totalTime;
    _targetTime = objectives->targetTime;
    SetText(secondObjectiveText, objectives->second);
    SetText(thirdObjectiveText, objectives->third);
  }
  // Set after the objectives, which may replace totalTime; without level data the clock starts
  // from the value the field already had.
  remainingTime = totalTime;
}

void GameManager::InitLevel() {
  current_Scene = 0;
  if (HasLevel()) {
    const LevelLayout& layout = levels->LayoutOf(level);
    platform::RenderSettings& render = GetEngine().Get<platform::RenderSettings>();
    render.fog = layout.fog;
    // An empty or unparsable colour leaves the fog colour as it was, just as a negative density
    // below leaves the density.
    if (!layout.fogColor.empty() && platform::TryParseHtmlString(layout.fogColor, newColor)) {
      render.fogColor = newColor;
    }
    if (layout.fogDensity >= 0.0f) {
      render.fogDensity = layout.fogDensity;
    }
    // A negative sky would wrap to a huge index here and fail the bounds test, which keeps the
    // present skybox.
    const std::size_t sky = static_cast<std::size_t>(layout.sky);
    if (sky < skyboxMaterials.size()) {
      render.skybox = skyboxMaterials[sky];
    }
    current_Scene = layout.environment;
  }
  // Shows the environment whose index is current_Scene and hides the others; without level data
  // that is number 0.
  for (std::size_t i = 0; i < environments.size(); ++i) {
    SetShown(environments[i], static_cast<int>(i) == current_Scene);
  }
}

void GameManager::Update() {
  if (curStatu != GameStatu::INGAME) {
    return;
  }
  // Kills are checked before the clock is moved or tested for running out.
  CheckGameStatu();
  if (MissionRules::ClockRuns(remainingTime, isLevelFail, isLevelComplete, isLevelPause)) {
    remainingTime -= GetEngine().GetTime().deltaTime;
  } else if (MissionRules::TimeIsUp(isLevelComplete, isLevelPause)) {
    ShowLevelFail();
  }
  // The last subtraction can take remainingTime a little below zero, so the display stops at 0.
  SetText(timeText, HudTexts::TimeText(std::max(static_cast<int>(remainingTime), 0)));
  SetText(health_Text, HudTexts::HealthText(GetPlayerHealth()));
}

void GameManager::CheckGameStatu() {
  if (MissionRules::IsWon(enemyKilled, enemyGenerated, totalEnemies)) {
    SetGameStatu(GameStatu::SUCCESS);
    ShowLevelComplete();
  }
  if (bulletNumText) {
    bulletNumText->text = HudTexts::AmmoText(player.Get());
  }
}

// Hides the five panels listed here, then shows the given one; with nullptr all five stay hidden.
// gamePlayPanel is not among them, so showing it leaves uiCanvas hidden until the caller turns it
// on.
void GameManager::ShowPanel(platform::GameObject* panel) {
  for (const auto* each :
       {&uiCanvas, &pausePanel, &levelCompletePanel, &levelFailPanel, &loadingPanel}) {
    SetShown(*each, false);
  }
  if (panel) {
    panel->SetActive(true);
  }
}

void GameManager::UpdateText() {
  const ArchiveData& archive = ArchiveData::GetInstance();
  SetText(enemyKilledText, HudTexts::KillCounter(enemyKilled, totalEnemies));
  SetText(healthKitAmountText, std::to_string(archive.GetHealthNum()));
  SetText(grenadeAmountText, std::to_string(archive.GetGrenadeNum()));
}

int GameManager::GetPlayerHealth() const {
  // A failed mission reads as 0 health even if the player has hit points left, as when the time
  // runs out.
  if (!player || curStatu == GameStatu::FAILD) {
    return 0;
  }
  // The cast drops the fraction, so 0.6 hit points read as 0.
  return std::max(static_cast<int>(player->hitPoints), 0);
}

void GameManager::UpdatePlayerHealth(float hitPoints) {
  if (healthFillImage) {
    healthFillImage->SetFillAmount(HudTexts::HealthFill(hitPoints));
  }
  // The text follows the bar at once, the killing hit included (the frame update stops then).
  SetText(health_Text, HudTexts::HealthText(std::max(static_cast<int>(hitPoints), 0)));
}

std::string GameManager::SecondToMinute(int seconds) { return HudTexts::TimeText(seconds); }

// Fills the gap between the enemies alive and the most allowed at once. On level 1, with 5 in all
// and 3 at once, the first wave brings 3; after one death min(5 - 3, 3 - 2) = 1 more comes.
void GameManager::SpawnEnemy() {
  const int n =
      EnemyWaves::WaveSize(totalEnemies, alreadySpawnEnemyCount, eachPerEnemy, livePeople);
  const int points = static_cast<int>(enemiesSpwanPosition.size());
  platform::Random& random = GetEngine().GetRandom();
  // The walk and its limit are new for each wave, while unusedT lasts for the mission. With four
  // points and a first wave of three, the next wave starts again at limit 1 and so takes the
  // fourth point first.
  EnemyWaves::SpawnWalk walk;
  // The test on points keeps the random draw from being asked for an empty range.
  for (int e = 0; e < n && points > 0; ++e) {
    const std::optional<std::size_t> index = walk.Pick(unusedT, random.Range(0, points));
    if (!index) {
      continue;
    }
    const platform::Ref<platform::Transform>& point = enemiesSpwanPosition[*index];
    if (!enemiesObjects.empty() && point) {
      const auto pick =
          static_cast<std::size_t>(random.Range(0, static_cast<int>(enemiesObjects.size())));
      platform::GameObject& enemy = enemiesObjects[pick](GetEngine(), point->Position());
      ApplyEnemyBonus(enemy);
    }
    ++enemyGenerated;
    // Counted at once, so the next pick of this same wave already sees the point as used.
    ++unusedT[*index];
  }
  livePeople += n;
  alreadySpawnEnemyCount += n;
}

// Hands the level's bonuses to a new enemy; enemyHealth and enemydamage hold them once
// InitEnemyParameters has run. An enemy without one of the two components goes without that bonus.
void GameManager::ApplyEnemyBonus(platform::GameObject& enemy) const {
  if (auto* health = enemy.GetComponentInChildren<kit::EnemyHealth>(true)) {
    health->AddHealth(enemyHealth);
  }
  if (auto* attack = enemy.GetComponentInChildren<NPCAttack>(true)) {
    attack->UpdateAddDamage(enemydamage);
  }
}

void GameManager::OnEnemyDeath() {
  ++enemyKilled;
  // Lowered before the top-up test: with the full number alive, TopsUp would still see no room and
  // no new wave would come.
  --livePeople;
  if (EnemyWaves::TopsUp(livePeople, eachPerEnemy, alreadySpawnEnemyCount, totalEnemies)) {
    SpawnEnemy();
  }
  // With 8 enemies in all this is true at the 7th kill, so the flag is up before the last enemy
  // falls.
  if (EnemyWaves::OneLeft(totalEnemies, enemyKilled)) {
    activateBulletTime = true;
  }
  UpdateText();
}

void GameManager::ShowKillerInfoNormal(std::string_view name, KillType killType) {
  HudTexts::ShowKillNotice(killInfoList, name, killType,
                           [self = platform::Ref<GameManager>(this)](KillInfoTips& tip) {
                             // The callback holds a Ref instead of a bare this, so a notice that
                             // arrives after the manager is gone adds nothing.
                             if (self) {
                               self->AddKillTips(tip);
                             }
                           });
}

void GameManager::AddKillTips(KillInfoTips& tip) { killInfoList.emplace_back(&tip); }

void GameManager::ShowHeadShotText() { SetShown(headShotText, true); }

void GameManager::EvaluateStars() {
  if (!HasLevel()) {
    return;
  }
  // The setters below write their star count without comparing it with the saved one, so the saved
  // count goes into StarsOfWin as part of the decision.
  const int stored = ArchiveData::GetInstance().GetLevleStarsNum(level);
  const bool timeMet = MissionRules::TimeGoalMet(totalTime, remainingTime, _targetTime);
  const float hitPoints = player ? player->hitPoints : 0.0f;
  switch (MissionRules::StarsOfWin(levels->MissionOf(level), level, stored, timeMet, hitPoints,
                                   headShots)) {
    case 3:
      SetThreeStars();
      break;
    case 2:
      SetTwoStars();
      break;
    default:
      SetOneStar();
      break;
  }
}

void GameManager::SetOneStar() {
  ArchiveData::GetInstance().SetLevleStarsNum(level, 1);
  SetShown(star_1, true);
}

void GameManager::SetTwoStars() {
  ArchiveData::GetInstance().SetLevleStarsNum(level, 2);
  SetShown(star_1, true);
  SetShown(star_2, true);
}

void GameManager::SetThreeStars() {
  ArchiveData::GetInstance().SetLevleStarsNum(level, 3);
  SetShown(star_1, true);
  SetShown(star_2, true);
  SetShown(star_3, true);
}

void GameManager::EnableScopeImage() {
  if (scopeImage) {
    scopeImage->gameObject().SetActive(true);
  }
  for (const auto& object : scopes) {
    SetShown(object, false);
  }
  // With no scope sprites no index passes the bounds test, and the image keeps the sprite it has.
  const auto selected = static_cast<std::size_t>(scopeSelected);
  if (scopeSprite && selected < scopeSprites.size()) {
    scopeSprite->SetSprite(scopeSprites[selected]);
  }
}

void GameManager::DiableScopeImage() {
  if (scopeImage) {
    scopeImage->gameObject().SetActive(false);
  }
  for (const auto& object : scopes) {
    SetShown(object, true);
  }
}

// Shows the icon of the weapon being switched to. With weapons 2 and 5 chosen, a current 2 gives
// 5, and anything else, a missing player included, gives 2. Numbers count from 1, so weapon 5 is
// entry 4 of the catalogue.
void GameManager::switchWeapon() {
  const ArchiveData& archive = ArchiveData::GetInstance();
  const int firstWeapon = archive.GetFirstWeaponIndex();
  int number = firstWeapon;
  if (!initweaponIMG) {
    const int current = player && player->weaponSet ? player->weaponSet->currentWeaponNumber : 0;
    number = current == firstWeapon ? archive.GetSecondWeaponIndex() : firstWeapon;
  }
  initweaponIMG = false;
  const WeaponManager* catalogue = WeaponManager::Instance.Get();
  if (!weaponImg || !catalogue || number < 1 ||
      static_cast<std::size_t>(number) > catalogue->weapons.size()) {
    return;
  }
  weaponImg->SetSprite(catalogue->weapons[static_cast<std::size_t>(number - 1)].whiteGunSprite);
}

void GameManager::ShowLevelComplete() {
  if (isLevelComplete) {
    return;
  }
  resultSequence_ = StartRoutine(LevelCompleteSequence());
}

// Everything the win earns is saved before the wait, so leaving the mission during it (the
// pause panel's quit) keeps the rewards.
platform::Routine GameManager::LevelCompleteSequence() {
  isLevelComplete = true;
  if (doubleRewardBtn && !doubleRewardBtn->gameObject().ActiveSelf()) {
    doubleRewardBtn->gameObject().SetActive(true);
  }
  EvaluateStars();
  levelreward = LevelReward(level);
  SetText(killText, std::to_string(enemyKilled));
  SetText(headShotText1, std::to_string(headShots));
  SetText(rewardText, std::to_string(levelreward));
  // Kept in a field because OnVedioComplete pays the same amount again if the reward video is
  // watched to its end.
  reward = MissionReward(level, enemyKilled, headShots);
  SetText(cashRewardText, std::to_string(reward));
  ArchiveData& archive = ArchiveData::GetInstance();
  archive.SetPlayerMoney(CreditedBalance(archive.GetPlayerMoney(), reward));
  archive.SetEngeryNum(CreditedBalance(archive.GetEngeryNum(), kEnergyReward));
  // The campaign ends at its last level: winning it leaves that level the highest unlocked.
  if (level >= archive.GetUnlockLevel()) {
    archive.SetUnlockLevel(std::min(level + 1, LastLevel()));
  }
  co_await platform::WaitForSeconds(kCompletePanelDelay);
  ShowPanel(levelCompletePanel.Get());
  AdPlacements::ShowInterstitial();
  // Stopped after the wait, which runs in game time and would not end at scale 0.
  GetEngine().SetTimeScale(0.0f);
}

// Also the kit's path on the player's death, which does not test for a win itself.
void GameManager::ShowLevelFail() {
  // Time running out and the player's death can both lead here; the first one counts, and neither
  // overrides a win.
  if (isLevelFail || isLevelComplete) {
    return;
  }
  // Leaving INGAME stops Update, and with it the clock and the win test, while the panel's delay
  // runs.
  SetGameStatu(GameStatu::FAILD);
  isLevelFail = true;
  resultSequence_ = StartRoutine(LevelFailSequence());
}

platform::Routine GameManager::LevelFailSequence() {
  co_await platform::WaitForSeconds(kFailPanelDelay);
  ShowPanel(levelFailPanel.Get());
  AdPlacements::ShowInterstitial();
  GetEngine().SetTimeScale(0.0f);
}

void GameManager::OnDoubleClick() {
  // The video may end after this manager is gone, so the callback tests its Ref before paying.
  AdPlacements::ShowRewardBasedVideo([self = platform::Ref<GameManager>(this)](bool complete) {
    if (self) {
      self->OnVedioComplete(complete);
    }
  });
}

void GameManager::OnVedioComplete(bool complete) {
  if (!complete) {
    return;
  }
  if (doubleRewardBtn && doubleRewardBtn->gameObject().ActiveSelf()) {
    doubleRewardBtn->gameObject().SetActive(false);
  }
  ArchiveData& archive = ArchiveData::GetInstance();
  // The win has already paid reward once, so one more payment makes it double. It is credited
  // before the field is doubled: a reward of 300 adds 300 here and then shows as 600, where the
  // other order would pay 900 in all.
  archive.SetPlayerMoney(CreditedBalance(archive.GetPlayerMoney(), reward));
  reward *= 2;
  SetText(cashRewardText, std::to_string(reward));
}

void GameManager::_NextButton() {
  GetEngine().SetTimeScale(1.0f);
  MusicController::PlayButtonSound();
  ArchiveData& archive = ArchiveData::GetInstance();
  archive.SetLocalArchiveData(kNextButtonPressedKey, 1);
  ShowLoading(kMenuScene);
  // After the last level the menu opens on it, won, rather than on a level that does not exist.
  archive.SetCurrentLevel(std::min(level + 1, LastLevel()));
}

// A result panel arriving now would hide the loading panel and stop game time, and with it
// the loading's own wait.
void GameManager::ShowLoading(std::string sceneName) {
  StopRoutine(resultSequence_);
  resultSequence_ = {};
  // The routine takes the name by value, so its own copy lives on through the waits after this
  // call returns.
  StartRoutine(LoadingSequence(std::move(sceneName)));
}

// The minimum is measured in real time from the request, but waited out in game time: the
// callers have set the time scale back to 1.
platform::Routine GameManager::LoadingSequence(std::string sceneName) {
  platform::Engine& engine = GetEngine();
  time = static_cast<float>(engine.GetTime().realtimeSinceStartup);
  std::shared_ptr<platform::AsyncOperation> load = engine.GetScenes().LoadSceneAsync(sceneName);
  if (load) {
    // Keeps the new scene from replacing this one until the loading panel has had its minimum
    // time. Progress then stops short of 1, which is why the loop below compares it with
    // kSceneLoadedProgress.
    load->allowSceneActivation = false;
  }
  ShowPanel(loadingPanel.Get());
  if (!load) {
    co_return;
  }
  while (load->progress < kSceneLoadedProgress) {
    co_await platform::EndOfFrame{};
  }
  const float elapsed = static_cast<float>(engine.GetTime().realtimeSinceStartup) - time;
  co_await platform::WaitForSeconds(MissionResults::LoadingWait(elapsed));
  load->allowSceneActivation = true;
}

void GameManager::InitLoadingText() {
  if (!loadingPanelText) {
    return;
  }
  // Cleared first, so an empty tip list leaves a blank line rather than old text.
  loadingPanelText->text.clear();
  if (loadingTips.empty()) {
    return;
  }
  const int draw =
      GetEngine().GetRandom().Range(kFirstTip, kFirstTip + static_cast<int>(loadingTips.size()));
  // Tips are drawn by numbers that start at kFirstTip; taking it off again turns the lowest draw
  // into index 0.
  loadingPanelText->text = loadingTips[static_cast<std::size_t>(draw - kFirstTip)];
}

void GameManager::_PauseButton() {
  // The flag goes to the clock and time-up tests in Update, which still runs while the time scale
  // is 0.
  isLevelPause = true;
  ShowPanel(pausePanel.Get());
  GetEngine().SetTimeScale(0.0f);
}

void GameManager::_ResumeButton() {
  GetEngine().SetTimeScale(1.0f);
  MusicController::PlayButtonSound();
  AdPlacements::ShowInterstitial();
  isLevelPause = false;
  ShowPanel(gamePlayPanel.Get());
  // ShowPanel has just hidden uiCanvas with the other panels, so it has to be shown again after
  // that call.
  SetShown(uiCanvas, true);
}

void GameManager::_RestartButton() {
  // The scale belongs to the engine rather than to the scene, so it is restored before the reload;
  // the new mission's first wave waits on a delay.
  GetEngine().SetTimeScale(1.0f);
  platform::SceneManager& scenes = GetEngine().GetScenes();
  scenes.LoadScene(scenes.ActiveSceneName());
  AdPlacements::ShowInterstitial();
}

void GameManager::_QuitButton() {
  GetEngine().SetTimeScale(1.0f);
  MusicController::PlayButtonSound();
  ShowLoading(kMenuScene);
  AdPlacements::ShowInterstitial();
}

void GameManager::_HealthKitButton() {
  MusicController::PlayButtonSound();
  ArchiveData& archive = ArchiveData::GetInstance();
  const int kits = archive.GetHealthNum();
  // Without a kit the press makes its sound and changes nothing else.
  if (kits <= 0) {
    return;
  }
  archive.SetHealthNum(kits - 1);
  if (player) {
    player->hitPoints = player->maximumHitPoints;
    // Update refreshes the health text but not the bar, so the bar is filled here.
    UpdatePlayerHealth(player->hitPoints);
  }
  // Reads the kit count back from the archive, so it must follow SetHealthNum.
  UpdateText();
}

void GameManager::_CloseButton() { MusicController::PlayButtonSound(); }

void GameManager::OnClikAutoAttackBtn() {
  _isAutoAttack = !_isAutoAttack;
  if (autoshoot_Img) {
    autoshoot_Img->gameObject().SetActive(_isAutoAttack);
  }
  // Saved at once, because Awake reads this setting at the start of the next mission. The fire
  // buttons show exactly when auto attack is off, as they do there.
  ArchiveData::GetInstance().SetAutoShootIsOn(_isAutoAttack);
  SetShown(fireButton, !_isAutoAttack);
  SetShown(fireButton1, !_isAutoAttack);
}
