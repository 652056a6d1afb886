/*
 * Draws the level list from saved progress and writes the player's choice back. On every enable it
 * caps the unlock level, opens the buttons and recomputes the star total, in that order, before it
 * picks a page. Page changes reported by the scroll view reach pageChanged through the callback
 * set in Start. A click on an open level updates the saved selection and passes the level to the
 * briefing.
 */
#include "frontend/LevelSelectionManager.h"

#include <algorithm>
#include <string>

#include "core/ArchiveData.h"
#include "core/MusicController.h"
#include "frontend/LevelScrollView.h"
#include "frontend/MissionSelectionManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void LevelSelectionManager::Start() {
  if (pageView) {
    // The callback holds a Ref instead of a bare pointer and does nothing once that Ref no longer
    // resolves.
    pageView->OnPageChanged = [self = platform::Ref<LevelSelectionManager>(*this)](int index) {
      if (LevelSelectionManager* s = self.Get()) {
        s->pageChanged(index);
      }
    };
  }
  ArchiveData& archive = ArchiveData::GetInstance();
  // InitLevels begins at level 2, so when only level 1 is open its highlight and its place as
  // current level are set here.
  if (archive.GetUnlockLevel() == 1) {
    SetPart(1, kSelectedImage, true);
    archive.SetCurrentLevel(1);
  }
}

void LevelSelectionManager::OnEnable() {
  const ArchiveData& archive = ArchiveData::GetInstance();
  // A save from before the campaign stopped at its last level may hold one past it.
  _onUnlockLevel = std::min(archive.GetUnlockLevel(), static_cast<int>(levels.size()));
  InitLevels();
  // The star total is brought up to date before it decides on page 1.
  InitStars();
  // Page 1 needs both an unlock level of at least 16 and more than 32 stars: level 20 with 32
  // stars still takes the page 0 branch, with 33 it pages on.
  if (_onUnlockLevel < kPageOneLevel || archive.GetTotalStarNum() <= kPageOneStars) {
    pageChanged(0);
  } else if (pageView) {
    pageView->pageTo(1);
  }
}

void LevelSelectionManager::pageChanged(int index) {
  const auto colour = [](const platform::Ref<platform::Image>& spot, platform::Color c) {
    if (spot) {
      spot->color = c;
    }
  };
  const auto lock = [this](bool shown) {
    if (level16_30LockPanel) {
      level16_30LockPanel->SetActive(shown);
    }
  };
  // An index other than 0 or 1 leaves the dots and the overlay as they are.
  if (index == 0) {
    colour(selectedLevelSpot1, selectedColor);
    colour(selectedLevelSpot2, noSelectedColor);
    lock(false);
  } else if (index == 1) {
    colour(selectedLevelSpot1, noSelectedColor);
    colour(selectedLevelSpot2, selectedColor);
    lock(ArchiveData::GetInstance().GetTotalStarNum() <= kPageOneStars);
  }
}

void LevelSelectionManager::InitLevels() {
  ArchiveData& archive = ArchiveData::GetInstance();
  const int count = static_cast<int>(levels.size());
  // Level 1 is open from the start.
  for (int level = 2; level <= count; ++level) {
    // With an unlock level of 5, levels 2 to 4 lose lock and highlight, level 5 is opened,
    // highlighted and made current, and from 6 on nothing is touched.
    if (level < _onUnlockLevel) {
      Unlock(level);
      SetPart(level, kSelectedImage, false);
    } else if (level == _onUnlockLevel) {
      Unlock(level);
      SetPart(level, kSelectedImage, true);
      archive.SetCurrentLevel(level);
    }
  }
}

void LevelSelectionManager::InitStars() {
  ArchiveData& archive = ArchiveData::GetInstance();
  const int count = static_cast<int>(levels.size());
  int bestStarsSum = 0;
  for (int level = 1; level <= count; ++level) {
    // In this loop totalStars is the count of one level, while bestStarsSum gathers the total. The
    // clamp makes a stored 5 count as 3.
    totalStars = std::clamp(archive.GetLevleStarsNum(level), 0, kMaxStars);
    if (totalStars == 0) {
      continue;
    }
    bestStarsSum += totalStars;
    SetPart(level, kStarFilled[0], true);
    if (totalStars >= 2) {
      SetPart(level, kStarFilled[1], true);
    }
    if (totalStars >= 3) {
      SetPart(level, kStarFilled[2], true);
    }
    // Marks only the level's present count: a level at 3 stars gets the mark for 3, and none is
    // added here for 1 or 2.
    if (archive.GetLevelStarTotalStatus(level, totalStars) == 0) {
      archive.SetLevelStarTotalStatus(level, totalStars, 1);
    }
  }
  // Each level counts with its best stars once, whatever counts it reached on the way; a total
  // saved by the older crediting, which added every count reached, is put right here.
  if (archive.GetTotalStarNum() != bestStarsSum) {
    archive.SetTotalStarNum(bestStarsSum);
  }
  if (totalStarsText) {
    totalStarsText->text = std::to_string(archive.GetTotalStarNum());
  }
}

void LevelSelectionManager::ShowPanel(const platform::Ref<platform::GameObject>& panelToShow) {
  if (levelSelectionPanel) {
    levelSelectionPanel->SetActive(false);
  }
  if (panelToShow) {
    panelToShow->SetActive(true);
  }
}

void LevelSelectionManager::_LevelButton(int index) {
  MusicController::PlayButtonSound();
  ArchiveData& archive = ArchiveData::GetInstance();
  if (archive.GetUnlockLevel() < index) {
    return;
  }
  archive.SetCurrentLevel(index);
  // Read before SetLastSelectedLevel replaces it, since it names the button that loses the
  // highlight. A saved level outside the list is harmless, as SetPart then finds no part.
  const int last = archive.GetLastSelectedLevel();
  if (index != last) {
    SetPart(last, kSelectedImage, false);
  }
  SetPart(index, kSelectedImage, true);
  archive.SetLastSelectedLevel(index);
  if (MissionSelectionManager* briefing = MissionSelectionManager::Instance.Get()) {
    briefing->InitMissions(index);
  }
}

platform::GameObject* LevelSelectionManager::Part(int level, std::string_view name) const {
  // Levels count from 1 and the vector from 0, so level 16 is entry 15. The range check lets
  // callers pass saved levels unchecked.
  if (level < 1 || level > static_cast<int>(levels.size())) {
    return nullptr;
  }
  const platform::Ref<platform::GameObject>& button = levels[static_cast<std::size_t>(level - 1)];
  return button ? button->FindChild(name) : nullptr;
}

void LevelSelectionManager::SetPart(int level, std::string_view name, bool shown) const {
  if (platform::GameObject* part = Part(level, name)) {
    part->SetActive(shown);
  }
}

void LevelSelectionManager::Unlock(int level) const {
  SetPart(level, kLockImage, false);
  SetPart(level, kNumberText, true);
}
