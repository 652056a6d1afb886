/*
 * Answers three console commands about the menu scene: the level buttons, the mission briefing and
 * the sign-in calendar. Handlers look up their scene objects when the command runs, so
 * registration needs no scene to be loaded. For levels and calendar, saved values from ArchiveData
 * or the SettingsStore stand beside what the widgets show, so a transcript reveals any difference
 * between the two. Each reply is one line of JSON.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "core/ArchiveData.h"
#include "frontend/DailRewaredPanel.h"
#include "frontend/LevelScrollView.h"
#include "frontend/LevelSelectionManager.h"
#include "frontend/MainMenuManager.h"
#include "frontend/MissionSelectionManager.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace app {

namespace {

using nlohmann::json;

MainMenuManager& Menu() {
  MainMenuManager* menu = MainMenuManager::Instance.Get();
  if (!menu) {
    throw ConsoleError("no menu is running");
  }
  return *menu;
}

// A null panel and a panel without a T end in the same error, so callers can use the reference
// unchecked. The second argument only completes the message: "level selection" gives "no level
// selection in this scene".
template <class T>
T& PanelController(const platform::Ref<platform::GameObject>& panel, const char* what) {
  T* controller = panel ? panel->GetComponent<T>() : nullptr;
  if (!controller) {
    throw ConsoleError(std::string("no ") + what + " in this scene");
  }
  return *controller;
}

// Reads the object's own active flag and ignores its parents, so a star on a hidden page still
// counts as drawn. Null counts as not shown, which lets callers pass a FindChild result straight
// in.
bool Shown(const platform::GameObject* object) { return object && object->ActiveSelf(); }

std::string TextOf(const platform::Ref<platform::Text>& text) { return text ? text->text : ""; }

// What level selection shows: each button's lock, highlight and stars as drawn, the page
// and its overlay, beside the saved values they come from.
Reply LevelList(Console&, const Args&) {
  const LevelSelectionManager& levels =
      PanelController<LevelSelectionManager>(Menu().levelSelectionPanel, "level selection");
  const ArchiveData& archive = ArchiveData::GetInstance();
  json list = json::array();
  for (std::size_t i = 0; i < levels.levels.size(); ++i) {
    const platform::GameObject* button = levels.levels[i].Get();
    // Counts the filled-star children that are active: with two of them active the result is 2,
    // whatever the save says. An empty button slot still gets an entry, with 0 stars and both
    // flags false, so entry i stays level i + 1.
    int stars = 0;
    for (const std::string_view star : LevelSelectionManager::kStarFilled) {
      stars += button && Shown(button->FindChild(star)) ? 1 : 0;
    }
    list.push_back(
        {{"level", i + 1},
         {"locked", button && Shown(button->FindChild(LevelSelectionManager::kLockImage))},
         {"selected", button && Shown(button->FindChild(LevelSelectionManager::kSelectedImage))},
         {"stars", stars},
         {"savedStars", archive.GetLevleStarsNum(static_cast<int>(i) + 1)}});
  }
  // The page view is optional: without one the reply still comes, with page -1.
  const LevelScrollView* pages = levels.pageView.Get();
  return Reply::Line(json{
      {"unlock", archive.GetUnlockLevel()},
      {"current", archive.GetCurrentLevel()},
      {"lastSelected", archive.GetLastSelectedLevel()},
      {"totalStars", archive.GetTotalStarNum()},
      {"totalStarsText", TextOf(levels.totalStarsText)},
      {"page", pages ? pages->currentPageIndex : -1},
      {"pageOneLocked", Shown(levels.level16_30LockPanel.Get())},
      {"levels", list}}.dump());
}

Reply BriefingState(Console&, const Args&) {
  const MissionSelectionManager* briefing = MissionSelectionManager::Instance.Get();
  if (!briefing) {
    throw ConsoleError("no briefing in this scene");
  }
  // A missing image gives an empty name instead of an error, so the weapons array keeps two
  // entries, primary first.
  const auto sprite = [](const platform::Ref<platform::Image>& image) {
    return image ? image->sprite.name : std::string();
  };
  return Reply::Line(
      json{{"level", briefing->current_level},
           {"mission", TextOf(briefing->missionNumberText)},
           {"objectives",
            {TextOf(briefing->firstObjectiveText), TextOf(briefing->secondObjectiveText),
             TextOf(briefing->thirdObjectiveText)}},
           {"weapons", {sprite(briefing->primaryWeapons), sprite(briefing->secondaryWeapons)}},
           {"grenades", TextOf(briefing->grenadeAmountText)},
           {"healthKits", TextOf(briefing->healthKitAmountText)}}
          .dump(-1, ' ', false, json::error_handler_t::replace));
}

// The calendar's saved state and what the panel shows of it.
Reply SignInState(Console& console, const Args&) {
  const platform::SettingsStore& store = console.GetEngine().GetStore();
  json days = json::array();
  // Day keys count from 1 and the array from 0, so day 1 is found at days[0]. A day that was never
  // saved reads as 0.
  for (int day = 1; day <= DailRewaredPanel::kDays; ++day) {
    days.push_back(store.GetInt(DailRewaredPanel::DayKey(day), 0));
  }
  // A play date that was never stored is written as null, which keeps it apart from a stored but
  // empty text.
  json state{{"days", days},
             {"nextDay", store.GetInt(DailRewaredPanel::kNextDayKey, 1)},
             {"signInOver", store.GetInt(MainMenuManager::kSignInOverKey, 0)},
             {"playDate", store.HasKey(MainMenuManager::kPlayDateKey)
                              ? json(store.GetString(MainMenuManager::kPlayDateKey, ""))
                              : json(nullptr)}};
  // Menu() would throw here, so the instance is tested directly: the saved state is answered even
  // when no menu is running. The keys from "due" on are then left out, and those from "marks" on
  // also when the menu has no calendar panel.
  if (MainMenuManager* menu = MainMenuManager::Instance.Get()) {
    state["due"] = menu->IsShowDailyPanel();
    if (const DailRewaredPanel* panel =
            menu->dailyRewardPanel ? menu->dailyRewardPanel->GetComponent<DailRewaredPanel>()
                                   : nullptr) {
      json marks = json::array();
      for (const auto& item : panel->_dailRewaredItemList) {
        marks.push_back(item && Shown(item->_selectedImg.Get()));
      }
      state["marks"] = marks;
      state["collectButton"] = Shown(panel->colletBtn.Get());
      state["closeButton"] = Shown(panel->closeBtn.Get());
    }
  }
  return Reply::Line(state.dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace

void RegisterLevelCommands(Console& console) {
  console.Register("levels", "", "level selection: locks, highlight and stars per level, as JSON",
                   LevelList);
  console.Register("briefing", "", "the mission briefing: number, objectives, loadout, as JSON",
                   BriefingState);
  console.Register("signin", "", "the sign-in calendar: saved days and what the panel shows",
                   SignInState);
}

}  // namespace app
