#pragma once

#include <string_view>
#include <vector>

#include "platform/base/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

class LevelScrollView;

// The level list of level selection: locks, the selected level's highlight, stars, the star
// total and the two page dots. Page 1 (levels 16 to 30) stays covered by its lock overlay until
// the star total passes kPageOneStars. The star total, the sum of every level's best stars, is
// brought up to date when the screen is shown.
class LevelSelectionManager : public platform::Component {
 public:
  // Names of a level button's children.
  static constexpr std::string_view kLockImage = "LockImage";
  // The level number, hidden while the lock covers the button.
  static constexpr std::string_view kNumberText = "Text";
  static constexpr std::string_view kSelectedImage = "SelcetedIMG";
  static constexpr std::string_view kStarFilled[3] = {"StarFilled-1", "StarFilled-2",
                                                      "StarFilled-3"};
  // The star total at or below which page 1 stays locked.
  static constexpr int kPageOneStars = 32;
  // The first level of page 1.
  static constexpr int kPageOneLevel = 16;
  // The most stars one level gives.
  static constexpr int kMaxStars = 3;

  platform::Ref<platform::GameObject> levelSelectionPanel;
  platform::Ref<platform::GameObject> level16_30LockPanel;
  platform::Ref<platform::Text> totalStarsText;
  platform::Ref<platform::Image> selectedLevelSpot1;
  platform::Ref<platform::Image> selectedLevelSpot2;
  // Entry k - 1 is level k's button.
  std::vector<platform::Ref<platform::GameObject>> levels;
  int totalStars = 0;
  platform::Ref<LevelScrollView> pageView;
  // The unlock level when the screen was last shown, at most the last level.
  int _onUnlockLevel = 1;
  platform::Color selectedColor{0.85882354f, 0.87058824f, 0.8901961f, 1.0f};
  platform::Color noSelectedColor{0.2f, 0.21176471f, 0.21960784f, 1.0f};

  void Start() override;
  void OnEnable() override;

  // Colours the dots for the page and shows the overlay of page 1 while it is locked.
  void pageChanged(int index);
  // Unlocks levels 2 to N up to the unlock level (lock off, number on) and highlights the
  // unlock level, which becomes the current one.
  void InitLevels();
  // Shows each level's stars, marks each count shown as credited, and saves and shows the star
  // total: the sum of the levels' best stars.
  void InitStars();
  // Hides this screen and shows panelToShow.
  void ShowPanel(const platform::Ref<platform::GameObject>& panelToShow);
  // A level button: an unlocked level becomes the current and selected one and fills the
  // briefing.
  void _LevelButton(int index);

 private:
  // The named child of level's button, or null.
  [[nodiscard]] platform::GameObject* Part(int level, std::string_view name) const;
  void SetPart(int level, std::string_view name, bool shown) const;
  void Unlock(int level) const;
};
