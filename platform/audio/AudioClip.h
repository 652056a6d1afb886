#pragma once

#include <string>

namespace platform {

// A sound asset: its name (the key in the clip table) and its length in seconds at pitch 1.
struct AudioClip {
  std::string name;
  float length = 0.0f;
};

}  // namespace platform
