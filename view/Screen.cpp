/*
 * Forwards each look to the owned source, if any.
 */
#include "view/Screen.h"

#include <utility>

namespace view {

void Screen::SetSource(std::unique_ptr<Source> source) { source_ = std::move(source); }

void Screen::Look(View& view) {
  if (source_) {
    source_->Fill(view);
    return;
  }
  // Only these two fields are reset; others keep the caller's values.
  view.enemies.clear();
  view.inMission = false;
}

}  // namespace view
