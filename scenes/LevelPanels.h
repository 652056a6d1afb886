#pragma once

#include "frontend/Fwd.h"
#include "platform/engine/Fwd.h"

class LevelCatalogue;

// Builds the level-selection panel ("LevelSelectionPanel"): the two pages of fifteen level
// buttons in a snapping scroll view on the left, the briefing on the right. Wires it into menu
// (levelSelectionPanel, briefingController); loading is the panel the start button shows.
// The briefing's objective lines are those of catalogue. Reads menu's weapon shop and upgrade
// panels, so it is built after them. Left inactive.
platform::GameObject& BuildLevelSelection(platform::Engine& engine, MainMenuManager& menu,
                                          platform::GameObject& canvas,
                                          platform::GameObject& loading,
                                          const LevelCatalogue& catalogue);

// Builds the sign-in calendar ("DailyRewardPanel"): fourteen day cells under "ItemParent" with
// the rewards of calendar, the collect and the close buttons. rewardDialog is the reward
// dialog's object, shown when a day is collected. Sets menu.dailyRewardPanel. Left inactive.
platform::GameObject& BuildDailyReward(platform::Engine& engine, MainMenuManager& menu,
                                       platform::GameObject& canvas,
                                       platform::GameObject& rewardDialog,
                                       const SignInCalendar& calendar);
