#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

// The share control: hands a short message with the app's store page link to Android's share
// sheet, through the engine's bridge, when the device has a network (without one it does
// nothing). No backend of ours has a real share sheet, so the share also shows sharePanel, a
// small panel with the product name, the link and a copy control; the panel is what the player
// sees in the window.
class SocialNetworks : public platform::Component {
 public:
  static constexpr const char* kChooserTitle = "Share Via";
  static constexpr const char* kTextType = "text/plain";

  // The application's product name (the message's subject) and the store page link (its
  // body), set on the first frame.
  std::string gameName;
  std::string gameURL;
  // The app store's details-page address (a product setting), set by the scene.
  std::string storeDetailsAddress;
  // The share panel and its texts; empty where the scene has none.
  platform::Ref<platform::GameObject> sharePanel;
  platform::Ref<platform::Text> shareNameText;
  platform::Ref<platform::Text> shareLinkText;

  void Start() override;

  // Bound to the share control: shares when the device reports a network.
  void ShareURL();
  // At the end of the frame: the share intent in a chooser titled "Share Via", then the panel.
  platform::Routine ShareAndroidText();
  // The share panel's controls: the link onto the clipboard, and the panel away.
  void CopyLink();
  void CloseSharePanel();
};
