#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Fwd.h"

// Scene glue of a loading panel: each time it shows, its tip line takes one of the content's
// tips and its bar fills with the load's progress: the scene manager's background load while
// there is one (its 0 to 0.9 is the whole bar), else the panel's own wait of waitSeconds of
// game time. The tip follows the frame count, not the engine's random draws, so showing a
// panel leaves every later draw of a run as it was.
class LoadingLooks : public platform::Component {
 public:
  platform::Ref<platform::Text> tip;
  platform::Ref<platform::Image> bar;  // a Filled image
  std::vector<std::string> tips;
  float waitSeconds = 0.0f;

  void OnEnable() override;
  void Update() override;

 private:
  void Fill();
  float waited_ = 0.0f;
};
