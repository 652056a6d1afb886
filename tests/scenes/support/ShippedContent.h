#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "scenes/GameContent.h"

namespace scenetests {

// The shipped content, read once for all the tests of a binary.
inline const std::shared_ptr<const GameContent>& ShippedContent() {
  static const std::shared_ptr<const GameContent> content = [] {
    auto loaded = GameContent::Load(SNIPER_ASSETS_DIR);
    if (!loaded) {
      ADD_FAILURE() << loaded.error->Message();
    }
    return loaded ? *loaded.value : nullptr;
  }();
  return content;
}

}  // namespace scenetests
