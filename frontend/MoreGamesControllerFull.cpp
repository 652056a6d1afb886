/*
 * Builds the more-games panel from a copy of the promotion manager's list. Awake publishes the
 * panel and binds the close button; Start then takes the list and makes the entries, so the list
 * must be filled before InstantiateGameItems runs.
 */
#include "frontend/MoreGamesControllerFull.h"

#include <glm/vec3.hpp>

#include "frontend/GameItem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTriggerListener.h"
#include "services/PromotionGameManager.h"

void MoreGamesControllerFull::Awake() {
  Instance = this;
  if (closeBtn) {
    EventTriggerListener::OnClickAddListener(
        *closeBtn,
        [ref = platform::Ref<MoreGamesControllerFull>(*this)] {
          if (MoreGamesControllerFull* panel = ref.Get()) {
            panel->OnClickGameBtn();
          }
        },
        false);
  }
}

void MoreGamesControllerFull::Start() {
  // Without a manager moreGamesList keeps what it already held, and entries are made from that.
  if (const PromotionGameManager* manager = PromotionGameManager::instance.Get()) {
    moreGamesList = manager->CommonPromotionGameInfoList();
  }
  InstantiateGameItems();
}

void MoreGamesControllerFull::OnDestroy() {
  // A newer panel may have taken Instance already; only the current holder clears it.
  if (Instance.Get() == this) {
    Instance = nullptr;
  }
}

// Neither the grid nor _moreGameList is emptied first, so a second call would add the entries
// again.
void MoreGamesControllerFull::InstantiateGameItems() {
  const std::string& self = GetEngine().GetApplication().identifier;
  platform::GameObject& grid = _gameGridContent ? *_gameGridContent : gameObject();
  for (std::size_t i = 0; i < moreGamesList.size(); ++i) {
    const MoreGameInfo& info = moreGamesList[i];
    if (info.androidGamePackageId == self) {
      continue;
    }
    GameItem& item = _gameItem
                         ? _gameItem(grid)
                         : GetEngine().CreateGameObject("GameItem", &grid).AddComponent<GameItem>();
    platform::Transform& transform = item.gameObject().transform;
    transform.SetLocalScale(glm::vec3(1.0f));
    transform.SetLocalPosition(glm::vec3(0.0f));
    transform.SetLocalEulerAngles(glm::vec3(0.0f));
    // The number comes from i: with this game second of three, the entries are numbered 1 and 3.
    item.Init(static_cast<int>(i) + 1, info.commonGameIconTexture, info.gameName,
              info.gameDescription, info.androidGamePackageId);
    _moreGameList.emplace_back(item);
    // An inactive entry is switched on only after Init has filled it.
    if (!item.gameObject().ActiveSelf()) {
      item.gameObject().SetActive(true);
    }
  }
}

void MoreGamesControllerFull::OnClickGameBtn() {
  if (gameObject().ActiveSelf()) {
    gameObject().SetActive(false);
  }
}
