#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "services/PromotionGameInfo.h"

namespace platform {
class Button;
class GameObject;
}  // namespace platform
class GameItem;

// The more-games panel: one GameItem per game of the promotion manager's more-games list,
// made under the grid the first time the panel starts, and a close button that hides it. The
// panel is filled once; later changes of the list are not shown. Entries are numbered by
// their position in the list, so a game left out (this one) leaves a gap in the numbers.
class MoreGamesControllerFull : public platform::Component {
 public:
  // The live panel, or empty.
  static inline platform::Ref<MoreGamesControllerFull> Instance;

  // The grid the entries are made under (this object when empty).
  platform::Ref<platform::GameObject> _gameGridContent;
  // Makes one entry under the grid (the scene's entry template); without it an entry is a
  // bare object with a GameItem.
  std::function<GameItem&(platform::GameObject& grid)> _gameItem;
  // The list shown, taken from the promotion manager at the first start.
  std::vector<MoreGameInfo> moreGamesList;
  // The entries made, in list order.
  std::vector<platform::Ref<GameItem>> _moreGameList;
  platform::Ref<platform::Button> closeBtn;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Makes an entry for every game of moreGamesList that is not this one.
  void InstantiateGameItems();
  // Hides the panel.
  void OnClickGameBtn();
};
