#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lib/BotRuns.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "mission/GameManager.h"

namespace app {

namespace {

// Where the campaign starts on its clock.
constexpr platform::DateTime kCampaignStart{2026, 1, 1, 9, 0, 0};

constexpr int kEnergyPerMission = 5;   // what the briefing's start costs
constexpr int kEnergyBundleGold = 30;  // the energy shop's gold offer
constexpr int kVideoTries = 3;         // free-energy videos asked for before giving up on them
constexpr int kTriesPerLevel = 5;      // losses on one level before the campaign is stuck
constexpr int kStarReplays = 15;       // replays without a new star before the page counts as shut
constexpr int kMaxStars = 3;
// Supplies the bot spends in missions, restocked with cash before any upgrade when fewer are
// left: health kits keep it alive on the late levels, grenades clear groups.
constexpr int kFewestHealthKits = 4;
constexpr int kFewestGrenades = 2;
constexpr int kHealthKitId = 25;
constexpr int kGrenadeId = 24;
constexpr int kLevelsPerPage = 15;
constexpr std::int64_t kSecondsPerDay = std::int64_t{24} * 3600;

// Waits for what the menus and the loading do on their own, in real seconds: real time, since
// the result panels stop game time.
constexpr double kWaitStep = 0.25;
constexpr double kLoadingWait = 20.0;  // a scene change, loading panel included
constexpr double kResultWait = 15.0;   // from the mission's end to its result panel
constexpr double kVideoWait = 3.0;     // a rewarded video's load, show and payout
constexpr double kMenuSettle = 1.0;    // the menu's own panels (the calendar) open after 0.5 s
constexpr int kMaxMenuClicks = 12;     // closing panels back to the main menu
constexpr double kDoubleTapGap = 0.1;  // between the two taps of a double tap

constexpr const char* kMenuPanelPath = "Canvas/MainMenuPanel/";
constexpr const char* kRewardClose = "Canvas/ReceiveRewardPlane/Card/CloseButton";
constexpr const char* kShop = "Canvas/WeaponShopPanel/";
constexpr const char* kUpgrade = "Canvas/WeaponUpgradePanel/";
constexpr const char* kCalendar = "Canvas/DailyRewardPanel/";
constexpr const char* kEnergyShop = "Canvas/EnergyShopPanel/";
constexpr const char* kLevelPages = "Canvas/LevelSelectionPanel/LevelScrollView";
constexpr int kPageDrag = 500;  // canvas units: more than half a page, so it snaps over
constexpr const char* kComplete = "Canvas/LevelCompletePanel/";
constexpr const char* kFail = "Canvas/LevelFailPanel/";

// A menu that does not answer as a player expects: the campaign stops and says why.
class CampaignStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The first whole number in a text ("x1000", "8500"); 0 when it has none.
int NumberIn(const std::string& text) {
  const auto digit =
      std::find_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  int value = 0;
  for (auto it = digit; it != text.end() && *it >= '0' && *it <= '9'; ++it) {
    value = value * 10 + (*it - '0');
  }
  return value;
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// A new player from a fresh install: every step is a click by path or a wait, and what it
// decides on is what the screens show (the header's money, the shop's buttons and prices, the
// result panel). The one store value it reads is the rifle in the sniper slot, which the
// briefing shows by its picture.
class CampaignPlayer {
 public:
  CampaignPlayer(HeadlessRunner& runner, const CampaignRequest& request)
      : runner_(runner), console_(runner.GetConsole()), request_(request) {
    record_.seed = request.seed;
    record_.skill = request.skill;
  }

  CampaignRecord Play() {
    try {
      SetUp();
      while (!record_.finished) {
        if (record_.missions >= request_.maxMissions) {
          Stop("mission cap of " + std::to_string(request_.maxMissions) + " reached");
        }
        ToMainMenu();
        CollectCalendarWhenDue();
        Spend();
        const int level = NextLevel();
        if (!EnsureEnergy()) {
          Stop("no energy");
        }
        PlayLevel(level);
        AdvanceClock();
      }
    } catch (const CampaignStopped& stopped) {
      record_.stopReason = stopped.what();
    } catch (const std::exception& unexpected) {
      // A screen whose answer does not read as it should (a number, a JSON field).
      record_.stopReason = std::string("menu: unexpected answer: ") + unexpected.what();
    }
    RecordSave();
    return record_;
  }

 private:
  [[noreturn]] static void Stop(const std::string& why) { throw CampaignStopped(why); }

  std::string Run(const std::string& line) {
    const Reply reply = console_.Execute(line);
    if (reply.IsError()) {
      Stop("menu: " + line + ": " + reply.text);
    }
    return reply.text;
  }
  nlohmann::json Json(const std::string& line) {
    auto json = nlohmann::json::parse(Run(line), nullptr, false);
    if (json.is_discarded()) {
      Stop("menu: " + line + " did not answer JSON");
    }
    return json;
  }
  // Whether the object is there and shows.
  bool Active(const std::string& path) {
    return Run("exists " + path) == "true" && Run("active " + path) == "true";
  }
  void Click(const std::string& path) {
    const std::string answer = Run("click " + path);
    if (answer != "ok") {
      Stop("menu: click " + path + ": " + answer);
    }
  }
  void Wait(double seconds) { Run("advance realtime " + std::to_string(seconds)); }
  // Waits until done answers true, a step at a time; false when it never does.
  template <class Done>
  bool WaitUntil(double seconds, Done done) {
    for (double waited = 0.0; waited < seconds; waited += kWaitStep) {
      if (done()) {
        return true;
      }
      Wait(kWaitStep);
    }
    return done();
  }
  void WaitForScene(const std::string& name) {
    if (!WaitUntil(kLoadingWait, [&] { return Run("scene") == name; })) {
      Stop("menu: scene " + name + " never came");
    }
  }
  std::vector<std::string> OpenPanels() {
    return Json("menu panel").get<std::vector<std::string>>();
  }
  bool IsOpen(const std::string& panel) {
    const std::vector<std::string> open = OpenPanels();
    return std::find(open.begin(), open.end(), panel) != open.end();
  }
  int Header(const char* currency) {
    return NumberIn(Json("menu")["header"][currency].get<std::string>());
  }
  platform::DateTime Now() {
    const std::optional<platform::DateTime> now = platform::DateTime::Parse(Run("clock"));
    if (!now) {
      Stop("menu: the clock does not read as a date");
    }
    return *now;
  }

  void SetUp() {
    std::string fill = std::to_string(std::clamp(request_.adFillRate, 0.0, 1.0));
    Run("ads fill first " + fill);
    Run("ads fill second " + fill);
    WaitForScene("MainMenu");
    Wait(kMenuSettle);
    if (Active("Canvas/FirstTimePanel/CollectButton")) {
      Click("Canvas/FirstTimePanel/CollectButton");
    }
  }

  // Closes dialogs and panels until only the main menu shows; a calendar that opened by itself
  // is collected first.
  void ToMainMenu() {
    for (int click = 0; click < kMaxMenuClicks; ++click) {
      const std::vector<std::string> open = OpenPanels();
      if (open.size() <= 1) {
        return;
      }
      const std::string& top = open.back();
      if (top == "ReceiveRewardPlane") {
        Click(kRewardClose);
      } else if (top == "DailyRewardPanel" && Active(std::string(kCalendar) + "CollectButton")) {
        Collect();
      } else if (top == "FirstTimePanel") {
        Click("Canvas/FirstTimePanel/CollectButton");
      } else if (Active("Canvas/" + top + "/CloseButton")) {
        Click("Canvas/" + top + "/CloseButton");
      } else if (Active("Canvas/" + top + "/BackButton")) {
        Click("Canvas/" + top + "/BackButton");
      } else {
        Stop("menu: no way back from " + top);
      }
    }
    Stop("menu: still not back at the main menu");
  }

  void Collect() {
    const int day = Json("signin")["nextDay"].get<int>();
    Click(std::string(kCalendar) + "CollectButton");
    record_.rewards.push_back("calendar day " + std::to_string(day));
    lastCollected_ = Now();
    const nlohmann::json reward = Json("reward last");
    if (reward.is_object() && reward["weapon"].is_number_integer()) {
      prizes_.push_back(reward["weapon"].get<int>());
    }
    if (Active(kRewardClose)) {
      Click(kRewardClose);
    }
  }

  // The first day is collected at once; after that, whenever a whole day has passed since.
  void CollectCalendarWhenDue() {
    if (lastCollected_ && Now().ToSeconds() - lastCollected_->ToSeconds() < kSecondsPerDay) {
      return;
    }
    Click(std::string(kMenuPanelPath) + "DailyBonusButton");
    if (Active(std::string(kCalendar) + "CollectButton")) {
      Collect();
    }
    ToMainMenu();
  }

  // The weapon shop with the sniper tab chosen.
  nlohmann::json OpenSniperTab() {
    Click(std::string(kMenuPanelPath) + "WeaponShopButton");
    if (Active(std::string(kShop) + "TabSNIPER/Normal")) {
      Click(std::string(kShop) + "TabSNIPER/Normal");
    }
    return Json("shop");
  }
  nlohmann::json SelectTile(const nlohmann::json& shop, int weapon) {
    const std::vector<int> tiles = shop["tiles"].get<std::vector<int>>();
    const auto it = std::find(tiles.begin(), tiles.end(), weapon);
    if (it == tiles.end()) {
      Stop("menu: no tile for weapon " + std::to_string(weapon));
    }
    Click(std::string(kShop) + "Grid/WeaponItem" + std::to_string(it - tiles.begin()));
    return Json("shop");
  }

  // Cash goes to the equipped rifle's damage while a step is affordable, then to the next
  // rifle of the sniper tab when it is affordable (bought, equipped, and its damage next).
  // Gold is kept for energy.
  void Spend() {
    BuySupplies();
    nlohmann::json shop = OpenSniperTab();
    EquipPrizeRifle(shop);
    for (;;) {
      const int equipped = std::stoi(Run("store get SecondWeapon"));
      UpgradeDamage(shop, equipped);
      const std::vector<int> tiles = shop["tiles"].get<std::vector<int>>();
      const auto it = std::find(tiles.begin(), tiles.end(), equipped);
      if (it == tiles.end() || it + 1 == tiles.end()) {
        break;
      }
      const int next = *(it + 1);
      shop = SelectTile(shop, next);
      if (!shop["buy"].get<bool>() ||
          Header("cash") < NumberIn(Run("text " + std::string(kShop) + "CashBuyButton/Price"))) {
        break;
      }
      Click(std::string(kShop) + "CashBuyButton");
      if (Active(kRewardClose)) {
        Click(kRewardClose);
      }
      shop = Json("shop");
      if (shop["buy"].get<bool>()) {
        Stop("menu: buying weapon " + std::to_string(next) + " did not take");
      }
      record_.purchases.push_back("buy " + std::to_string(next));
      if (shop["equip"].get<bool>()) {
        Click(std::string(kShop) + "EquipButton");
      }
      shop = Json("shop");
    }
    ToMainMenu();
  }

  // The supply tab's count box shows what is left; a cash purchase adds a pack.
  void BuySupplies() {
    Click(std::string(kMenuPanelPath) + "WeaponShopButton");
    if (Active(std::string(kShop) + "TabSUPPLY/Normal")) {
      Click(std::string(kShop) + "TabSUPPLY/Normal");
    }
    nlohmann::json shop = Json("shop");
    for (const auto& [weapon, fewest, name] :
         {std::tuple(kHealthKitId, kFewestHealthKits, "buy health kits"),
          std::tuple(kGrenadeId, kFewestGrenades, "buy grenades")}) {
      shop = SelectTile(shop, weapon);
      const std::string count = "text " + std::string(kShop) + "SupplyCount/Text";
      for (int left = NumberIn(Run(count)); left < fewest;) {
        const int price = NumberIn(Run("text " + std::string(kShop) + "CashBuyButton/Price"));
        if (!shop["buy"].get<bool>() || Header("cash") < price) {
          break;
        }
        Click(std::string(kShop) + "CashBuyButton");
        if (Active(kRewardClose)) {
          Click(kRewardClose);
        }
        const int after = NumberIn(Run(count));
        if (after <= left) {
          Stop(std::string("menu: ") + name + " did not take");
        }
        record_.purchases.push_back(name);
        left = after;
      }
    }
    ToMainMenu();
  }

  // A rifle won on the calendar that comes after the equipped one in the tab is equipped.
  void EquipPrizeRifle(nlohmann::json& shop) {
    const std::vector<int> tiles = shop["tiles"].get<std::vector<int>>();
    const int equipped = std::stoi(Run("store get SecondWeapon"));
    const auto after = std::find(tiles.begin(), tiles.end(), equipped);
    for (auto it = tiles.rbegin(); it != tiles.rend() && after != tiles.end() && *it != equipped;
         ++it) {
      if (std::find(prizes_.begin(), prizes_.end(), *it) == prizes_.end()) {
        continue;
      }
      shop = SelectTile(shop, *it);
      if (shop["equip"].get<bool>()) {
        Click(std::string(kShop) + "EquipButton");
        shop = Json("shop");
      }
      return;
    }
  }

  void UpgradeDamage(nlohmann::json& shop, int weapon) {
    shop = SelectTile(shop, weapon);
    if (!shop["upgrade"].get<bool>()) {
      return;
    }
    Click(std::string(kShop) + "UpgradeButton");
    Click(std::string(kUpgrade) + "DamageButton");
    for (nlohmann::json page = Json("upgrade"); page["buy"].get<bool>();) {
      const int price = NumberIn(Run("text " + std::string(kUpgrade) + "CashBuyButton/Price"));
      if (Header("cash") < price) {
        break;
      }
      Click(std::string(kUpgrade) + "CashBuyButton");
      const nlohmann::json after = Json("upgrade");
      if (after["values"] == page["values"] && after["totals"] == page["totals"]) {
        Stop("menu: the damage step of weapon " + std::to_string(weapon) + " did not take");
      }
      record_.purchases.push_back("upgrade " + std::to_string(weapon) + " damage");
      page = after;
    }
    Click(std::string(kUpgrade) + "CloseButton");
    shop = Json("shop");
  }

  // The highest unlocked level up to the last one. While that level's page is held back for
  // stars, a won level again: the fewest stars first, then the one replayed least. Replays
  // that add no star count as tries on the held-back level.
  int NextLevel() {
    Click(std::string(kMenuPanelPath) + "PlayButton");
    Wait(kMenuSettle);
    const nlohmann::json levels = Json("levels");
    const int target = std::min(levels["unlock"].get<int>(), request_.lastLevel);
    const int stars = levels["totalStars"].get<int>();
    if (replaying_) {
      replaysWithoutStar_ = stars > starsBeforeReplay_ ? 0 : replaysWithoutStar_ + 1;
    }
    replaying_ = false;
    if (OpenBriefing(target)) {
      return target;
    }
    if (replaysWithoutStar_ >= kStarReplays) {
      Stop("stuck on level " + std::to_string(target) + " after " +
           std::to_string(replaysWithoutStar_) + " tries");
    }
    int best = 0;
    int bestStars = 0;
    for (const nlohmann::json& entry : levels["levels"]) {
      const int level = entry["level"].get<int>();
      const int saved = entry["savedStars"].get<int>();
      if (level >= target || saved >= kMaxStars) {
        continue;
      }
      const auto key = [&](int l, int s) { return std::tuple(s, replays_[l], l); };
      if (best == 0 || key(level, saved) < key(best, bestStars)) {
        best = level;
        bestStars = saved;
      }
    }
    if (best == 0 || !OpenBriefing(best)) {
      Stop("stuck on level " + std::to_string(target) + ": its page stays locked");
    }
    ++replays_[best];
    replaying_ = true;
    starsBeforeReplay_ = stars;
    return best;
  }

  // Turns to the level's page as a finger does and picks its tile; false while the page is
  // held back for stars (its overlay covers the tiles).
  bool OpenBriefing(int level) {
    const int page = (level - 1) / kLevelsPerPage;
    if (Json("levels")["page"].get<int>() != page) {
      Run("drag " + std::string(kLevelPages) + (page == 0 ? " " : " -") +
          std::to_string(kPageDrag) + " 0");
      Wait(kMenuSettle);
      if (Json("levels")["page"].get<int>() != page) {
        Stop("menu: level selection does not turn to page " + std::to_string(page));
      }
    }
    if (page == 1 && Active(std::string(kLevelPages) + "/Content/Page1/Level16_30LockPanel")) {
      return false;
    }
    Click(std::string(kLevelPages) + "/Content/Page" + std::to_string(page) + "/Level" +
          TwoDigits(level));
    return Json("briefing")["level"].get<int>() == level;
  }

  // Energy for one start, from level selection: a free video, else the gold offer. Leaves the
  // briefing of the level on show; false when there is no way to the energy.
  bool EnsureEnergy() {
    if (Header("energy") >= kEnergyPerMission) {
      return true;
    }
    const int level = Json("briefing")["level"].get<int>();
    ToMainMenu();
    for (int video = 0; video < kVideoTries && Header("energy") < kEnergyPerMission; ++video) {
      const int before = Header("energy");
      Click("Canvas/Header/EnergyShopButton");
      Click(std::string(kEnergyShop) + "FreeEnergyButton");
      WaitUntil(kVideoWait, [&] { return Active(kRewardClose); });
      ToMainMenu();
      const int after = Header("energy");
      if (after > before) {
        record_.rewards.push_back("video energy " + std::to_string(after - before));
      }
    }
    if (Header("energy") < kEnergyPerMission && Header("gold") >= kEnergyBundleGold) {
      Click("Canvas/Header/EnergyShopButton");
      Click(std::string(kEnergyShop) + "BuyEnergyButton");
      ToMainMenu();
      record_.purchases.push_back("buy energy");
    }
    if (Header("energy") < kEnergyPerMission) {
      return false;
    }
    Click(std::string(kMenuPanelPath) + "PlayButton");
    Wait(kMenuSettle);
    return OpenBriefing(level);
  }

  void PlayLevel(int level) {
    const int energy = Header("energy");
    DoubleTap("Canvas/LevelSelectionPanel/Briefing/StartButton", kEnergyPerMission);
    record_.energySpent += energy - Header("energy");
    WaitForScene("Game");
    const double start = GameTime();
    const std::uint64_t seed = request_.seed * 1000 + static_cast<std::uint64_t>(record_.missions);
    BotRunRecord run = request_.playMission
                           ? request_.playMission(runner_, level, seed, request_.skill)
                           : PlayMissionWithBot(runner_, level, seed, request_.skill);
    const bool shown = WaitUntil(kResultWait, [&] {
      return Active(std::string(kComplete) + "NextButton") ||
             Active(std::string(kFail) + "QuitButton");
    });
    if (!shown) {
      Stop("mission on level " + std::to_string(level) + " showed no result");
    }
    const double played = GameTime() - start;
    // The hands leave the mission's controls for the result's buttons.
    (void)console_.Execute("bot off");
    run.won = Active(std::string(kComplete) + "NextButton");
    if (run.timeTaken <= 0.0) {
      run.timeTaken = played;
    }
    record_.playTime += played;
    ++record_.missions;
    if (run.won) {
      run.cashEarned = NumberIn(Run("text " + std::string(kComplete) + "CashRewardText"));
      run.stars = 0;
      for (int star = 1; star <= kMaxStars; ++star) {
        run.stars += Active(std::string(kComplete) + "Star" + std::to_string(star)) ? 1 : 0;
      }
      record_.highestLevelWon = std::max(record_.highestLevelWon, level);
      lossesOnLevel_ = 0;
      DoubleTap(std::string(kComplete) + "NextButton", 0, "MainMenu");
    } else {
      run.cashEarned = 0;
      if (run.causeOfLoss.empty()) {
        run.causeOfLoss = "killed";
      }
      ++lossesOnLevel_;
      DoubleTap(std::string(kFail) + "QuitButton", 0, "MainMenu");
    }
    record_.runs.push_back(run);
    WaitForScene("MainMenu");
    Wait(kMenuSettle);
    if (record_.highestLevelWon >= request_.lastLevel) {
      record_.finished = true;
      return;
    }
    if (!run.won && lossesOnLevel_ >= kTriesPerLevel) {
      Stop("stuck on level " + std::to_string(level) + " after " + std::to_string(lossesOnLevel_) +
           " tries");
    }
  }

  double GameTime() { return std::stod(Run("time game")); }

  // The saved energy and cash, read for the record alone: no decision goes by them.
  std::pair<int, int> SavedEnergyAndCash() {
    const nlohmann::json player = Json("player");
    return {player["energy"].get<int>(), player["cash"].get<int>()};
  }

  // Two taps on the button, kDoubleTapGap apart, as an impatient player gives them: the first
  // must take, the second may be refused (the screen has moved on). Once the press has done
  // what it does (the scene came, when it changes scene), the saved energy and cash are
  // compared with what one tap leaves: energyCost less energy, the same cash.
  void DoubleTap(const std::string& path, int energyCost, const std::string& scene = "") {
    const auto [energy, cash] = SavedEnergyAndCash();
    Click(path);
    Wait(kDoubleTapGap);
    (void)console_.Execute("click " + path);
    if (!scene.empty()) {
      WaitForScene(scene);
    }
    const auto [energyAfter, cashAfter] = SavedEnergyAndCash();
    ++record_.doubleTaps;
    record_.doubleTapEnergyLost += std::max(0, energy - energyCost - energyAfter);
    record_.doubleTapCashLost += std::max(0, cash - cashAfter);
  }

  // The level number a saved key names ("LevelStars31", "2LevelStarTotalStatus31"), or 0; a
  // number too long to be a level reads as one past the last.
  int LevelOfKey(const std::string& key) const {
    constexpr std::size_t kLongestLevel = 4;
    for (const std::string marker : {"LevelStarTotalStatus", "LevelStars"}) {
      const std::size_t at = key.find(marker);
      if (at == std::string::npos) {
        continue;
      }
      const std::string number = key.substr(at + marker.size());
      if (number.empty() ||
          !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
      }
      return number.size() > kLongestLevel ? runner_.Levels().Count() + 1 : NumberIn(number);
    }
    return 0;
  }

  // What the save holds when the campaign ends: its level values, anything naming a level past
  // the game's last, and the star total beside the best stars it sums.
  void RecordSave() {
    const Reply dump = console_.Execute("store dump");
    auto save = nlohmann::json::parse(dump.text, nullptr, false);
    if (dump.IsError() || !save.is_object()) {
      return;
    }
    const auto number = [&](const char* key, int fallback) {
      return save.contains(key) && save[key].is_number_integer() ? save[key].get<int>() : fallback;
    };
    record_.unlockLevel = number("UnlockLevelNum", 1);
    record_.currentLevel = number("SELECTEDLEVELINDEX", 1);
    record_.totalStars = number("TotalStarNum", 0);
    record_.levelsPastLast = 0;
    for (const char* key : {"UnlockLevelNum", "SELECTEDLEVELINDEX", "LastSelectedLevel"}) {
      record_.levelsPastLast += number(key, 1) > runner_.Levels().Count() ? 1 : 0;
    }
    record_.bestStarsSum = 0;
    for (const auto& [key, value] : save.items()) {
      const int level = LevelOfKey(key);
      record_.levelsPastLast += level > runner_.Levels().Count() ? 1 : 0;
      if (key.rfind("LevelStars", 0) == 0 && level >= 1 && level <= runner_.Levels().Count() &&
          value.is_number_integer()) {
        record_.bestStarsSum += value.get<int>();
      }
    }
  }

  void AdvanceClock() {
    const auto seconds = static_cast<std::int64_t>(request_.hoursPerMission * 3600.0);
    Run("clock advance seconds " + std::to_string(seconds));
  }

  HeadlessRunner& runner_;
  Console& console_;
  const CampaignRequest& request_;
  CampaignRecord record_;
  std::optional<platform::DateTime> lastCollected_;
  int lossesOnLevel_ = 0;
  // Replays for stars: whether the last mission was one, the star total before it, how often
  // each level was replayed.
  bool replaying_ = false;
  int starsBeforeReplay_ = 0;
  int replaysWithoutStar_ = 0;
  std::map<int, int> replays_;
  std::vector<int> prizes_;  // weapons won on the calendar
};

}  // namespace

CampaignRecord PlayCampaign(const CampaignRequest& request) {
  HeadlessOptions options;
  options.headless = true;
  options.fresh = true;
  options.seed = request.seed;
  options.frameRate = request.frameRate;
  options.assetsDir = request.assetsDir;
  options.clock = kCampaignStart;
  HeadlessRunner runner(options);
  if (runner.StartupError()) {
    CampaignRecord record;
    record.seed = request.seed;
    record.skill = request.skill;
    record.stopReason = "bad asset: " + runner.StartupError()->Message();
    return record;
  }
  return CampaignPlayer(runner, request).Play();
}

}  // namespace app
