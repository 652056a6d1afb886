#include "mission/GameManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "core/ArchiveData.h"
#include "core/Balance.h"
#include "core/MusicController.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "core/weapons/WeaponManager.h"
#include "kit/EnemyHealth.h"
#include "kit/Player.h"
#include "kit/Weapon.h"
#include "kit/WeaponSet.h"
#include "mission/KillInfoTips.h"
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

constexpr float kFirstWaveDelay = 2.0f;
constexpr int kSpawnSearchSteps = 1000;
constexpr int kNoTimeGoal = 1000;
constexpr float kFullHealth = 100.0f;
constexpr const char* kMissionComplete = "Mission Complete";
// A background load holds at this progress until its activation is allowed.
constexpr float kSceneLoadedProgress = 0.9f;

using Mission = GameManager::LevelMission;
// Time limit, time goal, the two objective lines, and what three stars need.
const std::array<Mission, GameManager::kLevelCount> kMissions = {{
    {240, 60, "Target Time: 1:00", "Over 60% HP", true, 60, 0},
    {240, kNoTimeGoal, "Over 60% HP", "2 HeadShots", false, 60, 2},
    {300, 90, "Target Time: 1:30", "3 HeadShots", true, 0, 3},
    {300, 90, "Target Time: 1:30", "Over 55% HP", true, 55, 0},
    {300, kNoTimeGoal, "Over 50% HP", "4 HeadShots", false, 50, 4},
    {330, kNoTimeGoal, "Over 60% HP", "5 HeadShots", false, 60, 5},
    {330, 90, "Target Time: 1:30", "Over 60% HP", true, 60, 0},
    {330, kNoTimeGoal, "Over 60% HP", "5 HeadShots", false, 60, 5},
    {330, 90, "Target Time: 1:30", "5 HeadShots", true, 0, 5},
    {330, kNoTimeGoal, "Over 60% HP", "8 HeadShots", false, 60, 8},
    {360, 120, "Target Time->2:00", "Over 40% HP", true, 40, 0},
    {360, 120, "Target Time->2:00", "8 HeadShots", true, 0, 8},
    {360, 120, "Target Time->2:00", "Over 40% HP", true, 40, 0},
    {390, 150, "Target Time->2:30", "Over 40% HP", true, 40, 0},
    {390, 120, "Target Time->2:00", "10 HeadShots", true, 0, 10},
    {390, 120, "Target Time->2:00", "Over 40% HP", true, 40, 0},
    {390, kNoTimeGoal, "12 HeadShots", "Over 35% HP", false, 35, 12},
    {390, 120, "Target Time->2:00", "10 HeadShots", true, 0, 10},
    {420, 120, "Target Time->2:00", "Over 30% HP", true, 30, 0},
    {420, 150, "Target Time->2:30", "12 HeadShots", true, 0, 12},
    {420, 150, "Target Time->2:30", "12 HeadShots", true, 0, 12},
    {420, 180, "Target Time->3:00", "Over 30% HP", true, 30, 0},
    {450, 180, "Target Time->3:00", "14 HeadShots", true, 0, 14},
    {450, 180, "Target Time->3:00", "Over 30% HP", true, 30, 0},
    {450, 210, "Target Time->3:30", "15 HeadShots", true, 0, 15},
    {480, 180, "Target Time->3:00", "Over 30% HP", true, 30, 0},
    {480, 210, "Target Time->3:30", "16 HeadShots", true, 0, 16},
    {480, 180, "Target Time->3:00", "Over 20% HP", true, 20, 0},
    {480, 210, "Target Time->3:30", "18 HeadShots", true, 0, 18},
    {480, 300, "Target Time->5:00", "Over 20% HP", true, 20, 0},
}};

using Layout = GameManager::LevelLayout;
// The seven looks; each level uses the one its number picks (LayoutIndex).
const std::array<Layout, 7> kLayouts = {{
    {true, "#585858FF", -1.0f, 1, 1},  // 1, 9, 16, 23
    {true, "#1C1A17FF", -1.0f, 0, 0},  // 2, 8, 15, 22
    {true, "#FFFFFFFF", 0.02f, 2, 2},  // 3, 10, 17, 24
    {true, "#1F221CFF", -1.0f, 0, 3},  // 4, 11, 18, 25
    {true, "#1F221CFF", -1.0f, 2, 4},  // 5, 12, 19, 26
    {false, nullptr, -1.0f, 0, 6},     // 7, 14, 21, 28, 30
    {true, "#41606CFF", -1.0f, 0, 5},  // 6, 13, 20, 27, 29
}};

std::size_t LayoutIndex(int level) {
  switch (level) {
    case 1:
    case 9:
    case 16:
    case 23:
      return 0;
    case 2:
    case 8:
    case 15:
    case 22:
      return 1;
    case 3:
    case 10:
    case 17:
    case 24:
      return 2;
    case 4:
    case 11:
    case 18:
    case 25:
      return 3;
    case 5:
    case 12:
    case 19:
    case 26:
      return 4;
    case 6:
    case 13:
    case 20:
    case 27:
    case 29:
      return 6;
    default:
      return 5;
  }
}

bool InLevelRange(int level) { return level >= 1 && level <= GameManager::kLevelCount; }

}  // namespace

const GameManager::LevelMission& GameManager::MissionOf(int level) {
  return kMissions.at(static_cast<std::size_t>(std::clamp(level, 1, kLevelCount) - 1));
}

const GameManager::LevelLayout& GameManager::LayoutOf(int level) {
  return kLayouts[LayoutIndex(level)];
}

void GameManager::Awake() {
  if (Instance && Instance.Get() != this) {
    GetEngine().Destroy(gameObject());
    return;
  }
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
  if (Instance.Get() == this) {
    Instance = nullptr;
  }
}

void GameManager::Start() {
  if (Instance.Get() != this) {
    return;
  }
  initweaponIMG = true;
  newColor = platform::Color{0.0f, 0.0f, 0.0f, 0.0f};
  SetGameStatu(GameStatu::INIT);
  level = ArchiveData::GetInstance().GetCurrentLevel();
  InitEnemyParameters();
  const std::size_t start = static_cast<std::size_t>(level - 1);
  if (player && level >= 1 && start < playerSpawnPoints.size() && playerSpawnPoints[start]) {
    player->transform().SetPosition(playerSpawnPoints[start]->transform.Position());
  }
  InitMissions();
  UpdateText();
  SetGameStatu(GameStatu::INGAME);
  PrepareSpawnPoints();
  InitLevel();
  DelayTimeCallBack(kFirstWaveDelay, [this] { SpawnEnemy(); });
  switchWeapon();
  // Drawn once: every scope overlay of the mission shows this reticle.
  if (!scopeSprites.empty()) {
    scopeSelected = GetEngine().GetRandom().Range(0, static_cast<int>(scopeSprites.size()));
  }
}

void GameManager::InitEnemyParameters() {
  const int l = level;
  enemyHealth += l <= 5 ? 10.0f * static_cast<float>(l) : 25.0f * static_cast<float>(l);
  if (l >= 19) {
    enemyHealth += 100.0f;
  }
  enemydamage = (l <= 5 ? 0.02f : 0.15f) * static_cast<float>(l);
  if (l <= 4) {
    totalEnemies = l + 4;
  } else if (l <= 9) {
    totalEnemies = l + 5;
  } else if (l <= 19) {
    totalEnemies = l / 2 + 10;
  } else if (l <= 24) {
    totalEnemies = l / 2 + 20;
  } else {
    totalEnemies = enemiesMax;
  }
  eachPerEnemy = eachPerEnemy > 10 ? 10 : l / 10 + 3;
}

void GameManager::PrepareSpawnPoints() {
  const std::size_t group = static_cast<std::size_t>(level - 1);
  if (level < 1 || group >= enemySpawners.size() || !enemySpawners[group]) {
    return;
  }
  platform::GameObject& spawner = *enemySpawners[group];
  spawner.SetActive(true);
  for (platform::GameObject* child : spawner.Children()) {
    enemiesSpwanPosition.emplace_back(&child->transform);
    unusedT.push_back(0);
  }
}

void GameManager::InitMissions() {
  SetText(firstObjectiveText, kMissionComplete);
  if (InLevelRange(level)) {
    const LevelMission& mission = MissionOf(level);
    totalTime = static_cast<float>(mission.totalTime);
    _targetTime = static_cast<float>(mission.targetTime);
    SetText(secondObjectiveText, mission.secondObjective);
    SetText(thirdObjectiveText, mission.thirdObjective);
  }
  remainingTime = totalTime;
}

void GameManager::InitLevel() {
  current_Scene = 0;
  if (InLevelRange(level)) {
    const LevelLayout& layout = LayoutOf(level);
    platform::RenderSettings& render = GetEngine().Get<platform::RenderSettings>();
    render.fog = layout.fog;
    if (layout.fogColor && platform::TryParseHtmlString(layout.fogColor, newColor)) {
      render.fogColor = newColor;
    }
    if (layout.fogDensity >= 0.0f) {
      render.fogDensity = layout.fogDensity;
    }
    const std::size_t sky = static_cast<std::size_t>(layout.sky);
    if (sky < skyboxMaterials.size()) {
      render.skybox = skyboxMaterials[sky];
    }
    current_Scene = layout.environment;
  }
  for (std::size_t i = 0; i < environments.size(); ++i) {
    SetShown(environments[i], static_cast<int>(i) == current_Scene);
  }
}

void GameManager::Update() {
  if (curStatu != GameStatu::INGAME) {
    return;
  }
  CheckGameStatu();
  if (remainingTime > 0.0f && !isLevelFail && !isLevelComplete && !isLevelPause) {
    remainingTime -= GetEngine().GetTime().deltaTime;
  } else if (!isLevelComplete && !isLevelPause) {
    ShowLevelFail();
  }
  SetText(timeText, SecondToMinute(std::max(static_cast<int>(remainingTime), 0)));
  SetText(health_Text, std::to_string(GetPlayerHealth()) + "%");
}

void GameManager::CheckGameStatu() {
  if (enemyKilled >= enemyGenerated && enemyGenerated >= totalEnemies) {
    SetGameStatu(GameStatu::SUCCESS);
    ShowLevelComplete();
  }
  if (!bulletNumText) {
    return;
  }
  kit::Weapon* weapon = nullptr;
  if (player && player->weaponSet) {
    weapon = player->weaponSet->CurrentWeapon();
  }
  if (!player || !player->showAmmo || !weapon) {
    bulletNumText->text = "0/0";
  } else {
    bulletNumText->text =
        std::to_string(weapon->bulletsInMagazine) + "/" + std::to_string(weapon->reserveBullets);
  }
}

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
  SetText(enemyKilledText, std::to_string(enemyKilled) + "/" + std::to_string(totalEnemies));
  SetText(healthKitAmountText, std::to_string(archive.GetHealthNum()));
  SetText(grenadeAmountText, std::to_string(archive.GetGrenadeNum()));
}

int GameManager::GetPlayerHealth() const {
  if (!player || curStatu == GameStatu::FAILD) {
    return 0;
  }
  return std::max(static_cast<int>(player->hitPoints), 0);
}

void GameManager::UpdatePlayerHealth(float hitPoints) {
  if (healthFillImage) {
    healthFillImage->SetFillAmount(hitPoints / kFullHealth);
  }
}

std::string GameManager::SecondToMinute(int seconds) {
  const int minutes = seconds / 60;
  const int rest = seconds % 60;
  std::string text = (seconds < 600 ? "0" : "") + std::to_string(minutes) + ":";
  if (rest <= 9) {
    text += "0";
  }
  return text + std::to_string(rest);
}

void GameManager::SpawnEnemy() {
  const int n =
      std::max(std::min(totalEnemies - alreadySpawnEnemyCount, eachPerEnemy - livePeople), 0);
  const int points = static_cast<int>(enemiesSpwanPosition.size());
  platform::Random& random = GetEngine().GetRandom();
  int limit = 1;
  for (int e = 0; e < n && points > 0; ++e) {
    int index = random.Range(0, points);
    int failed = 0;
    bool found = false;
    for (int step = 0; step < kSpawnSearchSteps; ++step) {
      if (unusedT[static_cast<std::size_t>(index)] < limit) {
        found = true;
        break;
      }
      ++failed;
      if (failed % points == 0) {
        ++limit;
      }
      index = (index + 1) % points;
    }
    if (!found) {
      continue;
    }
    const platform::Ref<platform::Transform>& point =
        enemiesSpwanPosition[static_cast<std::size_t>(index)];
    if (!enemiesObjects.empty() && point) {
      const auto pick =
          static_cast<std::size_t>(random.Range(0, static_cast<int>(enemiesObjects.size())));
      platform::GameObject& enemy = enemiesObjects[pick](GetEngine(), point->Position());
      ApplyEnemyBonus(enemy);
    }
    ++enemyGenerated;
    ++unusedT[static_cast<std::size_t>(index)];
  }
  livePeople += n;
  alreadySpawnEnemyCount += n;
}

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
  --livePeople;
  if (livePeople < eachPerEnemy && alreadySpawnEnemyCount < totalEnemies) {
    SpawnEnemy();
  }
  if (totalEnemies - enemyKilled == 1) {
    activateBulletTime = true;
  }
  UpdateText();
}

void GameManager::ShowKillerInfoNormal(std::string_view name, KillType killType) {
  while (!killInfoList.empty() && !killInfoList.front()) {
    killInfoList.erase(killInfoList.begin());
  }
  if (killInfoList.empty()) {
    return;
  }
  platform::Ref<KillInfoTips> tip = killInfoList.front();
  killInfoList.erase(killInfoList.begin());
  tip->InitInfoNormalMode(name, killType);
}

void GameManager::AddKillTips(KillInfoTips& tip) { killInfoList.emplace_back(&tip); }

void GameManager::ShowHeadShotText() { SetShown(headShotText, true); }

void GameManager::EvaluateStars() {
  if (!InLevelRange(level)) {
    return;
  }
  const LevelMission& mission = MissionOf(level);
  const int stored = ArchiveData::GetInstance().GetLevleStarsNum(level);
  const bool timeMet = totalTime - remainingTime <= _targetTime;
  const float hitPoints = player ? player->hitPoints : 0.0f;
  std::vector<bool> conditions;
  if (mission.timeGoal) {
    conditions.push_back(timeMet);
  }
  if (mission.healthGoal > 0) {
    conditions.push_back(hitPoints >= static_cast<float>(mission.healthGoal));
  }
  if (mission.headShotGoal > 0) {
    conditions.push_back(headShots >= mission.headShotGoal);
  }
  const auto met = std::count(conditions.begin(), conditions.end(), true);
  if (met == static_cast<long>(conditions.size())) {
    SetThreeStars();
  } else if (level <= 2 && met == 1) {
    if (stored == 3) {
      SetThreeStars();
    } else {
      SetTwoStars();
    }
  } else if (stored == 3) {
    SetThreeStars();
  } else if (stored == 2) {
    SetTwoStars();
  } else {
    SetOneStar();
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
  reward = MissionReward(level, enemyKilled, headShots);
  SetText(cashRewardText, std::to_string(reward));
  ArchiveData& archive = ArchiveData::GetInstance();
  archive.SetPlayerMoney(CreditedBalance(archive.GetPlayerMoney(), reward));
  archive.SetEngeryNum(CreditedBalance(archive.GetEngeryNum(), kEnergyReward));
  // The campaign ends at its last level: winning it leaves that level the highest unlocked.
  if (level >= archive.GetUnlockLevel()) {
    archive.SetUnlockLevel(std::min(level + 1, kLevelCount));
  }
  co_await platform::WaitForSeconds(kCompletePanelDelay);
  ShowPanel(levelCompletePanel.Get());
  AdPlacements::ShowInterstitial();
  GetEngine().SetTimeScale(0.0f);
}

// Also the kit's path on the player's death, which does not test for a win itself.
void GameManager::ShowLevelFail() {
  if (isLevelFail || isLevelComplete) {
    return;
  }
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
  archive.SetCurrentLevel(std::min(level + 1, kLevelCount));
}

// A result panel arriving now would hide the loading panel and stop game time, and with it
// the loading's own wait.
void GameManager::ShowLoading(std::string sceneName) {
  StopRoutine(resultSequence_);
  resultSequence_ = {};
  StartRoutine(LoadingSequence(std::move(sceneName)));
}

// The minimum is measured in real time from the request, but waited out in game time: the
// callers have set the time scale back to 1.
platform::Routine GameManager::LoadingSequence(std::string sceneName) {
  platform::Engine& engine = GetEngine();
  time = static_cast<float>(engine.GetTime().realtimeSinceStartup);
  std::shared_ptr<platform::AsyncOperation> load = engine.GetScenes().LoadSceneAsync(sceneName);
  if (load) {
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
  if (elapsed < kMinimumLoadingSeconds) {
    co_await platform::WaitForSeconds(kMinimumLoadingSeconds - elapsed + kLoadingTail);
  } else {
    co_await platform::WaitForSeconds(kLoadingTail);
  }
  load->allowSceneActivation = true;
}

void GameManager::InitLoadingText() {
  if (!loadingPanelText) {
    return;
  }
  loadingPanelText->text.clear();
  const int draw =
      GetEngine().GetRandom().Range(kFirstTip, kFirstTip + static_cast<int>(kLoadingTips.size()));
  loadingPanelText->text = std::string(kLoadingTips[static_cast<std::size_t>(draw - kFirstTip)]);
}

void GameManager::_PauseButton() {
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
  SetShown(uiCanvas, true);
}

void GameManager::_RestartButton() {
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
  if (kits <= 0) {
    return;
  }
  archive.SetHealthNum(kits - 1);
  if (player) {
    player->hitPoints = player->maximumHitPoints;
    UpdatePlayerHealth(player->hitPoints);
  }
  UpdateText();
}

void GameManager::_CloseButton() { MusicController::PlayButtonSound(); }

void GameManager::OnClikAutoAttackBtn() {
  _isAutoAttack = !_isAutoAttack;
  if (autoshoot_Img) {
    autoshoot_Img->gameObject().SetActive(_isAutoAttack);
  }
  ArchiveData::GetInstance().SetAutoShootIsOn(_isAutoAttack);
  SetShown(fireButton, !_isAutoAttack);
  SetShown(fireButton1, !_isAutoAttack);
}
