#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/GameConfig.h"
#include "platform/base/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

// One kill notice: "You" killed the named enemy with the pictured kind of weapon. Shown for
// a few seconds, then handed back through onClosed to whoever showed it (the mission
// controller's idle list); the notice itself knows no controller.
// KillInfoTips keeps the design's own name: see docs/glossary.md.
class KillInfoTips : public platform::Component {
 public:
  static constexpr float kShowSeconds = 5.0f;

  platform::Color blueColor{0.2f, 0.55f, 1.0f, 1.0f};
  platform::Color redColor{1.0f, 0.25f, 0.2f, 1.0f};
  platform::Ref<platform::Text> dieName;
  platform::Ref<platform::Text> killerName;
  platform::Ref<platform::Image> killTypeImg;
  // Sprite names, indexed by GotTypeNum.
  std::array<std::string, 3> typeImgList;
  // Called by CloseTip with this notice; set by whoever shows it.
  std::function<void(KillInfoTips&)> onClosed;

  // Shows the notice for an enemy of that name.
  void InitInfoNormalMode(std::string_view name, KillType killType);
  // 2 for a sniper kill, 1 for an explosion, 0 for anything else.
  [[nodiscard]] static int GotTypeNum(KillType killType);
  // Hides the notice and hands it back through onClosed.
  void CloseTip();
};
