/*
 * Fills one game's row and turns a click on it into a store page request. Init supplies the texts,
 * the picture and the package identifier. The click handler installed by Awake reads the stored
 * identifier only when clicked, so a later Init also changes where the row leads.
 */
#include "frontend/GameItem.h"

#include "frontend/PromotionPicture.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTriggerListener.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/PromotionGameManager.h"
#include "services/PromotionTexture.h"

void GameItem::Awake() {
  if (!_gameBtn) {
    _gameBtn = gameObject().GetComponent<platform::Button>();
  }
  if (_gameBtn) {
    EventTriggerListener::OnClickAddListener(
        *_gameBtn,
        [ref = platform::Ref<GameItem>(*this)] {
          if (GameItem* item = ref.Get()) {
            item->OnClickGameBtn();
          }
        },
        false);
  }
}

void GameItem::Init(int index, const std::shared_ptr<const PromotionTexture>& texture,
                    const std::string& name, const std::string& descripition,
                    const std::string& url) {
  if (_name) {
    _name->text = std::to_string(index) + "." + name;
  }
  if (_icon) {
    // Without a texture the icon is emptied, so a refilled row does not keep the former game's
    // picture.
    _icon->sprite = texture ? PromotionSprite(GetEngine(), *texture) : platform::Sprite{};
  }
  if (_descripition) {
    _descripition->text = descripition;
  }
  _url = url;
}

void GameItem::OnClickGameBtn() {
  const PromotionGameManager* manager = PromotionGameManager::instance.Get();
  if (!manager) {
    GetEngine().GetLog().Warning("GameItem: no promotion manager; the store page stays closed");
    return;
  }
  const ProductSettings& settings = manager->settings;
  // Length is the only test: an empty or five-character _url selects the default package, and six
  // characters or more are used as they are.
  const std::string& package =
      _url.size() < kMinPackageIdLength ? settings.defaultGamePackageId : _url;
  manager->OpenStorePage(package, settings.moreGamesSourceTag);
}
