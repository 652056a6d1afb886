#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform
struct PromotionTexture;

// One entry of the more-games panel: the game's number and name, its description and icon;
// a click opens its store page, tagged with the more-games source tag of the product settings
// (through the promotion manager, which holds them; without one nothing opens).
class GameItem : public platform::Component {
 public:
  // A package identifier shorter than this opens the product's default game instead.
  static constexpr std::size_t kMinPackageIdLength = 6;

  // Its own button, taken when awake unless set before.
  platform::Ref<platform::Button> _gameBtn;
  platform::Ref<platform::Image> _icon;
  platform::Ref<platform::Text> _name;
  platform::Ref<platform::Text> _descripition;
  // The game's package identifier.
  std::string _url;

  void Awake() override;

  // Shows game number index ("3.Alpha"), its icon as a sprite and its description.
  void Init(int index, const std::shared_ptr<const PromotionTexture>& texture,
            const std::string& name, const std::string& descripition, const std::string& url);
  // Opens the store page of _url, or of the default game when _url is too short for one.
  void OnClickGameBtn();
};
