#pragma once

#include <memory>
#include <string>

#include "platform/audio/ClipDesign.h"

namespace platform {

// A sound asset: its name (the key in the clip table), its length in seconds at pitch 1 and how
// it is made.
struct AudioClip {
  std::string name;
  float length = 0.0f;
  // How the clip is made, from audio/sounds.json; none leaves it to its name.
  std::shared_ptr<const ClipDesign> design;
};

}  // namespace platform
