/*
 * Builds the level list from the archive and handles taps on it. OnEnable reads the unlock level,
 * chooses the page, then lets InitLevels and InitStars update the buttons; Start connects the
 * scroll view, so later page changes arrive in pageChanged. Taps go through _LevelButton, which
 * stores the choice and hands it to the mission briefing. Changes to a button's children pass
 * through SetPart, which ignores levels and children that do not exist.
 */
#include "frontend/LevelSelectionManager.h"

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
    // The scroll view keeps this callback, so it holds a Ref and does nothing once the manager is
    // gone.
    pageView->OnPageChanged = [self = platform::Ref<LevelSelectionManager>(*this)](int index) {
      if (LevelSelectionManager* s = self.Get()) {
        s->pageChanged(index);
      }
    };
  }
  ArchiveData& archive = ArchiveData::GetInstance();
  // InitLevels begins at level 2, so level 1 gets its highlight and becomes current here when
  // nothing further is unlocked.
  if (archive.GetUnlockLevel() == 1) {
    SetPart(1, kSelectedImage, true);
    archive.SetCurrentLevel(1);
  }
}

void LevelSelectionManager::OnEnable() {
  const ArchiveData& archive = ArchiveData::GetInstance();
  _onUnlockLevel = archive.GetUnlockLevel();
  // Page 1 needs both conditions: unlock level 16 with 32 stars still gives page 0, while 33 stars
  // give page 1.
  if (_onUnlockLevel < kPageOneLevel || archive.GetTotalStarNum() <= kPageOneStars) {
    pageChanged(0);
  } else if (pageView) {
    pageView->pageTo(1);
  }
  InitLevels();
  InitStars();
}

// An index other than 0 or 1 changes neither the dots nor the overlay.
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
  // Level 1 is open from the start and the last button is never opened here.
  for (int level = 2; level < count; ++level) {
    // With unlock level 5, levels 2 to 4 are opened without a highlight, level 5 is opened,
    // highlighted and made current, and later levels are left as they are.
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
  for (int level = 1; level <= count; ++level) {
    // Despite its name, totalStars holds the stars of the level being handled; the overall total
    // stays in the archive.
    totalStars = archive.GetLevleStarsNum(level);
    if (totalStars == 0) {
      continue;
    }
    SetPart(level, kStarFilled[0], true);
    if (totalStars >= 2) {
      SetPart(level, kStarFilled[1], true);
    }
    if (totalStars >= 3) {
      SetPart(level, kStarFilled[2], true);
    }
    // The status is kept per level and star count, so showing the screen again adds nothing. A
    // level shown with 2 stars and later with 3 adds 2 and then 3, 5 in all.
    if (archive.GetLevelStarTotalStatus(level, totalStars) == 0) {
      archive.SetLevelStarTotalStatus(level, totalStars, 1);
      archive.SetTotalStarNum(archive.GetTotalStarNum() + totalStars);
    }
  }
  if (totalStarsText) {
    totalStarsText->text = std::to_string(archive.GetTotalStarNum());
  }
}

// Hiding comes first, so passing levelSelectionPanel itself leaves it shown.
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
  // Read before SetLastSelectedLevel overwrites it, as the old highlight must be found to be
  // removed. Going from level 3 to 5 turns 3's highlight off and 5's on.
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
  // Levels count from 1 and the list from 0, so level 1 is entry 0. This check lets callers pass a
  // stored level that has no button.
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
