#pragma once

#include "app/lib/HeadlessRunner.h"

namespace apptest {

// A headless run on an empty store in a temporary folder, with the source tree's content: the
// set-up of the in-process runner tests.
inline app::HeadlessOptions FreshRun() {
  app::HeadlessOptions options;
  options.headless = true;
  options.fresh = true;
  options.assetsDir = SNIPER_ASSETS_DIR;
  return options;
}

}  // namespace apptest
